#ifndef GX_PLATFORM_GXAPPLICATIONPROTOCOL_H
#define GX_PLATFORM_GXAPPLICATIONPROTOCOL_H

namespace gx {

/// The player's language as the game tells them apart; every other language counts as English.
enum GxLanguageType {
  kLanguageEnglish = 0,
  kLanguageChinese,
  kLanguageFrench,
  kLanguageItalian,
  kLanguageGerman,
  kLanguageSpanish,
  kLanguageDutch,
  kLanguageRussian,
  kLanguageKorean,
  kLanguageJapanese,
  kLanguageHungarian,
  kLanguagePortuguese,
  kLanguageArabic,
};

/// The device class the game lays itself out for.
enum GxTargetPlatform {
  kTargetIphone = 4,
  kTargetIpad = 5,
};

/// What the application object does for the engine and what the game's application adds.
class GxApplicationProtocol {
 public:
  virtual ~GxApplicationProtocol() = default;

  /// The game's start-up; true when the frame loop may start.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  /// Releases the game's own shared data.
  virtual void purgeApplicationData() = 0;

  /// Seconds between two frames of the frame driver.
  virtual void setAnimationInterval(double seconds) = 0;
  virtual GxLanguageType getCurrentLanguage() = 0;
  virtual GxTargetPlatform getTargetPlatform() = 0;
};

}  // namespace gx

#endif
