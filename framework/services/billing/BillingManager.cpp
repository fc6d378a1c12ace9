/*
 * Carries in-app purchase requests from the game to a module's connector and turns the numbered
 * messages that come back into BillingDelegate calls. Item, restore and purchase requests pass
 * only while the manager is initialized and the last support answer was yes, so
 * requestInAppPurchaseAvailable has to come first. Answers enter at receiveNativeMessage and are
 * sorted in onNativeMessage, which tells the delegates and, for a purchase or restore, then has
 * the connector consume it.
 */
#include "framework/services/billing/BillingManager.h"

#include "framework/services/StringConversion.h"

namespace zqutil {

namespace {

using zqinternal::BillingConnector;

// The desktop's store (see platform/LocalStore.h) answers under the phone's backend name, so
// the game's configuration stays as it is.
const zqinternal::BackendRegistration<BillingConnector> kAppStoreBackend(
    "appstore", [](const std::string& moduleId, const std::string& backendName) -> std::unique_ptr<BillingConnector> {
      return std::make_unique<zqinternal::BillingConnectorPlatform>(moduleId, backendName, "BillingBackendAppStore");
    });

// The platform side's fire operations send these numbers as plain literals, so a value changed
// here must change there too.
enum BillingMessage {
  kPurchaseSucceeded = 0,
  kPurchaseFailed = 1,
  kTransactionRestored = 2,
  kSupportAnswer = 3,
  kItemInformationComplete = 4,
  kItemData = 5,
};

// A missing argument reads as a shared empty string, so a short message never reaches past the
// list. The reference otherwise points into args and must not outlive it.
const std::string& argument(const std::vector<std::string>& args, size_t index) {
  static const std::string kNone;
  return index < args.size() ? args[index] : kNone;
}

// Starting from 0 keeps the result defined should fromString leave value untouched; 0 reads as
// "not supported" in a support answer and as kErrorCancelled in a failure.
int numberArgument(const std::vector<std::string>& args, size_t index) {
  int value = 0;
  fromString(argument(args, index), value);
  return value;
}

}  // namespace

BillingManager::BillingManager() : AbstractManager("BillingManager") {}

BillingConnector* BillingManager::connectorIfSupported(const std::string& moduleId) {
  if (!isInitialized() || !m_inAppPurchaseSupported) return nullptr;
  return getConnector(moduleId);
}

void BillingManager::requestInAppPurchaseAvailable(const std::string& moduleId) {
  if (!isInitialized()) return;
  if (BillingConnector* connector = getConnector(moduleId)) {
    connector->requestInAppPurchaseAvailable();
    return;
  }
  // Without a connector nobody else would answer, so the manager sends itself the message a
  // backend would send for "not supported". It then takes the same path through onNativeMessage.
  zqinternal::NativeMessageHandler::fireNativeCallback(getReceiverId(), kSupportAnswer, moduleId, {"0"}, 0, nullptr);
}

void BillingManager::requestItemInformation(const std::string& moduleId) {
  if (BillingConnector* connector = connectorIfSupported(moduleId)) connector->requestItemInformation();
}

void BillingManager::requestRestoreTransactions(const std::string& moduleId) {
  if (BillingConnector* connector = connectorIfSupported(moduleId)) connector->requestRestoreTransactions();
}

void BillingManager::requestPurchase(const std::string& itemId, const std::string& moduleId) {
  if (BillingConnector* connector = connectorIfSupported(moduleId)) connector->requestPurchase(itemId);
}

std::map<std::string, ItemInformation> BillingManager::getItemInformation(const std::string& moduleId) {
  // The support flag is not asked here, so items already received stay readable after a "not
  // supported" answer. The map is returned by value and does not follow later item data.
  if (!isInitialized()) return {};
  BillingConnector* connector = getConnector(moduleId);
  return connector ? connector->getItemInformation() : std::map<std::string, ItemInformation>();
}

bool BillingManager::receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                                          uint64_t dataLength, unsigned char* data) {
  onNativeMessage(kind, moduleId, args);
  return false;
}

std::unique_ptr<BillingConnector> BillingManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<zqinternal::BillingBackendDummy>(moduleId);
}

void BillingManager::onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) {
  const std::string& itemId = argument(args, 0);
  switch (kind) {
    case kPurchaseSucceeded: {
      // Looked up before any delegate hears of it: an item granted without a connector could not
      // be consumed, and the next delivery would grant it again.
      BillingConnector* connector = getConnector(moduleId);
      if (!connector) {
        // Not consumed: the store keeps the transaction open and delivers it again.
        notifyDelegates(moduleId, [&](BillingDelegate* delegate) {
          delegate->onRequestPurchaseFailure(moduleId, itemId, BillingDelegate::kErrorClientInvalid);
        });
        break;
      }
      notifyDelegates(moduleId,
                      [&](BillingDelegate* delegate) { delegate->onRequestPurchaseSuccess(moduleId, itemId); });
      // Only now, with the item granted, may the store forget the transaction.
      connector->consumePurchase(itemId);
      break;
    }
    case kPurchaseFailed: {
      // The code passes through unchanged: a payment the store does not allow arrives as {item,
      // "2"} and reaches the delegates as kErrorPaymentNotAllowed.
      const int errorCode = numberArgument(args, 1);
      notifyDelegates(moduleId, [&](BillingDelegate* delegate) {
        delegate->onRequestPurchaseFailure(moduleId, itemId, errorCode);
      });
      break;
    }
    case kTransactionRestored: {
      BillingConnector* connector = getConnector(moduleId);
      // Without a connector a restore is dropped with no failure call, and it stays unconsumed.
      if (!connector) break;
      notifyDelegates(moduleId, [&](BillingDelegate* delegate) { delegate->onTransactionRestored(moduleId, itemId); });
      connector->consumePurchase(itemId);
      break;
    }
    case kSupportAnswer: {
      // One flag serves all modules, so this answer also opens or closes the gate in
      // connectorIfSupported for the others.
      m_inAppPurchaseSupported = numberArgument(args, 0) != 0;
      const bool supported = m_inAppPurchaseSupported;
      notifyDelegates(moduleId,
                      [&](BillingDelegate* delegate) { delegate->onInAppPurchaseSupported(moduleId, supported); });
      break;
    }
    case kItemInformationComplete:
      notifyDelegates(moduleId, [&](BillingDelegate* delegate) { delegate->onReceivedItemInformation(moduleId); });
      break;
    // Delegates are not told of single items; the data gathers in the connector until
    // kItemInformationComplete announces it.
    case kItemData:
      if (BillingConnector* connector = getConnector(moduleId))
        connector->updateItemInformation(itemId, argument(args, 1), argument(args, 2));
      break;
    default:
      break;
  }
}

}  // namespace zqutil
