#ifndef GX_PLATFORM_LINUX_GXPNGWRITER_H
#define GX_PLATFORM_LINUX_GXPNGWRITER_H

#include <cstdint>
#include <string>

namespace gx {

/// Writes RGBA pixels (top row first) to a PNG file; false and one log line on failure.
bool gxWritePNG(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace gx

#endif
