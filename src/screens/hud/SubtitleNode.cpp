/*
 * Turns game events into one-line hints and fades them in and out on the HUD. handleEvent picks
 * the text for a message and addHint puts it in the node's own TextQueue. A new hint appears once
 * update advances that queue, which then calls back into onTextChanged and onTextDeleted. Those
 * callbacks drive the subtitle and null stale pointers in m_hints, whose entries belong to the
 * queue. Events arrive from init until destruction, while the queue advances between onEnter and
 * onExit.
 */
#include "hud/SubtitleNode.h"

#include <algorithm>

#include "abilities/AbilityMessages.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/Localization.h"
#include "data/UnitData.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/HudServices.h"
#include "hud/Subtitle.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr char kMoveUnit[] = "T_GAME_UI_MOVE_UNIT";
constexpr char kConfirmTarget[] = "T_GAME_UI_ABILITY_TARGETING_CONFIRM";

// removeReceiver takes no type, so this list matters for registration alone. A new case in
// handleEvent also needs its message type here to be delivered.
const int kEventTypes[] = {2, 7, 136, 212, 121, 113, 17, 42, 44, 123, 116, 124, 125, 126, 117};

// A null unit, or one without a player, counts as unable to move, so handleEvent can pass a
// message's unit unchecked.
bool playerMayMove(Unit* unit) {
  Player* player = unit ? unit->getPlayer() : nullptr;
  return player && player->isActivePlayer() && unit->getAP() >= 1 && unit->canMove();
}

}  // namespace

SubtitleNode* SubtitleNode::create() {
  auto* node = new SubtitleNode();
  return gx::gxCreated(node, node->init());
}

SubtitleNode::SubtitleNode() { m_queue.addListener(this); }

SubtitleNode::~SubtitleNode() {
  m_queue.removeListener(this);
  unregisterEvents();
}

bool SubtitleNode::init() {
  if (!gx::GxNode::init()) return false;
  registerEvents();
  return true;
}

// onExit undoes these steps in reverse. Both messages carry this node as a QuestListener pointer,
// so the address sent for removal equals the one that was added.
void SubtitleNode::onEnter() {
  gx::GxNode::onEnter();
  scheduleUpdate();
  CustomValueMessage<QuestListener*> add(kMsgAddQuestListener, this);
  GameEventDispatcher::getInstance()->dispatch(&add);
}

void SubtitleNode::onExit() {
  CustomValueMessage<QuestListener*> remove(kMsgRemoveQuestListener, this);
  GameEventDispatcher::getInstance()->dispatch(&remove);
  unscheduleUpdate();
  gx::GxNode::onExit();
}

void SubtitleNode::clearHints() {
  // The queue's listener call during a removal nulls the slot in m_hints, so walk a copy.
  const std::vector<TextQueueEntry*> hints = m_hints;
  for (TextQueueEntry* hint : hints) {
    if (hint) m_queue.removeEntry(hint);
  }
  // removeEntry deletes a waiting hint without calling onTextDeleted, so its slot still holds the
  // old pointer here; emptying the list drops it.
  m_hints.clear();
}

void SubtitleNode::showText(const std::string& text, int type, int flags) {
  Subtitle* subtitle = Subtitle::create(text, 0, m_placement, true, true, 9, 0);
  // Returning before showSubtitle leaves the present subtitle on screen when no new one could be
  // made.
  if (!subtitle) return;
  if (flags & TextQueueEntry::kRed) subtitle->setColor({255, 0, 0});
  showSubtitle(subtitle);
}

// The old subtitle stays a child while it fades, so the two overlap for up to 0.25 s.
void SubtitleNode::showSubtitle(Subtitle* subtitle) {
  hideSubtitle();
  m_subtitle = subtitle;
  addChild(subtitle);
  // Start invisible, since GxFadeTo runs from the current opacity.
  subtitle->setOpacity(0);
  subtitle->runAction(gx::GxFadeTo::create(0.5f, 255));
}

// Does nothing when no subtitle is held, which matters because an idle queue leads here on every
// advance.
void SubtitleNode::hideSubtitle() {
  if (!m_subtitle) return;
  // Ends a fade-in that is still running, so that it does not work against the fade-out.
  m_subtitle->stopAllActions();
  m_subtitle->runAction(
      gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(0.25f, 0), zqutil::GxActionSuicide::create()));
  // The pointer is dropped at once, though the node lives on until its fade ends; later calls can
  // then neither restart the fade nor touch a removed node.
  m_subtitle = nullptr;
}

void SubtitleNode::registerEvents() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : kEventTypes) bus->addReceiver(this, type, 0);
}

void SubtitleNode::unregisterEvents() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void SubtitleNode::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgReplayTurn:
    case kMsgMovementStarted:
    case kMsgAbilityAbandoned:
    case kMsgAbilityDeselected:
    case kMsgAbilityTargetConfirmed:
      clearHints();
      break;
    case kMsgAbilityEnded:
      // Outside a replay the hints stay when an ability ends.
      if (HudServices::get().hasReplay()) clearHints();
      break;
    case kMsgUnitSelected:
    case kMsgMovementEnded: {
      const auto* unitMessage = dynamic_cast<const UnitMessage*>(&message);
      // Type 8 is refused by isTypeShown, so once this entry becomes current the line is hidden;
      // the entry still holds its place in the queue.
      if (unitMessage && playerMayMove(unitMessage->getUnit()))
        addHint(8, getLocalizedText(kMoveUnit));
      else
        clearHints();
      break;
    }
    case kMsgAbilityChosen:
      if (const auto* ability = dynamic_cast<const AbilityMessage*>(&message)) {
        const std::string key = ability->getAbility() ? targetingTextKey(*ability->getAbility()) : std::string();
        // Without a targeting key an empty text is still queued, because addHint also takes back
        // the previous hint.
        addHint(9, key.empty() ? key : getLocalizedText(key.c_str()));
      }
      break;
    case kMsgAbilityTargetChosen: {
      const std::string confirm = getLocalizedText(kConfirmTarget);
      // The same confirm text is already queued or shown, so leave it alone instead of fading it
      // in again. The front slot can be null after onTextDeleted.
      if (!m_hints.empty() && m_hints.front() && m_hints.front()->text == confirm) break;
      addHint(10, confirm);
      break;
    }
    case kMsgCastReplayed:
      if (!HudServices::get().hasReplay()) break;
      if (const auto* cast = dynamic_cast<const AbilityCastingMessage*>(&message)) {
        const std::string text = castText(*cast);
        // A cast without a text leaves the earlier hint in place, unlike the button case below,
        // which clears first.
        if (!text.empty()) addHint(12, text);
      }
      break;
    case kMsgAbilityButtonPressed:
      if (const auto* button = dynamic_cast<const CustomValueMessage<AbilityHudElement*>*>(&message)) {
        clearHints();
        const std::string text = HudServices::get().getAbilityUsabilityText(button->getValue());
        if (!text.empty()) addHint(11, text);
      }
      break;
    default:
      break;
  }
}

bool SubtitleNode::isTypeShown(int type) { return type != 3 && type != 5 && type != 7 && type != 8; }

bool SubtitleNode::acceptsEntry(TextQueueEntry* entry) {
  if (isTypeShown(entry->type)) return true;
  gx::engineLog("Rejected message: %s", entry->text.c_str());
  return false;
}

// A null entry means the queue has no current text. A current entry of a hidden type has the same
// effect on screen.
void SubtitleNode::onTextChanged(TextQueueEntry* entry) {
  if (entry && isTypeShown(entry->type))
    showText(entry->text, entry->type, entry->flags);
  else
    hideSubtitle();
}

// Nulls the slot instead of erasing it, so the list keeps its length and readers of m_hints must
// check for null.
void SubtitleNode::onTextDeleted(TextQueueEntry* entry) {
  std::replace(m_hints.begin(), m_hints.end(), entry, static_cast<TextQueueEntry*>(nullptr));
}

void SubtitleNode::setPlacement(int placement) {
  m_placement = placement;
  // Subtitles made later take the stored value in showText; one already fading out is no longer
  // held and keeps its old placement.
  if (m_subtitle) m_subtitle->setPlacement(placement);
}

// Clearing first keeps at most one hint in m_hints. The time is 0, so without kStays the hint
// would expire on the advance after it became current. Its key 2 is below the 3 used by addText,
// so such a text can push the hint out; the hint is then deleted and does not return.
void SubtitleNode::addHint(int type, const std::string& text) {
  clearHints();
  m_hints.push_back(m_queue.addEntry(type, text, TextQueueEntry::kStays, kHintKey, 0, 0));
}

std::string SubtitleNode::targetingTextKey(const AbilityData& ability) {
  // The relation matters for unit and tile targeting alone. A relation or targeting type outside
  // the listed ones gives an empty key, which handleEvent does not look up.
  const int side = ability.targetRelation;
  auto bySide = [side](const char* friendly, const char* hostile, const char* any) -> std::string {
    switch (side) {
      case kTargetFriendly:
        return friendly;
      case kTargetHostile:
        return hostile;
      case kTargetAnyRelation:
        return any;
      default:
        return {};
    }
  };
  switch (ability.targetingType) {
    case kTargetSelf:
      return "T_GAME_UI_ABILITY_TARGETING_SELF";
    case kTargetUnit:
      return bySide("T_GAME_UI_ABILITY_TARGETING_UNIT_FRIENDLY", "T_GAME_UI_ABILITY_TARGETING_UNIT_HOSTILE",
                    "T_GAME_UI_ABILITY_TARGETING_UNIT_ANY");
    case kTargetNova:
      return "T_GAME_UI_ABILITY_TARGETING_NOVA";
    case kTargetCorpse:
      return "T_GAME_UI_ABILITY_TARGETING_UNIT_CORPSE";
    case kTargetTile:
    case kTargetCone:
    case kTargetArea:
    case kTargetEmptyTile:
      return bySide("T_GAME_UI_ABILITY_TARGETING_TILE_FRIENDLY", "T_GAME_UI_ABILITY_TARGETING_TILE_HOSTILE",
                    "T_GAME_UI_ABILITY_TARGETING_TILE_ANY");
    default:
      return {};
  }
}

// The ability's own announcement wins over the keys chosen by the first value and the flags.
// Missing casting info counts as flags 0: first value 1 then gives the ACTIONS key, and first
// value 4 gives CHANNELING_MID_EFFECT. Other first values leave the key empty, so there is no
// line.
std::string SubtitleNode::castText(const AbilityCastingMessage& cast) {
  const AbilityData* ability = cast.getAbility();
  const int flags = cast.getCastingInfo() ? cast.getCastingInfo()->flags : 0;
  std::string key;
  if (ability && !ability->castAnnouncementKey.empty()) {
    key = ability->castAnnouncementKey;
  } else if (cast.getFirstValue() == 1) {
    if (!(flags & kCastChannelStart))
      key = "T_GAME_ACTIONRECORDER_ACTIONS";
    else
      key = (flags & kCastImpactPreview) ? "T_GAME_UI_ABILITY_DESC_CHANNELING_START"
                                         : "T_GAME_UI_ABILITY_DESC_CHANNELING_START_EFFECT";
  } else if (cast.getFirstValue() == 4) {
    if (flags & kCastLastChannelTurn)
      key = "T_GAME_UI_ABILITY_DESC_CHANNELING_END";
    else
      key = (flags & kCastImpactPreview) ? "T_GAME_UI_ABILITY_DESC_CHANNELING_MID"
                                         : "T_GAME_UI_ABILITY_DESC_CHANNELING_MID_EFFECT";
  }
  if (key.empty()) return key;
  std::string casterName;
  // A caster unit is named from its unit data; the actor name is the fallback for a caster without
  // a unit.
  if (Unit* caster = cast.getCasterUnit())
    casterName = UnitData::getDisplayName(caster->getUnitData());
  else if (cast.getCaster())
    casterName = cast.getCaster()->getActorName();
  const std::string abilityName = ability ? getLocalizedText(ability->nameKey.c_str()) : std::string();
  // The parameters are name and value pairs ended by nullptr. The local strings must outlive the
  // call because it receives their raw pointers.
  return getLocalizedTextWithParams(key.c_str(), "CASTER", casterName.c_str(), "ABILITY", abilityName.c_str(), nullptr);
}

}  // namespace vorrak
