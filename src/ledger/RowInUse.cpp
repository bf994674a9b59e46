/*
 * Recognises a row held by another transaction from the message text alone: one known fragment
 * anywhere in it, in any letter case, is enough. A message worded differently counts as another
 * kind of error.
 */
#include "ledger/RowInUse.h"

#include <QStringList>

bool IsRowInUseError(const QString& dbMessage)
{
    static const QStringList signs = {
        QStringLiteral("lock conflict"),
        QStringLiteral("lock time-out"),
        QStringLiteral("deadlock"),
        QStringLiteral("update conflicts with concurrent update"),
        QStringLiteral("concurrent transaction number"),
        QStringLiteral("lock request time out period exceeded"),
        QStringLiteral("was deadlocked on lock resources"),
    };
    for (const QString& sign : signs) {
        if (dbMessage.contains(sign, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
