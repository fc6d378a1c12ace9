#ifndef GX_FILES_GXFILEUTILS_H
#define GX_FILES_GXFILEUTILS_H

#include <map>
#include <string>
#include <vector>

#include "files/GxTypeInfo.h"

namespace gx {

class GxArray;
class GxDictionary;

/// Process-wide resolver of short resource names to full paths, and whole-file reader.
/// Not reference counted: the singleton lives until purgeFileUtils.
class GxFileUtils : public TypeInfo {
 public:
  /// Creates the platform singleton on first use and runs init.
  static GxFileUtils* sharedFileUtils();
  /// Destroys the singleton; search paths, resolutions, lookup dictionary and cache are lost.
  static void purgeFileUtils();

  unsigned int getClassTypeId() override;
  ~GxFileUtils() override;

  /// Forgets every cached full path.
  virtual void purgeCachedEntries();
  /// Whole file as a new buffer the caller owns (free() when `mallocBuffer`, else delete[]).
  /// Null on failure; `size` keeps the length found (0 when the file did not open).
  virtual unsigned char* getFileData(const char* fileName, const char* mode, unsigned long* size,
                                     bool mallocBuffer = false);
  /// One zip entry as a delete[] buffer; null on any failure, a short read included.
  virtual unsigned char* getFileDataFromZip(const char* zipFilePath, const char* fileName, unsigned long* size);
  /// Full path found through the search paths and resolutions; the name itself when none.
  virtual std::string fullPathForFilename(const char* fileName);
  /// Loads a lookup dictionary plist ("metadata"/"version" 1, "filenames").
  virtual void loadFilenameLookupDictionaryFromFile(const char* fileName);
  /// Retains the dictionary (may be null), releases the old one, empties the cache.
  virtual void setFilenameLookupDictionary(GxDictionary* dictionary);
  /// The relative file's directory plus the looked-up name; valid until the pool drains.
  virtual const char* fullPathFromRelativeFile(const char* fileName, const char* relativeFile);
  virtual void setSearchResolutionsOrder(const std::vector<std::string>& resolutions);
  /// Appends unchanged: no "/" is added, the cache is kept.
  virtual void addSearchResolutionsOrder(const char* order);
  virtual const std::vector<std::string>& getSearchResolutionsOrder();
  virtual void setSearchPaths(const std::vector<std::string>& paths);
  /// Appends; the cache is kept.
  virtual void addSearchPath(const char* path);
  /// Removes the first equal entry; the cache is kept.
  virtual void removeSearchPath(const char* path);
  virtual const std::vector<std::string>& getSearchPaths();
  /// The folder for the game's own files, ending in "/".
  virtual std::string getWritablePath() = 0;
  virtual bool fileExists(const std::string& path) = 0;
  virtual bool isAbsolutePath(const std::string& path);
  virtual void setPopupNotify(bool notify);
  virtual bool isPopupNotify();
  /// One empty search path and one empty resolution.
  virtual bool init();

  /// Property-list readers and writer; the base class has none (null / false).
  /// Readers return containers the caller owns (reference count 1).
  virtual GxDictionary* createDictionaryWithContentsOfFile(const std::string& fileName);
  virtual GxDictionary* createDictionaryWithData(const unsigned char* data, unsigned long size);
  virtual bool writeDictionaryToFile(GxDictionary* dictionary, const std::string& fullPath);
  virtual GxArray* createArrayWithContentsOfFile(const std::string& fileName);

 protected:
  GxFileUtils();

  /// The lookup dictionary's replacement for the name, else the name.
  virtual std::string lookupFilename(const std::string& fileName);
  /// One candidate: search path + name's directory + resolution, then the file part.
  virtual std::string getPathForFilename(const std::string& fileName, const std::string& resolution,
                                         const std::string& searchPath);
  /// directory + file when it exists, else "".
  virtual std::string fullPathForDirectoryAndFilename(const std::string& directory, const std::string& fileName);

  GxDictionary* m_filenameLookupDict = nullptr;
  std::vector<std::string> m_searchResolutionsOrderArray;
  std::vector<std::string> m_searchPathArray;
  std::string m_defaultResRootPath;
  std::map<std::string, std::string> m_fullPathCache;

  static GxFileUtils* s_sharedFileUtils;

 private:
  std::string searchPathFor(const std::string& entry);
};

}  // namespace gx

#endif
