#ifndef ZQUTIL_FRAMEWORK_H
#define ZQUTIL_FRAMEWORK_H

namespace zqutil {

/// Portable entry points to the operating system's services; the platform layer answers them.
namespace Framework {

/// The framework's code of the running platform: 5 on Linux.
int getPlatform();

}  // namespace Framework
}  // namespace zqutil

#endif
