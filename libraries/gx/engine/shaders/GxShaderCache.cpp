/*
 * Compiles and links the built-in GL programs when the shared cache is first asked for, then hands
 * them out by name from a dictionary. loadDefaultShaders walks the type numbers, and
 * loadDefaultShader turns a number into sources, attribute bindings and uniform locations. The
 * type number ties it together: it picks the sources, the key in kNames and the attribute case, so
 * the three must agree. After a purge the next request builds the whole set again.
 */
#include "shaders/GxShaderCache.h"

#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "shaders/GxBuiltinShaders.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"

namespace gx {

namespace {

GxShaderCache* g_sharedShaderCache = nullptr;

// Indexed by type number, so the order is fixed: entry 6, for example, is the program that binds
// only a position below.
const char* const kNames[kGxShaderType_MAX] = {
    kGxShader_PositionTextureColor, kGxShader_PositionTextureColorAlphaTest, kGxShader_PositionColor,
    kGxShader_PositionTexture,      kGxShader_PositionTexture_uColor,        kGxShader_PositionTextureA8Color,
    kGxShader_Position_uColor,      kGxShader_PositionLengthTexureColor,     kGxShader_ControlSwitch,
};

}  // namespace

GxShaderCache* GxShaderCache::sharedShaderCache() {
  if (!g_sharedShaderCache) {
    g_sharedShaderCache = new GxShaderCache();
    if (!g_sharedShaderCache->init()) GX_SAFE_RELEASE_NULL(g_sharedShaderCache);
  }
  return g_sharedShaderCache;
}

void GxShaderCache::purgeSharedShaderCache() { GX_SAFE_RELEASE_NULL(g_sharedShaderCache); }

GxShaderCache::GxShaderCache() = default;

GxShaderCache::~GxShaderCache() { GX_SAFE_RELEASE(m_programs); }

bool GxShaderCache::init() {
  m_programs = new GxDictionary();
  loadDefaultShaders();
  return true;
}

void GxShaderCache::loadDefaultShaders() {
  for (int type = 0; type < kGxShaderType_MAX; ++type) {
    GxGLProgram* program = new GxGLProgram();
    loadDefaultShader(program, type);
    m_programs->setObject(program, kNames[type]);
    // The dictionary's reference now keeps the program, so releasing the dictionary in the
    // destructor lets it go.
    program->release();
  }
}

void GxShaderCache::loadDefaultShader(GxGLProgram* program, int type) {
  if (!program) return;
  if (type < 0 || type >= kGxShaderType_MAX) {
    engineLog("gx: %s:%d, error shader type", "loadDefaultShader", 304);
    return;
  }
  GxShaderSources sources = gxBuiltinShaderSources(type);
  const bool compiled = program->initWithVertexShaderByteArray(sources.vertex, sources.fragment);
  GX_ASSERT(compiled, "built-in shader failed to compile");
  if (!compiled) return;
  program->addAttribute(kGxAttributeNamePosition, kGxVertexAttrib_Position);
  switch (type) {
    case 0:
    case 1:
    case 5:
    case 8:
      program->addAttribute(kGxAttributeNameColor, kGxVertexAttrib_Color);
      program->addAttribute(kGxAttributeNameTexCoord, kGxVertexAttrib_TexCoords);
      break;
    case 2:
      program->addAttribute(kGxAttributeNameColor, kGxVertexAttrib_Color);
      break;
    case 3:
    case 4:
      program->addAttribute(kGxAttributeNameTexCoord, kGxVertexAttrib_TexCoords);
      break;
    case 7:
      program->addAttribute(kGxAttributeNameTexCoord, kGxVertexAttrib_TexCoords);
      program->addAttribute(kGxAttributeNameColor, kGxVertexAttrib_Color);
      break;
    default:
      break;
  }
  // Attribute slots take effect only at link time, so the addAttribute calls must come before
  // this; uniform locations exist only afterwards, so updateUniforms must follow.
  program->link();
  program->updateUniforms();
  // The sprite programs place vertices by the combined matrix alone.
  program->setQuadBatchable(type == 0 || type == 1);
  gxCheckGLError("libraries/gx/engine/shaders/GxShaderCache", "loadDefaultShader", 311);
}

GxGLProgram* GxShaderCache::programForKey(const std::string& key) {
  return static_cast<GxGLProgram*>(m_programs->objectForKey(key));
}

}  // namespace gx
