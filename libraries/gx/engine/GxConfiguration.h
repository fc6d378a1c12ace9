#ifndef GX_GXCONFIGURATION_H
#define GX_GXCONFIGURATION_H

#include <string>

#include "base/GxObject.h"

namespace gx {

class GxDictionary;

/// The GPU's capabilities, read once the GL view exists, and a few engine facts, kept as
/// named values that the engine queries with defaults.
class GxConfiguration : public GxObject {
 public:
  static GxConfiguration* sharedConfiguration();
  static void purgeConfiguration();

  GxConfiguration();
  ~GxConfiguration() override;
  bool init();
  /// Reads vendor, renderer, version, limits and extensions; needs a current GL context.
  void gatherGPUInfo();
  /// Logs every named value.
  void dumpInfo() const;
  /// True when the extension string contains the name.
  bool checkForGLExtension(const std::string& searchName) const;

  int getMaxTextureSize() const { return m_maxTextureSize; }
  int getMaxTextureUnits() const { return m_maxTextureUnits; }
  int getMaxSamplesAllowed() const { return m_maxSamplesAllowed; }
  bool supportsPVRTC() const { return m_supportsPVRTC; }
  bool supportsNPOT() const { return m_supportsNPOT; }
  bool supportsBGRA8888() const { return m_supportsBGRA8888; }
  bool supportsDiscardFramebuffer() const { return m_supportsDiscardFramebuffer; }
  bool supportsShareableVAO() const { return m_supportsShareableVAO; }

  /// The text of a string value; the default when absent or of another kind (with an assertion).
  const char* getCString(const std::string& key, const char* defaultValue = nullptr) const;
  /// A bool value, or a string value read as a bool; otherwise the default.
  bool getBool(const std::string& key, bool defaultValue = false) const;
  /// A double or integer value, or a string value read as a number; otherwise the default.
  double getNumber(const std::string& key, double defaultValue = 0.0) const;

 private:
  int m_maxTextureSize = 0;
  bool m_supportsPVRTC = false;
  bool m_supportsNPOT = false;
  bool m_supportsBGRA8888 = false;
  bool m_supportsDiscardFramebuffer = false;
  bool m_supportsShareableVAO = false;
  int m_maxSamplesAllowed = 0;
  int m_maxTextureUnits = 0;
  std::string m_glExtensions;  ///< a copy: GL's pointer dies with its context
  GxDictionary* m_valueDict = nullptr;
};

}  // namespace gx

#endif
