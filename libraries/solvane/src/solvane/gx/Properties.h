#ifndef SOLVANE_GX_PROPERTIES_H
#define SOLVANE_GX_PROPERTIES_H

#include <map>
#include <ostream>
#include <string>

namespace solvane {

/// A table of text keys and values read from "key = value" lines (rule files, build
/// information, save-bundle descriptions with ':' as the separator).
///
/// Lines end at every line feed and carriage return and are trimmed of white space. Empty
/// lines, lines starting with '#' and lines of three or more characters starting with "//"
/// are skipped, as are lines without the separator. A line splits at its first separator;
/// key and value are trimmed, either may be empty, and a later line wins over an earlier one.
/// There is no quoting, escaping or line continuation.
class Properties {
 public:
  Properties() = default;
  Properties(const Properties&) = default;
  Properties& operator=(const Properties&) = default;
  virtual ~Properties() = default;

  /// Adds the lines of a resource file (found along the search paths) to the table. False,
  /// with the table unchanged, when the file cannot be read or is empty.
  bool loadFromFile(const std::string& path, char separator = '=');
  /// Adds the lines of the text to the table; always true.
  bool loadFromString(const std::string& text, char separator = '=');

  bool hasKey(const std::string& key) const;
  /// The value read as a decimal integer by stream extraction (text not starting with a
  /// number gives 0); the default when the key is absent.
  int getInt(const std::string& key, int defaultValue) const;
  /// The value read as a number: 0 is false, any other number true, text such as "true" is
  /// false; the default when the key is absent.
  bool getBool(const std::string& key, bool defaultValue) const;
  /// The value read as a float by stream extraction (0 when it is no number); the default
  /// when the key is absent.
  float getFloat(const std::string& key, float defaultValue) const;
  /// The value as stored; the default when the key is absent.
  std::string getString(const std::string& key, const std::string& defaultValue = "") const;
  /// Adds or replaces one entry.
  void setValue(const std::string& key, const std::string& value);

  /// Writes "key <separator> value" lines in key order.
  void write(std::ostream& stream, char separator = '=') const;

  const std::map<std::string, std::string>& getTable() const { return m_table; }

 private:
  std::map<std::string, std::string> m_table;
};

}  // namespace solvane

#endif
