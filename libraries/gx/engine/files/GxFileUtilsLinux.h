#ifndef GX_FILES_GXFILEUTILSLINUX_H
#define GX_FILES_GXFILEUTILSLINUX_H

#include <string>

#include "files/GxFileUtils.h"

namespace gx {

/// The file utilities on Linux: relative names resolve inside the resource root (the game's
/// "bundle"), property lists go through libplist, the writable folder follows XDG.
class GxFileUtilsLinux : public GxFileUtils {
 public:
  /// Resource root chosen by the command line; wins over every other source. Takes effect
  /// for the next singleton (purgeFileUtils first when one exists).
  static void setResourceRootOverride(const std::string& path);
  /// The resource root: the override, else $VORRAK_RESOURCES, else "resources" beside the
  /// executable, else the source tree's resources; ends in "/" ("" when none exists).
  static std::string findResourceRoot();

  const std::string& getResourceRoot() const { return m_resourceRoot; }

  std::string getWritablePath() override;
  bool fileExists(const std::string& path) override;
  bool init() override;

  GxDictionary* createDictionaryWithContentsOfFile(const std::string& fileName) override;
  GxDictionary* createDictionaryWithData(const unsigned char* data, unsigned long size) override;
  /// Writes an XML property list atomically; false when the write failed (old file kept).
  bool writeDictionaryToFile(GxDictionary* dictionary, const std::string& fullPath) override;
  GxArray* createArrayWithContentsOfFile(const std::string& fileName) override;

 protected:
  std::string fullPathForDirectoryAndFilename(const std::string& directory, const std::string& fileName) override;

 private:
  std::string m_resourceRoot;
};

}  // namespace gx

#endif
