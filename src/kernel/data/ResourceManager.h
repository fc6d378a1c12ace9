#ifndef VORRAK_DATA_RESOURCEMANAGER_H
#define VORRAK_DATA_RESOURCEMANAGER_H

#include <map>
#include <string>

namespace gx {
class GxGLProgram;
class GxObject;
}  // namespace gx

namespace spine {
class GxSpineSkeletonData;
}

namespace vorrak {

/// The game's cache of skeleton data (with the atlas each needs) and of shader programs built
/// from shader files and named definitions. One shared object per name; loading scenes keep
/// what the next scene needs and purge the rest. Main thread only.
class ResourceManager {
 public:
  /// Created on first use; lives until purgeInstance or the end of the process.
  static ResourceManager* getInstance();
  /// Drops the instance and everything it holds (shutdown and tests).
  static void purgeInstance();
  virtual ~ResourceManager();

  /// The data of a skeleton file named relative to "gfx/", read on a miss with the atlas
  /// "gfx/<base>.atlas", else "gfx/<base>1.atlas"; null (and logged) when it cannot be read.
  spine::GxSpineSkeletonData* getSkeletonData(const std::string& file);
  /// Retains the data; an existing entry keeps its keep flag, a new one starts unkept.
  void storeSkeletonData(const std::string& file, spine::GxSpineSkeletonData* data);
  void releaseSkeletonData(const std::string& file);
  /// Skeleton entries only.
  void clearKeepFlags();
  /// Adds an empty entry for a name not cached yet.
  void setKeepFlag(const std::string& file, bool keep);
  /// Empties every skeleton and shader entry not kept; later lookups load them again.
  void purgeUnused();

  /// The program of a shader name "<base>[#<definitions>]", built on a miss from
  /// "shaders/<base>.vert" and ".frag" with the definitions in front; null when they do not
  /// compile or link. With `reload`, a cached program whose GL program was reset is compiled
  /// again in place.
  gx::GxGLProgram* getShaderProgram(const std::string& name, bool reload = false);
  void storeShaderProgram(const std::string& name, gx::GxGLProgram* program);
  void releaseShaderProgram(const std::string& name);
  /// Called when the application returns to the foreground; nothing needs rebuilding.
  void reload() {}

  /// The lines put in front of both shader sources: "#define NAME\tVALUE" for "NAME=VALUE",
  /// "#define NAME 1" for a plain item, then "#line 1"; items are separated by ";".
  static std::string shaderHeader(const std::string& definitions);

 private:
  struct Entry {
    gx::GxObject* object = nullptr;  ///< retained; null once purged
    bool keep = false;
  };

  ResourceManager() = default;
  static void store(std::map<std::string, Entry>& entries, const std::string& name, gx::GxObject* object);
  static void release(std::map<std::string, Entry>& entries, const std::string& name);
  static bool compileShader(gx::GxGLProgram* program, const std::string& name);

  std::map<std::string, Entry> m_skeletons;
  std::map<std::string, Entry> m_shaders;
};

}  // namespace vorrak

#endif
