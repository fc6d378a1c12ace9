/*
 * Formats a printf-style message into a fixed buffer, cutting off what does not fit, before
 * printing it.
 */
#include "framework/core/SystemLog.h"

#include <cstdarg>
#include <cstdio>

namespace zqplatform {

void systemLog(const char* format, ...) {
  char text[gx::kGxMaxLogLength];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(stderr, "%s\n", text);
}

}  // namespace zqplatform
