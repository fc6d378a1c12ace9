#include "GxConfiguration.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxPrettyPrinter.h"
#include "base/GxString.h"
#include "base/GxValues.h"
#include "shaders/GxGLError.h"

namespace gx {

namespace {

GxConfiguration* g_sharedConfiguration = nullptr;

const char* const kEngineVersion = "gx 1.0";
constexpr GLenum kGLMaxSamples = 0x8D57;  // GL_MAX_SAMPLES_APPLE, GL_MAX_SAMPLES

const char* glText(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

GxConfiguration* GxConfiguration::sharedConfiguration() {
  if (!g_sharedConfiguration) {
    g_sharedConfiguration = new GxConfiguration();
    g_sharedConfiguration->init();
  }
  return g_sharedConfiguration;
}

void GxConfiguration::purgeConfiguration() { GX_SAFE_RELEASE_NULL(g_sharedConfiguration); }

GxConfiguration::GxConfiguration() = default;

GxConfiguration::~GxConfiguration() { GX_SAFE_RELEASE(m_pValueDict); }

bool GxConfiguration::init() {
  m_pValueDict = new GxDictionary();
  m_pValueDict->setObject(GxString::create(kEngineVersion), "gx.version");
  m_pValueDict->setObject(GxBool::create(false), "gx.compiled_with_profiler");
  m_pValueDict->setObject(GxBool::create(true), "gx.compiled_with_gl_state_cache");
  return true;
}

void GxConfiguration::gatherGPUInfo() {
  m_pValueDict->setObject(GxString::create(glText(GL_VENDOR)), "gl.vendor");
  m_pValueDict->setObject(GxString::create(glText(GL_RENDERER)), "gl.renderer");
  m_pValueDict->setObject(GxString::create(glText(GL_VERSION)), "gl.version");

  m_sGlExtensions = glText(GL_EXTENSIONS);

  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
  m_pValueDict->setObject(GxInteger::create(m_nMaxTextureSize), "gl.max_texture_size");
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &m_nMaxTextureUnits);
  m_pValueDict->setObject(GxInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");
  // The multisample limit exists only with GL ES 3 or a multisample extension; asking
  // without either raises a GL error, so the limit is 0 then.
  m_nMaxSamplesAllowed = 0;
  int major = 0;
  std::sscanf(glText(GL_VERSION), "OpenGL ES %d", &major);
  if (major >= 3 || checkForGLExtension("GL_APPLE_framebuffer_multisample") ||
      checkForGLExtension("GL_EXT_multisampled_render_to_texture"))
    glGetIntegerv(kGLMaxSamples, &m_nMaxSamplesAllowed);
  m_pValueDict->setObject(GxInteger::create(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

  m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
  m_pValueDict->setObject(GxBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");
  m_bSupportsNPOT = true;
  m_pValueDict->setObject(GxBool::create(m_bSupportsNPOT), "gl.supports_NPOT");
  m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
  m_pValueDict->setObject(GxBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");
  m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
  m_pValueDict->setObject(GxBool::create(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");
  m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
  m_pValueDict->setObject(GxBool::create(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");

  gxCheckGLError("libraries/gx/engine/GxConfiguration", "gatherGPUInfo", 143);
}

void GxConfiguration::dumpInfo() const {
  GxPrettyPrinter visitor(0);
  m_pValueDict->acceptVisitor(visitor);
  engineLog("%s", visitor.getResult().c_str());
}

bool GxConfiguration::checkForGLExtension(const std::string& searchName) const {
  return !searchName.empty() && m_sGlExtensions.find(searchName) != std::string::npos;
}

const char* GxConfiguration::getCString(const std::string& key, const char* defaultValue) const {
  GxObject* object = m_pValueDict->objectForKey(key);
  if (!object) return defaultValue;
  if (GxString* text = dynamic_cast<GxString*>(object)) return text->getCString();
  GX_ASSERT(false, "Key found, but from different type");
  return defaultValue;
}

bool GxConfiguration::getBool(const std::string& key, bool defaultValue) const {
  GxObject* object = m_pValueDict->objectForKey(key);
  if (!object) return defaultValue;
  if (GxBool* value = dynamic_cast<GxBool*>(object)) return value->getValue();
  if (GxString* text = dynamic_cast<GxString*>(object)) return text->boolValue();
  GX_ASSERT(false, "Key found, but from different type");
  return defaultValue;
}

double GxConfiguration::getNumber(const std::string& key, double defaultValue) const {
  GxObject* object = m_pValueDict->objectForKey(key);
  if (!object) return defaultValue;
  if (GxDouble* value = dynamic_cast<GxDouble*>(object)) return value->getValue();
  if (GxInteger* value = dynamic_cast<GxInteger*>(object)) return value->getValue();
  if (GxString* text = dynamic_cast<GxString*>(object)) return text->doubleValue();
  GX_ASSERT(false, "Key found, but from different type");
  return defaultValue;
}

}  // namespace gx
