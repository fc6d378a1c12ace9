#ifndef VORRAK_HUD_CUSTOMHUDELEMENTINFO_H
#define VORRAK_HUD_CUSTOMHUDELEMENTINFO_H

#include <cstdint>
#include <string>

namespace vorrak {

/// A HUD element a quest or the tutorial points at (message 259): the element's number (3 the
/// action points, 7 the next and 8 the previous character button, ...), which one by name where
/// an element has several, and a value the HUD does not read.
struct CustomHudElementInfo {
  int32_t element = 0;
  std::string targetKey;
  int32_t value = 0;
};

}  // namespace vorrak

#endif
