/*
 * Runs a local offerwall against an OfferLedger: a completed offer adds coins to the ledger, and a
 * later requestDeltaOfCoins hands out the part not yet reported. Both need start first, since its
 * application id selects the ledger. The work is done in the call itself, and the answers are
 * posted to the main queue.
 */
#include "framework/services/virtualcurrency/platform/SponsorpayKit.h"

#include "framework/core/MainDispatchQueue.h"
#include "framework/services/virtualcurrency/platform/OfferwallScreen.h"

namespace zqplatform {
namespace sponsorpaykit {

namespace {

constexpr const char* kNetwork = "sponsorpay";

struct Credentials {
  std::string applicationId;
  // The sandbox signs nothing with the token; it is kept as the network keeps it.
  std::string securityToken;
};

Credentials& credentials() {
  static Credentials started;
  return started;
}

const NetworkError kNotStarted = {-1, "The network has not been started."};
const NetworkError kLedgerFailed = {-2, "The network's records could not be read or written."};
const NetworkError kCannotShow = {-3, "Another offerwall is shown, or there is no window to show it in."};

}  // namespace

void start(const std::string& applicationId, const std::string& securityToken) {
  // An empty id does not count as a start, so a later call can still set both values.
  if (!credentials().applicationId.empty()) return;
  credentials() = {applicationId, securityToken};
}

const std::string& startedApplicationId() { return credentials().applicationId; }

void CurrencyClient::requestDeltaOfCoins() {
  std::optional<NetworkError> error;
  double delta = 0;
  if (startedApplicationId().empty()) {
    error = kNotStarted;
  } else {
    const OfferLedger ledger(kNetwork, startedApplicationId());
    OfferBalance balance;
    if (!ledger.read(balance)) {
      error = kLedgerFailed;
    } else if (balance.credited > balance.reported) {
      // With 50 credited and 30 reported the delta is 20, and 50 is written back as reported. If
      // the write fails, the error is sent instead of the delta.
      delta = balance.credited - balance.reported;
      balance.reported = balance.credited;
      if (!ledger.write(balance)) error = kLedgerFailed;
    }
  }
  // The delegate is the one set at the time of the request; if it is gone by delivery, the answer
  // is dropped.
  MainDispatchQueue::async([delegate = m_delegate, error, delta] {
    std::shared_ptr<CurrencyDelegate> listening = delegate.lock();
    if (!listening) return;
    if (error) {
      listening->onCurrencyError(*error);
    } else {
      listening->onCurrencyDelta(delta);
    }
  });
}

void presentOfferwall(std::function<void()> onPresented,
                      std::function<void(const std::optional<NetworkError>& error)> onDismissed) {
  const std::string applicationId = startedApplicationId();
  OfferwallScreen* screen = nullptr;
  if (!applicationId.empty()) {
    screen = OfferwallScreen::create(
        loadOfferCatalogue(),
        [applicationId](const SandboxOffer& offer) { return OfferLedger(kNetwork, applicationId).credit(offer.coins); },
        [onDismissed] {
          MainDispatchQueue::async([onDismissed] {
            if (onDismissed) onDismissed(std::nullopt);
          });
        });
  }
  // A screen that was not shown does not call its close handler, so in that case onDismissed runs
  // only from here.
  if (!screen || !screen->show()) {
    const NetworkError error = applicationId.empty() ? kNotStarted : kCannotShow;
    MainDispatchQueue::async([onDismissed, error] {
      if (onDismissed) onDismissed(error);
    });
    return;
  }
  MainDispatchQueue::async([onPresented] {
    if (onPresented) onPresented();
  });
}

}  // namespace sponsorpaykit
}  // namespace zqplatform
