/*
 * Looks up feature settings in a property list through two steps of naming. A feature key gives a
 * feature name, taken from the project's own section or from a default, and that name is the key
 * of a top-level dictionary holding the feature's values. Loading replaces the root, the project
 * section and the name table together, so features added by a caller have to be added again after
 * each load.
 */
#include "framework/core/Configuration.h"

#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "files/GxFileUtils.h"

namespace zqutil {

namespace {

constexpr const char* kConfigurationFile = "config.plist";
constexpr const char* kProjectConfigurationKey = "project.configuration";

// Pairs of feature key and the feature name used when the project section sets none.
constexpr const char* kBuiltInFeatures[][2] = {
    {"config.key.ads", "ads.admob"},
    {"config.key.analytics", "analytics.flurry"},
    {"config.key.facebook", "facebook.button"},
    {"config.key.forcedAds", "forcedAds"},
    {"config.key.gamingNetwork", "gamingNetwork.openfeint"},
    {"config.key.inappPurchase", "inappPurchase.google"},
    {"config.key.moregames", "moregames.intro"},
    {"config.key.rateme", "rateme"},
    {"config.key.virtualCurrency", "virtualCurrency.sponsorpay"},
    {"config.key.twitter", "twitter.button"},
    {"config.key.instagram", "instagram.button"},
    {"config.key.googleplus", "googleplus.button"},
    {"config.key.youtube", "youtube.button"},
    {"config.key.options", "options.zq"},
    {"config.key.online.plist", "online.plist.zq"},
    {"config.key.privacy.policy", "privacy.policy.zq"},
    {"config.key.share.screenshot", "share.screenshot"},
};

}  // namespace

Configuration::~Configuration() { clear(); }

void Configuration::init() { load(); }

void Configuration::load() {
  const std::string path = gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(kConfigurationFile);
  load(gx::GxDictionary::createWithContentsOfFile(path.c_str()));
}

void Configuration::load(gx::GxDictionary* root) {
  // Done before the null test, so a null root leaves an empty configuration, not the previous one.
  clear();
  if (!root) return;
  root->retain();
  m_root = root;
  m_projectConfiguration = dynamic_cast<gx::GxDictionary*>(root->objectForKey(kProjectConfigurationKey));
  if (m_projectConfiguration) m_projectConfiguration->retain();
  // Must follow the project section, which addCustomFeature reads for overrides.
  for (const auto& feature : kBuiltInFeatures) addCustomFeature(feature[0], feature[1]);
}

void Configuration::clear() {
  GX_SAFE_RELEASE_NULL(m_projectConfiguration);
  GX_SAFE_RELEASE_NULL(m_root);
  m_featureNames.clear();
}

void Configuration::addCustomFeature(const char* featureKey, const char* defaultFeatureName) {
  if (!featureKey || !defaultFeatureName) return;
  auto* projectName =
      m_projectConfiguration ? dynamic_cast<gx::GxString*>(m_projectConfiguration->objectForKey(featureKey)) : nullptr;
  // With no string under "config.key.rateme" in the project section, the name is "rateme"; a
  // string there replaces it.
  m_featureNames[featureKey] = projectName ? projectName->getCString() : defaultFeatureName;
}

std::string Configuration::getFeatureName(const char* featureKey) const {
  if (!featureKey) return "";
  const auto found = m_featureNames.find(featureKey);
  return found == m_featureNames.end() ? "" : found->second;
}

gx::GxDictionary* Configuration::getFeatureDictionary(const char* featureKey) const {
  if (!featureKey) return nullptr;
  std::string name;
  const auto found = m_featureNames.find(featureKey);
  if (found != m_featureNames.end()) {
    name = found->second;
  } else {
    gx::engineLog(
        "Warning feature %s has not been added to the mapping table, you should have used addCustomFeature().\n"
        "Trying with raw key value.\n",
        featureKey);
    name = featureKey;
  }
  // The result belongs to the root and is not retained for the caller; a value of another type
  // gives null.
  return m_root ? dynamic_cast<gx::GxDictionary*>(m_root->objectForKey(name)) : nullptr;
}

// A missing feature, a missing value and an empty string all come back as "", so the caller cannot
// tell them apart.
std::string Configuration::getFeatureValue(const char* featureKey, const char* valueKey) const {
  gx::GxDictionary* feature = getFeatureDictionary(featureKey);
  if (!feature || !valueKey) return "";
  auto* value = dynamic_cast<gx::GxString*>(feature->objectForKey(valueKey));
  return value ? value->getCString() : "";
}

}  // namespace zqutil
