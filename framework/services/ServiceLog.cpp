#include "framework/services/ServiceLog.h"

#include <sstream>
#include <thread>

#include "framework/core/SystemLog.h"

namespace zqplatform {

namespace {

// Static initialisation runs on the main thread.
const std::thread::id g_mainThread = std::this_thread::get_id();

std::string threadInfo() {
  if (std::this_thread::get_id() == g_mainThread) return "UI Thread";
  std::ostringstream text;
  text << "Thread " << std::this_thread::get_id();
  return text.str();
}

}  // namespace

void logThreadLine() { systemLog("    Thread: %s", threadInfo().c_str()); }

}  // namespace zqplatform
