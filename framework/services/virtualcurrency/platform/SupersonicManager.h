#ifndef ZQPLATFORM_SUPERSONICMANAGER_H
#define ZQPLATFORM_SUPERSONICMANAGER_H

#include <memory>
#include <string>
#include <vector>

#include "framework/services/virtualcurrency/platform/RewardServer.h"

namespace zqplatform {

/// A backend that earns its currency through the reward server.
class SupersonicCurrencyUpdateListener {
 public:
  virtual ~SupersonicCurrencyUpdateListener() = default;
  virtual std::string getUserIdentifier() = 0;
  virtual std::string getApplicationName() = 0;
  /// Coins the server held for the listener's user; they are claimed right after.
  virtual void onReceivedCurrency(int amount) = 0;
};

/// Polls the reward server for the first listener's coins on a ladder of delays (0, 10, 60,
/// 300, then every 600 s while answers arrive), reports them and claims them back. One check
/// and its claim run at a time: checks asked for meanwhile become one check after them, so
/// the same coins are never reported twice. Main queue only; one for the process.
class SupersonicManager {
 public:
  static SupersonicManager& sharedInstance();

  void enableDebugLogs() { m_enableDebugLogs = true; }
  /// Appends the listener; the first one in the list is served.
  void registerCurrencyUpdateListener(std::shared_ptr<SupersonicCurrencyUpdateListener> listener);
  /// Removes every occurrence; the last one leaving stops the polling and resets the delay.
  void unregisterCurrencyUpdateListener(const SupersonicCurrencyUpdateListener* listener);
  /// A check now, with the ladder back at 0.
  void requestCurrencyUpdate();
  void fetchCurrency();
  /// One step up the ladder.
  void updateCurrencyTimer();
  /// The next check after the current delay.
  void scheduleCurrencyUpdate();
  void discardCurrencyTimer();

  /// The delay before the next check, in seconds.
  int getCurrencyTimeout() const { return m_currencyTimeout; }
  bool hasCurrencyTimer() const { return m_currencyTimer != 0; }
  size_t getListenerCount() const { return m_currencyListeners.size(); }
  /// A check, or the claim after it, is under way.
  bool isExchanging() const { return m_exchanging; }

  /// A failed check at delay 0 waits this long: an unreachable server is not asked again at once.
  static constexpr double kFailedCheckPause = 10;

 private:
  void scheduleCheckAfter(double seconds);
  void onCheckAnswer(const std::shared_ptr<SupersonicCurrencyUpdateListener>& listener,
                     const rewardserver::Answer& answer);
  /// The check, or its claim, ended: a check asked for meanwhile runs now.
  void endExchange();
  bool isListening(const SupersonicCurrencyUpdateListener* listener) const;

  bool m_enableDebugLogs = false;
  int m_currencyTimeout = 0;
  /// The main queue's timer of the next check; 0 for none.
  int m_currencyTimer = 0;
  std::vector<std::shared_ptr<SupersonicCurrencyUpdateListener>> m_currencyListeners;
  /// A check or its claim is under way.
  bool m_exchanging = false;
  /// A check was asked for while one was under way.
  bool m_checkWanted = false;
};

}  // namespace zqplatform

#endif
