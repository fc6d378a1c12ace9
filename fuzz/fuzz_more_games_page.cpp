// The downloaded more-games page: its title and links are read from whatever the server sent.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/services/moregames/platform/MoreGamesPageContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zqplatform::MoreGamesPageContent content =
      zqplatform::MoreGamesPageContent::fromHtml(std::string(reinterpret_cast<const char*>(data), size));
  if (content.links.size() > zqplatform::MoreGamesPageContent::kMaxLinks) __builtin_trap();
  return 0;
}
