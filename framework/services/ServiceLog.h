#ifndef ZQPLATFORM_SERVICELOG_H
#define ZQPLATFORM_SERVICELOG_H

namespace zqplatform {

/// Ends a backend's group of debug lines with "    Thread: " and the calling thread's
/// description ("UI Thread" on the main thread).
void logThreadLine();

}  // namespace zqplatform

#endif
