#ifndef GX_BASE_GXSHAREDPTR_H
#define GX_BASE_GXSHAREDPTR_H

#include <memory>

namespace gx {

/// A shared handle on a reference-counted engine object: it holds one reference, released when
/// the last copy of the handle goes.
template <typename T>
using gx_shared_ptr = std::shared_ptr<T>;

/// Retains the object and wraps it; null gives an empty handle.
template <typename T>
gx_shared_ptr<T> gxShared(T* object) {
  if (!object) return nullptr;
  object->retain();
  return gx_shared_ptr<T>(object, [](T* held) { held->release(); });
}

}  // namespace gx

#endif
