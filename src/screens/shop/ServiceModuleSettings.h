#ifndef VORRAK_SHOP_SERVICEMODULESETTINGS_H
#define VORRAK_SHOP_SERVICEMODULESETTINGS_H

#include <string>

namespace vorrak {

/// The outside networks' account values (identifiers, signatures, tokens), the store
/// identifier and the page address that the game writes into its service modules. They are
/// read from "service-modules.json" in the resource folder, never kept in the source and never
/// logged.
struct ServiceModuleSettings {
  /// One setting's value on each platform the modules are written for.
  struct PerPlatform {
    std::string android;
    std::string ios;
    /// Written as the "linux." item.
    std::string desktop;
  };

  PerPlatform adColonyApplication;
  PerPlatform adColonyRewardedZone;
  PerPlatform adColonyDoubleDailyZone;
  PerPlatform adColonyInterstitialZone;
  PerPlatform admobApplication;
  PerPlatform chartboostApplication;
  PerPlatform chartboostSignature;
  /// Empty desktop values of the offerwall networks are taken from the offerwall settings.
  PerPlatform sponsorpayApplication;
  PerPlatform sponsorpaySecurityToken;
  PerPlatform supersonicApplication;
  /// The game's identifier in the store, for the rate-me dialog.
  std::string rateMeApplication;
  /// The game's page on the Facebook network when "config.plist" names none.
  std::string facebookPageUrl;
};

/// Reads settings from JSON text:
///   {"adcolony": {"application": {"android": "...", "ios": "...", "linux": "..."},
///                 "rewardedZone": {...}, "doubleDailyZone": {...}, "interstitialZone": {...}},
///    "admob": {"application": {...}}, "chartboost": {"application": {...}, "signature": {...}},
///    "sponsorpay": {"application": {...}, "securityToken": {...}}, "supersonic": {"application": {...}},
///    "rateMe": {"application": "..."}, "facebook": {"pageUrl": "..."}}
/// Every part is optional; values are texts of at most 512 bytes. False, with `error` set and
/// the settings empty, for a text that does not fit.
bool parseServiceModuleSettings(const std::string& text, ServiceModuleSettings& settings, std::string& error);

/// The process's settings: on first use read from the resource folder (empty, with one log
/// line, when the file is missing or does not fit); tests replace them. Main thread.
ServiceModuleSettings& serviceModuleSettings();

}  // namespace vorrak

#endif
