/*
 * Covers the offerwall sandbox from its JSON files to its screen. A catalogue lists offers with
 * their coins, a ledger keeps the credited and reported totals of one network and id in the
 * writable folder, and the screen calls back when an offer is completed and once more when it
 * closes. The completion callback's result decides whether the offer counts as done, so a failed
 * credit can be tried again. Refused input must give a reason and offer or credit nothing, and
 * while the screen is up it must keep touches and the back key from the game.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "BackKeyLayer.h"
#include "OfferwallTestSupport.h"
#include "base/GxArray.h"
#include "input/GxKeypadDispatcher.h"
#include "framework/services/virtualcurrency/platform/OfferwallSandbox.h"
#include "labels/GxLabelTTF.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItemLabel.h"

namespace {

using zqplatform::OfferBalance;
using zqplatform::OfferCatalogue;
using zqplatform::OfferLedger;
using zqplatform::OfferwallScreen;

// Searches the node and its descendants depth first for a label with exactly this text.
bool hasLabel(gx::GxNode* node, const std::string& text) {
  if (auto* label = dynamic_cast<gx::GxLabelTTF*>(node); label && text == label->getString()) return true;
  gx::GxArray* children = node->getChildren();
  // A node without children may have no array at all, so the pointer is tested before the count.
  for (unsigned int i = 0; children && i < children->count(); ++i)
    if (hasLabel(static_cast<gx::GxNode*>(children->objectAtIndex(i)), text)) return true;
  return false;
}

using OfferwallSandboxTest = zqtest::OfferwallTest;

TEST_F(OfferwallSandboxTest, CatalogueTable) {
  // An empty error text marks a row that must be accepted. Zero coins lie inside the allowed range
  // yet are refused with a message of their own.
  const struct {
    const char* text;
    size_t offers;
    bool initFails;
    const char* error;
  } rows[] = {
      {R"({"offers": [{"title": "A", "coins": 50}, {"title": "B", "coins": 2.7}]})", 2, false, ""},
      {R"({"offers": [], "supersonicInitFails": true})", 0, true, ""},
      {R"({"offers": [{"title": "A", "coins": 1, "extra": "ignored"}]})", 1, false, ""},
      {R"([1, 2])", 0, false, "not a JSON object"},
      {R"({"offers": [{"title": "A", "coins)", 0, false, "not a JSON object"},
      {R"({"offer": []})", 0, false, "\"offers\" must be a list"},
      {R"({"offers": [5]})", 0, false, "an offer is not an object"},
      {R"({"offers": [{"coins": 5}]})", 0, false, "an offer's \"title\" must be a text of 1 to 256 bytes"},
      {R"({"offers": [{"title": "", "coins": 5}]})", 0, false, "an offer's \"title\" must be a text of 1 to 256 bytes"},
      {R"({"offers": [{"title": "A", "coins": "5"}]})", 0, false, "\"coins\" must be a number from 0 to 1000000"},
      {R"({"offers": [{"title": "A", "coins": -1}]})", 0, false, "\"coins\" must be a number from 0 to 1000000"},
      {R"({"offers": [{"title": "A", "coins": 1e7}]})", 0, false, "\"coins\" must be a number from 0 to 1000000"},
      {R"({"offers": [{"title": "A", "coins": 0}]})", 0, false, "offer \"A\" is worth no coins"},
      {R"({"offers": [], "supersonicInitFails": "yes"})", 0, false, "\"supersonicInitFails\" must be true or false"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    OfferCatalogue catalogue;
    // Starts as true, so the rows expecting false show that parsing resets the flag, both when the
    // key is absent and when the text is refused.
    catalogue.supersonicInitFails = true;
    std::string error;
    EXPECT_EQ(zqplatform::parseOfferCatalogue(row.text, catalogue, error), *row.error == '\0');
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(catalogue.offers.size(), row.offers);
    EXPECT_EQ(catalogue.supersonicInitFails, row.initFails);
  }
  OfferCatalogue tooMany;
  std::string many = R"({"offers": [)";
  // Builds 201 valid offers, one over the limit, so that only their number can be the fault. The
  // comma is left out before the first one.
  for (int i = 0; i < 201; ++i) many += std::string(i ? "," : "") + R"({"title": "A", "coins": 1})";
  std::string error;
  EXPECT_FALSE(zqplatform::parseOfferCatalogue(many + "]}", tooMany, error));
  EXPECT_EQ(error, "more than 200 offers");
}

TEST_F(OfferwallSandboxTest, TheSandboxFileOfTheToolsIsACatalogue) {
  zqplatform::offerwallSettings().catalogueFile = ZQ_TEST_TOOLS_DIR "/sandbox-offers.json";
  std::string log;
  OfferCatalogue catalogue;
  log = captureLogs([&] { catalogue = zqplatform::loadOfferCatalogue(); });
  EXPECT_EQ(log, "");
  EXPECT_GE(catalogue.offers.size(), 3u);
  bool fraction = false, fifty = false;
  for (const auto& offer : catalogue.offers) {
    // The exact comparison works because 2.7 in the file and 2.7 in the source become the same
    // double.
    fraction = fraction || offer.coins == 2.7;
    fifty = fifty || offer.coins == 50;
  }
  // The tools' file must hold both a fractional and a whole amount, so that it exercises both
  // kinds of credit.
  EXPECT_TRUE(fraction && fifty);
  EXPECT_FALSE(catalogue.supersonicInitFails);
}

TEST_F(OfferwallSandboxTest, AnUnusableCatalogueOffersNothingAndSaysWhy) {
  const std::string damaged = folder.scratch().write("damaged.json", "{\"offers\": 3}");
  const std::string missing = folder.scratch().file("missing.json");
  // An empty path is a normal state and stays silent; a file that is missing or malformed is named
  // in the log with the reason.
  const struct {
    std::string path;
    std::string log;
  } rows[] = {
      {"", ""},
      {missing, "Offerwall: catalogue " + missing + " is refused (it cannot be read); it offers nothing\n"},
      {damaged, "Offerwall: catalogue " + damaged + " is refused (\"offers\" must be a list); it offers nothing\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    zqplatform::offerwallSettings().catalogueFile = row.path;
    OfferCatalogue catalogue;
    EXPECT_EQ(captureLogs([&] { catalogue = zqplatform::loadOfferCatalogue(); }), row.log);
    EXPECT_TRUE(catalogue.offers.empty());
  }
}

TEST_F(OfferwallSandboxTest, BalanceTable) {
  // The reported amount may equal the credited one but not exceed it: 50 of 52.7 is read, 6 of 5
  // is refused. Both amounts are required and neither may be negative.
  const struct {
    const char* text;
    bool read;
    double credited;
    double reported;
  } rows[] = {
      {R"({"credited": 52.7, "reported": 50})", true, 52.7, 50},
      {R"({"credited": 0, "reported": 0})", true, 0, 0},
      {R"({"credited": 5, "reported": 6})", false, 0, 0},
      {R"({"credited": 5})", false, 0, 0},
      {R"({"credited": -1, "reported": 0})", false, 0, 0},
      {R"({"credited": "5", "reported": 0})", false, 0, 0},
      {R"(52.7)", false, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    OfferBalance balance;
    std::string error;
    EXPECT_EQ(zqplatform::parseOfferBalance(row.text, balance, error), row.read);
    EXPECT_EQ(balance.credited, row.credited);
    EXPECT_EQ(balance.reported, row.reported);
    EXPECT_EQ(error.empty(), row.read);
  }
  OfferBalance back;
  std::string error;
  // Formatting and parsing again must give back the exact double, so the text has to carry enough
  // digits for amounts such as 52.7.
  ASSERT_TRUE(zqplatform::parseOfferBalance(zqplatform::formatOfferBalance({52.7, 50}), back, error));
  EXPECT_EQ(back.credited, 52.7);
  EXPECT_EQ(back.reported, 50);
}

TEST_F(OfferwallSandboxTest, LedgersAddUpInTheWritableFolderAndRefuseADamagedFile) {
  // The id holds path separators, parent steps and a blank. In the file name below these become
  // %2F, %2E and %20, which leaves a single name within the folder.
  const OfferLedger ledger("sponsorpay", "app/../../x y");
  EXPECT_EQ(ledger.getPath(), folder.documents() + "offerwall-sponsorpay-app%2F%2E%2E%2F%2E%2E%2Fx%20y.json")
      << "an id cannot lead out of the folder";
  // Starts with values other than zero, so the check below proves that reading without a file sets
  // the balance to zero instead of leaving it alone.
  OfferBalance balance{1, 1};
  ASSERT_TRUE(ledger.read(balance)) << "no file yet";
  EXPECT_EQ(balance.credited, 0);
  ASSERT_TRUE(ledger.credit(50));
  ASSERT_TRUE(ledger.credit(2.7));
  ASSERT_TRUE(ledger.read(balance));
  EXPECT_EQ(balance.credited, 52.7);
  // A credit raises only the credited total; the reported one stays behind it.
  EXPECT_EQ(balance.reported, 0);
  // Counts the entries of the folder: the ledger itself must be the only one after two writes.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.documents()), {}), 1) << "no temporary file stays";

  // The same id under another network leads to a different file. The balance still holds 52.7 from
  // before, so the zero below comes from this read.
  EXPECT_TRUE(OfferLedger("supersonic", "app/../../x y").read(balance));
  EXPECT_EQ(balance.credited, 0) << "each network keeps its own";

  std::ofstream(ledger.getPath(), std::ios::trunc) << "{\"credited\": 3";
  // Crediting must fail as well as reading: starting again from zero would overwrite the totals
  // the damaged file may still show.
  std::string log = captureLogs([&] {
    EXPECT_FALSE(ledger.read(balance));
    EXPECT_FALSE(ledger.credit(10));
  });
  EXPECT_NE(log.find("Offerwall: ledger " + ledger.getPath() + " is refused (not a JSON object)"), std::string::npos)
      << log;
  EXPECT_EQ(zqtest::readFile(ledger.getPath()), "{\"credited\": 3") << "left as it was";
}

TEST_F(OfferwallSandboxTest, TheScreenCompletesEachOfferOnceAndClosesOnce) {
  OfferCatalogue catalogue;
  catalogue.offers = {{"Install a game", 50}, {"Watch a trailer", 2.7}};
  std::vector<std::string> done;
  bool refuse = true;
  int closes = 0;
  OfferwallScreen* screen = OfferwallScreen::create(
      catalogue,
      [&](const zqplatform::SandboxOffer& offer) {
        done.push_back(offer.title);
        // std::exchange returns the old value and stores false, so the first call reports a failed
        // credit and later calls report success.
        return !std::exchange(refuse, false);
      },
      [&] { ++closes; });
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->show());
  EXPECT_EQ(OfferwallScreen::shownScreen(), screen);
  EXPECT_EQ(director->getNotificationNode(), screen);
  EXPECT_TRUE(hasLabel(screen, "T_OFFERWALL_REWARD")) << "without a text table the key stands";

  // The second screen can be created, but show must return false while the first one is up.
  OfferwallScreen* second = OfferwallScreen::create(catalogue, nullptr, nullptr);
  EXPECT_FALSE(second->show()) << "one screen at a time";

  tap(screen->getCompleteButton(1));
  EXPECT_FALSE(screen->isOfferDone(1)) << "a credit that failed leaves the offer open";
  tap(screen->getCompleteButton(1));
  // The third tap meets a finished offer. Of the three taps the first failed and the second
  // succeeded, which leaves two entries in done.
  tap(screen->getCompleteButton(1));
  EXPECT_TRUE(screen->isOfferDone(1));
  EXPECT_EQ(done, (std::vector<std::string>{"Watch a trailer", "Watch a trailer"}));
  EXPECT_FALSE(screen->getCompleteButton(1)->isEnabled());
  // An index past the last offer gives null rather than a button.
  EXPECT_EQ(screen->getCompleteButton(2), nullptr);

  // Closing takes the screen off the notification node, which may drop its last reference. This
  // extra one keeps it valid for the calls below, until the release at the end.
  screen->retain();
  screen->keyBackClicked();
  tap(screen->getCloseButton());
  // The third attempt to close, after the back key and the button; the close callback must still
  // have run only once.
  screen->close();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(OfferwallScreen::shownScreen(), nullptr);
  EXPECT_EQ(director->getNotificationNode(), nullptr);
  screen->completeOffer(0);
  EXPECT_EQ(done.size(), 2u) << "a closed screen completes nothing";
  screen->release();
}

TEST_F(OfferwallSandboxTest, AScreenWithoutOffersSaysSoAndTakesEveryTouchAndTheBackKey) {
  // A menu of the game below the screen, and a layer of the game that takes the back key.
  bool gameTapped = false;
  gx::GxNode* holder = gx::GxNode::create();
  // With a notification node already in place the screen becomes its child, whereas in the test
  // above it became the node itself.
  director->setNotificationNode(holder);
  // The holder belongs to no scene, so the test enters it by hand and pairs this with onExit at
  // the end.
  holder->onEnter();
  zqtest::BackKeyLayer* game = zqtest::BackKeyLayer::create();
  ASSERT_NE(game, nullptr);
  holder->addChild(game);
  gx::GxLabelTTF* label = gx::GxLabelTTF::create("Game", "Helvetica", 40);
  struct Target : gx::GxObject {
    bool* tapped = nullptr;
    void onTap(gx::GxObject*) { *tapped = true; }
  } target;
  // The target lives on the stack and outlasts the taps below; its flag tells whether a touch got
  // through to the game's menu.
  target.tapped = &gameTapped;
  gx::GxMenuItemLabel* gameItem = gx::GxMenuItemLabel::create(label, &target, GX_MENU_SELECTOR(Target::onTap));
  gx::GxMenu* gameMenu = gx::GxMenu::createWithItem(gameItem);
  gameMenu->setPosition(gx::GxPoint(240, 160));
  holder->addChild(gameMenu);

  int closes = 0;
  OfferwallScreen* screen = OfferwallScreen::create(OfferCatalogue(), nullptr, [&] { ++closes; });
  ASSERT_TRUE(screen->show());
  EXPECT_EQ(screen->getParent(), holder) << "on the notification node";
  EXPECT_TRUE(hasLabel(screen, "T_OFFERWALL_NO_OFFERS"));
  EXPECT_EQ(screen->getCompleteButton(0), nullptr);
  // The item lies below the screen, which must swallow the touch.
  tap(gameItem);
  EXPECT_FALSE(gameTapped);
  gx::GxKeypadDispatcher* keys = director->getKeypadDispatcher();
  keys->dispatchKeypadMessage(gx::kTypeBackClicked);
  EXPECT_EQ(closes, 1) << "the back key closes the screen as its button does";
  EXPECT_EQ(OfferwallScreen::shownScreen(), nullptr);
  EXPECT_EQ(game->backs, 0) << "and goes no further";
  // With the screen gone, the same key now reaches the game's layer.
  keys->dispatchKeypadMessage(gx::kTypeBackClicked);
  EXPECT_EQ(game->backs, 1);
  // Also proves that the item can be hit at all, so the missed tap before was the screen's doing.
  tap(gameItem);
  EXPECT_TRUE(gameTapped) << "gone with the screen";
  holder->onExit();
  // Clears the director's node, so that the next test does not find this holder.
  director->setNotificationNode(nullptr);
}

}  // namespace
