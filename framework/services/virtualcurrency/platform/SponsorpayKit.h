#ifndef ZQPLATFORM_SPONSORPAYKIT_H
#define ZQPLATFORM_SPONSORPAYKIT_H

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/services/virtualcurrency/platform/OfferwallSandbox.h"

namespace zqplatform {

/// The desktop's Sponsorpay network: its offers are the sandbox catalogue's, and what the
/// player earns there is kept in the network's ledger for the application it was started with.
namespace sponsorpaykit {

/// Starts the network for the process; the first start's application id stays.
void start(const std::string& applicationId, const std::string& securityToken);
/// The application id of the first start; empty before.
const std::string& startedApplicationId();

/// Hears a currency client's answers, on the main queue.
class CurrencyDelegate {
 public:
  virtual ~CurrencyDelegate() = default;
  /// The coins earned since the previous request.
  virtual void onCurrencyDelta(double deltaOfCoins) = 0;
  virtual void onCurrencyError(const NetworkError& error) = 0;
};

/// The network's currency service for this installation.
class CurrencyClient {
 public:
  /// Held weakly.
  void setDelegate(std::weak_ptr<CurrencyDelegate> delegate) { m_delegate = std::move(delegate); }
  /// Answers on the main queue with the coins credited and not yet reported, which then count
  /// as reported; an error when the network was not started or its ledger cannot be read or
  /// written (nothing then counts as reported).
  void requestDeltaOfCoins();

 private:
  std::weak_ptr<CurrencyDelegate> m_delegate;
};

/// Shows the network's offerwall screen. `onPresented` runs once it is up; `onDismissed` when
/// the player closed it, or with an error when it could not be shown. Both on the main queue.
/// A completed offer is credited to the ledger at once.
void presentOfferwall(std::function<void()> onPresented,
                      std::function<void(const std::optional<NetworkError>& error)> onDismissed);

}  // namespace sponsorpaykit

}  // namespace zqplatform

#endif
