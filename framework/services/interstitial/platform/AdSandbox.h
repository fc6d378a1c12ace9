#ifndef ZQPLATFORM_ADSANDBOX_H
#define ZQPLATFORM_ADSANDBOX_H

#include <string>
#include <vector>

namespace zqplatform {

/// One ad zone of the sandbox: whether it holds an ad, what watching it is worth and how long
/// things take.
struct AdSandboxZone {
  std::string id;
  /// The game's module whose zone setting names this zone; for the reader of the file.
  std::string module;
  bool fills = false;
  /// Below 1: a plain video without reward.
  int reward = 0;
  std::string currency;
  /// From the network's start (and from the end of each video) until the zone reports.
  double loadSeconds = 0;
  double videoSeconds = 0;
};

/// The ad network's sandbox: the application it serves and its zones.
struct AdSandbox {
  std::string application;
  std::vector<AdSandboxZone> zones;

  /// Null for a zone it does not list.
  const AdSandboxZone* findZone(const std::string& zoneId) const;
};

/// Reads a sandbox from JSON text:
///   {"application": "...", "zones": [{"id": "...", "module": "...", "fills": true,
///     "reward": 25, "currency": "gold", "loadSeconds": 2, "videoSeconds": 15}]}
/// "application" and each zone's "id" are required; rewards run from 0 to 1,000,000 and times
/// from 0 to 3600 seconds. False, with `error` set and the sandbox empty, for a text that does
/// not fit.
bool parseAdSandbox(const std::string& text, AdSandbox& sandbox, std::string& error);

/// Where the desktop's ad network finds its sandbox; chosen at start-up, replaced by tests.
struct AdNetworkSettings {
  /// The sandbox file; empty: no zone ever fills. Taken from $VORRAK_AD_SANDBOX when the
  /// settings are first read.
  std::string sandboxFile;
};

/// The process's settings; main thread.
AdNetworkSettings& adNetworkSettings();

/// Reads the settings' sandbox file; an empty sandbox, with one log line, when the file cannot
/// be read or does not fit.
AdSandbox loadAdSandbox();

}  // namespace zqplatform

#endif
