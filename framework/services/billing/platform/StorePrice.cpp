// How the local store's locales write a currency amount.
#include "framework/services/billing/platform/StoreTypes.h"

namespace zqplatform {

namespace {

constexpr const char* kNoBreakSpace = "\u00a0";
constexpr const char* kNarrowNoBreakSpace = "\u202f";

// How one locale writes amounts. With zero fractionDigits, as for ja_JP, the decimal separator is
// not used.
struct CurrencyStyle {
  const char* locale;
  const char* symbol;
  bool symbolFirst;
  const char* decimalSeparator;
  const char* groupSeparator;
  int fractionDigits;
};

constexpr CurrencyStyle kStyles[] = {
    {"en_US", "$", true, ".", ",", 2},       {"en_GB", "\u00a3", true, ".", ",", 2},
    {"de_DE", "\u20ac", false, ",", ".", 2}, {"es_ES", "\u20ac", false, ",", ".", 2},
    {"it_IT", "\u20ac", false, ",", ".", 2}, {"fr_FR", "\u20ac", false, ",", kNarrowNoBreakSpace, 2},
    {"ja_JP", "\u00a5", true, ".", ",", 0},
};
// An unknown locale: the generic currency sign, written as in en_US.
constexpr CurrencyStyle kGenericStyle = {"", "\u00a4", true, ".", ",", 2};

// Matches the full name only, so "de_AT" gets the generic style and not that of de_DE.
const CurrencyStyle& styleOf(const std::string& locale) {
  for (const CurrencyStyle& style : kStyles)
    if (locale == style.locale) return style;
  return kGenericStyle;
}

// Adds one to a text of decimal digits.
std::string increment(std::string digits) {
  // Carries from the right: "1099" becomes "1100", while "999" runs out of digits and grows to
  // "1000".
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

std::string grouped(const std::string& whole, const char* separator) {
  std::string text;
  for (size_t i = 0; i < whole.size(); ++i) {
    // Counts the digits still to come, so groups line up from the right: "1234567" gets separators
    // before the 2 and the 5.
    if (i > 0 && (whole.size() - i) % 3 == 0) text += separator;
    text += whole[i];
  }
  return text;
}

}  // namespace

// Works on the text alone, with no floating-point step that could shift a digit.
std::string formatCurrencyPrice(const std::string& price, const std::string& locale) {
  const CurrencyStyle& style = styleOf(locale);
  const size_t dot = price.find('.');
  std::string whole = price.substr(0, dot);
  std::string fraction = dot == std::string::npos ? std::string() : price.substr(dot + 1);
  // Leading zeros go, so "007" reads "7"; a whole part that is empty or all zeros becomes "0".
  const size_t firstDigit = whole.find_first_not_of('0');
  whole = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
  const size_t digits = static_cast<size_t>(style.fractionDigits);
  // Half up at the currency's last digit.
  const bool roundUp = fraction.size() > digits && fraction[digits] >= '5';
  // Pads "5" to "50" or cuts "999" to "99". The rounding digit must be read before this, since the
  // cut removes it.
  fraction.resize(digits, '0');
  if (roundUp) {
    // Both parts are raised as one number so the carry can cross the point: "0.995" at two digits
    // gives "099", then "100", split into "1" and "00". At zero digits "99.5" gives "100" and an
    // empty fraction.
    std::string both = increment(whole + fraction);
    whole = both.substr(0, both.size() - digits);
    fraction = both.substr(both.size() - digits);
  }
  std::string amount = grouped(whole, style.groupSeparator);
  if (digits > 0) amount += style.decimalSeparator + fraction;
  return style.symbolFirst ? style.symbol + amount : amount + kNoBreakSpace + style.symbol;
}

}  // namespace zqplatform
