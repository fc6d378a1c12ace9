#ifndef ZQPLATFORM_OFFERWALLSETTINGS_H
#define ZQPLATFORM_OFFERWALLSETTINGS_H

#include <string>

namespace zqplatform {

/// What the offerwall networks' desktop stand-ins use, and the game's configuration of its
/// offerwall modules; chosen at start-up, replaced by tests.
struct OfferwallSettings {
  /// The sandbox offers the networks' screens list (JSON, see OfferwallSandbox.h); empty: the
  /// screens have no offers. Taken from $VORRAK_OFFER_CATALOGUE when first read.
  std::string catalogueFile;
  /// Base address of the reward server ("check.php" and "claim.php" lie below it). Empty (the
  /// default): every check fails as if the server could not be reached.
  std::string rewardServerUrl;
  /// The user the reward server and the Supersonic network see while a module is in test mode.
  std::string supersonicTestUserIdentifier = "vorrak-test-user";

  // Placeholders of the game's network accounts, which the configuring side writes as the
  // modules' "linux." items. The token is a secret: it is never logged.
  std::string sponsorpayApplicationId = "000000";
  std::string sponsorpaySecurityToken = "00000000000000000000000000000000";
  std::string supersonicApplicationKey = "0000000";
  std::string supersonicApplicationName = "vorrak";
};

/// The process's settings; main thread.
OfferwallSettings& offerwallSettings();

}  // namespace zqplatform

#endif
