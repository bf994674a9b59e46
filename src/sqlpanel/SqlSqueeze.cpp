#include "sqlpanel/SqlSqueeze.h"

#include "core/SqlLexer.h"

namespace sql_text {

namespace {

QString squeezePlain(QString text)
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

} // namespace

QString Squeeze(QString text)
{
    // Quoted texts and names are values and names, not layout: a blank or comma in them is data.
    // The rest is squeezed piece by piece between them; a run of blanks or a comma never straddles
    // a quote, so this is the same as squeezing the whole text where nothing is quoted.
    QString out;
    out.reserve(text.size());
    qsizetype plainFrom = 0;
    for (const sql_lex::Token& t : sql_lex::Tokenize(text)) {
        if (!sql_lex::IsQuoted(t.kind))
            continue;
        out += squeezePlain(text.mid(plainFrom, t.begin - plainFrom));
        out += QStringView(text).mid(t.begin, t.end - t.begin);
        plainFrom = t.end;
    }
    out += squeezePlain(text.mid(plainFrom));
    return out;
}

} // namespace sql_text
