#ifndef VORRAK_UNITS_UNITSELECTION_H
#define VORRAK_UNITS_UNITSELECTION_H

#include "core/Component.h"
#include "core/IGameEventReceiver.h"
#include "core/ServiceSlot.h"

namespace zqutil {
class HapticsPlayer;
}

namespace vorrak {

class Player;
class PointingTooltip;
class Unit;

/// What the selection asks of the human player and the HUD, which are built apart: whether the
/// player may buy revives, and the offer itself. The default answers as a battle without party
/// data: no offer. A battle installs the full one, tests install doubles.
class ReviveOfferServices : public ServiceSlot<ReviveOfferServices> {
 public:
  virtual ~ReviveOfferServices() = default;

  /// The player holds its party data and has not switched revives off.
  virtual bool canBuyRevives(Player* player) { return false; }
  /// Builds the revive offer over the unit (kind 25, text "T_GAME_REVIVE_SCREEN_REVIVE", the
  /// unit, the player's party data, the price, width 30, options 2, 0 and 1) and dispatches 206
  /// with it; null when there is none to show.
  virtual PointingTooltip* showReviveOffer(Unit* unit, Player* player, int price) { return nullptr; }
};

/// The component "unit_selection" through which a unit becomes the player's selected unit: a
/// tap (task 6) selects it, a chosen tile (task 9) becomes its move target (task 34), and a
/// dead unit that may come back gets the revive offer.
class UnitSelection : public Component, public IGameEventReceiver {
 public:
  /// Autoreleased; null unless the owner is a unit.
  static UnitSelection* create(GameObject* owner, int id, const char* name);
  ~UnitSelection() override;

  /// Registers for tasks 6 and 9 and message 202, and makes the haptic effect.
  bool init(GameObject* owner, int id, const char* name) override;
  void dispose() override;
  void handleTask(const TaskData& task) override;
  /// A tooltip that goes away (202) may be the revive offer.
  void handleEvent(const Message& message) override;

  bool isSelected() const { return m_selected; }
  PointingTooltip* getReviveOffer() const { return m_reviveOffer; }

 private:
  void onTap(const TaskData& task);
  void onTileChosen(const TaskData& task);
  void select(bool silent);
  void deselect();
  void offerRevive();

  Unit* m_unit = nullptr;  ///< not retained
  bool m_selected = false;
  zqutil::HapticsPlayer* m_haptics = nullptr;  ///< retained
  PointingTooltip* m_reviveOffer = nullptr;    ///< not retained
};

}  // namespace vorrak

#endif
