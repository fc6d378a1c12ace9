#ifndef ZQPLATFORM_SERVICESETTINGS_H
#define ZQPLATFORM_SERVICESETTINGS_H

#include <functional>
#include <string>

namespace zqplatform {

/// What the services' desktop backends use in place of the phone's store, analytics network
/// and web pages; chosen at start-up, replaced by tests.
struct ServiceSettings {
  /// The local store's sandbox catalogue (JSON); empty: the store takes no payments.
  /// Taken from $VORRAK_STORE_CATALOGUE when the settings are first read.
  std::string storeCatalogueFile;
  /// Where analytics hits go, one JSON line each; empty: "analytics.jsonl" in the caches folder.
  std::string analyticsHitFile;
  /// The privacy-policy page of the information dialog, unless the game names one.
  std::string privacyPolicyUrl = "https://vorrak.example/privacy";
  /// The local game network's player: alias, display name, and whether the player must sign
  /// in through the game's prompt first.
  std::string gameNetworkAlias = "Player";
  std::string gameNetworkDisplayName = "Player";
  bool gameNetworkSignedOut = false;
  /// The game network's store of scores and achievements; empty: "game_network.json" in the
  /// writable folder.
  std::string gameNetworkStoreFile;
  /// The cloud storage backend the game declares for its cloud saves: "folder", or "dummy" for
  /// no cloud.
  std::string cloudBackend = "folder";
  /// The folder store's folder; empty: "cloud/" in the writable folder. Taken from
  /// $VORRAK_CLOUD_DIR when the settings are first read.
  std::string cloudFolder;
  /// Seconds since 1970; empty for the system clock.
  std::function<double()> wallClock;
};

/// The process's settings; main thread.
ServiceSettings& serviceSettings();

/// The settings' wall clock: seconds since 1970, with fraction.
double wallClockNow();

}  // namespace zqplatform

#endif
