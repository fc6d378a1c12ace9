/*
 * Makes a tapped unit the active selection, which is kept in the context under one key. A tap
 * first goes to the object already selected there, which may claim it and so keep its place;
 * otherwise the tapped unit takes over. Selecting and deselecting are announced by a task to the
 * unit and by messages, and a dead unit may then get a revive offer.
 */
#include "units/UnitSelection.h"

#include "battle/GameConfig.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/FlagHandler.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/UnitData.h"
#include "framework/services/haptics/HapticsPlayer.h"
#include "map/HexMap.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr int kSelectionHaptic = 24;
// The revive offer is of this kind too, so select asks for an old one to be closed before offering
// again.
constexpr int kTooltipKindSelection = 25;
constexpr int kFreeRevivesFlag = 9;

void dispatchUnitSelection(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

}  // namespace

UnitSelection* UnitSelection::create(GameObject* owner, int id, const char* name) {
  auto* component = new UnitSelection();
  return gx::gxCreated(component, component->init(owner, id, name));
}

UnitSelection::~UnitSelection() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  dispose();
}

bool UnitSelection::init(GameObject* owner, int id, const char* name) {
  m_unit = dynamic_cast<Unit*>(owner);
  if (!Component::init(owner, id, name) || !m_unit) return false;
  m_unit->registerTaskHandler(OBJECT_TASK_TAP, this);
  m_unit->registerTaskHandler(OBJECT_TASK_SELECT_TILE, this);
  m_haptics = zqutil::HapticsPlayer::create(kSelectionHaptic, 0, 0.0f);
  m_haptics->retain();
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgTooltipClosed, 0);
  return true;
}

void UnitSelection::dispose() {
  if (m_haptics) m_haptics->stop();
  GX_SAFE_RELEASE_NULL(m_haptics);
  Component::dispose();
}

void UnitSelection::handleTask(const TaskData& task) {
  if (task.getType() == OBJECT_TASK_TAP) {
    onTap(task);
  } else if (task.getType() == OBJECT_TASK_SELECT_TILE) {
    onTileChosen(task);
  }
}

void UnitSelection::handleEvent(const Message& message) {
  const auto* gone = messageAs(message, kMsgTooltipClosed);
  // The tooltip is not owned, so its pointer is dropped here; until then no second offer is made.
  if (gone && m_reviveOffer && gone->getValue() == m_reviveOffer) m_reviveOffer = nullptr;
}

void UnitSelection::onTap(const TaskData& task) {
  const auto* lifted = dynamic_cast<const CustomValueTaskData<bool>*>(&task);
  // A task of another type counts as false, and then even the selected unit itself is asked, and
  // selected afresh unless it claims the tap.
  const bool value = lifted && lifted->getValue();
  Context* context = m_unit->getContext();
  auto* current = dynamic_cast<GameObject*>(Utility::lookUp(context, kKeyActiveSelection));
  if (current && current->getContext() && (!value || current != m_unit)) {
    // The selected object may take the tap (a target, say) and mark it handled.
    current->retain();
    // A mark left from before would pass for an answer to this tap.
    current->getContext()->setObject(kKeySelectionHandled, nullptr);
    current->executeTask(ObjectTaskData(OBJECT_TASK_OTHER_OBJECT_TAPPED, m_unit));
    if (!current->getContext()->getObject(kKeySelectionHandled)) deselect();
    current->release();
  }
  // Looked up anew, because the task or deselect may have changed it.
  if (dynamic_cast<GameObject*>(Utility::lookUp(context, kKeyActiveSelection))) {
    offerRevive();
    return;
  }
  select(task.getSecondValue() != 0);
}

void UnitSelection::onTileChosen(const TaskData& task) {
  if (!m_selected) return;
  // The unit may stop elsewhere than on the chosen tile: for tile 5, 3 with the stand 4, 3 the
  // task carries 4, 3, 5, 3.
  const Coordinate stand = m_unit->findReachablePosition(task.getFirstValue(), task.getSecondValue());
  m_unit->getContext()->setObject(kKeySelectionHandled, nullptr);
  m_unit->executeTask(MapSelectionTaskData(OBJECT_TASK_MOVE_TARGET, stand.x, stand.y, task.getFirstValue(),
                                           task.getSecondValue()));
}

void UnitSelection::select(bool silent) {
  m_selected = true;
  dispatchUnitSelection(Message(kMsgCloseTooltipKind, kTooltipKindSelection, 0));
  // Stored before the task and messages go out, so their handlers already find the unit under the
  // key.
  Utility::assignValue(m_unit->getContext(), kKeyActiveSelection, m_unit);
  m_unit->executeTask(TaskData(OBJECT_TASK_SELECTED, 0, silent ? -1 : 0));
  dispatchUnitSelection(UnitMessage(kMsgUnitSelected, m_unit));
  // Sent on selecting too, with the unit; deselect sends it with null, so receivers must look at
  // the unit.
  dispatchUnitSelection(UnitMessage(kMsgSelectionCleared, m_unit));
  if (m_haptics) m_haptics->play();
  offerRevive();
}

void UnitSelection::deselect() {
  m_selected = false;
  Utility::assignValue(m_unit->getContext(), kKeyActiveSelection, nullptr);
  m_unit->executeTask(TaskData(OBJECT_TASK_DESELECTED));
  dispatchUnitSelection(UnitMessage(kMsgSelectionCleared, nullptr));
}

void UnitSelection::offerRevive() {
  HexMap* map = m_unit->getHexMap();
  Player* player = m_unit->getPlayer();
  const UnitData* definition = m_unit->getUnitData();
  ReviveOfferServices& offers = ReviveOfferServices::get();
  // A level without this property allows revives.
  if (!map || !map->getLevelProperties().getBool("RevivesEnabled", true)) return;
  if (!player || !offers.canBuyRevives(player)) return;
  // Only a unit in life state 0 goes on, and only while its player still has active units.
  if (m_unit->getLifeState() != 0 || !player->hasActiveUnits()) return;
  if (!definition || !definition->keepsBody || m_unit->isInvincible() || m_reviveOffer) return;
  const FlagHandler* flags = map->getFlagHandler();
  const bool free = (flags && flags->isFlagSet(kFreeRevivesFlag)) ||
                    Utility::lookUpInt(m_unit->getContext(), kKeyGameTutorial) != 0;
  // A null answer leaves the slot free, so a later tap can ask again.
  m_reviveOffer = offers.showReviveOffer(m_unit, player, free ? 0 : GameConfig::computeRevivePrice(*m_unit));
}

}  // namespace vorrak
