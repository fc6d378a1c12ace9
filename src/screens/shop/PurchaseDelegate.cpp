#include "shop/PurchaseDelegate.h"

#include <algorithm>
#include <memory>

#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "framework/services/billing/BillingManager.h"
#include "shop/ShopData.h"

namespace vorrak {

namespace {

std::unique_ptr<PurchaseDelegate> g_instance;

void dispatchPlain(int type, int value) {
  const Message message(type, value);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace

PurchaseDelegate* PurchaseDelegate::getInstance() {
  if (!g_instance) {
    g_instance.reset(new PurchaseDelegate());
    zqutil::BillingManager::getInstance()->addDelegate(g_instance.get());
  }
  return g_instance.get();
}

void PurchaseDelegate::purgeInstance() {
  if (!g_instance) return;
  if (zqutil::BillingManager::hasInstance()) zqutil::BillingManager::getInstance()->removeDelegate(g_instance.get());
  g_instance.reset();
}

void PurchaseDelegate::requestPurchase(const std::string& productId) {
  m_pendingPurchases.push_back(productId);
  zqutil::BillingManager::getInstance()->requestPurchase(productId, "");
}

bool PurchaseDelegate::isPurchasePending(const std::string& productId) const {
  return std::find(m_pendingPurchases.begin(), m_pendingPurchases.end(), productId) != m_pendingPurchases.end();
}

void PurchaseDelegate::dropPending(const std::string& productId) {
  auto found = std::find(m_pendingPurchases.begin(), m_pendingPurchases.end(), productId);
  if (found != m_pendingPurchases.end()) m_pendingPurchases.erase(found);
}

void PurchaseDelegate::onInAppPurchaseSupported(const std::string&, bool supported) {
  m_inAppPurchaseSupported = supported;
}

void PurchaseDelegate::onRequestPurchaseSuccess(const std::string&, const std::string& itemId) {
  if (itemId == kProductRemoveAds) dispatchPlain(kMsgRemoveAdsPurchased, 0);
  dropPending(itemId);
  dispatchPlain(kMsgPurchaseEnded, 0);
}

void PurchaseDelegate::onTransactionRestored(const std::string& moduleId, const std::string& itemId) {
  onRequestPurchaseSuccess(moduleId, itemId);
}

void PurchaseDelegate::onRequestPurchaseFailure(const std::string&, const std::string& itemId, int) {
  dropPending(itemId);
  dispatchPlain(kMsgPurchaseEnded, 1);
}

}  // namespace vorrak
