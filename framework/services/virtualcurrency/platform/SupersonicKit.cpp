/*
 * Simulates an offerwall on top of an OfferLedger and reports the outcomes as notices to one
 * weakly held delegate. initOfferwall has to succeed before showOfferwall or getCredits can do
 * more than answer with a failure. Completed offers go to the ledger; their coins reach the
 * delegate through deliverCredits, at once with client-side callbacks on, otherwise when
 * getCredits is called.
 */
#include "framework/services/virtualcurrency/platform/SupersonicKit.h"

#include <cmath>

#include "framework/core/MainDispatchQueue.h"
#include "framework/services/virtualcurrency/platform/OfferwallScreen.h"

namespace zqplatform {
namespace supersonickit {

namespace {

constexpr const char* kNetwork = "supersonic";

const NetworkError kInitRefused = {-1, "The sandbox refuses the initialisation."};
const NetworkError kNotInitialised = {-2, "The offerwall is not initialised."};
const NetworkError kCannotShow = {-3, "Another offerwall is shown, or there is no window to show it in."};
const NetworkError kLedgerFailed = {-4, "The network's records could not be read or written."};

std::string wholeCoins(double coins) { return std::to_string(static_cast<long long>(std::floor(coins))); }

}  // namespace

std::shared_ptr<OfferwallAgent> OfferwallAgent::sharedAgent() {
  static std::shared_ptr<OfferwallAgent> agent = std::make_shared<OfferwallAgent>();
  return agent;
}

// Binds the notice to the delegate set now, not at delivery, and drops it if that delegate is gone
// by then.
template <typename Notice>
void OfferwallAgent::notify(Notice notice) {
  MainDispatchQueue::async([delegate = m_delegate, notice = std::move(notice)] {
    if (std::shared_ptr<OfferwallDelegate> listening = delegate.lock()) notice(*listening);
  });
}

void OfferwallAgent::initOfferwall(const std::string& applicationKey, const std::string& userId) {
  m_applicationKey = applicationKey;
  m_userId = userId;
  // The catalogue is loaded again for each initialisation, so a repeat can end differently from
  // the one before.
  m_initialised = !loadOfferCatalogue().supersonicInitFails;
  if (m_initialised) {
    notify([](OfferwallDelegate& delegate) { delegate.onOfferwallInitSucceeded(); });
  } else {
    notify([](OfferwallDelegate& delegate) { delegate.onOfferwallInitFailed(kInitRefused); });
  }
}

void OfferwallAgent::showOfferwall() {
  OfferwallScreen* screen = nullptr;
  if (m_initialised) {
    // Copied, so that a new initialisation with another key does not redirect the credits of a
    // screen already up.
    const std::string applicationKey = m_applicationKey;
    screen = OfferwallScreen::create(
        loadOfferCatalogue(),
        [this, applicationKey](const SandboxOffer& offer) {
          if (!OfferLedger(kNetwork, applicationKey).credit(offer.coins)) return false;
          // Only after the credit is in the ledger, because the notice reads the coins from there.
          if (m_clientSideCallbacks) deliverCredits(applicationKey);
          return true;
        },
        [this] { notify([](OfferwallDelegate& delegate) { delegate.onOfferwallClosed(); }); });
  }
  if (!screen || !screen->show()) {
    const NetworkError error = m_initialised ? kCannotShow : kNotInitialised;
    notify([error](OfferwallDelegate& delegate) { delegate.onOfferwallShowFailed(error); });
    return;
  }
  notify([](OfferwallDelegate& delegate) { delegate.onOfferwallShowSucceeded(); });
}

void OfferwallAgent::getCredits() {
  if (!m_initialised) {
    notify([](OfferwallDelegate& delegate) { delegate.onOfferwallGetCreditsFailed(kNotInitialised); });
    return;
  }
  deliverCredits(m_applicationKey);
}

void OfferwallAgent::deliverCredits(const std::string& applicationKey) {
  // Read when the notice is delivered, so two notices in a row never offer the same coins.
  notify([applicationKey](OfferwallDelegate& delegate) {
    const OfferLedger ledger(kNetwork, applicationKey);
    OfferBalance balance;
    if (!ledger.read(balance)) {
      delegate.onOfferwallGetCreditsFailed(kLedgerFailed);
      return;
    }
    // With 12.7 credited and 10 reported, 2 coins are offered and reported becomes 12; the
    // remaining 0.7 waits until it adds up to a whole coin.
    const double credits = std::floor(balance.credited - balance.reported);
    if (credits < 1) return;
    const std::map<std::string, std::string> credit = {
        {"credits", wholeCoins(credits)},
        {"totalCredits", wholeCoins(balance.credited)},
        {"totalCreditsFlag", "0"},
    };
    // Counted as taken before they are offered: a failed write then offers nothing, rather
    // than coins that would be offered again.
    OfferBalance taken = balance;
    taken.reported += credits;
    if (!ledger.write(taken)) {
      delegate.onOfferwallGetCreditsFailed(kLedgerFailed);
      return;
    }
    // Refused coins are put back by writing the balance as it was read, so the next delivery
    // offers them again.
    if (!delegate.onOfferwallCreditReceived(credit)) ledger.write(balance);
  });
}

}  // namespace supersonickit
}  // namespace zqplatform
