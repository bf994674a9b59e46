#include "sqlpanel/SqlSqueeze.h"

namespace sql_text {

QString Squeeze(QString text)
{
    const auto squeezeRuns = [&text](int from, int to) {
        for (int length = from; length >= to; --length)
            text.replace(QString(length, QLatin1Char(' ')), QStringLiteral(" "));
    };
    // There is no step for 9: a run of 9 leaves two blanks after the step for 8, which the step
    // for 2 joins. The order matters; every run length still ends as one blank.
    squeezeRuns(26, 10);
    squeezeRuns(8, 2);
    text.replace(QStringLiteral(","), QStringLiteral(", "));
    text.replace(QStringLiteral(",  "), QStringLiteral(", "));
    text.replace(QStringLiteral(" ,"), QStringLiteral(","));
    return text;
}

} // namespace sql_text
