#ifndef GX_FILES_GXDICTIONARYVALUES_H
#define GX_FILES_GXDICTIONARYVALUES_H

#include "base/GxDictionary.h"
#include "base/GxString.h"

namespace gx {

// Typed reads of string values in a loaded property list. A key that is missing or holds
// another class reads as empty, 0 or false; unlike GxDictionary::valueForKey nothing is made.

/// The string stored under `key`, or null.
inline GxString* gxStringIn(GxDictionary* dict, const char* key) {
  return dynamic_cast<GxString*>(dict->objectForKey(key));
}

inline const char* gxTextIn(GxDictionary* dict, const char* key) {
  GxString* s = gxStringIn(dict, key);
  return s ? s->getCString() : "";
}

inline float gxFloatIn(GxDictionary* dict, const char* key) {
  GxString* s = gxStringIn(dict, key);
  return s ? s->floatValue() : 0.0f;
}

inline int gxIntIn(GxDictionary* dict, const char* key) {
  GxString* s = gxStringIn(dict, key);
  return s ? s->intValue() : 0;
}

inline bool gxBoolIn(GxDictionary* dict, const char* key) {
  GxString* s = gxStringIn(dict, key);
  return s && s->boolValue();
}

}  // namespace gx

#endif
