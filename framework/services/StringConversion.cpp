/*
 * Converts numbers to and from text through string streams.
 */
#include "framework/services/StringConversion.h"

#include <sstream>

namespace zqutil {

std::string toString(float value) {
  std::ostringstream out;
  out << value;
  std::istringstream in(out.str());
  std::string word;
  in >> word;
  return in.eof() ? word : std::string();
}

bool fromString(const std::string& text, int& value) {
  std::istringstream in(text);
  value = 0;
  if (!(in >> value)) {
    value = 0;
    return false;
  }
  // "12" answers true; "12abc" and "12 " answer false but still leave 12 in value.
  return in.eof();
}

}  // namespace zqutil
