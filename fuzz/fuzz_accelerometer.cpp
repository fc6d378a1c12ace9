// Accelerometer datagrams: text from a socket, read as comma-separated numbers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/linux/GxAccelerometerSimulation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(gx::GxAccelerometerSimulation::kMaxDatagram)) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  gx::GxAcceleration sample{};
  gx::GxAccelerometerSimulation::parseDatagram(text.c_str(), &sample);
  return 0;
}
