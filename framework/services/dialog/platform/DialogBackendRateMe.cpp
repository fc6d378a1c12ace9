/*
 * Decides when the player is asked to rate, and remembers the outcome across runs. create refuses
 * incomplete items; the constructor then collects the delays and loads the stored state,
 * scheduling the first reminder if there is none. checkShowDialog compares that state with the
 * clock, and requestDialog shows the alert when the check agrees. The buttons move the state on:
 * later picks the next delay, rate ends the reminders, and both save before they report the press.
 */
#include "framework/services/dialog/platform/DialogBackendRateMe.h"

#include <algorithm>

#include "files/GxUserDefault.h"
#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/services/ServiceLog.h"
#include "framework/services/ServiceSettings.h"

namespace zqplatform {

namespace {

// These keys hold no module id, so rate-me modules share one stored state.
constexpr const char* kHasRatedDefault = "dialog.rateme.has.rated";
constexpr const char* kNextTimeDefault = "dialog.rateme.next.notification.time";
constexpr const char* kTimeoutIndexDefault = "dialog.rateme.timeout.index";
constexpr const char* kTimeoutPrefix = "rateme.timeout.";
constexpr const char* kTimeoutIndexKey = "rateme.timeout.index";
// 15 minutes, 1 day, 3 days, 7 days.
const std::vector<int64_t> kDefaultTimeouts = {900, 86400, 259200, 604800};

gx::GxUserDefault* userDefaults() { return gx::GxUserDefault::sharedUserDefault(); }

}  // namespace

std::shared_ptr<PlatformBackend> DialogBackendRateMe::create(const std::string& moduleId, const ItemDictionary& items) {
  // Checked first: making one reads and writes the stored reminder state.
  if (!isComplete(moduleId, items)) return nullptr;
  return std::make_shared<DialogBackendRateMe>(moduleId, items);
}

// Expects items that passed isComplete; the empty fallbacks just keep the fields defined.
DialogBackendRateMe::DialogBackendRateMe(std::string moduleId, const ItemDictionary& items)
    : m_moduleIdentifier(std::move(moduleId)), m_enableDebugLogs(getBooleanProperty("info.debug.logs", items, false)) {
  m_dialogTitle = getStringProperty("rateme.title", items).value_or("");
  m_dialogMessage = getStringProperty("rateme.message", items).value_or("");
  m_rateNowButton = getStringProperty("rateme.rate.button", items).value_or("");
  m_rateLaterButton = getStringProperty("rateme.later.button", items).value_or("");
  m_rateMeUrl = getStringProperty("rateme.url", items);
  m_applicationId = getStringProperty("rateme.application.identifier", items).value_or("");
  // Whatever follows the prefix is free: "rateme.timeout.a" and "rateme.timeout.b" both add a
  // delay in seconds. The index key shares the prefix and has to be left out, or the saved
  // position would be taken for a delay.
  for (const auto& [key, value] : items)
    if (key.rfind(kTimeoutPrefix, 0) == 0 && key != kTimeoutIndexKey)
      m_timeouts.push_back(getLongProperty(key, items, 0));
  // Guarantees at least one delay, which updateNextNotificationTime relies on for its index range.
  if (m_timeouts.empty()) m_timeouts = kDefaultTimeouts;
  // Items come in key order, not by length, so sorting is what makes the delays grow: 600 and 60
  // become 60, 600.
  std::sort(m_timeouts.begin(), m_timeouts.end());
  // Must come after the delays are ready, because loading may already schedule the first reminder
  // from them.
  loadPreferencesData(items);
}

// Tests that the keys exist, not that they hold text. The four texts are required, and either the
// url or the application identifier is enough as the address.
bool DialogBackendRateMe::isComplete(const std::string& moduleId, const ItemDictionary& items) {
  const struct {
    const char* key;
    const char* line;
  } texts[] = {
      {"rateme.title", "    Missing dialog title, use %s to set a dialog title"},
      {"rateme.message", "    Missing dialog message, use %s to set a dialog message"},
      {"rateme.later.button", "    Missing later button text, use %s to set a later button text"},
      {"rateme.rate.button", "    Missing rate button text, use %s to set a rate button text"},
  };
  const bool hasAddress = items.count("rateme.url") || items.count("rateme.application.identifier");
  bool complete = hasAddress;
  for (const auto& text : texts) complete = complete && items.count(text.key);
  if (complete) return true;
  systemLog("DialogBackendRateme(%s): init:", moduleId.c_str());
  systemLog("    ERROR initializing the plugin");
  for (const auto& text : texts)
    if (!items.count(text.key)) systemLog(text.line, text.key);
  if (!hasAddress)
    systemLog("    Missing application identifier, use %s to set an url", "rateme.application.identifier");
  return false;
}

// Stored state wins over the items, so a configured or carried-over state counts just until
// something has been stored.
void DialogBackendRateMe::loadPreferencesData(const ItemDictionary& items) {
  gx::GxUserDefault* defaults = userDefaults();
  m_hasRated = defaults->getBoolForKey(kHasRatedDefault, false);
  m_nextNotificationTime = defaults->getDoubleForKey(kNextTimeDefault, 0);
  m_timeoutIndex = defaults->getIntegerForKey(kTimeoutIndexDefault, 0);
  if (!m_hasRated && m_timeoutIndex == 0 && m_nextNotificationTime == 0) {
    // Nothing stored yet: the first start takes the carried-over or configured state.
    m_hasRated = getBooleanProperty("rateme.has.rated", items, false);
    // The fallback -1 means that no delay has been used yet, as 0 already names the first one.
    m_timeoutIndex = getLongProperty(kTimeoutIndexKey, items, -1);
    m_nextNotificationTime = static_cast<double>(getLongProperty("rateme.next.notification.time", items, 0));
    if (m_hasRated || m_nextNotificationTime != 0 || m_timeoutIndex != 0) savePreferencesData();
  }
  // No reminder is scheduled yet. On a fresh start with the default delays the index goes from -1
  // to 0 and the time becomes now + 900 seconds, so the first request of type 0 has to wait 15
  // minutes. The time is then no longer 0, which keeps later starts from scheduling again.
  if (m_nextNotificationTime == 0 && m_timeoutIndex <= 0) {
    m_timeoutIndex = -1;
    updateNextNotificationTime();
    savePreferencesData();
  }
}

void DialogBackendRateMe::savePreferencesData() {
  gx::GxUserDefault* defaults = userDefaults();
  defaults->setBoolForKey(kHasRatedDefault, m_hasRated);
  defaults->setDoubleForKey(kNextTimeDefault, m_nextNotificationTime);
  defaults->setIntegerForKey(kTimeoutIndexDefault, static_cast<int>(m_timeoutIndex));
  defaults->flush();
}

// Moves one delay further and counts it from now, not from the previous reminder. With the four
// default delays, index 0 becomes 1 and waits 86400 seconds; index 3 is clamped to 2 and becomes 3
// again, so the longest delay repeats. An index of -7 is clamped to -1 and becomes 0.
void DialogBackendRateMe::updateNextNotificationTime() {
  const int64_t last = static_cast<int64_t>(m_timeouts.size()) - 1;
  // A carried-over or configured index may lie anywhere; outside the list it means its ends.
  m_timeoutIndex = std::clamp<int64_t>(m_timeoutIndex, -1, last - 1) + 1;
  m_nextNotificationTime = wallClockNow() + static_cast<double>(m_timeouts[static_cast<size_t>(m_timeoutIndex)]);
}

void DialogBackendRateMe::setup() {
  // The handler holds the backend weakly, because the backend owns the alert that owns the
  // handler. It is taken here since weak_from_this is empty during construction.
  std::weak_ptr<DialogBackendRateMe> self = weak_from_this();
  m_dialog = std::make_unique<AlertView>(m_dialogTitle, m_dialogMessage, m_rateLaterButton, m_rateNowButton,
                                         [self](int index) {
                                           if (auto backend = self.lock())
                                             backend->alertViewClickedButtonAtIndex(index);
                                         });
  if (!m_enableDebugLogs) return;
  systemLog("DialogBackendRateme(%s): init:", m_moduleIdentifier.c_str());
  systemLog("    Title: %s", m_dialogTitle.c_str());
  systemLog("    Message: %s", m_dialogMessage.c_str());
  systemLog("    Rate Later Button: %s", m_rateLaterButton.c_str());
  systemLog("    Rate Now Button: %s", m_rateNowButton.c_str());
  systemLog("    RateMe URL: %s", m_rateMeUrl.value_or("").c_str());
  logThreadLine();
}

void DialogBackendRateMe::dispose() {
  if (!m_enableDebugLogs) return;
  systemLog("DialogBackendRateme(%s): dispose()", m_moduleIdentifier.c_str());
  logThreadLine();
}

bool DialogBackendRateMe::checkShowDialog(int requestType) {
  if (m_enableDebugLogs) {
    systemLog("DialogBackend-RateMe(%s): checkShowDialog", m_moduleIdentifier.c_str());
    systemLog("    Request Type: %d", requestType);
    logThreadLine();
  }
  switch (requestType) {
    case 0:
      // The moment itself counts as due. With a reminder set for 1000, a check at 999 is refused
      // and one at 1000 passes.
      return !m_hasRated && wallClockNow() >= m_nextNotificationTime;
    case 1:
      return !m_hasRated;
    // Takes 2 and all other values, so the dialog shows even after the player has rated.
    default:
      return true;
  }
}

bool DialogBackendRateMe::requestDialog(int requestType) {
  if (m_enableDebugLogs) {
    systemLog("DialogBackendRateme(%s): requestDialog()", m_moduleIdentifier.c_str());
    systemLog("    Request Type: %d", requestType);
    logThreadLine();
  }
  if (!checkShowDialog(requestType)) return false;
  // Showing changes nothing; only the buttons do.
  if (m_dialog) m_dialog->show();
  return true;
}

// Takes the delegate's codes, 0 for rate and 1 for later, which is the reverse of the alert's
// indexes below. The press has the same effect as a real one, including the saved state.
void DialogBackendRateMe::sendDialogButtonPressed(int button) {
  if (m_enableDebugLogs) {
    systemLog("DialogBackend-RateMe(%s): sendDialogButtonPressed", m_moduleIdentifier.c_str());
    systemLog("    Button: %d", button);
    logThreadLine();
  }
  if (button == 0) onRateMeButtonClicked();
  if (button == 1) onCancelButtonClicked();
}

// Index 1 is the rate button and index 0 the later button, following the order in which setup
// hands them to the alert.
void DialogBackendRateMe::alertViewClickedButtonAtIndex(int index) {
  if (m_enableDebugLogs) {
    systemLog("DialogBackendRateme(%s): alertView:clickedButtonAtIndex", m_moduleIdentifier.c_str());
    systemLog("    Button Index: %d", index);
    logThreadLine();
  }
  if (index == 1) onRateMeButtonClicked();
  if (index == 0) onCancelButtonClicked();
}

// The new time is set and stored before the press is reported, so a listener that checks again
// finds the dialog already postponed.
void DialogBackendRateMe::onCancelButtonClicked() {
  updateNextNotificationTime();
  savePreferencesData();
  DialogManager::fireOnDialogButtonPressed(m_moduleIdentifier, 1);
}

// Choosing to rate is what counts, whether or not a rating follows. The flag is stored before the
// game is left for the rating page.
void DialogBackendRateMe::onRateMeButtonClicked() {
  m_hasRated = true;
  savePreferencesData();
  DialogManager::fireOnDialogButtonPressed(m_moduleIdentifier, 0);
  // A configured url takes precedence over the application identifier.
  if (m_rateMeUrl)
    FrameworkWrapper::openURL(*m_rateMeUrl);
  else
    FrameworkWrapper::openRateMe(m_applicationId);
}

}  // namespace zqplatform
