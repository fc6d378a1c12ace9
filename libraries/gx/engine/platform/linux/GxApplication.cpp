#include "platform/linux/GxApplication.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxGameController.h"

namespace gx {

namespace {

GxApplication* g_application = nullptr;
GxApplication::Hook g_startup = nullptr;

struct LanguageCode {
  const char* code;
  GxLanguageType language;
};

constexpr LanguageCode kLanguageCodes[] = {
    {"zh", kLanguageChinese},   {"en", kLanguageEnglish}, {"fr", kLanguageFrench},    {"it", kLanguageItalian},
    {"de", kLanguageGerman},    {"es", kLanguageSpanish}, {"nl", kLanguageDutch},     {"ru", kLanguageRussian},
    {"ko", kLanguageKorean},    {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
    {"ar", kLanguageArabic},
};

}  // namespace

GxApplication::GxApplication() {
  GX_ASSERT(g_application == nullptr, "there is one application at a time");
  g_application = this;
}

GxApplication::~GxApplication() {
  if (g_application == this) g_application = nullptr;
}

GxApplication* GxApplication::sharedApplication() { return g_application; }

void GxApplication::setStartupFunc(Hook startup) { g_startup = startup; }

void GxApplication::setSoundEngineUpdateFunc(Hook update) {
  GxDirectorCaller::sharedDirectorCaller()->setSoundEngineUpdateFunc(update);
}

int GxApplication::run() {
  if (g_startup) g_startup();
  if (!applicationDidFinishLaunching()) {
    engineLog("gx: the application did not finish launching");
    return 1;
  }
  gxOpenGameControllers();
  GxDirectorCaller::sharedDirectorCaller()->startMainLoop();
  // A frame that ends the director destroys the caller: ask for it afresh afterwards.
  GxDirectorCaller::sharedDirectorCaller()->run();
  if (GxDirector::sharedDirectorHasScheduler()) {
    // The window closed or the frame count ran out: one more pass purges the director, whose
    // view then closes the surface and the frame driver.
    GxDirector::sharedDirector()->end();
    GxDirectorCaller::sharedDirectorCaller()->doCaller();
  }
  return 0;
}

void GxApplication::setAnimationInterval(double seconds) {
  GxDirectorCaller::sharedDirectorCaller()->setAnimationInterval(seconds);
}

GxLanguageType GxApplication::getCurrentLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* locale = std::getenv(variable);
    if (locale && *locale) return gxLanguageForLocale(locale);
  }
  return kLanguageEnglish;
}

GxTargetPlatform GxApplication::getTargetPlatform() { return kTargetIphone; }

GxLanguageType gxLanguageForLocale(const char* locale) {
  if (!locale) return kLanguageEnglish;
  // The language is what comes before the territory, code set or modifier: "pt" of "pt_BR.UTF-8".
  const std::string code(locale, std::strcspn(locale, "_-.@"));
  for (const LanguageCode& entry : kLanguageCodes) {
    if (code == entry.code) return entry.language;
  }
  return kLanguageEnglish;
}

}  // namespace gx
