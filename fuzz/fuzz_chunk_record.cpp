// Chunk records one after another from a byte stream, as cloud bundles are read, and typed
// reads of their payloads in an order picked by the last byte. The same bytes are also framed
// as the body of a record with a matching checksum, so the body parser sees them unguarded.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "base/GxAutoreleasePool.h"
#include "core/DataChunk.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

namespace {

void readPayload(vorrak::DataChunk* chunk, uint8_t plan) {
  vorrak::DataChunkInputStream* in = chunk->getInputStream();
  for (int step = 0; step < 8 && !in->hasFailed(); ++step, plan = static_cast<uint8_t>(plan * 5 + 1)) {
    switch (plan % 6) {
      case 0:
        in->readShort();
        break;
      case 1:
        in->readInt();
        break;
      case 2:
        in->readLong();
        break;
      case 3:
        in->readFloat();
        break;
      case 4:
        in->readString();
        break;
      default: {
        int32_t length = 0;
        delete[] in->readBytes(&length);
        break;
      }
    }
  }
  for (auto it = chunk->childrenBegin(); it != chunk->childrenEnd(); ++it) readPayload(*it, plan);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::istringstream source(std::string(reinterpret_cast<const char*>(data), size));
  while (vorrak::DataChunk* chunk = vorrak::DataChunk::read(source)) readPayload(chunk, data[size - 1]);

  std::string framed = {0, 0, 5, 0, 0, 0};
  for (int i = 0; i < 4; ++i) framed.push_back(static_cast<char>(size >> (8 * i)));
  framed.append(reinterpret_cast<const char*>(data), size);
  const uLong crc = crc32_z(0xEDB88320, data, size);
  for (int i = 0; i < 4; ++i) framed.push_back(static_cast<char>(crc >> (8 * i)));
  std::istringstream body(framed);
  if (vorrak::DataChunk* chunk = vorrak::DataChunk::read(body)) readPayload(chunk, data[size - 1]);
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
