#include "core/Tab.h"

#include "core/LongRun.h"
#include "core/TabContext.h"

bool TabPart::busy() const { return m_context.runner().running(); }
