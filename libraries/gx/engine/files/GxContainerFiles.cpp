// The containers' file factories: they read through the file utilities.
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "files/GxFileUtils.h"

namespace gx {

// Hands over the array without autoreleasing it, so releasing it is up to the caller;
// createWithContentsOfFile wraps this call for callers that don't want to.
GxArray* GxArray::createWithContentsOfFileRetained(const char* fileName) {
  if (!fileName) return nullptr;
  return GxFileUtils::sharedFileUtils()->createArrayWithContentsOfFile(fileName);
}

GxArray* GxArray::createWithContentsOfFile(const char* fileName) {
  return gxAutorelease(createWithContentsOfFileRetained(fileName));
}

// Works as the array's counterpart does: no autorelease here, and a null name gives null before
// the file utilities are reached.
GxDictionary* GxDictionary::createWithContentsOfFileRetained(const char* fileName) {
  if (!fileName) return nullptr;
  return GxFileUtils::sharedFileUtils()->createDictionaryWithContentsOfFile(fileName);
}

GxDictionary* GxDictionary::createWithContentsOfFile(const char* fileName) {
  return gxAutorelease(createWithContentsOfFileRetained(fileName));
}

// Parses bytes already in memory, so no file name is involved; the result is autoreleased.
GxDictionary* GxDictionary::createWithData(const unsigned char* data, unsigned long length) {
  return gxAutorelease(GxFileUtils::sharedFileUtils()->createDictionaryWithData(data, length));
}

GxString* GxString::createWithContentsOfFile(const char* fileName) {
  unsigned long size = 0;
  unsigned char* data = GxFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size);
  if (!data) return nullptr;
  GxString* string = createWithData(data, size);
  // The file buffer belongs to this function and is freed only once createWithData has read it.
  // The early return above has nothing to free.
  delete[] data;
  return string;
}

}  // namespace gx
