/*
 * Reads points, sizes and rectangles from text such as "{1,2}" and "{{1,2},{3,4}}". GxRectParse
 * cuts its text into two pairs, and splitBracedPair checks and converts every pair. Failure is not
 * reported: null or malformed text gives the zero value, just as a text of zeros does.
 */
#include "base/GxGeometryParse.h"

#include <cstdlib>
#include <string>

namespace gx {

namespace {

// "{a,b}" -> a, b. The text between the first "{" and the first "}" must hold exactly two non-empty items.
bool splitBracedPair(const std::string& text, float* first, float* second) {
  if (text.empty()) return false;
  const size_t open = text.find('{');
  const size_t close = text.find('}');
  if (open == std::string::npos || close == std::string::npos || open > close) return false;

  const std::string inner = text.substr(open + 1, close - open - 1);
  // Refusing a second "{" keeps rectangle text from passing as a point: "{{1,2},{3,4}}" has "{1,2"
  // between its first braces.
  if (inner.empty() || inner.find('{') != std::string::npos) return false;

  const size_t comma = inner.find(',');
  if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos) return false;
  const std::string a = inner.substr(0, comma);
  const std::string b = inner.substr(comma + 1);
  // Only empty items fail. atof gives 0 for text that does not start with a number, so "{a,b}"
  // succeeds with 0 and 0.
  if (a.empty() || b.empty()) return false;

  *first = static_cast<float>(std::atof(a.c_str()));
  *second = static_cast<float>(std::atof(b.c_str()));
  return true;
}

}  // namespace

GxPoint GxPointParse(const char* text) {
  float x = 0.f;
  float y = 0.f;
  if (!text || !splitBracedPair(text, &x, &y)) return GxPointZero;
  return GxPoint(x, y);
}

GxSize GxSizeParse(const char* text) {
  float width = 0.f;
  float height = 0.f;
  if (!text || !splitBracedPair(text, &width, &height)) return GxSizeZero;
  return GxSize(width, height);
}

GxRect GxRectParse(const char* text) {
  if (!text) return GxRectZero;
  const std::string all(text);

  const size_t open = all.find('{');
  size_t close = std::string::npos;
  // The third "}" closes the outer pair. In "{{1,2},{3,4}}" they stand at 5, 11 and 12, so the
  // content becomes "{1,2},{3,4}".
  for (int found = 0; found < 3; ++found) {
    close = all.find('}', close == std::string::npos ? 0 : close + 1);
    if (close == std::string::npos) return GxRectZero;
  }
  if (open == std::string::npos || open > close) return GxRectZero;

  const std::string content = all.substr(open + 1, close - open - 1);
  const size_t pointEnd = content.find('}');
  if (pointEnd == std::string::npos) return GxRectZero;
  // Searching from the first "}" skips the comma inside the origin and finds the one between the
  // pairs.
  const size_t comma = content.find(',', pointEnd);
  if (comma == std::string::npos) return GxRectZero;

  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
  if (!splitBracedPair(content.substr(0, comma), &x, &y) ||
      !splitBracedPair(content.substr(comma + 1), &width, &height)) {
    return GxRectZero;
  }
  return GxRect(x, y, width, height);
}

}  // namespace gx
