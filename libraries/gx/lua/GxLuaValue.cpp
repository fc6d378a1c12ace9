#include "lua/GxLuaValue.h"

namespace gx {

GxLuaTaggedValue GxLuaTaggedValue::intValue(int value) {
  GxLuaTaggedValue v;
  v.m_eKind = kInteger;
  v.m_nInt = value;
  return v;
}

GxLuaTaggedValue GxLuaTaggedValue::floatValue(float value) {
  GxLuaTaggedValue v;
  v.m_eKind = kFloat;
  v.m_fFloat = value;
  return v;
}

GxLuaTaggedValue GxLuaTaggedValue::booleanValue(bool value) {
  GxLuaTaggedValue v;
  v.m_eKind = kBoolean;
  v.m_bBoolean = value;
  return v;
}

GxLuaTaggedValue GxLuaTaggedValue::stringValue(const std::string& value) {
  GxLuaTaggedValue v;
  v.m_eKind = kString;
  v.m_sString = value;
  return v;
}

GxLuaTaggedValue GxLuaTaggedValue::dictValue(const Dict& value) {
  GxLuaTaggedValue v;
  v.m_eKind = kDictionary;
  v.m_dict = value;
  return v;
}

GxLuaTaggedValue GxLuaTaggedValue::arrayValue(const Array& value) {
  GxLuaTaggedValue v;
  v.m_eKind = kArray;
  v.m_array = value;
  return v;
}

GxLuaTaggedValue GxLuaTaggedValue::objectValue(GxObject* object, const std::string& typeName) {
  GxLuaTaggedValue v;
  v.m_eKind = kObject;
  v.m_pObject = object;
  v.m_sString = typeName;
  return v;
}

}  // namespace gx
