/*
 * Drains the autorelease pools when a test ends.
 */
#include "GxTestSupport.h"

#include "base/GxAutoreleasePool.h"

namespace gxtest {

void GxPoolTest::TearDown() { gx::GxAutoreleasePoolStack::sharedStack()->clearAll(); }

}  // namespace gxtest
