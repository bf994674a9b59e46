#include "core/TabContext.h"

#include "core/DbError.h"
#include "core/DbText.h"

TDM& TabContext::openDm() const
{
    TDM* module = dm();
    if (!module)
        throw DbError(db_text::notOpen(QStringLiteral("data module")), DbFailure::NotOpen);
    return *module;
}
