#ifndef ZQUTIL_STRINGCONVERSION_H
#define ZQUTIL_STRINGCONVERSION_H

#include <string>

namespace zqutil {

/// The value in six significant digits without trailing zeros (2.0 gives "2"); empty when
/// the text does not read back as one word.
std::string toString(float value);
/// Reads a decimal int (0 when there is none); true when that used up the whole text. The
/// managers read numeric arguments of native messages with it and ignore the answer.
bool fromString(const std::string& text, int& value);

}  // namespace zqutil

#endif
