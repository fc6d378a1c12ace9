/*
 * Runs the billing manager with its "appstore" backend against a local store that is fed from a
 * JSON catalogue. The fixture writes the catalogue into a temporary folder, startShop() configures
 * the game's side, and settle() runs enough frames for requests to travel to the store and back.
 * The recording delegate notes each answer, for successes together with the number of transactions
 * still open, so tests can tell when a purchase is finished. The tests outside the fixture call
 * the catalogue parser and the price formatter directly.
 */
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "ServiceTest.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/billing/BillingManager.h"
#include "framework/services/billing/platform/BillingBackendAppStore.h"
#include "framework/services/billing/platform/LocalStore.h"
#include "framework/services/billing/platform/StoreCatalogue.h"

namespace {

using zqplatform::StoreErrorCode;
using zqplatform::StorePaymentQueue;
using zqutil::BillingManager;
using Log = std::vector<std::string>;

// A product's "result" selects how its payment ends; without one the purchase succeeds. "ads" is
// owned from the start, so it can be restored without having been bought. "not_configured" is
// known to the store but not to the game, the reverse of "missing_in_store" in the game's list.
// The locale decides how the prices are written.
const char* const kCatalogue = R"({
  "locale": "de_DE",
  "products": [
    {"id": "gold_1", "title": "Handful of gold", "price": "0.99"},
    {"id": "gold_2", "title": "Sack of gold", "price": "1234.5"},
    {"id": "ads", "title": "No more ads", "price": "2.99", "type": "non-consumable", "owned": true},
    {"id": "hero", "title": "Hero", "price": "4.99", "type": "non-consumable"},
    {"id": "cancelled", "price": "1", "result": "cancelled"},
    {"id": "not_allowed", "price": "1", "result": "not_allowed"},
    {"id": "unavailable", "price": "1", "result": "unavailable"},
    {"id": "invalid_client", "price": "1", "result": "invalid_client"},
    {"id": "invalid_payment", "price": "1", "result": "invalid_payment"},
    {"id": "failed", "price": "1", "result": "failed"},
    {"id": "deferred", "price": "1", "result": "deferred"},
    {"id": "not_configured", "price": "9"}
  ]
})";

// The game's shop items, and a few that show the store's failures.
const std::vector<std::string> kConsumables = {"gold_1",      "gold_2",          "cancelled",       "not_allowed",
                                               "unavailable", "invalid_client",  "invalid_payment", "failed",
                                               "deferred",    "missing_in_store"};
// With the ten consumables this makes the twelve items that the debug log test counts.
const std::vector<std::string> kManaged = {"ads", "hero"};

class RecordingBillingDelegateBillingStore : public zqutil::BillingDelegate {
 public:
  void onInAppPurchaseSupported(const std::string& moduleId, bool supported) override {
    log.push_back(std::string("supported ") + (supported ? "yes" : "no"));
  }
  void onRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId) override {
    // The count is taken inside the callback, so "open 1" proves that the transaction was still in
    // the queue while the game was being told.
    log.push_back("success " + itemId + " open " + std::to_string(openTransactions()));
  }
  void onTransactionRestored(const std::string& moduleId, const std::string& itemId) override {
    log.push_back("restored " + itemId);
  }
  void onRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId, int errorCode) override {
    log.push_back("failure " + itemId + " " + std::to_string(errorCode));
  }
  // Reads the prices back from the manager during the callback, which shows that the item data got
  // there before the completion did. Items without a price are left out, so an id missing from
  // pricesSeen means that the store sent nothing for it.
  void onReceivedItemInformation(const std::string& moduleId) override {
    log.push_back("information");
    pricesSeen.clear();
    for (const auto& [id, item] : BillingManager::getInstance()->getItemInformation(moduleId))
      if (!item.price.empty()) pricesSeen[id] = item.title + " " + item.price;
  }
  // Asks the payment queue itself and not the manager, so it also works while no manager exists.
  static size_t openTransactions() { return StorePaymentQueue::defaultQueue().getTransactions().size(); }
  // Empties the log only; pricesSeen stays until the next information callback rebuilds it.
  Log take() {
    Log taken;
    taken.swap(log);
    return taken;
  }
  Log log;
  std::map<std::string, std::string> pricesSeen;
};

class BillingStoreTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    useCatalogue(kCatalogue);
  }
  // The manager goes first, then a few frames let answers that are still under way run out. Only
  // then is the catalogue setting cleared and the store reloaded, so that the next test does not
  // start with this one's products.
  void TearDown() override {
    BillingManager::purgeInstance();
    settle();
    zqplatform::serviceSettings().storeCatalogueFile.clear();
    zqplatform::LocalStore::reload();
    ServiceTest::TearDown();
  }
  // Null stands for no catalogue at all, which differs from a damaged or missing file. The reload
  // makes the store take up the changed setting, and it can be done in the middle of a test to
  // swap the products under a running manager.
  void useCatalogue(const char* text) {
    zqplatform::serviceSettings().storeCatalogueFile = text ? dir.write("store.json", text) : "";
    zqplatform::LocalStore::reload();
  }
  // The game's start: the module, its items, a delegate, the support question.
  BillingManager* startShop(bool debugLogs = false) {
    BillingManager* manager = BillingManager::getInstance();
    manager->setItemData("module.MyBilling", "appstore");
    // The numbers must run from 0 without a gap, because the manager stops reading at the first
    // missing one.
    for (size_t i = 0; i < kConsumables.size(); ++i)
      manager->setItemData("MyBilling.billingmanager.consumable.item." + std::to_string(i), kConsumables[i]);
    for (size_t i = 0; i < kManaged.size(); ++i)
      manager->setItemData("MyBilling.billingmanager.managed.item." + std::to_string(i), kManaged[i]);
    manager->setItemData("MyBilling.appstore.debug.logs", debugLogs ? "1" : "0");
    manager->addDelegate(&delegate);
    // The support question has to come after initialize(), since a question asked earlier is never
    // answered. Its answer needs frames, so callers run settle() before they buy something.
    manager->initialize();
    manager->requestInAppPurchaseAvailable();
    return manager;
  }
  // Enough frames for every answer in flight.
  void settle() {
    // A purchase takes one frame to be added and one to be settled by the store, and its success
    // must then still reach the engine and be consumed. Four frames cover that whole way.
    for (int i = 0; i < 4; ++i) tick();
  }
  gxtest::TempDir dir;
  RecordingBillingDelegateBillingStore delegate;
};

// An empty catalogue setting gives the answer "no" but keeps the "appstore" backend; it does not
// fall back to another one. After the "no", the information and purchase requests are dropped
// without a failure callback.
TEST_F(BillingStoreTest, WithoutACatalogueTheStoreTakesNoPayments) {
  useCatalogue(nullptr);
  BillingManager* manager = nullptr;
  const std::string log = captureLogs([&] {
    manager = startShop();
    settle();
  });
  EXPECT_EQ(log, "") << "a store without payments is no error";
  EXPECT_EQ(manager->getBackendName(""), "appstore");
  EXPECT_EQ(delegate.take(), (Log{"supported no"}));
  manager->requestItemInformation();
  manager->requestPurchase("gold_1");
  settle();
  EXPECT_TRUE(delegate.take().empty());
}

// Checks the whole way of a price, from the catalogue's decimal text to the text the game shows:
// "1234.5" in de_DE becomes "1.234,50", a no-break space and the euro sign. The log is compared as
// a whole, so the warning for the missing product must appear exactly once.
TEST_F(BillingStoreTest, PricesArriveBeforeTheirCompletionInTheStoresCurrency) {
  BillingManager* manager = nullptr;
  const std::string log = captureLogs([&] {
    manager = startShop();
    // Straight to the platform side: the backend is set up, but the store has not answered.
    zqplatform::BillingManager::requestItemInformation("MyBilling");
    // Asked again while the first question is still open. Both are satisfied by one product
    // answer, so the delegate hears "information" once.
    zqplatform::BillingManager::requestItemInformation("MyBilling");
    settle();
  });
  EXPECT_EQ(log,
            "Warning: received invalid product identifiers\n"
            "  Invalid Product Identifier: missing_in_store\n");
  EXPECT_EQ(delegate.take(), (Log{"supported yes", "information"})) << "one answer for two questions";
  EXPECT_EQ(delegate.pricesSeen.at("gold_1"), "Handful of gold 0,99\u00a0\u20ac");
  EXPECT_EQ(delegate.pricesSeen.at("gold_2"), "Sack of gold 1.234,50\u00a0\u20ac");
  EXPECT_EQ(delegate.pricesSeen.count("missing_in_store"), 0u);
  EXPECT_EQ(manager->getItemInformation().count("not_configured"), 0u) << "the store's extra product is ignored";
  manager->requestItemInformation();
  settle();
  EXPECT_EQ(delegate.take(), (Log{"information"})) << "answered at once once the products are in";
}

// Both purchases report "open 1". For "hero" this also shows that gold_1 had left the queue by
// then, otherwise the count would be 2. Managed items are finished in the same way as consumables.
TEST_F(BillingStoreTest, PurchaseIsFinishedOnlyAfterTheGameHeardIt) {
  BillingManager* manager = startShop();
  settle();
  delegate.take();
  manager->requestPurchase("gold_1");
  settle();
  manager->requestPurchase("hero");
  settle();
  EXPECT_EQ(delegate.take(), (Log{"success gold_1 open 1", "success hero open 1"}));
  EXPECT_EQ(RecordingBillingDelegateBillingStore::openTransactions(), 0u);
}

// Different store results can share one service code: "invalid_payment" and "failed" both give 7,
// and an item unknown to the store gives 3 just like "unavailable". A failed payment is never
// consumed, yet its transaction must leave the queue too, hence the count of 0 after each row.
TEST_F(BillingStoreTest, FailedPaymentsMapToTheServiceCodesAndAreFinished) {
  BillingManager* manager = startShop();
  settle();
  delegate.take();
  const struct {
    const char* item;
    int code;
  } rows[] = {{"cancelled", 0},       {"not_allowed", 2}, {"unavailable", 3},     {"invalid_client", 4},
              {"invalid_payment", 7}, {"failed", 7},      {"missing_in_store", 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.item);
    manager->requestPurchase(row.item);
    settle();
    EXPECT_EQ(delegate.take(), (Log{std::string("failure ") + row.item + " " + std::to_string(row.code)}));
    EXPECT_EQ(RecordingBillingDelegateBillingStore::openTransactions(), 0u);
  }
  // 9 matches none of the codes handled by name and must end in the general code 7.
  EXPECT_EQ(zqplatform::BillingBackendAppStore::mapErrorCodes(static_cast<StoreErrorCode>(9)), 7)
      << "codes the store may add later";
}

// A deferred payment is neither a success nor a failure yet, so the game hears nothing and the
// transaction stays open.
TEST_F(BillingStoreTest, DeferredPaymentWaitsWithoutAnAnswer) {
  BillingManager* manager = startShop();
  settle();
  delegate.take();
  manager->requestPurchase("deferred");
  settle();
  EXPECT_TRUE(delegate.take().empty());
  EXPECT_EQ(RecordingBillingDelegateBillingStore::openTransactions(), 1u);
}

// The first restore returns only "ads", which the catalogue marks as owned. Buying "hero" makes it
// restorable as well, while the consumable gold_1 bought alongside does not come back. Restored
// items open transactions of their own, and these must be finished too.
TEST_F(BillingStoreTest, RestoreGivesBackOwnedItemsAndConsumesThem) {
  BillingManager* manager = startShop();
  settle();
  delegate.take();
  manager->requestRestoreTransactions();
  settle();
  EXPECT_EQ(delegate.take(), (Log{"restored ads"}));
  manager->requestPurchase("hero");
  manager->requestPurchase("gold_1");
  settle();
  delegate.take();
  manager->requestRestoreTransactions();
  settle();
  EXPECT_EQ(delegate.take(), (Log{"restored ads", "restored hero"})) << "consumables are not restored";
  EXPECT_EQ(RecordingBillingDelegateBillingStore::openTransactions(), 0u);

  // The new catalogue holds a single consumable, so the running manager asks a store that has
  // nothing to give back.
  useCatalogue(R"({"products": [{"id": "gold_1", "price": "1"}]})");
  manager->requestRestoreTransactions();
  settle();
  EXPECT_TRUE(delegate.take().empty()) << "nothing to restore, no answer at all";
}

// The consume request names an item and not a transaction, so two open transactions share the id
// "gold_1". Each success still sees 2 open, which means that the first has not left the queue when
// the second is announced. Both must be gone in the end.
TEST_F(BillingStoreTest, TwoPurchasesOfOneItemBeforeTheConsumeAreBothFinished) {
  BillingManager* manager = startShop();
  settle();
  delegate.take();
  manager->requestPurchase("gold_1");
  manager->requestPurchase("gold_1");
  settle();
  EXPECT_EQ(delegate.take(), (Log{"success gold_1 open 2", "success gold_1 open 2"}));
  EXPECT_EQ(RecordingBillingDelegateBillingStore::openTransactions(), 0u) << "the earlier one would be granted again next run";
}

// Stops a purchase halfway: the store has settled it, but the manager is purged before the success
// arrives. The transaction must then stay in the queue, because finishing it would lose the
// purchase. The next manager gets the success after its support answer, consumes it, and the queue
// is empty.
TEST_F(BillingStoreTest, PurchaseNobodyHeardIsDeliveredAgainToTheNextSession) {
  BillingManager* manager = startShop();
  settle();
  manager->requestPurchase("gold_1");
  tick();  // the payment is added
  tick();  // the store settles it; the success is on its way to the engine
  EXPECT_EQ(RecordingBillingDelegateBillingStore::openTransactions(), 1u);
  BillingManager::purgeInstance();
  captureLogs([&] { settle(); });  // the answer finds no receiver
  EXPECT_EQ(RecordingBillingDelegateBillingStore::openTransactions(), 1u) << "not consumed, so not finished";
  // Drops what the first session logged, so the comparison below covers only the second one.
  delegate.take();

  startShop();
  settle();
  EXPECT_EQ(delegate.take(), (Log{"supported yes", "success gold_1 open 1"}));
  EXPECT_EQ(RecordingBillingDelegateBillingStore::openTransactions(), 0u);
}

// A module without items still gets its backend and the answer "yes", because support depends on
// the store and not on the item list. The purchase is passed on and fails with 3, although the
// catalogue does offer gold_1.
TEST_F(BillingStoreTest, BackendWithoutItemsSaysSoAndSellsNothing) {
  BillingManager* manager = BillingManager::getInstance();
  manager->setItemData("module.MyBilling", "appstore");
  manager->addDelegate(&delegate);
  const std::string log = captureLogs([&] { manager->initialize(); });
  EXPECT_EQ(log,
            "BillingBackend-AppStore(MyBilling): init:\n"
            "    ERROR initializing the plugin\n"
            "    No items configured, use billingmanager.managed.item.<item-number> or "
            "billingmanager.consumable.item.<item-number> to configure items\n");
  manager->requestInAppPurchaseAvailable();
  settle();
  manager->requestPurchase("gold_1");
  settle();
  EXPECT_EQ(delegate.take(), (Log{"supported yes", "failure gold_1 3"}));
}

// Looks for pieces of the log and not for the whole text, since other debug lines stand around
// them. The cancelled payment is logged with the store's own code 2, while the delegate gets the
// mapped service code 0.
TEST_F(BillingStoreTest, DebugLinesNameTheModuleAndThread) {
  BillingManager* manager = nullptr;
  std::string log = captureLogs([&] {
    manager = startShop(true);
    settle();
  });
  EXPECT_NE(log.find("BillingBackendAppStore(MyBilling): init:\n    Item Count: 12\n    Item: ads\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("BillingBackendAppStore(MyBilling): requestInAppPurchaseAvailable()\n    Thread: UI Thread\n"),
            std::string::npos)
      << log;
  log = captureLogs([&] {
    manager->requestPurchase("cancelled");
    settle();
  });
  EXPECT_NE(log.find("    Transaction Failed\n    Item: cancelled\n    Transation Error Code: 2\n"
                     "    Error Description: The payment was cancelled.\n"),
            std::string::npos)
      << log;
}

// One bad product refuses the whole catalogue, with a message that names the first problem. A
// price must be a JSON text of plain digits with an optional fraction: a number, a comma, a
// trailing point, a sign and ten digits before the point are each refused.
TEST(StoreCatalogueTest, DamagedCataloguesAreRefusedWhole) {
  const struct {
    const char* text;
    const char* error;
  } rows[] = {
      {"", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {R"({"products": [{"id": "a", "price": "1"})", "not a JSON object"},
      {R"({"products": {}})", "\"products\" must be a list"},
      {R"({"locale": "de DE", "products": []})", "\"locale\" is no locale name"},
      {R"({"locale": 7, "products": []})", "\"locale\" must be a text of at most 256 bytes"},
      {R"({"products": [7]})", "a product is not an object"},
      {R"({"products": [{"price": "1"}]})", "a product has no \"id\""},
      {R"({"products": [{"id": "a", "price": 0.99}]})", "\"price\" must be a text of at most 256 bytes"},
      {R"({"products": [{"id": "a", "price": "0,99"}]})", "product a has no decimal \"price\""},
      {R"({"products": [{"id": "a", "price": "1."}]})", "product a has no decimal \"price\""},
      {R"({"products": [{"id": "a", "price": "-1"}]})", "product a has no decimal \"price\""},
      {R"({"products": [{"id": "a", "price": "1234567890"}]})", "product a has no decimal \"price\""},
      {R"({"products": [{"id": "a", "price": "1", "type": "rental"}]})", "product a has an unknown \"type\""},
      {R"({"products": [{"id": "a", "price": "1", "result": "maybe"}]})", "product a has an unknown \"result\""},
      {R"({"products": [{"id": "a", "price": "1", "owned": "yes"}]})", "\"owned\" must be true or false"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    zqplatform::StoreCatalogue catalogue;
    // Put in beforehand to show that a refusal also clears what the caller's catalogue held
    // before.
    catalogue.products.emplace_back();
    std::string error;
    EXPECT_FALSE(zqplatform::parseStoreCatalogue(row.text, catalogue, error));
    EXPECT_EQ(error, row.error);
    EXPECT_TRUE(catalogue.products.empty());
  }
  std::string tooMany = R"({"products": [)";
  // Counting from 0 to 1000 inclusive makes 1001 products, one over the limit. The comma goes
  // before each product except the first.
  for (int i = 0; i <= 1000; ++i) tooMany += std::string(i ? "," : "") + R"({"id": "a", "price": "1"})";
  zqplatform::StoreCatalogue catalogue;
  std::string error;
  EXPECT_FALSE(zqplatform::parseStoreCatalogue(tooMany + "]}", catalogue, error));
  EXPECT_EQ(error, "more than 1000 products");
}

// A catalogue that is configured but unusable differs from none at all: the store still answers
// "yes" and only the purchase fails, with 3. A damaged file and a missing one each give one log
// line with the path and the reason.
TEST_F(BillingStoreTest, DamagedCatalogueFileGivesOneLineAndAnEmptyStore) {
  std::string log = captureLogs([&] { useCatalogue(R"({"products": [{"id": "gold_1"}]})"); });
  EXPECT_EQ(log, "LocalStore: catalogue " + dir.file("store.json") +
                     " is damaged (product gold_1 has no decimal \"price\"); it offers nothing\n");
  zqplatform::serviceSettings().storeCatalogueFile = dir.file("missing.json");
  log = captureLogs([&] { zqplatform::LocalStore::reload(); });
  EXPECT_EQ(log, "LocalStore: catalogue " + dir.file("missing.json") + " could not be read; it offers nothing\n");
  BillingManager* manager = nullptr;
  // Captured so that the store's output stays out of the test run; this text is not checked.
  log = captureLogs([&] {
    manager = startShop();
    settle();
    manager->requestPurchase("gold_1");
    settle();
  });
  EXPECT_EQ(delegate.take(), (Log{"supported yes", "failure gold_1 3"}));
}

// Reads the sample from a path relative to the working directory, hence the hint in the assertion.
// Products 5 to 7 must be non-consumable and product 4 must not be, which pins the place where the
// two groups meet, so reordering the sample breaks this test.
TEST(StoreCatalogueTest, SampleCatalogueOffersTheGamesItems) {
  std::ifstream file("../../tools/sandbox-store.json");
  ASSERT_TRUE(file) << "run from framework/services";
  std::ostringstream text;
  text << file.rdbuf();
  zqplatform::StoreCatalogue catalogue;
  std::string error;
  ASSERT_TRUE(zqplatform::parseStoreCatalogue(text.str(), catalogue, error)) << error;
  ASSERT_EQ(catalogue.products.size(), 8u);
  EXPECT_EQ(catalogue.products[0].product.identifier, "com.zq.vorrak.gold_pack_1_p");
  EXPECT_EQ(zqplatform::formatCurrencyPrice(catalogue.products[0].product.price, catalogue.locale), "$0.99");
  EXPECT_FALSE(catalogue.products[4].nonConsumable);
  for (size_t i = 5; i < 8; ++i) EXPECT_TRUE(catalogue.products[i].nonConsumable) << i;
}

// Rounding works on the decimal digits, half up: "0.995" gives 1.00, although a binary double
// holds that value slightly too low and would print 0.99. A carry can add a digit and with it a
// separator, as in "999.999" to 1,000.00. Yen have no decimals, so "119.5" becomes 120. An unknown
// locale gets the generic currency sign and two decimals.
TEST(StorePriceTest, PricesReadAsTheLocaleWritesMoney) {
  const struct {
    const char* price;
    const char* locale;
    const char* text;
  } rows[] = {
      {"0.99", "en_US", "$0.99"},
      {"1234567.5", "en_US", "$1,234,567.50"},
      {"0.995", "en_US", "$1.00"},
      {"0.994", "en_US", "$0.99"},
      {"007", "en_US", "$7.00"},
      {"2.49", "en_GB", "\u00a32.49"},
      {"1999.9", "de_DE", "1.999,90\u00a0\u20ac"},
      {"1999.9", "fr_FR", "1\u202f999,90\u00a0\u20ac"},
      {"120", "ja_JP", "\u00a5120"},
      {"119.5", "ja_JP", "\u00a5120"},
      {"999.999", "en_US", "$1,000.00"},
      {"1.5", "xx_YY", "\u00a41.50"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.price) + " " + row.locale);
    EXPECT_EQ(zqplatform::formatCurrencyPrice(row.price, row.locale), row.text);
  }
}

}  // namespace
