#ifndef GX_BASE_GXLOG_H
#define GX_BASE_GXLOG_H

#include <functional>
#include <string>

#if defined(__GNUC__)
#define GX_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define GX_PRINTF_FORMAT(fmt, args)
#endif

namespace gx {

/// Longest text one engine log line carries; longer text is cut.
constexpr int kGxMaxLogLength = 16 * 1024;

/// Writes "Gx: ", the formatted text (at most 16,383 characters) and a newline to standard output.
void engineLog(const char* format, ...) GX_PRINTF_FORMAT(1, 2);

/// Sees the text of each engine log line (without "Gx: ") before it is written; benchmarks use it
/// to notice a resource their scene could not load. Null removes it; any thread may log meanwhile.
using GxLogObserver = void (*)(const char* text);
void gxSetLogObserver(GxLogObserver observer);

/// Writes the text and a newline to standard output, with no prefix.
void GxLuaLog(const char* text);

/// Shows an alert with one "OK" button and returns at once; null arguments show no text.
void GxMessageBox(const char* message, const char* title);

/// Who shows message boxes; the platform layer installs one. Without one, or when it answers
/// false (nothing shown), the box is logged.
using GxMessageBoxHandler = std::function<bool(const std::string& message, const std::string& title)>;
void gxSetMessageBoxHandler(GxMessageBoxHandler handler);

/// A failed engine assertion: offered to the script engine first, then logged unless the
/// message is empty. Never stops the program.
void gxAssertFailed(const char* message);

}  // namespace gx

/// The engine's assertion: reports a failed condition and carries on.
#define GX_ASSERT(cond, msg)               \
  do {                                     \
    if (!(cond)) ::gx::gxAssertFailed(msg); \
  } while (0)

#define GXLOG(...) ::gx::engineLog(__VA_ARGS__)

#endif
