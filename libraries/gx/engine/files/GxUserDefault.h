#ifndef GX_FILES_GXUSERDEFAULT_H
#define GX_FILES_GXUSERDEFAULT_H

#include <map>
#include <string>

namespace gx {

/// Small typed values under text keys, kept in "UserDefaults.plist" in the writable folder.
/// Values left in the older "UserDefault.xml" (caches folder) move over when first read.
class GxUserDefault {
 public:
  static GxUserDefault* sharedUserDefault();
  /// Flushes pending changes, then forgets the instance; the next call reloads from disk.
  static void purgeSharedUserDefault();
  /// The legacy file's path.
  static const std::string& getXMLFilePath();

  bool getBoolForKey(const char* key, bool defaultValue = false);
  int getIntegerForKey(const char* key, int defaultValue = 0);
  float getFloatForKey(const char* key, float defaultValue = 0.0f);
  double getDoubleForKey(const char* key, double defaultValue = 0.0);
  std::string getStringForKey(const char* key, const std::string& defaultValue = "");

  /// Setters keep the value in memory; flush writes it.
  void setBoolForKey(const char* key, bool value);
  void setIntegerForKey(const char* key, int value);
  void setFloatForKey(const char* key, float value);
  void setDoubleForKey(const char* key, double value);
  void setStringForKey(const char* key, const std::string& value);

  /// Writes the store atomically when it changed; false when the write failed (old file kept).
  bool flush();

  /// The store file's path.
  const std::string& getStorePath() const { return m_storePath; }

 private:
  enum class Kind { Bool, Integer, Float, Double, String };
  struct Value {
    Kind kind = Kind::String;
    bool boolValue = false;
    long long integerValue = 0;
    double realValue = 0;
    std::string text;
  };

  GxUserDefault();
  void load();
  /// Moves a legacy entry over through `store`; true when the key had a legacy value.
  template <typename T, typename Convert, typename Store>
  bool takeLegacyValue(const char* key, T* value, Convert convert, Store store);
  void removeLegacyEntry(const char* key);
  const Value* find(const char* key) const;
  static double doubleOf(const Value& value);
  void store(const char* key, Value value);

  std::string m_storePath;
  std::map<std::string, Value> m_values;
  bool m_dirty = false;
};

}  // namespace gx

#endif
