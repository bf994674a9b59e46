/*
 * Gives tabs their busy test; before attach() it answers false.
 */
#include "core/Tab.h"

#include "core/LongRun.h"
#include "core/TabContext.h"

bool Tab::busy() const { return m_context && m_context->runner().running(); }
