#ifndef ZQPLATFORM_MD5_H
#define ZQPLATFORM_MD5_H

#include <cstddef>
#include <string>

namespace zqplatform {

/// The MD5 digest of the bytes as 32 lower-case hexadecimal digits: the form in which the
/// more-games server advertises its archive. A checksum against damage, not a signature.
std::string md5Hex(const void* data, size_t size);

}  // namespace zqplatform

#endif
