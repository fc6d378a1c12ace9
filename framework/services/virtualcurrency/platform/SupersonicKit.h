#ifndef ZQPLATFORM_SUPERSONICKIT_H
#define ZQPLATFORM_SUPERSONICKIT_H

#include <map>
#include <memory>
#include <string>

#include "framework/services/virtualcurrency/platform/OfferwallSandbox.h"

namespace zqplatform {

/// The desktop's Supersonic network: its offers are the sandbox catalogue's, and what the
/// player earns there is kept in the network's ledger for the application key it was
/// initialised with.
namespace supersonickit {

/// Hears the offerwall agent, on the main queue.
class OfferwallDelegate {
 public:
  virtual ~OfferwallDelegate() = default;
  virtual void onOfferwallInitSucceeded() = 0;
  virtual void onOfferwallInitFailed(const NetworkError& error) = 0;
  virtual void onOfferwallShowSucceeded() = 0;
  virtual void onOfferwallShowFailed(const NetworkError& error) = 0;
  /// Credits earned: "credits" (new whole coins), "totalCredits" and "totalCreditsFlag".
  /// Answers whether the application took them; coins not taken are offered again later.
  virtual bool onOfferwallCreditReceived(const std::map<std::string, std::string>& credit) = 0;
  virtual void onOfferwallGetCreditsFailed(const NetworkError& error) = 0;
  virtual void onOfferwallClosed() = 0;
};

/// The network's offerwall for this installation; one for the process.
class OfferwallAgent {
 public:
  static std::shared_ptr<OfferwallAgent> sharedAgent();

  /// Held weakly; the last one set hears everything.
  void setOfferwallDelegate(std::weak_ptr<OfferwallDelegate> delegate) { m_delegate = std::move(delegate); }
  /// Credits go to the delegate as soon as an offer is completed.
  void setClientSideCallbacks(bool on) { m_clientSideCallbacks = on; }
  bool hasClientSideCallbacks() const { return m_clientSideCallbacks; }
  void setCustomParameters(std::map<std::string, std::string> parameters) {
    m_customParameters = std::move(parameters);
  }
  const std::map<std::string, std::string>& getCustomParameters() const { return m_customParameters; }

  /// Answers init succeeded, or init failed while the sandbox catalogue says so.
  void initOfferwall(const std::string& applicationKey, const std::string& userId);
  /// The user the last initialisation named.
  const std::string& getUserId() const { return m_userId; }
  /// Shows the screen and answers show succeeded, or show failed when the offerwall is not
  /// initialised or cannot be shown now. Its close answers closed.
  void showOfferwall();
  /// Offers the whole coins earned and not yet taken as one credit notice; nothing when there
  /// are none; get credits failed when the ledger cannot be read.
  void getCredits();

 private:
  void deliverCredits(const std::string& applicationKey);
  template <typename Notice>
  void notify(Notice notice);

  std::weak_ptr<OfferwallDelegate> m_delegate;
  bool m_clientSideCallbacks = false;
  std::map<std::string, std::string> m_customParameters;
  std::string m_applicationKey;
  std::string m_userId;
  bool m_initialised = false;
};

}  // namespace supersonickit

}  // namespace zqplatform

#endif
