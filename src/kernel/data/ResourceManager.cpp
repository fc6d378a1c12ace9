/*
 * Caches skeleton data and shader programs by name and holds one reference to each stored object.
 * A getter returns the cached object or builds it from files under "gfx/" or "shaders/" and stores
 * it; a failed build is not stored, so the next request tries again. To drop skeletons no longer
 * needed, call clearKeepFlags, then setKeepFlag for the wanted names, then purgeUnused. A purged
 * entry stays in its map without an object, which the getters treat as not loaded. Returned
 * pointers are borrowed: whoever needs one beyond a purge or release must retain it.
 */
#include "data/ResourceManager.h"

#include <cstdlib>
#include <memory>

#include "base/GxLog.h"
#include "core/StringHelpers.h"
#include "files/GxFileUtils.h"
#include "gxextensions/GxSpineAtlas.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"

namespace vorrak {

namespace {

std::shared_ptr<ResourceManager>& sharedHandle() {
  static std::shared_ptr<ResourceManager> handle;
  return handle;
}

/// The whole text of a resource file; false when it cannot be read.
bool readText(const std::string& name, std::string* text) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  const std::string fullPath = files->fullPathForFilename(name.c_str());
  unsigned long size = 0;
  unsigned char* bytes = files->getFileData(fullPath.c_str(), "rb", &size, true);
  if (!bytes) return false;
  // Copied by size, so a zero byte does not cut the text short. The buffer belongs to the caller
  // and is freed right after.
  text->assign(reinterpret_cast<const char*>(bytes), size);
  std::free(bytes);
  return true;
}

/// True when the vertex source uses a_position only to place the vertex by the combined matrix,
/// so vertices taken to eye space beforehand draw the same.
bool placesOnlyByCombinedMatrix(const std::string& vertex) {
  size_t uses = 0;
  for (size_t at = vertex.find("a_position"); at != std::string::npos; at = vertex.find("a_position", at + 1)) {
    // On the first line rfind finds nothing and returns npos; adding 1 wraps to 0, the start of
    // the text.
    const size_t lineStart = vertex.rfind('\n', at) + 1;
    // Just a declaration at the very start of a line is passed over. An indented one counts as a
    // use, which can turn the answer to false but not wrongly to true.
    if (vertex.compare(lineStart, 10, "attribute ") == 0) continue;
    ++uses;
  }
  // The text must match to the space. A source with "attribute vec4 a_position;" and one
  // "GX_MVPMatrix * a_position" passes; a second use of the name, or the product written without
  // spaces, does not.
  return uses == 1 && vertex.find("GX_MVPMatrix * a_position") != std::string::npos;
}

}  // namespace

ResourceManager* ResourceManager::getInstance() {
  std::shared_ptr<ResourceManager>& handle = sharedHandle();
  if (!handle) handle.reset(new ResourceManager());
  return handle.get();
}

// Destroys the manager at once, so pointers from getInstance are dead afterwards. The next
// getInstance starts with an empty one.
void ResourceManager::purgeInstance() { sharedHandle().reset(); }

ResourceManager::~ResourceManager() {
  for (auto* entries : {&m_skeletons, &m_shaders}) {
    for (auto& [name, entry] : *entries) {
      entry.keep = false;
      GX_SAFE_RELEASE_NULL(entry.object);
    }
  }
}

void ResourceManager::store(std::map<std::string, Entry>& entries, const std::string& name, gx::GxObject* object) {
  // Retained before the old object is released, so storing the same object again under its name
  // cannot destroy it. An existing entry keeps its keep flag.
  GX_SAFE_RETAIN(object);
  Entry& entry = entries[name];
  GX_SAFE_RELEASE(entry.object);
  entry.object = object;
}

void ResourceManager::release(std::map<std::string, Entry>& entries, const std::string& name) {
  const auto found = entries.find(name);
  if (found == entries.end()) return;
  GX_SAFE_RELEASE(found->second.object);
  // Removes the whole entry with its keep flag, unlike purgeUnused, which leaves both.
  entries.erase(found);
}

spine::GxSpineSkeletonData* ResourceManager::getSkeletonData(const std::string& file) {
  const auto found = m_skeletons.find(file);
  if (found != m_skeletons.end() && found->second.object) {
    return static_cast<spine::GxSpineSkeletonData*>(found->second.object);
  }
  // For "hero.json" the base is "gfx/hero": the atlas is looked for as "gfx/hero.atlas", then
  // "gfx/hero1.atlas", while the skeleton is read from "gfx/hero.json".
  const size_t dot = file.find_last_of('.');
  const std::string base = "gfx/" + (dot == std::string::npos ? file : file.substr(0, dot));
  std::string error;
  std::string alternativeError;
  spine::GxSpineAtlas* atlas = spine::GxSpineAtlas::create(base + ".atlas", &error);
  if (!atlas) atlas = spine::GxSpineAtlas::create(base + "1.atlas", &alternativeError);
  if (!atlas) {
    // A damaged first atlas says more than a missing second one.
    const bool firstMissing = startsWith(error, "cannot read");
    GXLOG("Error reading skeleton '%s': %s", ("gfx/" + file).c_str(),
          (firstMissing ? alternativeError : error).c_str());
    return nullptr;
  }
  spine::GxSpineSkeletonData* data = spine::GxSpineSkeletonData::create("gfx/" + file, atlas);
  if (data) storeSkeletonData(file, data);
  return data;
}

void ResourceManager::storeSkeletonData(const std::string& file, spine::GxSpineSkeletonData* data) {
  store(m_skeletons, file, data);
}

void ResourceManager::releaseSkeletonData(const std::string& file) { release(m_skeletons, file); }

void ResourceManager::clearKeepFlags() {
  for (auto& [name, entry] : m_skeletons) entry.keep = false;
}

// An unknown name gets an entry without an object, so a skeleton can be marked before it is
// loaded; store() then keeps the mark.
void ResourceManager::setKeepFlag(const std::string& file, bool keep) { m_skeletons[file].keep = keep; }

void ResourceManager::purgeUnused() {
  for (auto* entries : {&m_skeletons, &m_shaders}) {
    for (auto& [name, entry] : *entries) {
      // Gives up the manager's own reference; an object retained elsewhere lives on, but the next
      // request here builds a new one.
      if (!entry.keep) GX_SAFE_RELEASE_NULL(entry.object);
    }
  }
}

gx::GxGLProgram* ResourceManager::getShaderProgram(const std::string& name, bool reload) {
  const auto found = m_shaders.find(name);
  if (found != m_shaders.end() && found->second.object) {
    auto* program = static_cast<gx::GxGLProgram*>(found->second.object);
    // Without `reload` a cached program is returned even if its GL id is 0. With it, such a
    // program is compiled again into the same object, so pointers held elsewhere stay valid.
    if (!reload || program->getProgram() != 0) return program;
    if (compileShader(program, name)) return program;
    releaseShaderProgram(name);
    return nullptr;
  }
  // Autoreleased, so a failed compile needs no cleanup; after a good one, the retain in store()
  // keeps it alive.
  gx::GxGLProgram* program = gx::gxAutorelease(new gx::GxGLProgram());
  if (!compileShader(program, name)) return nullptr;
  storeShaderProgram(name, program);
  return program;
}

void ResourceManager::storeShaderProgram(const std::string& name, gx::GxGLProgram* program) {
  store(m_shaders, name, program);
}

void ResourceManager::releaseShaderProgram(const std::string& name) { release(m_shaders, name); }

std::string ResourceManager::shaderHeader(const std::string& definitions) {
  std::string header;
  size_t start = 0;
  while (start < definitions.size()) {
    size_t end = definitions.find(';', start);
    if (end == std::string::npos) end = definitions.size();
    const std::string item = definitions.substr(start, end - start);
    start = end + 1;
    // An empty item (a doubled or trailing ";") would be a "#define" without a name.
    if (item.empty()) continue;
    const size_t equals = item.find('=');
    if (equals == std::string::npos) {
      header += "#define " + item + " 1\n";
    } else {
      header += "#define " + item.substr(0, equals) + "\t" + item.substr(equals + 1) + "\n";
    }
  }
  return header + "#line 1\n";
}

bool ResourceManager::compileShader(gx::GxGLProgram* program, const std::string& name) {
  // The part after "#" holds the definitions and is part of the cache key: "x#A;B" and "x#B;A" are
  // two programs.
  const size_t hash = name.find('#');
  const std::string base = name.substr(0, hash);
  const std::string header = shaderHeader(hash == std::string::npos ? "" : name.substr(hash + 1));
  std::string vertex;
  std::string fragment;
  if (!readText("shaders/" + base + ".vert", &vertex) || !readText("shaders/" + base + ".frag", &fragment)) {
    return false;
  }
  vertex.insert(0, header);
  fragment.insert(0, header);
  if (!program->initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str())) return false;
  // Attribute locations must be bound before link(), because GL fixes them when linking.
  program->addAttribute(gx::kGxAttributeNamePosition, gx::kGxVertexAttrib_Position);
  program->addAttribute(gx::kGxAttributeNameColor, gx::kGxVertexAttrib_Color);
  program->addAttribute(gx::kGxAttributeNameTexCoord, gx::kGxVertexAttrib_TexCoords);
  if (!program->link()) return false;
  // Uniform locations exist only in a linked program, so this must follow link().
  program->updateUniforms();
  // Plain programs join the engine's shared draws of sprites, skeletons and small batches.
  program->setQuadBatchable(placesOnlyByCombinedMatrix(vertex) && program->readsOnlyPlacementUniforms());
  return true;
}

}  // namespace vorrak
