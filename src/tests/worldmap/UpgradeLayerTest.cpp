/*
 * Exercises the screen where party members choose their abilities: when it lets the player leave,
 * what it warns about and which popups it opens. The fixture replaces the level data with two
 * small units, takes their characters from the roster and counts the calls of the scene creators
 * handed to the layer. Tests set learned abilities and filled slots first, then open the layer,
 * press its buttons or dispatch messages, and read the hint, the counters and the message log. As
 * leaving starts a one-second fade, tests that leave through it step past its end before they
 * finish.
 */
#include "worldmap/UpgradeLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "files/GxAtomicFile.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/CurrencySpentReason.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "hud/AbilityDescriptionPage.h"
#include "hud/AbilityItem.h"
#include "hud/AbilityOverview.h"
#include "hud/AbilitySlotView.h"
#include "hud/TooltipNode.h"
#include "hud/UnitDescriptionTooltip.h"
#include "party/Character.h"
#include "party/Group.h"
#include "services/GameAnalytics.h"
#include "shop/ArenaMenuPopup.h"
#include "shop/ShopPopup.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "tests/ui/UiTestSupport.h"
#include "transitions/GxTransitionFade.h"
#include "transitions/GxTransitionScene.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/KTZButton.h"
#include "ui/MenuButton.h"
#include "units/AnimatedSpineNode.h"
#include "worldmap/GroupMemberPortrait.h"
#include "worldmap/UpgradeScreen.h"
#include "framework/core/audio/SoundEngine.h"

namespace vorrak::test {
namespace upgrade_layer_test {

namespace fs = std::filesystem;

// SetUp() enters each of these keys in the text table as its own text, so a hint can be compared
// with its key in any language.
constexpr const char* kSelectWarning = "T_MESSAGE_SELECT_AT_LEAST_ONE_SKILL";
constexpr const char* kMoreWarning = "T_MESSAGE_MORE_SKILLS_AVAILABLE";
constexpr const char* kSkillsHint = "T_MESSAGE_TUTORIAL_SKILLS_SELECTION";

/// The ability screen over a roster of two: "hero" with the four active abilities "strike",
/// "banner", "bolt" and "trample", and "mage" with "bolt" and "mend". Each starts with its first
/// ability learned and no skill slot filled; both form the selected party, in the campaign.
class UpgradeLayerTest : public UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    director->setContentScaleFactor(2);
    purgeNumberFont();
    for (const char* sheet : {"gfx/menu/menu", "gfx/menu/menu_universal", "gfx/hud/hud"}) {
      solvane::loadSpriteSheet(sheet, nullptr, false);
    }
    LevelStores& stores = levelStores();
    // The list gets its full size at once because the units below keep pointers into it; growing
    // it later would leave them dangling.
    stores.abilities = std::vector<AbilityData>(5);
    const char* ids[] = {"strike", "banner", "bolt", "trample", "mend"};
    const char* icons[] = {"icon_sword_strike", "icon_war_banner", "icon_frost_bolt", "icon_trample", "icon_mend_wounds"};
    for (size_t i = 0; i < stores.abilities.size(); ++i) {
      stores.abilities[i].id = ids[i];
      stores.abilities[i].nameKey = std::string("T_TEST_") + ids[i];
      stores.abilities[i].iconFrame = icons[i];
    }
    stores.units = std::vector<UnitData>(2);
    const char* unitIds[] = {"hero", "mage"};
    for (size_t i = 0; i < stores.units.size(); ++i) {
      UnitData& unit = stores.units[i];
      unit.id = unitIds[i];
      unit.role = 1;
      unit.nameKey = std::string("T_TEST_NAME_") + unitIds[i];
      unit.skeletonPath = "units/greymarch/knight/knight.json";
      unit.skins = {"standard"};
      unit.statFormulas[0] = AbilityFormula("100");
      unit.statFormulas[1] = AbilityFormula("2");
      unit.statFormulas[2] = AbilityFormula("20");
    }
    stores.units[0].abilities = {&stores.abilities[0], &stores.abilities[1], &stores.abilities[2],
                                 &stores.abilities[3]};
    stores.units[1].abilities = {&stores.abilities[2], &stores.abilities[4]};
    for (const char* key : {kSelectWarning, kMoreWarning, kSkillsHint}) getTextTable()[key] = key;
    PlayerProfile::getInstance()->setGameMode(2);
    Group* roster = Group::getInstance();
    // The roster is asked only after the units are in the stores, since the characters are looked
    // up by unit id.
    hero = roster->getCharacter("hero");
    mage = roster->getCharacter("mage");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(mage, nullptr);
    for (Character* character : {hero, mage}) {
      character->setUnlocked(true);
      // Empties the stored slots so that each test starts from what learn() puts in.
      for (std::string& slot : character->getStoredStrings()) slot.clear();
    }
    roster->setSelectedCharacters({hero, mage});
    // What is listened for ends up in the log as "ui:" and the message number, which count() then
    // looks up.
    listen({kMsgUpgradeLayerEntered.value, kMsgUpgradeLayerExiting.value, kMsgOpenArenaEntryFee.value,
            kMsgProfileOptionChanged.value});
  }
  void TearDown() override {
    // The text table, the stores and the content scale are shared beyond this fixture, so they are
    // put back here. The units go before the abilities they point into.
    for (const char* key : {kSelectWarning, kMoreWarning, kSkillsHint}) getTextTable().erase(key);
    sandbox.reset();
    levelStores().units.clear();
    levelStores().abilities.clear();
    director->setContentScaleFactor(1);
    purgeNumberFont();
    zqutil::SoundEngine::purgeInstance();  // the screen's music made it
    UiProfileTest::TearDown();
  }

  /// The layer on the test's scene; without `withNext` it is a card's screen of the shown one.
  UpgradeLayer* open(Character* shown, const std::vector<Character*>& party, bool withNext = true) {
    // An empty creator tells the layer that there is no next screen. The member `back` is handed
    // over as it stands now, so a test that replaces it has to do so before calling open().
    SceneCreator next;
    if (withNext) {
      next = [this]() -> gx::GxScene* {
        ++nextCalls;
        return gx::GxScene::create();
      };
    }
    UpgradeLayer* layer = UpgradeLayer::create(shown, party, gx::GxSize(480, 320), back, next);
    EXPECT_NE(layer, nullptr);
    if (layer) scene->addChild(layer);
    step();
    return layer;
  }
  /// Levels 1 for the character's first `count` abilities and the first `filled` in slots.
  static void learn(Character* character, int count, int filled) {
    // Abilities past `count` go back to level 0, but slots are only filled, never emptied. With
    // hero, learn(hero, 2, 1) gives the levels 1, 1, 0, 0 and puts "strike" in a slot; a later
    // learn(hero, 4, 0) leaves "strike" there.
    std::vector<AbilityProgress>& list = character->getAbilityProgressList();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      list[static_cast<size_t>(i)].setLevel(i < count ? 1 : 0);
      if (i < filled) character->setAbilitySlot(-1, list[static_cast<size_t>(i)].getAbilityId(), true);
    }
  }
  // No tooltip reads as an empty string, so comparing with "" checks that no hint is up.
  static std::string hintOf(UpgradeLayer* layer) {
    return layer->getHintTooltip() ? layer->getHintTooltip()->getText() : std::string();
  }
  int count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
  /// Whether the director is in a one-second fade to another scene.
  bool fadingAway() {
    // A replaced scene becomes the running one on the next step, hence the step before looking.
    // The duration tells this fade from one of another length.
    step();
    auto* fade = dynamic_cast<gx::GxTransitionFade*>(director->getRunningScene());
    return fade && fade->getDuration() == 1.0f;
  }
  static void send(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

  Character* hero = nullptr;
  Character* mage = nullptr;
  int nextCalls = 0;
  int backCalls = 0;
  // Hands out an empty scene and counts the call. Tests that want the layer to stay on the scene
  // replace it with one returning null.
  SceneCreator back = [this]() -> gx::GxScene* {
    ++backCalls;
    return gx::GxScene::create();
  };
};

// The mage has learned an ability but filled no slot. This warning does not wear off: isWarned()
// is true after the first press, and the next presses are still refused.
TEST_F(UpgradeLayerTest, AMemberWithoutAFilledSlotBlocksNextOnEveryPress) {
  learn(hero, 2, 2);
  learn(mage, 1, 0);
  UpgradeLayer* layer = open(hero, {hero, mage});
  for (int press = 0; press < 3; ++press) {
    SCOPED_TRACE(press);
    layer->onPlayClicked();
    EXPECT_EQ(hintOf(layer), kSelectWarning);
    ASSERT_NE(layer->getHintTooltip(), nullptr);
    EXPECT_EQ(layer->getHintTooltip()->getTarget(), layer->getPlayButton());
    EXPECT_TRUE(layer->isWarned());
  }
  EXPECT_EQ(nextCalls, 0);
  EXPECT_FALSE(fadingAway());
}

// The hero has two learned abilities and one slot filled, so one more could be used. That earns a
// single warning, and the second press goes on.
TEST_F(UpgradeLayerTest, FreeFillableSlotsWarnOnceThenNextGoesOnOnce) {
  learn(hero, 2, 1);
  learn(mage, 1, 1);
  UpgradeLayer* layer = open(mage, {hero, mage});
  EXPECT_EQ(layer->getPlayButton()->getButton()->getButtonState(), MenuButton::Normal);
  layer->onPlayClicked();
  EXPECT_EQ(hintOf(layer), kMoreWarning);
  EXPECT_EQ(nextCalls, 0);
  layer->onPlayClicked();
  EXPECT_EQ(nextCalls, 1);
  EXPECT_TRUE(layer->isLeaving());
  // Once the layer is leaving, neither another press nor a late payment message may create a
  // second scene.
  layer->onPlayClicked();
  send(Message(kMsgArenaVisitPaid));
  EXPECT_EQ(nextCalls, 1);
  EXPECT_TRUE(fadingAway());
  // Lets the fade of one second run out before the fixture is taken down.
  stepFor(1.1);
}

TEST_F(UpgradeLayerTest, EveryFillableSlotFilledLightsNextAndPassesAtOnce) {
  // Two filled slots are enough for the hero, though the unit has four abilities: only learned
  // ones count as fillable.
  learn(hero, 2, 2);
  learn(mage, 1, 1);
  UpgradeLayer* layer = open(hero, {hero, mage});
  EXPECT_EQ(layer->getPlayButton()->getButton()->getButtonState(), MenuButton::Highlighted);
  // Emptying a slot through the panel writes the roster and dims next again.
  layer->onAbilityDeselected(hero, "strike");
  EXPECT_FALSE(hero->hasAbilityInSlot("strike"));
  EXPECT_EQ(layer->getPlayButton()->getButton()->getButtonState(), MenuButton::Normal);
  // Writing to the character directly does not go through the layer, so the message is needed to
  // make it look at the slots again.
  hero->setAbilitySlot(-1, "strike", true);
  send(Message(kMsgEquippedAbilitiesChanged));
  EXPECT_EQ(layer->getPlayButton()->getButton()->getButtonState(), MenuButton::Highlighted);
  layer->onPlayClicked();
  EXPECT_EQ(hintOf(layer), "");
  EXPECT_EQ(nextCalls, 1);
  stepFor(1.1);
}

// An empty slot normally blocks the way, but the mage has nothing that could fill one; without
// this exception the party could never go on.
TEST_F(UpgradeLayerTest, AMemberWhoHasLearnedNothingDoesNotHoldThePartyBack) {
  learn(hero, 1, 1);
  learn(mage, 0, 0);
  ASSERT_EQ(mage->countLearnedAbilities(), 0);
  UpgradeLayer* layer = open(hero, {hero, mage});
  layer->onPlayClicked();
  EXPECT_EQ(hintOf(layer), "");
  EXPECT_EQ(nextCalls, 1);
  stepFor(1.1);
}

TEST_F(UpgradeLayerTest, TheBackKeyIsHeldAfterAWarningAndLeavesOtherwise) {
  // Returning null keeps the scene as it is, so the counter alone shows whether leaving was tried.
  back = [this]() -> gx::GxScene* {
    ++backCalls;
    return nullptr;
  };
  learn(hero, 1, 0);
  learn(mage, 1, 1);
  UpgradeLayer* blocked = open(hero, {hero}, false);
  blocked->onBackClicked();
  ASSERT_TRUE(blocked->isWarned());
  // After the warning from the back button, the key does nothing, however often it is pressed.
  blocked->onBackKeyWithoutState();
  blocked->onBackKeyWithoutState();
  EXPECT_EQ(backCalls, 0);
  blocked->removeFromParent();

  UpgradeLayer* fresh = open(hero, {hero}, false);
  // The hero's slot is still empty, yet on a layer that has not warned, the key leaves at once: it
  // does not run the check that the button runs.
  fresh->onBackKeyWithoutState();
  EXPECT_EQ(backCalls, 1);
  EXPECT_TRUE(fresh->isLeaving());
}

// Mode 1 is the arena. A press there opens the fee popup and creates no scene; the payment message
// does that, and a second one is ignored.
TEST_F(UpgradeLayerTest, InTheArenaNextOpensTheEntryFeeAndGoesOnWhenItIsPaid) {
  PlayerProfile::getInstance()->setGameMode(1);
  learn(hero, 1, 1);
  learn(mage, 1, 1);
  UpgradeLayer* layer = open(hero, {hero, mage});
  layer->onPlayClicked();
  EXPECT_EQ(count("ui:245"), 1);
  EXPECT_EQ(nextCalls, 0);
  ASSERT_FALSE(layer->getStates().empty());
  auto* popup = dynamic_cast<ArenaMenuPopup*>(layer->getTopState());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getPageKind(), ArenaMenuPopup::kEntryFeePage);
  send(Message(kMsgArenaVisitPaid));
  send(Message(kMsgArenaVisitPaid));
  EXPECT_EQ(nextCalls, 1);
  EXPECT_TRUE(fadingAway());
  stepFor(1.1);
}

TEST_F(UpgradeLayerTest, FromACardBackChecksTheShownCharacterOnly) {
  const struct {
    const char* name;
    int heroFilled;
    int mageFilled;
    int heroLearned;
    bool leaves;
    const char* warning;
  } rows[] = {
      {"the shown one is done, another member is not", 1, 0, 1, true, ""},
      {"the shown one has no slot filled", 0, 1, 1, false, kSelectWarning},
      {"the shown one could fill another slot", 1, 0, 2, false, kMoreWarning},
  };
  // The screen stays: the card's screen behind it would be the back creator's own affair.
  back = [this]() -> gx::GxScene* {
    ++backCalls;
    return nullptr;
  };
  // The rows share one roster, so slots and counter are reset by hand for each. In the first row
  // the mage has an empty slot and back still leaves, because only the hero is shown.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (Character* character : {hero, mage}) {
      for (std::string& slot : character->getStoredStrings()) slot.clear();
    }
    learn(hero, row.heroLearned, row.heroFilled);
    learn(mage, 1, row.mageFilled);
    backCalls = 0;
    UpgradeLayer* layer = open(hero, {hero}, false);
    // Opened without a next creator, the screen has no use for its play button and hides it.
    EXPECT_FALSE(layer->getPlayButton()->isVisible());
    layer->onBackClicked();
    EXPECT_EQ(backCalls, row.leaves ? 1 : 0);
    EXPECT_EQ(hintOf(layer), row.warning);
    if (!row.leaves) {
      ASSERT_NE(layer->getHintTooltip(), nullptr);
      EXPECT_EQ(layer->getHintTooltip()->getTarget(), layer->getBackButton());
      // A free-slot warning lets the second press through; the empty-slot one does not.
      layer->onBackClicked();
      // This compares pointers, not texts. It works because the rows hold the constants
      // themselves, so a row must not spell out the key as a new literal.
      EXPECT_EQ(backCalls, row.warning == kMoreWarning ? 1 : 0);
    }
    layer->removeFromParent();
  }
}

TEST_F(UpgradeLayerTest, WithoutABackCreatorBackIsGreyedAndDoesNothing) {
  back = nullptr;
  learn(hero, 1, 1);
  learn(mage, 1, 1);
  UpgradeLayer* layer = open(hero, {hero}, false);
  MenuButton* button = layer->getBackButton()->getButton();
  EXPECT_EQ(button->getButtonState(), MenuButton::Disabled);
  EXPECT_FALSE(button->isClickable());
  layer->onBackClicked();
  EXPECT_FALSE(fadingAway());
}

// Three learned abilities bring no hint, the fourth does. Hint 27 is remembered in the profile
// rather than in the layer, so a layer opened later stays quiet.
TEST_F(UpgradeLayerTest, TheSkillSelectionHintShowsOnceAGameForAFourthLearnedAbility) {
  learn(hero, 3, 1);
  learn(mage, 1, 1);
  UpgradeLayer* three = open(hero, {hero, mage});
  EXPECT_EQ(hintOf(three), "");
  EXPECT_FALSE(PlayerProfile::getInstance()->isHintShown(27));
  three->removeFromParent();

  // Raises all four abilities to level 1; "strike" is still in its slot from the first call.
  learn(hero, 4, 0);
  UpgradeLayer* four = open(hero, {hero, mage});
  EXPECT_EQ(hintOf(four), kSkillsHint);
  EXPECT_TRUE(PlayerProfile::getInstance()->isHintShown(27));
  // Filling the slots the hero can use puts the bubble away.
  for (const char* id : {"strike", "banner", "bolt"}) hero->setAbilitySlot(-1, id, true);
  send(Message(kMsgEquippedAbilitiesChanged));
  EXPECT_EQ(four->getHintTooltip(), nullptr);
  four->removeFromParent();

  UpgradeLayer* again = open(hero, {hero, mage});
  EXPECT_EQ(hintOf(again), "");
}

TEST_F(UpgradeLayerTest, CardsTurnOverFromTheCarouselsLeftEdgeToItsRight) {
  const struct {
    // The delay is 0.1 times the card's place counted from the left edge: (index - centred + count
    // / 2), wrapped around the count. With card 0 centred among 4, card 2 has place 4, which wraps
    // to 0 and turns first, while card 0 has place 2 and waits 0.2.
    int centred;
    int count;
    std::vector<float> delays;
  } rows[] = {
      {2, 5, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}},
      {0, 4, {0.2f, 0.3f, 0.0f, 0.1f}},
      {3, 4, {0.3f, 0.0f, 0.1f, 0.2f}},
      {0, 1, {0.0f}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.centred << " of " << row.count);
    std::set<float> seen;
    for (int i = 0; i < row.count; ++i) {
      const float delay = UpgradeLayer::flipDelay(i, row.centred, row.count);
      EXPECT_NEAR(delay, row.delays[static_cast<size_t>(i)], 1e-5f) << i;
      seen.insert(delay);
    }
    // No two cards may share a delay, so the set must hold as many values as there are cards.
    EXPECT_EQ(seen.size(), static_cast<size_t>(row.count));
  }
}

TEST_F(UpgradeLayerTest, APortraitTapTurnsTheCardsToThatCharacter) {
  learn(hero, 2, 1);
  learn(mage, 2, 1);
  UpgradeLayer* layer = open(hero, {hero, mage});
  ASSERT_EQ(layer->getItems().size(), 4u);
  // The layer switches its character at once, while the cards follow one after another; with four
  // cards the last starts after 0.3, well within the second stepped below.
  layer->onCharacterDeselected(mage);
  EXPECT_EQ(layer->getCharacter(), mage);
  stepFor(1.0);
  // The mage has two abilities: the first two cards show them, the others stay the hero's.
  EXPECT_EQ(layer->getItems()[0]->getAbilityData()->id, "bolt");
  EXPECT_EQ(layer->getItems()[1]->getAbilityData()->id, "mend");
  EXPECT_EQ(layer->getItems()[0]->getCharacter(), mage);
  EXPECT_EQ(layer->getItems()[2]->getCharacter(), hero);
}

TEST_F(UpgradeLayerTest, TheFifthPlacesEffectPlaysOnceWhenTheBonusIsOwned) {
  learn(hero, 1, 1);
  learn(mage, 1, 1);
  UpgradeLayer* without = open(hero, {hero, mage});
  // Portraits count from 0, so index 4 is the fifth place. It is locked until the profile owns
  // bonus 2.
  EXPECT_TRUE(without->getPortraitRow()->getPortrait(4)->isLocked());
  EXPECT_EQ(count("ui:270"), 0);
  without->removeFromParent();

  PlayerProfile::getInstance()->setBonus(2);
  UpgradeLayer* layer = open(hero, {hero, mage});
  EXPECT_FALSE(layer->getPortraitRow()->getPortrait(4)->isLocked());
  EXPECT_TRUE(PlayerProfile::getInstance()->isFifthSlotUnlockShown());
  EXPECT_EQ(count("ui:270"), 1);
  // Finds the effect by type and z-order among the layer's children, as the test has no direct
  // handle on it. Each match adds one.
  const auto effects = [layer] {
    int found = 0;
    gx::GxArray* children = layer->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
      auto* child = dynamic_cast<AnimatedSpineNode*>(children->objectAtIndex(i));
      found += child && child->getZOrder() == 10000;
    }
    return found;
  };
  EXPECT_EQ(effects(), 1);
  // Popups coming and going run the step again: nothing more to show.
  send(CustomValueMessage<CurrencySpentReason>(kMsgCurrencyChanged, kSpentAbilityUpgrade));
  layer->popAllStates();
  EXPECT_EQ(count("ui:270"), 1);
  // By then the effect has finished and is gone from the layer's children.
  stepFor(3);
  EXPECT_EQ(effects(), 0);
}

// Sends one message after another and checks what each opens. The states are cleared in between,
// so the top state or the count of states belongs to the latest message.
TEST_F(UpgradeLayerTest, TheLayersMessagesOpenTheirPopupsAndPages) {
  learn(hero, 1, 1);
  learn(mage, 1, 1);
  UpgradeLayer* layer = open(hero, {hero, mage});
  EXPECT_EQ(count("ui:239"), 1);

  send(CustomValueMessage<CurrencySpentReason>(kMsgCurrencyChanged, kSpentAbilityUpgrade));
  EXPECT_NE(dynamic_cast<ShopPopup*>(layer->getTopState()), nullptr);
  layer->popAllStates();

  send(Message(kMsgLockedPortraitTapped));
  EXPECT_NE(dynamic_cast<CustomShopItemPopup*>(layer->getTopState()), nullptr);
  // Reporting a successful purchase closes the popup without any call from the test to pop it.
  layer->onShopItemPurchaseFinished("slot", true);
  EXPECT_TRUE(layer->getStates().empty());

  // The message carries both the character to describe and the portrait node it was sent for.
  send(CustomValuesMessage<const Character*, gx::GxNode*>(kMsgShowDescription, mage,
                                                          layer->getPortraitRow()->getPortrait(1)));
  ASSERT_NE(layer->getDescriptionTooltip(), nullptr);
  EXPECT_EQ(layer->getStates().size(), 1u);
  layer->popAllStates();

  send(CustomValuesMessage<const Character*, const AbilityData*>(kMsgShowAbilityDescription.value, hero,
                                                                 AbilityData::getById("strike")));
  ASSERT_NE(layer->getDescriptionPage(), nullptr);
  EXPECT_EQ(layer->getDescriptionPage()->getZOrder(), 100);
}

TEST_F(UpgradeLayerTest, LeavingSavesTheProfileWithTheRoster) {
  learn(hero, 1, 1);
  learn(mage, 1, 1);
  gameDataLoaded = true;  // the roster goes with the profile only once the game's data is there
  std::vector<std::string> written;
  // Notes the name of each file and still writes it, passing on the result, so saving behaves as
  // usual. The function refers to the local list and therefore has to be removed again before the
  // test ends.
  PlayerProfile::setFileWriter([&written](const std::string& path, const void* data, size_t size) {
    written.push_back(fs::path(path).filename().string());
    return gx::gxWriteFileAtomically(path, data, size);
  });
  UpgradeLayer* layer = open(hero, {hero, mage});
  layer->onAbilityDeselected(hero, "strike");
  // Emptying a slot changes the roster in memory only; the files are written when the layer is
  // removed.
  EXPECT_TRUE(written.empty());
  layer->removeFromParent();
  const auto named = [&written](const char* name) {
    return std::any_of(written.begin(), written.end(),
                       [name](const std::string& file) { return file.rfind(name, 0) == 0; });
  };
  EXPECT_TRUE(named("user.sav"));
  EXPECT_TRUE(named("group.sav"));
  // Both the writer and the flag outlive this test unless they are reset.
  PlayerProfile::setFileWriter({});
  gameDataLoaded = false;
}

TEST_F(UpgradeLayerTest, TheSceneReportsItsScreenByGameModeAndSignalsTheMusic) {
  learn(hero, 1, 1);
  learn(mage, 1, 1);
  // The second screen replaces the first, so this loop also makes the first one exit.
  for (const int mode : {2, 1}) {
    SCOPED_TRACE(mode);
    PlayerProfile::getInstance()->setGameMode(mode);
    UpgradeScreen* screen = UpgradeScreen::create(hero, {hero, mage}, back, {});
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getLayer(), nullptr);
    director->replaceScene(screen);
    step();
    step();
    const std::vector<std::string> screens = GameAnalytics::getScreenStack();
    ASSERT_FALSE(screens.empty());
    // The newest screen is at the front of the stack, and its name depends on the game mode at the
    // time.
    EXPECT_EQ(screens.front(), mode == 1 ? "UpgradeScreenArena" : "UpgradeScreen");
    EXPECT_FALSE(screen->getLayer()->isLeaving());
  }
  director->replaceScene(gx::GxTransitionFade::create(1.0f, gx::GxScene::create()));
  step();
  // One exit message came when the second screen replaced the first, the other when the fade
  // replaced the second. The latter is already there after one step, long before the fade is over.
  EXPECT_EQ(count("ui:240"), 2);
  stepFor(1.1);
}

}  // namespace upgrade_layer_test
}  // namespace vorrak::test
