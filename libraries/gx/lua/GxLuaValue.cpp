/*
 * Builds tagged values for the Lua stack: each factory sets the kind and the payload that goes
 * with it, leaving the other fields at their defaults, so readers must check the kind first.
 */
#include "lua/GxLuaValue.h"

namespace gx {

GxLuaTaggedValue GxLuaTaggedValue::intValue(int value) {
  GxLuaTaggedValue v;
  v.m_kind = kInteger;
  v.m_int = value;
  return v;
}

GxLuaTaggedValue GxLuaTaggedValue::floatValue(float value) {
  GxLuaTaggedValue v;
  v.m_kind = kFloat;
  v.m_float = value;
  return v;
}

GxLuaTaggedValue GxLuaTaggedValue::booleanValue(bool value) {
  GxLuaTaggedValue v;
  v.m_kind = kBoolean;
  v.m_boolean = value;
  return v;
}

GxLuaTaggedValue GxLuaTaggedValue::stringValue(const std::string& value) {
  GxLuaTaggedValue v;
  v.m_kind = kString;
  v.m_string = value;
  return v;
}

// Copies the whole map, nested values included; object pointers inside it still refer to the same
// objects.
GxLuaTaggedValue GxLuaTaggedValue::dictValue(const Dict& value) {
  GxLuaTaggedValue v;
  v.m_kind = kDictionary;
  v.m_dict = value;
  return v;
}

GxLuaTaggedValue GxLuaTaggedValue::arrayValue(const Array& value) {
  GxLuaTaggedValue v;
  v.m_kind = kArray;
  v.m_array = value;
  return v;
}

// A null object is allowed and reaches Lua as nil.
GxLuaTaggedValue GxLuaTaggedValue::objectValue(GxObject* object, const std::string& typeName) {
  GxLuaTaggedValue v;
  v.m_kind = kObject;
  v.m_object = object;
  v.m_string = typeName;
  return v;
}

}  // namespace gx
