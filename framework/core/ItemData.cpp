/*
 * Collects key and value strings between a begin and an end call, and reads typed values out of
 * such a dictionary. The framework functions at the end fill and drop the single pending
 * dictionary, which pendingItemData() exposes while it exists. The numeric and boolean getters
 * look up their key and pass the text to a lenient parser that reads a leading number and ignores
 * what follows. The default is used only for a missing key: a present "abc" read as an int gives
 * 0.
 */
#include "framework/core/ItemData.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <memory>

namespace zqplatform {

namespace {

std::unique_ptr<ItemDictionary> g_pending;

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Leading blanks, an optional sign, then as many digits as there are.
template <typename Integer>
Integer leadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  Integer value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const int digit = text[i] - '0';
    if (negative) {
      // Negative numbers are built downwards, since the minimum has no positive counterpart. For a
      // 32-bit int at -214748364, digit 8 passes and gives exactly -2147483648; digit 9 would go
      // below it and returns the minimum.
      if (value < (std::numeric_limits<Integer>::min() + digit) / 10) return std::numeric_limits<Integer>::min();
      value = value * 10 - digit;
    } else {
      // Tested before multiplying, because signed overflow is undefined: at 214748364, digit 7
      // still gives 2147483647 and digit 8 returns that maximum.
      if (value > (std::numeric_limits<Integer>::max() - digit) / 10) return std::numeric_limits<Integer>::max();
      value = value * 10 + digit;
    }
  }
  return value;
}

// Leading blanks, an optional sign, then the longest decimal number there (no hexadecimal,
// no infinity or not-a-number words); 0 when there is none or it is beyond a double.
float leadingFloat(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  // std::from_chars takes a minus but no plus, so the plus is skipped here.
  if (i < text.size() && text[i] == '+') ++i;
  const size_t start = i;
  if (i < text.size() && text[i] == '-') ++i;
  // Turns away words such as "inf" and "nan", which from_chars would accept.
  if (i == text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) return 0;
  double value = 0;
  auto result = std::from_chars(text.data() + start, text.data() + text.size(), value, std::chars_format::general);
  return result.ec == std::errc() ? static_cast<float>(value) : 0;
}

// The leading number is not zero; a value that starts with no number (a word) is false.
bool leadingBoolean(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '1' && c <= '9') {
      // One non-zero digit settles it: "0.5" is true, while "0.0" runs to the end and "0x1" stops
      // at the x, both false.
      return true;
    } else if (c != '0') {
      return false;
    }
  }
  return false;
}

const std::string* find(const std::string& key, const ItemDictionary& items) {
  auto found = items.find(key);
  return found == items.end() ? nullptr : &found->second;
}

}  // namespace

const ItemDictionary* pendingItemData() { return g_pending.get(); }

std::optional<std::string> getStringProperty(const std::string& key, const ItemDictionary& items,
                                             std::optional<std::string> defaultValue) {
  const std::string* value = find(key, items);
  return value ? std::optional<std::string>(*value) : defaultValue;
}

int getIntegerProperty(const std::string& key, const ItemDictionary& items, int defaultValue) {
  const std::string* value = find(key, items);
  return value ? leadingInteger<int>(*value) : defaultValue;
}

int64_t getLongProperty(const std::string& key, const ItemDictionary& items, int64_t defaultValue) {
  const std::string* value = find(key, items);
  return value ? leadingInteger<int64_t>(*value) : defaultValue;
}

float getFloatProperty(const std::string& key, const ItemDictionary& items, float defaultValue) {
  const std::string* value = find(key, items);
  return value ? leadingFloat(*value) : defaultValue;
}

bool getBooleanProperty(const std::string& key, const ItemDictionary& items, bool defaultValue) {
  const std::string* value = find(key, items);
  return value ? leadingBoolean(*value) : defaultValue;
}

}  // namespace zqplatform

void frameworkBeginItemData() { zqplatform::g_pending = std::make_unique<zqplatform::ItemDictionary>(); }

void frameworkSetItemData(const char* key, const char* value) {
  // Pairs sent outside a begin and end are dropped; a repeated key keeps its last value.
  if (!key || !value || !zqplatform::g_pending) return;
  (*zqplatform::g_pending)[key] = value;
}

// Pointers obtained from pendingItemData() dangle from here on.
void frameworkEndItemData() { zqplatform::g_pending.reset(); }
