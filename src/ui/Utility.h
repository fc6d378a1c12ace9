#ifndef VORRAK_UI_UTILITY_H
#define VORRAK_UI_UTILITY_H

#include <cstdint>
#include <string>

#include "base/GxGeometry.h"

namespace vorrak {

/// The few shared battle helpers the UI kit reads: the global input block, number formatting,
/// the visible screen rectangle and angles between points.
namespace Utility {

/// The global input-block counter: screens raise it while a state that blocks touches is up.
void pushInputBlock();
/// Never below 0.
void popInputBlock();
bool isInputBlocked();

/// Thousands groups with the separator text of "T_GAME_TEXT_NRSEPERATOR".
std::string formatNumber(int64_t value);
/// 1234567 with "," gives "1,234,567"; a negative value keeps its sign in front.
std::string formatNumber(int64_t value, const std::string& separator);

/// Origin (0, 0), the window size in points.
gx::GxRect getVisibleRect();

/// Degrees counter-clockwise from the positive x axis in [0, 360); 180 for equal points.
float getAngle(const gx::GxPoint& from, const gx::GxPoint& to);

}  // namespace Utility

}  // namespace vorrak

#endif
