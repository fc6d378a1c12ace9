#include "platform/linux/GxPNGWriter.h"

#include <vector>

#include "base/GxLog.h"
#include "files/GxAtomicFile.h"
#include "images/GxImageCodecs.h"

namespace gx {

bool gxWritePNG(const std::string& path, const uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) {
    engineLog("gx: nothing to write to %s", path.c_str());
    return false;
  }
  // The encoder and the atomic write each log their own failure.
  std::vector<unsigned char> png;
  if (!gxEncodePng(rgba, width, height, 4, png)) return false;
  return gxWriteFileAtomically(path, png.data(), png.size());
}

}  // namespace gx
