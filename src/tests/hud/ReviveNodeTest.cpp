/*
 * Exercises the offer to revive a fallen unit for gold: paying, failing to pay, the free case,
 * closing and placement. The fixture gives a human player 100 gold and a fallen unit, then hands
 * both unit and inventory to the offer. Each purchase test sets a price, builds the content and
 * calls the click handler directly. Results are read from the inventory, the unit's life state,
 * the button and a shared log that the bus receiver and the close callback write to.
 */
#include <gtest/gtest.h>

#include "battle/GameMessages.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "hud/ReviveNode.h"
#include "nodes/GxNodeRGBA.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "ui/MenuButton.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {
namespace {

class ComputerPlayerReviveNode : public test::TestPlayer {
 public:
  bool isAi() const override { return true; }
};

/// Logs the close callback of a tooltip.
class CloseLog : public gx::GxObject {
 public:
  explicit CloseLog(test::Log* log) : m_log(log) {}
  void closed(TooltipNode*) { m_log->push_back("closed"); }

 private:
  test::Log* m_log;
};

class ReviveNodeTest : public test::UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    test::registerFrame("long_button_out", {80, 30});
    player = makePlayer("human");
    fallen = makeOwnedUnit(0, player);
    // The revive is recognised by the life state going from this 0 to 1, so every purchase test
    // depends on this start value.
    fallen->setState(0);
    inventory = std::make_shared<InventoryManager>(player, nullptr);
    inventory->setCount(kItemGold, 100);
    offer = ReviveNode::create(25);
    ASSERT_NE(offer, nullptr);
    // The offer is never added to a scene, so this reference is what keeps it alive until TearDown
    // releases it.
    offer->retain();
    offer->setUnit(fallen);
    offer->setInventory(inventory);
    receiver = std::make_unique<test::RecordingReceiver>(&log, "bus");
    receiver->onEvent = [this](const Message& message) {
      if (const auto* reason = dynamic_cast<const CustomValueMessage<CurrencySpentReason>*>(&message))
        log.push_back("reason " + std::to_string(reason->getValue()));
    };
    bus->addReceiver(receiver.get(), kMsgCurrencyChanged, 0);
  }
  // The bus was given a raw pointer, so the receiver has to be removed from it before it is
  // destroyed. The offer and the inventory are let go while the base fixture's services still
  // exist.
  void TearDown() override {
    bus->removeReceiver(receiver.get());
    receiver.reset();
    offer->stopAllActions();
    GX_SAFE_RELEASE_NULL(offer);
    inventory->unregister();
    UnitTest::TearDown();
  }
  Player* player = nullptr;
  Unit* fallen = nullptr;
  std::shared_ptr<InventoryManager> inventory;
  ReviveNode* offer = nullptr;
  test::Log log;
  std::unique_ptr<test::RecordingReceiver> receiver;
};

TEST_F(ReviveNodeTest, BuyingPaysTheGoldRevivesTheUnitAndSpendsTheButton) {
  // This replaces the 25 given at creation; 100 - 60 leaves the 40 expected below.
  offer->setPrice(60);
  offer->buildContent();
  ASSERT_NE(offer->getOfferButton(), nullptr);
  offer->onReviveClicked();
  EXPECT_EQ(inventory->getTotalCount(kItemGold), 40u);
  EXPECT_EQ(fallen->getLifeState(), 1);
  EXPECT_FALSE(offer->getOfferButton()->isClickable());
  EXPECT_TRUE(log.empty());
}

TEST_F(ReviveNodeTest, WithTooLittleGoldNothingIsTakenAndTheShopIsAskedForWithReasonThree) {
  offer->setPrice(150);
  offer->buildContent();
  offer->onReviveClicked();
  EXPECT_EQ(inventory->getTotalCount(kItemGold), 100u);
  EXPECT_EQ(fallen->getLifeState(), 0);
  EXPECT_TRUE(offer->getOfferButton()->isClickable());
  // The receiver logs the message type first and onEvent adds the reason afterwards, so the order
  // of the two entries is fixed.
  EXPECT_EQ(log, (test::Log{"bus:242", "reason 3"}));
}

TEST_F(ReviveNodeTest, AFreeReviveAlwaysSucceeds) {
  offer->setPrice(0);
  // With no inventory at all, a price of zero must succeed without looking up any gold.
  offer->setInventory(nullptr);
  offer->buildContent();
  offer->onReviveClicked();
  EXPECT_EQ(fallen->getLifeState(), 1);
}

TEST_F(ReviveNodeTest, AComputerTurnOrTheBattlesEndClosesTheOffer) {
  CloseLog closer(&log);
  offer->setCloseCallback(&closer, static_cast<TooltipNode::CloseSelector>(&CloseLog::closed));
  PlayerMessage human(kMsgTurnStarted, 0, 0, player);
  bus->dispatch(&human);
  EXPECT_TRUE(log.empty());
  ComputerPlayerReviveNode* computer = new ComputerPlayerReviveNode();
  PlayerMessage ai(kMsgTurnStarted, 0, 0, computer);
  bus->dispatch(&ai);
  // The message refers to this player, so the release has to wait until the dispatch has returned.
  computer->release();
  Message over(kMsgLevelEnds);
  bus->dispatch(&over);
  // One entry comes from the computer's turn and one from the level's end; the offer reports each
  // event even though it has already asked to be closed.
  EXPECT_EQ(log, (test::Log{"closed", "closed"}));
}

TEST_F(ReviveNodeTest, TheBoxSitsAboveTheFigureShiftedLeftWithoutArrow) {
  UnitMapRepresentation* figure = fallen->getMapRepresentation();
  ASSERT_NE(figure, nullptr);
  figure->setContentSize({50, 100});
  figure->setPosition({200, 100});
  offer->setTarget(figure);
  offer->setTargetRect({200, 100, 50, 100});  // its point: (225, 150)
  offer->setPrice(10);
  offer->buildContent();
  const gx::GxSize box = offer->getSize();
  // The left edge is 225 - width / 2 - 6, where 6 is 0.12 of the figure's width. Adding half the
  // width back gives the centre, so x is 219 for any box width. Vertically the lower edge lies 10
  // above the target's point.
  EXPECT_NEAR(offer->getContent()->getPositionX(), 225 - box.width / 2 - 0.12f * 50 + box.width / 2, 0.01f);
  EXPECT_NEAR(offer->getContent()->getPositionY(), 150 + 0.1f * 100 + box.height / 2, 0.01f);
  EXPECT_FALSE(offer->getArrow()->isVisible());
}

}  // namespace
}  // namespace vorrak
