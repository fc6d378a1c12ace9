/*
 * Wraps a std::string as a reference-counted object, with building from formats and raw bytes,
 * number parsing and comparison. The static factories return autoreleased objects, while
 * copyWithZone returns one the caller must release.
 */
#include "base/GxString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>

#include "base/GxDataVisitor.h"

namespace gx {

namespace {
constexpr size_t kFormatBufferSize = 100 * 1024;
}

GxString::GxString(const char* text) : m_string(text ? text : "") {}

GxString::GxString(const std::string& text) : m_string(text) {}

// The base is built afresh: the copy gets its own id and a count of one, not the references of the
// other object.
GxString::GxString(const GxString& other) : GxObject(), m_string(other.m_string) {}

// Only the text is assigned; id and reference count belong to the object and stay.
GxString& GxString::operator=(const GxString& other) {
  m_string = other.m_string;
  return *this;
}

GxString* GxString::create(const std::string& text) { return gxAutorelease(new GxString(text)); }

GxString* GxString::createWithFormat(const char* format, ...) {
  auto* string = new GxString();
  va_list args;
  va_start(args, format);
  // If the work buffer cannot be obtained, the string stays empty and is still returned.
  string->initWithFormatArguments(format, args);
  va_end(args);
  return gxAutorelease(string);
}

GxString* GxString::createWithData(const unsigned char* data, unsigned long length) {
  if (!data) return nullptr;
  // Stops at the first zero byte, as a C string would.
  const auto* end = static_cast<const unsigned char*>(std::memchr(data, 0, length));
  // For the five bytes "ab", zero, "cd" the size is 2; without a zero byte all of them are kept.
  const size_t size = end ? static_cast<size_t>(end - data) : length;
  return create(std::string(reinterpret_cast<const char*>(data), size));
}

bool GxString::initWithFormatArguments(const char* format, va_list args) {
  // On the heap because 100 KB could overrun a small thread stack; nothrow turns a failed
  // allocation into a false result.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kFormatBufferSize]);
  if (!buffer) return false;
  std::vsnprintf(buffer.get(), kFormatBufferSize, format, args);
  m_string = buffer.get();
  return true;
}

// Reads a leading number and ignores what follows: "12px" gives 12, "abc" gives 0.
int GxString::intValue() const { return m_string.empty() ? 0 : std::atoi(m_string.c_str()); }

unsigned int GxString::uintValue() const {
  // Parsed as signed and then converted, so "-1" gives 4294967295 with 32-bit integers.
  return m_string.empty() ? 0u : static_cast<unsigned int>(std::atoi(m_string.c_str()));
}

float GxString::floatValue() const {
  return m_string.empty() ? 0.0f : static_cast<float>(std::atof(m_string.c_str()));
}

double GxString::doubleValue() const { return m_string.empty() ? 0.0 : std::atof(m_string.c_str()); }

bool GxString::boolValue() const { return !(m_string.empty() || m_string == "0" || m_string == "false"); }

int GxString::compare(const char* text) const {
  const int result = std::strcmp(m_string.c_str(), text ? text : "");
  // strcmp promises only a sign, so the result is reduced to -1, 0 or 1.
  return (result > 0) - (result < 0);
}

GxObject* GxString::copyWithZone(GxZone* zone) {
  GX_ASSERT(!zone, "GxString should not be inherited.");
  return new GxString(m_string);
}

bool GxString::isEqual(const GxObject* other) const {
  // The null test must come first, as typeid on a dereferenced null pointer throws. The types must
  // match exactly, so a subclass object is never equal to a plain GxString.
  if (!other || typeid(*other) != typeid(*this)) return false;
  return static_cast<const GxString*>(other)->m_string == m_string;
}

void GxString::acceptVisitor(GxDataVisitor& visitor) { visitor.visit(this); }

}  // namespace gx
