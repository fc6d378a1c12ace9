/*
 * Writes engine and script text to standard output, flushing after each line. Message boxes and
 * failed assertions are first offered to a handler or the script engine, and fall back to the
 * engine log when nobody takes them. The observer and the box handler are process-wide state.
 */
#include "base/GxLog.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "script/GxScriptSupport.h"

namespace gx {

namespace {
// Built on first use, so a handler can be installed even during static initialisation of another
// source file.
GxMessageBoxHandler& messageBoxHandler() {
  static GxMessageBoxHandler handler;
  return handler;
}

std::atomic<GxLogObserver> g_logObserver{nullptr};
}  // namespace

void gxSetLogObserver(GxLogObserver observer) { g_logObserver = observer; }

void engineLog(const char* format, ...) {
  // Callers log a failure and then report it through errno.
  const int callerError = errno;
  // Per-thread static: the buffer is too large for small worker-thread stacks.
  static thread_local char buffer[kGxMaxLogLength + 1];
  std::memset(buffer, 0, sizeof(buffer));
  std::fputs("Gx: ", stdout);
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, kGxMaxLogLength, format, args);
  va_end(args);
  // The pointer is loaded once into a local: another thread may set it to null between the test
  // and the call.
  if (GxLogObserver observer = g_logObserver) observer(buffer);
  std::fputs(buffer, stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
  errno = callerError;
}

void GxLuaLog(const char* text) {
  std::fputs(text ? text : "", stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

void gxSetMessageBoxHandler(GxMessageBoxHandler handler) { messageBoxHandler() = std::move(handler); }

void GxMessageBox(const char* message, const char* title) {
  const std::string text = message ? message : "";
  const std::string caption = title ? title : "";
  // An empty std::function throws when called, hence the test before the call.
  if (messageBoxHandler() && messageBoxHandler()(text, caption)) return;
  engineLog("[%s] %s (OK)", caption.c_str(), text.c_str());
}

void gxAssertFailed(const char* message) {
  const char* text = message ? message : "";
  if (gxScriptHandlesAssert(text)) return;
  if (*text) engineLog("Assert failed: %s", text);
}

}  // namespace gx
