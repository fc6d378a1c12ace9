/*
 * Handles the dictionary that maps requested file names to replacements. Loading checks a version
 * and installs the "filenames" part through the setter; from then on lookupFilename serves both
 * the path search and fullPathFromRelativeFile.
 */
#include <string>

#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "files/GxFileUtils.h"

namespace gx {

std::string GxFileUtils::lookupFilename(const std::string& fileName) {
  if (!m_filenameLookupDict) return fileName;
  auto* replacement = dynamic_cast<GxString*>(m_filenameLookupDict->objectForKey(fileName));
  // An empty or non-string replacement is ignored and the name stays as it was.
  if (replacement && replacement->length() > 0) return replacement->m_string;
  return fileName;
}

void GxFileUtils::setFilenameLookupDictionary(GxDictionary* dictionary) {
  m_fullPathCache.clear();
  // Retaining before releasing keeps the object alive when the same dictionary is set again.
  GX_SAFE_RETAIN(dictionary);
  GX_SAFE_RELEASE(m_filenameLookupDict);
  m_filenameLookupDict = dictionary;
}

void GxFileUtils::loadFilenameLookupDictionaryFromFile(const char* fileName) {
  if (!fileName) return;
  const std::string fullPath = fullPathForFilename(fileName);
  if (fullPath.empty()) return;
  GxDictionary* dictionary = GxDictionary::createWithContentsOfFile(fullPath.c_str());
  if (!dictionary) return;

  // Starts at 0, so a file without metadata fails the version check and the current dictionary
  // stays in place.
  long version = 0;
  if (auto* metadata = dynamic_cast<GxDictionary*>(dictionary->objectForKey(std::string("metadata")))) {
    version = metadata->valueForKey(std::string("version"))->intValue();
  }
  if (version != 1) {
    engineLog("gx: ERROR: Invalid filenameLookup dictionary version: %ld. Filename: %s", version, fileName);
    return;
  }
  // If "filenames" is missing or not a dictionary, the cast gives null and the current lookup
  // dictionary is removed.
  setFilenameLookupDictionary(dynamic_cast<GxDictionary*>(dictionary->objectForKey(std::string("filenames"))));
}

// Only joins text, without checking that the file exists: "b.png" relative to "ui/menu.plist"
// gives "ui/b.png", unless the dictionary replaces "b.png".
const char* GxFileUtils::fullPathFromRelativeFile(const char* fileName, const char* relativeFile) {
  const std::string relative = relativeFile ? relativeFile : "";
  const size_t slash = relative.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "" : relative.substr(0, slash + 1);
  return GxString::create(directory + lookupFilename(fileName ? fileName : ""))->getCString();
}

}  // namespace gx
