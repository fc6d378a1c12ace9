#ifndef ZQPLATFORM_OFFERWALLSANDBOX_H
#define ZQPLATFORM_OFFERWALLSANDBOX_H

#include <string>
#include <vector>

namespace zqplatform {

// What the desktop's offerwall networks stand on: a sandbox catalogue of offers and, per
// network and application, a ledger of the coins the player earned there.

/// A failure a network's kit reports.
struct NetworkError {
  int code = 0;
  std::string description;
};

/// One offer of the sandbox: completing it earns the coins (a fraction is allowed).
struct SandboxOffer {
  std::string title;
  double coins = 0;
};

/// The sandbox catalogue.
struct OfferCatalogue {
  std::vector<SandboxOffer> offers;
  /// The Supersonic network's initialisation fails.
  bool supersonicInitFails = false;
};

/// Reads a catalogue from JSON text:
///   {"offers": [{"title": "...", "coins": 50}, ...], "supersonicInitFails": false}
/// Only "offers" is required. False, with `error` set and the catalogue empty, for a text
/// that does not fit.
bool parseOfferCatalogue(const std::string& text, OfferCatalogue& catalogue, std::string& error);

/// The catalogue the settings name, read afresh; an empty one when none is named, and when
/// the file cannot be read or is damaged (one log line).
OfferCatalogue loadOfferCatalogue();

/// The coins a network credited for the offers completed, and how many of them it has handed
/// on to the application.
struct OfferBalance {
  double credited = 0;
  double reported = 0;
};

/// Reads a balance from JSON text: {"credited": 52.7, "reported": 50}. False, with `error`
/// set, unless both are numbers, 0 ≤ reported ≤ credited.
bool parseOfferBalance(const std::string& text, OfferBalance& balance, std::string& error);
std::string formatOfferBalance(const OfferBalance& balance);

/// The balance of one network and application id: a file in the writable folder, replaced
/// atomically at every change.
class OfferLedger {
 public:
  OfferLedger(const std::string& network, const std::string& applicationId);

  /// A missing file is an empty balance; false, with one log line, for one that cannot be
  /// read or is damaged.
  bool read(OfferBalance& balance) const;
  /// False, with the last good file left as it was, when it could not be written.
  bool write(const OfferBalance& balance) const;
  /// Adds the coins to what was credited; false when the ledger was left as it was.
  bool credit(double coins) const;
  const std::string& getPath() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace zqplatform

#endif
