#ifndef ZQPLATFORM_SYSTEMLOG_H
#define ZQPLATFORM_SYSTEMLOG_H

#include "base/GxLog.h"

namespace zqplatform {

/// The platform side's log: the formatted text and a newline on standard error, apart from
/// the engine log on standard output.
void systemLog(const char* format, ...) GX_PRINTF_FORMAT(1, 2);

}  // namespace zqplatform

#endif
