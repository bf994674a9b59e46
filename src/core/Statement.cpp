/*
 * Proposes a statement's PDF name, leaving out a blank partner or period and the spaces inside the
 * period.
 */
#include "core/Statement.h"

#include "core/XlsxExport.h"

QString Statement::fileName() const
{
    QStringList parts{title};
    if (!partner.trimmed().isEmpty())
        parts << partner.trimmed();
    if (!period.trimmed().isEmpty())
        parts << QString(period).remove(QLatin1Char(' '));
    return SafeFileName(parts.join(QLatin1Char(' '))) + QStringLiteral(".pdf");
}
