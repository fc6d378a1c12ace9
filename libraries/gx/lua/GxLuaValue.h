#ifndef GX_LUA_GXLUAVALUE_H
#define GX_LUA_GXLUAVALUE_H

#include <map>
#include <string>
#include <vector>

namespace gx {

class GxObject;

/// A value of one of seven kinds, pushed to Lua by GxLuaStack::pushLuaValue.
class GxLuaTaggedValue {
 public:
  enum Kind { kInteger = 0, kFloat, kBoolean, kString, kDictionary, kArray, kObject };
  using Dict = std::map<std::string, GxLuaTaggedValue>;
  using Array = std::vector<GxLuaTaggedValue>;

  static GxLuaTaggedValue intValue(int value);
  static GxLuaTaggedValue floatValue(float value);
  static GxLuaTaggedValue booleanValue(bool value);
  static GxLuaTaggedValue stringValue(const std::string& value);
  static GxLuaTaggedValue dictValue(const Dict& value);
  static GxLuaTaggedValue arrayValue(const Array& value);
  /// The object is not retained; `typeName` is its script type.
  static GxLuaTaggedValue objectValue(GxObject* object, const std::string& typeName);

  Kind getKind() const { return m_kind; }
  int getInt() const { return m_int; }
  float getFloat() const { return m_float; }
  bool getBoolean() const { return m_boolean; }
  const std::string& getString() const { return m_string; }
  const Dict& getDict() const { return m_dict; }
  const Array& getArray() const { return m_array; }
  GxObject* getObject() const { return m_object; }
  /// The script type of an object value.
  const std::string& getObjectTypeName() const { return m_string; }

 private:
  Kind m_kind = kInteger;
  int m_int = 0;
  float m_float = 0.f;
  bool m_boolean = false;
  std::string m_string;  ///< string payload, or the type name of an object
  Dict m_dict;
  Array m_array;
  GxObject* m_object = nullptr;
};

}  // namespace gx

#endif
