#ifndef ZQUTIL_CONFIGURATION_H
#define ZQUTIL_CONFIGURATION_H

#include <map>
#include <string>

#include "framework/core/GxSingletonRegistry.h"

namespace gx {
class GxDictionary;
}

namespace zqutil {

/// The application's "config.plist": one dictionary per framework feature, found through a
/// stable feature key that the file's "project.configuration" section may point elsewhere.
/// Read once, on first use; main thread only.
class Configuration : public GxSingleton<Configuration, true> {
 public:
  static constexpr const char* kInterstitialManagerKey = "config.key.interstitial.manager";

  ~Configuration() override;

  /// Runs load().
  void init();
  /// Reads "config.plist" from the resources; without it every feature is absent.
  void load();
  /// The same from a dictionary already read (retained); null leaves every feature absent.
  void load(gx::GxDictionary* root);

  /// Maps the key to the project's name for it when the project configuration gives one as
  /// a string, else to `defaultFeatureName`. Nothing for a null argument.
  void addCustomFeature(const char* featureKey, const char* defaultFeatureName);
  /// The mapped dictionary name; empty for a key that was never added.
  std::string getFeatureName(const char* featureKey) const;
  /// The feature's dictionary or null. A key that was never added is logged and tried as the
  /// dictionary's own name.
  gx::GxDictionary* getFeatureDictionary(const char* featureKey) const;
  /// The string under `valueKey` in the feature's dictionary; empty when absent or no string.
  std::string getFeatureValue(const char* featureKey, const char* valueKey) const;
  /// The whole file as read; null without one.
  gx::GxDictionary* getRootDictionary() const { return m_root; }

 private:
  void clear();

  gx::GxDictionary* m_root = nullptr;                  ///< retained
  gx::GxDictionary* m_projectConfiguration = nullptr;  ///< retained
  std::map<std::string, std::string> m_featureNames;
};

}  // namespace zqutil

#endif
