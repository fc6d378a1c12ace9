/*
 * Logs the calling thread's description, asked anew from FrameworkWrapper on each call.
 */
#include "framework/services/ServiceLog.h"

#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"

namespace zqplatform {

void logThreadLine() { systemLog("    Thread: %s", FrameworkWrapper::getThreadInfo().c_str()); }

}  // namespace zqplatform
