#ifndef GX_FILES_GXTYPEINFO_H
#define GX_FILES_GXTYPEINFO_H

#include <cctype>

namespace gx {

/// One-slot interface: a stable 32-bit id per class, for scripts and type checks.
class TypeInfo {
 public:
  virtual ~TypeInfo() = default;
  virtual unsigned int getClassTypeId() = 0;
};

/// Hash of a mangled type name: start at 0, multiply by 16777619, xor the upper-cased byte.
inline unsigned int gxTypeIdHash(const char* name) {
  unsigned int hash = 0;
  for (const char* c = name; *c; ++c) {
    hash *= 16777619u;
    hash ^= static_cast<unsigned int>(std::toupper(static_cast<unsigned char>(*c))) & 0xFFu;
  }
  return hash;
}

}  // namespace gx

#endif
