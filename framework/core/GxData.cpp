/*
 * Wraps a byte array in an autoreleased object that either copies it or takes it over, and frees
 * it with delete[].
 */
#include "framework/core/GxData.h"

#include <cstring>

namespace zqutil {

GxData* GxData::create(uint64_t length, unsigned char* bytes, bool copy) {
  GxData* data = new GxData();
  if (copy) {
    if (bytes && length > 0) {
      data->m_bytes = new unsigned char[length];
      std::memcpy(data->m_bytes, bytes, length);
      data->m_length = length;
    }
  } else if (length > 0) {
    data->m_bytes = bytes;
    data->m_length = bytes ? length : 0;
  } else {
    // Nothing to keep, but the handed-over array still has to be freed.
    delete[] bytes;
  }
  return gx::gxAutorelease(data);
}

GxData::~GxData() {
  delete[] m_bytes;
  m_bytes = nullptr;
  m_length = 0;
}

}  // namespace zqutil
