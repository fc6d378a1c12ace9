/*
 * Completes the information dialog's configuration before the platform side sees it. init writes
 * default texts into the module's items where the game set none, and the inner connector, which
 * carries the same module id, then makes the dialog from them.
 */
#include "framework/services/dialog/InfoDialogConnector.h"

#include "framework/core/Framework.h"
#include "framework/core/LocalizedTextSource.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/dialog/DialogManager.h"

namespace zqinternal {

namespace {

struct DefaultTexts {
  std::string title;
  std::string policyButton;
  std::string backButton;
  std::string policyUrl;
};

// Filled once; again only while the title is still empty.
DefaultTexts& defaults() {
  static DefaultTexts texts;
  // The title stands for the whole set: once it is non-empty, the other three values are not
  // looked up again.
  if (texts.title.empty()) {
    texts.title = zqutil::localizedText("T_INFO_HEADER");
    texts.policyButton = zqutil::localizedText("T_INFO_PRIVACY_POLICY");
    texts.backButton = zqutil::localizedText("T_INFO_OK");
    texts.policyUrl = zqplatform::serviceSettings().privacyPolicyUrl;
  }
  return texts;
}

}  // namespace

InfoDialogConnector::InfoDialogConnector(const std::string& moduleId, const std::string& backendId)
    : DialogConnector(moduleId, backendId, "", BackendBridge()),
      m_innerConnector(std::make_unique<DialogConnectorPlatform>(moduleId, backendId, "DialogBackendInfo")) {}

bool InfoDialogConnector::init() {
  const DefaultTexts& texts = defaults();
  zqutil::DialogManager* manager = zqutil::DialogManager::getInstance();
  // This is a copy, so the tests below see what was set before init, not what fill adds.
  const auto items = manager->getModuleItemData(m_moduleId);
  auto fill = [&](const char* key, const std::string& value) {
    if (!items.count(key)) manager->setItemData(m_moduleId, key, value, managerdetail::kAllPlatforms);
  };
  fill("info.title", texts.title);
  // Tested here as well as in fill, so that the information text is built only when it is needed.
  if (!items.count("info.message")) {
    auto custom = items.find("info.custom.text");
    fill("info.message", zqutil::Framework::getInfoText(custom == items.end() ? std::string() : custom->second));
  }
  fill("info.policy.button", texts.policyButton);
  fill("info.policy.url", texts.policyUrl);
  fill("info.back.button", texts.backButton);
  return m_innerConnector->init();
}

}  // namespace zqinternal
