#ifndef VORRAK_TESTS_HUD_HUDBARTESTSUPPORT_H
#define VORRAK_TESTS_HUD_HUDBARTESTSUPPORT_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../units/UnitPanelTestSupport.h"
#include "../units/UnitTestSupport.h"
#include "core/Blackboard.h"
#include "core/FlagHandler.h"
#include "core/GameEventDispatcher.h"
#include "data/AbilityData.h"
#include "hud/AbilityHudElement.h"
#include "hud/AbilitySelection.h"
#include "hud/HudServices.h"
#include "nodes/GxScene.h"
#include "units/TaskTypes.h"

namespace vorrak::test {

/// A player of the computer.
class AiTestPlayer : public TestPlayer {
 public:
  bool isAi() const override { return true; }
};

/// Units get cooldowns the test sets by hand.
class CooldownUnitServices : public UnitServices {
 public:
  UnitCooldowns* createCooldowns(Unit& unit) override { return gx::gxAutorelease(new FakeCooldowns()); }
};

/// Answers whether a replay waits and counts the potions drunk.
class RecordingHudServices : public HudServices {
 public:
  bool hasReplay() override { return replay; }
  void onPotionDrunk() override { ++potionsDrunk; }
  bool replay = false;
  int potionsDrunk = 0;
};

/// The unit panel's world with the HUD's pictures and four abilities of the knight: "frost"
/// (1 action point and 4 mana, cooldown 3), "strike" (1 action point, cooldown 2), "mend" (2
/// mana) and "gale" (cooldown 0). A map with rule flags, a human player that is the active one,
/// and a recorder that hears the listed messages before anyone else does.
class HudBarTest : public UnitPanelTest {
 protected:
  void SetUp() override {
    UnitPanelTest::SetUp();
    cooldownServicesScope.emplace(&cooldownServices);
    hudServicesScope.emplace(&hudServices);
    map->cleanup();
    GX_SAFE_RELEASE_NULL(map);
    map = HexMap::create(nullptr, &level, nullptr, {}, Utility::getBlackboard(), true, &flags);
    map->retain();
    // The map's first frame delivers the condition check it posted; what earlier tests left
    // queued goes first.
    GameEventDispatcher* queue = GameEventDispatcher::getInstance();
    for (int i = 0; i < 64 && queue->getPostedCount() > 0; ++i) queue->update(0);
    LevelStores& stores = levelStores();
    stores.abilities = std::vector<AbilityData>(4);
    defineAbility(0, "frost", "icon_frost", {{1, "1"}, {2, "4"}}, "3");
    defineAbility(1, "strike", "icon_strike", {{1, "1"}}, "2");
    defineAbility(2, "mend", "icon_mend", {{2, "2"}}, "1");
    defineAbility(3, "gale", "icon_gale", {}, "0");
    stores.units[0].abilities = {&stores.abilities[0], &stores.abilities[1], &stores.abilities[2],
                                 &stores.abilities[3]};
    for (const char* icon :
         {"ability_icons_angelmage_ice_rain", "icon_frost", "icon_strike", "icon_mend", "icon_gale"}) {
      registerFrame(icon, gx::GxSize(32, 32));
    }
    registerFrame("lock_icon", gx::GxSize(12, 14));
    registerFrame("cooldown_shine", gx::GxSize(32, 32));
    registerFrame("HUD_ingame_selector", gx::GxSize(40, 40));
    registerFrame("HUD_ingame_quest_arrow", gx::GxSize(16, 24));
    human = makePlayer();
    Utility::getBlackboard()->setObject(kKeyActivePlayer, human);
  }
  void TearDown() override {
    for (Receiver& receiver : m_receivers) GameEventDispatcher::getInstance()->removeReceiver(receiver.get());
    m_receivers.clear();
    hudServicesScope.reset();
    levelStores().abilities.clear();
    UnitPanelTest::TearDown();
  }

  void defineAbility(size_t index, const char* id, const char* icon, const std::map<int32_t, std::string>& costs,
                     const char* cooldown) {
    AbilityData& ability = levelStores().abilities[index];
    ability.id = id;
    ability.iconFrame = icon;
    for (const auto& cost : costs) ability.resourceCosts[cost.first] = AbilityFormula(cost.second);
    ability.cooldown = AbilityFormula(cooldown);
  }
  static const AbilityData* ability(size_t index) { return &levelStores().abilities[index]; }

  /// A knight of the player (alive, full resources) knowing the abilities at level 1, in order.
  Unit* makeKnight(Player* player, const std::vector<std::string>& abilities = {"frost", "strike", "mend"}) {
    Unit* unit = makeUnit(0, player);
    std::vector<AbilityProgress> progress;
    for (const std::string& id : abilities) {
      progress.emplace_back(id);
      progress.back().setLevel(1);
    }
    unit->setAbilityProgressList(progress);
    return unit;
  }
  static FakeCooldowns* cooldownsOf(Unit* unit) { return static_cast<FakeCooldowns*>(unit->getCooldownHandler()); }
  static void select(Unit* unit) {
    const UnitMessage selected(kMsgUnitSelected, unit);
    GameEventDispatcher::getInstance()->dispatch(&selected);
  }
  static void send(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

  /// Records "<type>" in `heard` for each message of the types, before every other receiver.
  void record(std::initializer_list<int> types) {
    m_receivers.push_back(std::make_unique<RecordingReceiver>(&m_rawLog, "m"));
    for (int type : types) GameEventDispatcher::getInstance()->addReceiver(m_receivers.back().get(), type, -1000);
  }
  /// The recorded types in order, and the record emptied.
  std::vector<int> heard() {
    std::vector<int> types;
    for (const std::string& entry : m_rawLog) types.push_back(std::stoi(entry.substr(2)));
    m_rawLog.clear();
    return types;
  }

  FlagHandler flags;
  CooldownUnitServices cooldownServices;
  std::optional<ServiceScope<UnitServices>> cooldownServicesScope;
  RecordingHudServices hudServices;
  std::optional<ServiceScope<HudServices>> hudServicesScope;
  Player* human = nullptr;

 private:
  using Receiver = std::unique_ptr<RecordingReceiver>;
  std::vector<Receiver> m_receivers;
  Log m_rawLog;
};

}  // namespace vorrak::test

#endif
