/*
 * Small helpers that keep no state except the input-block counter, which lets several screens
 * block touches at once: input stays blocked until each push has had its pop.
 */
#include "ui/Utility.h"

#include <cmath>

#include "GxDirector.h"
#include "data/Localization.h"

namespace vorrak::Utility {

namespace {
int g_inputBlock = 0;
}  // namespace

void pushInputBlock() { ++g_inputBlock; }

void popInputBlock() {
  // A pop too many is dropped, so it cannot cancel a later push.
  if (g_inputBlock > 0) --g_inputBlock;
}

bool isInputBlocked() { return g_inputBlock > 0; }

std::string formatNumber(int64_t value) {
  return formatNumber(value, getLocalizedText("T_GAME_TEXT_NRSEPERATOR"));
}

std::string formatNumber(int64_t value, const std::string& separator) {
  // The magnitude as unsigned, so the most negative value has one too.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out = value < 0 ? "-" : "";
  // The first group takes the odd digits: 7 digits split into 1, 3 and 3, while 6 digits split
  // into 3 and 3.
  const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, lead);
  for (size_t group = lead; group < digits.size(); group += 3) {
    out += separator;
    out.append(digits, group, 3);
  }
  return out;
}

gx::GxRect getVisibleRect() {
  const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
  return gx::GxRect(0, 0, size.width, size.height);
}

float getAngle(const gx::GxPoint& from, const gx::GxPoint& to) {
  if (to.y == from.y) return to.x > from.x ? 0.0f : 180.0f;
  // Vertical lines are answered here because the division below would have a zero divisor.
  if (to.x == from.x) return to.y > from.y ? 90.0f : 270.0f;
  float angle = static_cast<float>(std::atan((to.y - from.y) / (to.x - from.x)) * 57.29577951308232);
  // atan covers only -90 to 90 degrees: towards (-1, 1) it gives -45, raised to 135; towards (1,
  // -1) the -45 wraps to 315.
  if (from.x > to.x) angle += 180.0f;
  if (angle < 0) angle += 360.0f;
  return angle;
}

}  // namespace vorrak::Utility
