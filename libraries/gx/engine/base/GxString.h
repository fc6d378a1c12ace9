#ifndef GX_BASE_GXSTRING_H
#define GX_BASE_GXSTRING_H

#include <cstdarg>
#include <string>

#include "base/GxLog.h"
#include "base/GxObject.h"

namespace gx {

/// A byte string held as an object, so text can travel inside containers.
class GxString : public GxObject {
 public:
  GxString() = default;
  GxString(const char* text);         // NOLINT: implicit, like std::string
  GxString(const std::string& text);  // NOLINT
  GxString(const GxString& other);
  GxString& operator=(const GxString& other);

  static GxString* create(const std::string& text);
  /// printf-style; text past the 102400-byte work buffer is cut off.
  static GxString* createWithFormat(const char* format, ...) GX_PRINTF_FORMAT(1, 2);
  /// Copies `length` bytes and keeps the text up to the first zero byte; null for null bytes.
  static GxString* createWithData(const unsigned char* data, unsigned long length);
  /// The whole file's text (autoreleased); null when it cannot be read.
  static GxString* createWithContentsOfFile(const char* fileName);

  /// False (text unchanged) when the work buffer cannot be obtained.
  bool initWithFormatArguments(const char* format, va_list args);

  const char* getCString() const { return m_string.c_str(); }
  /// In bytes.
  unsigned int length() const { return static_cast<unsigned int>(m_string.size()); }
  int intValue() const;
  unsigned int uintValue() const;
  float floatValue() const;
  double doubleValue() const;
  /// False only for "", "0" and "false" (exact, case-sensitive).
  bool boolValue() const;
  /// Sign of the byte-wise comparison, as strcmp.
  int compare(const char* text) const;

  GxObject* copyWithZone(GxZone* zone) override;
  /// Same class and equal text.
  bool isEqual(const GxObject* other) const override;
  void acceptVisitor(GxDataVisitor& visitor) override;

  std::string m_string;
};

}  // namespace gx

#endif
