/*
 * Keeps one shared table of named engine and GPU values, with the main limits and flags copied
 * into plain members for quick reading. Creating the shared object fills in only the engine facts;
 * the GPU values appear once gatherGPUInfo() has run with a current GL context. The lookups by key
 * convert between a few value kinds and fall back to the caller's default, so asking before the
 * GPU was read gives defaults, not an error.
 */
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

// glGetString returns null when it fails, for instance without a current context; the empty text
// lets callers build strings and scan it without a check.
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

// The pointer is cleared too, so the next sharedConfiguration() call builds a new object, whose
// GPU values are missing until they are gathered again.
void GxConfiguration::purgeConfiguration() { GX_SAFE_RELEASE_NULL(g_sharedConfiguration); }

// The dictionary is still null here, and the lookups use it unchecked, so init() must run first,
// as sharedConfiguration() ensures.
GxConfiguration::GxConfiguration() = default;

GxConfiguration::~GxConfiguration() { GX_SAFE_RELEASE(m_valueDict); }

bool GxConfiguration::init() {
  m_valueDict = new GxDictionary();
  m_valueDict->setObject(GxString::create(kEngineVersion), "gx.version");
  m_valueDict->setObject(GxBool::create(false), "gx.compiled_with_profiler");
  m_valueDict->setObject(GxBool::create(true), "gx.compiled_with_gl_state_cache");
  return true;
}

void GxConfiguration::gatherGPUInfo() {
  m_valueDict->setObject(GxString::create(glText(GL_VENDOR)), "gl.vendor");
  m_valueDict->setObject(GxString::create(glText(GL_RENDERER)), "gl.renderer");
  m_valueDict->setObject(GxString::create(glText(GL_VERSION)), "gl.version");

  // Must be stored before the first checkForGLExtension() call below, which searches this copy.
  m_glExtensions = glText(GL_EXTENSIONS);

  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
  m_valueDict->setObject(GxInteger::create(m_maxTextureSize), "gl.max_texture_size");
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &m_maxTextureUnits);
  m_valueDict->setObject(GxInteger::create(m_maxTextureUnits), "gl.max_texture_units");
  // The multisample limit exists only with GL ES 3 or a multisample extension; asking
  // without either raises a GL error, so the limit is 0 then.
  m_maxSamplesAllowed = 0;
  int major = 0;
  // "OpenGL ES 3.2" gives 3; a text that does not start this way, or an empty one, leaves 0, and
  // the extensions alone decide.
  std::sscanf(glText(GL_VERSION), "OpenGL ES %d", &major);
  if (major >= 3 || checkForGLExtension("GL_APPLE_framebuffer_multisample") ||
      checkForGLExtension("GL_EXT_multisampled_render_to_texture"))
    glGetIntegerv(kGLMaxSamples, &m_maxSamplesAllowed);
  m_valueDict->setObject(GxInteger::create(m_maxSamplesAllowed), "gl.max_samples_allowed");

  m_supportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
  m_valueDict->setObject(GxBool::create(m_supportsPVRTC), "gl.supports_PVRTC");
  m_supportsNPOT = true;
  m_valueDict->setObject(GxBool::create(m_supportsNPOT), "gl.supports_NPOT");
  // The search is for a substring, so this name also matches an extension listed as
  // GL_IMG_texture_format_BGRA8888.
  m_supportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
  m_valueDict->setObject(GxBool::create(m_supportsBGRA8888), "gl.supports_BGRA8888");
  m_supportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
  m_valueDict->setObject(GxBool::create(m_supportsDiscardFramebuffer), "gl.supports_discard_framebuffer");
  // Without a vendor prefix the name matches any variant, such as GL_OES_vertex_array_object.
  m_supportsShareableVAO = checkForGLExtension("vertex_array_object");
  m_valueDict->setObject(GxBool::create(m_supportsShareableVAO), "gl.supports_vertex_array_object");

  gxCheckGLError("libraries/gx/engine/GxConfiguration", "gatherGPUInfo", 143);
}

void GxConfiguration::dumpInfo() const {
  GxPrettyPrinter visitor(0);
  m_valueDict->acceptVisitor(visitor);
  engineLog("%s", visitor.getResult().c_str());
}

bool GxConfiguration::checkForGLExtension(const std::string& searchName) const {
  // find() would report an empty name as present at position 0, hence the separate test.
  return !searchName.empty() && m_glExtensions.find(searchName) != std::string::npos;
}

const char* GxConfiguration::getCString(const std::string& key, const char* defaultValue) const {
  GxObject* object = m_valueDict->objectForKey(key);
  if (!object) return defaultValue;
  if (GxString* text = dynamic_cast<GxString*>(object)) return text->getCString();
  // Where the assertion does not stop the program, a value of the wrong kind counts as absent.
  GX_ASSERT(false, "Key found, but from different type");
  return defaultValue;
}

bool GxConfiguration::getBool(const std::string& key, bool defaultValue) const {
  GxObject* object = m_valueDict->objectForKey(key);
  if (!object) return defaultValue;
  if (GxBool* value = dynamic_cast<GxBool*>(object)) return value->getValue();
  if (GxString* text = dynamic_cast<GxString*>(object)) return text->boolValue();
  GX_ASSERT(false, "Key found, but from different type");
  return defaultValue;
}

double GxConfiguration::getNumber(const std::string& key, double defaultValue) const {
  GxObject* object = m_valueDict->objectForKey(key);
  if (!object) return defaultValue;
  if (GxDouble* value = dynamic_cast<GxDouble*>(object)) return value->getValue();
  // An integer is widened to double, so a stored "gl.max_texture_size" of 4096 reads as 4096.0; a
  // GxBool matches none of these kinds and ends at the assertion.
  if (GxInteger* value = dynamic_cast<GxInteger*>(object)) return value->getValue();
  if (GxString* text = dynamic_cast<GxString*>(object)) return text->doubleValue();
  GX_ASSERT(false, "Key found, but from different type");
  return defaultValue;
}

}  // namespace gx
