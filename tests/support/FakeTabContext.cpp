/*
 * Records each status text in call order and ignores its duration.
 */
#include "FakeTabContext.h"

void FakeTabContext::showStatus(const QString& text, int /*milliseconds*/)
{
    statuses << text;
}
