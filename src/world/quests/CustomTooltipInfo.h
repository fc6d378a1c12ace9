#ifndef VORRAK_HUD_CUSTOMTOOLTIPINFO_H
#define VORRAK_HUD_CUSTOMTOOLTIPINFO_H

#include <cstdint>
#include <string>

namespace vorrak {

/// A tooltip that a quest or the tutorial asks for (message 208): what kind of element it points
/// at, which one by name, the text key to show and a value.
struct CustomTooltipInfo {
  int32_t kind = 0;  ///< 13: a unit, named by its definition id or its name
  std::string target;
  std::string text;
  int32_t value = 0;
};

}  // namespace vorrak

#endif
