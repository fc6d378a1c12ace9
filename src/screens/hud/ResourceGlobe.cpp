/*
 * Draws the health and mana of the player's selected unit as two halves of one circle, with a
 * potion button and a count on either side. Messages from the dispatcher drive it: a selected unit
 * is retained and its values read by refresh(), and later messages move the halves, the counts,
 * the markers and the tooltips. A potion button press consumes from the player's inventory, raises
 * the resource on the unit and announces the result through the dispatcher. Tooltip and marker
 * requests are kept in lists and matched again on each selection, so a request may arrive before
 * the unit it names. Holding a touch on the circle fills a ring, and a full ring asks for the
 * unit's description.
 */
#include "hud/ResourceGlobe.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxSharedPtr.h"
#include "battle/GameConfig.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/FlagHandler.h"
#include "core/FlagMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/InventoryMessage.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "framework/core/GxActionSuicide.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "hud/HudServices.h"
#include "hud/ResourceProgress.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "hud/UnitBar.h"
#include "input/GxTouch.h"
#include "map/HexMap.h"
#include "quests/MapMarker.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ButtonFactories.h"
#include "ui/LongpressIndicator.h"
#include "ui/UiFunctions.h"
#include "units/ResourceMessage.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitTaskData.h"

namespace vorrak {

namespace {

constexpr float kGlobeMargin = 0.035f;
constexpr std::chrono::milliseconds kPotionInterval{1000};
constexpr float kCountPop = 0.0875f;
constexpr float kCountPopScale = 1.3f;
// Seconds for each half of the glow, which swells and fades in, then shrinks and fades out: 0.35 s
// in all.
constexpr float kGlowHalf = 0.175f;
constexpr float kGlowScale = 1.2f;
constexpr float kResourceGlobeHintTimeout = 30;
constexpr int kHealthHintId = 11;
constexpr int kManaHintId = 12;
constexpr int kMsgPressEnded = 23;
constexpr int kResourceGlobeMarkerZ = 10;
const gx::gxColor3B kGreyed = {96, 96, 96};
const gx::gxColor3B kResourceGlobeWhite = {255, 255, 255};
constexpr char kUnlimited[] = "\u221e";

// Callers pass temporaries, which live only until this call returns.
void dispatchResourceGlobe(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

// Gives the parent a centred number label at z 3, above the buttons at z 2. The result may be
// null, so whoever uses the label later has to check it.
solvane::BitmapLabel* countLabel(uint64_t count, const gx::GxPoint& position, gx::GxNode* parent) {
  solvane::BitmapLabel* label =
      solvane::BitmapLabel::create(Utility::formatNumber(static_cast<int64_t>(count)), getNumberFont(), kNumberFontAp);
  if (!label) return nullptr;
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  label->setPosition(position);
  parent->addChild(label, 3);
  return label;
}

/// Current over maximum; an empty maximum fills nothing instead of dividing by zero.
float fractionOf(Unit* unit, int resource, float value) {
  const int maximum = unit->getMaxResource(resource);
  return maximum > 0 ? value / static_cast<float>(maximum) : 0.0f;
}

// Casts a pointer to a ResourceGlobe method to the button's general selector type. This holds only
// while the target handed over with it really is a ResourceGlobe, as `this` is in init().
template <typename Callback>
MenuButton::Selector selector(Callback callback) {
  return static_cast<MenuButton::Selector>(callback);
}

}  // namespace

// The bar and its player are set before init() runs, because init() already reads the potion
// counts from the player's inventory. Without a bar there is no player, and both counts start at
// 0.
ResourceGlobe* ResourceGlobe::create(UnitBar* bar) {
  auto* globe = new ResourceGlobe();
  globe->m_unitBar = bar;
  globe->m_player = bar ? bar->getPlayer() : nullptr;
  return gx::gxCreated(globe, globe->init());
}

// Unregisters first, so that no message is delivered to a globe being torn down. The markers are
// shared and may outlive this object, so their actions are stopped here; the unit and the ring are
// raw pointers that were retained and must be released by hand.
ResourceGlobe::~ResourceGlobe() {
  unregisterEvents();
  if (m_healthMarker) m_healthMarker->stopAllActions();
  if (m_manaMarker) m_manaMarker->stopAllActions();
  GX_SAFE_RELEASE(m_unit);
  GX_SAFE_RELEASE(m_longPressIndicator);
}

// Builds everything inside m_holder, whose x = 0 is the middle of the circle. The z order is
// halves 0, circle 1, buttons 2, counts 3, so the circle's frame covers the inner edges of the
// halves. Events are registered last, once the children that handleEvent() touches exist.
bool ResourceGlobe::init() {
  if (!gx::GxLayer::init()) return false;
  m_healthGlobe = ResourceProgress::create("hud_hp", "hud_hp_preview", "hud_hp_preview");
  m_manaGlobe = ResourceProgress::create("hud_mana", "hud_mana_preview", "hud_mana_preview");
  if (!m_healthGlobe || !m_manaGlobe) return false;
  m_holder = gx::GxNode::create();
  addChild(m_holder);

  m_circle = spriteOrEmpty("hud_mana_hp_circle");
  m_circle->setAnchorPoint(gx::GxPoint(0.5f, 0));
  m_circle->setPosition(gx::GxPoint(0, 0));
  m_holder->addChild(m_circle, 1);
  const gx::GxSize circle = m_circle->getContentSize();
  for (ResourceProgress* half : {m_manaGlobe, m_healthGlobe}) {
    half->setMargin(kGlobeMargin);
    half->setPosition(gx::GxPoint(0, circle.height / 2));
    m_holder->addChild(half, 0);
  }
  // Both halves sit at x = 0. Mana is anchored at its left edge and so fills the right side;
  // health is anchored at its right edge and fills the left.
  m_manaGlobe->setAnchorPoint(gx::GxPoint(0, 0.5f));
  m_healthGlobe->setAnchorPoint(gx::GxPoint(1, 0.5f));

  m_healthButton = createImageButton("hp_potion", "hp_potion_pressed", "hp_potion_pressed", this,
                                     selector(&ResourceGlobe::onHealthPotionPressed));
  m_healthButton->setPosition(gx::GxPoint(-47, 15));
  m_manaButton = createImageButton("mana_potion", "mana_potion_pressed", "mana_potion_pressed", this,
                                   selector(&ResourceGlobe::onManaPotionPressed));
  m_manaButton->setPosition(gx::GxPoint(46, 15));
  for (MenuButton* button : {m_healthButton, m_manaButton}) {
    button->setMinimumInterval(kPotionInterval);
    m_holder->addChild(button, 2);
  }
  m_healthCount = countLabel(countOf(kItemHealthPotion), gx::GxPoint(-47, 43), m_holder);
  m_manaCount = countLabel(countOf(kItemManaPotion), gx::GxPoint(48, 43.5f), m_holder);

  // The layer is as wide as the circle and both buttons side by side, and the holder moves to its
  // middle. With a circle of 100 and buttons of 40 each, the width is 180 and the holder stands at
  // x = 90.
  const float width = circle.width + m_healthButton->getContentSize().width + m_manaButton->getContentSize().width;
  setContentSize(gx::GxSize(width, circle.height));
  m_holder->setPosition(gx::GxPoint(width / 2, 0));
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  scheduleUpdate();
  registerEvents();
  return true;
}

// The list has to agree with the cases in handleEvent(): a type missing here never reaches its
// case, and one without a case falls to the default.
void ResourceGlobe::registerEvents() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type :
       {int(kMsgUnitSelected), int(kMsgResourcePreview), int(kMsgResourcePreviewEnded), int(kMsgResourceChanged),
        int(kMsgInventoryChanged), kMsgHintRequested, int(kMsgInventoryCapped), kMsgHighlightHudElement,
        kMsgShowCustomTooltip, int(kMsgRuleFlagChanged), int(kMsgTooltipClosed), kMsgHideCustomTooltip}) {
    bus->addReceiver(this, type, 0);
  }
}

void ResourceGlobe::unregisterEvents() { GameEventDispatcher::getInstance()->removeReceiver(this); }

std::shared_ptr<InventoryManager> ResourceGlobe::getInventory() const {
  return m_player ? m_player->getInventory() : nullptr;
}

// No player or no inventory counts as zero potions.
uint64_t ResourceGlobe::countOf(int item) const {
  const std::shared_ptr<InventoryManager> inventory = getInventory();
  return inventory ? inventory->getTotalCount(item) : 0;
}

// Resource 0 belongs to the health half, while 2, 3 and 4 share the mana half. Any other number
// gives null, which callers must check.
ResourceProgress* ResourceGlobe::globeOf(int resource) const {
  if (resource == 0) return m_healthGlobe;
  if (resource >= 2 && resource <= 4) return m_manaGlobe;
  return nullptr;
}

// The pointer is borrowed: the member keeps the marker alive, and setMarker() may drop it. An
// element other than the two potions gives null.
MapMarker* ResourceGlobe::getMarker(int element) const {
  return (element == kHudPotionHealth ? m_healthMarker : element == kHudPotionMana ? m_manaMarker : nullptr).get();
}

TooltipNode* ResourceGlobe::getTooltip(int element) const {
  return (element == kHudPotionHealth ? m_healthTooltip : element == kHudPotionMana ? m_manaTooltip : nullptr).get();
}

// Each case casts the message to the class it expects and does nothing when the cast fails, so a
// message of the right type number but another class is ignored.
void ResourceGlobe::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgUnitSelected: {
      const auto* selected = dynamic_cast<const UnitMessage*>(&message);
      Unit* unit = selected ? selected->getUnit() : nullptr;
      // Selections of other players' units leave the globe on the unit it already shows.
      if (!unit || unit->getPlayer() != m_player) break;
      m_healthGlobe->setAnimation(1);
      m_manaGlobe->setAnimation(1);
      // Retained before the old unit is released: when the same unit is selected again, releasing
      // first could destroy it while it is still needed.
      unit->retain();
      GX_SAFE_RELEASE(m_unit);
      m_unit = unit;
      refresh();
      m_healthGlobe->setAnimation(2);
      break;
    }
    case kMsgResourcePreview:
    case kMsgResourcePreviewEnded:
    case kMsgResourceChanged: {
      const auto* change = dynamic_cast<const ResourceMessage*>(&message);
      // Only changes of the shown unit, and of a resource that has a half, get through.
      ResourceProgress* half = change && m_unit && change->getUnit() == m_unit ? globeOf(change->getKind()) : nullptr;
      if (!half) break;
      if (message.getType() == kMsgResourcePreview) {
        half->setAnimation(1);
        half->showPreview(fractionOf(m_unit, change->getKind(), change->getNewValue()));
      } else if (message.getType() == kMsgResourcePreviewEnded) {
        // The preview never replaced the half's real value, so ending it hands that same value
        // back.
        half->setValue(half->getValue());
        half->setAnimation(2);
      } else {
        half->setValue(fractionOf(m_unit, change->getKind(), change->getNewValue()));
      }
      break;
    }
    case kMsgTooltipClosed:
      if (const auto* closed = dynamic_cast<const CustomValueMessage<PointingTooltip*>*>(&message)) {
        onTooltipClosed(dynamic_cast<TooltipNode*>(closed->getValue()));
      }
      break;
    case kMsgHintRequested:
      if (const auto* request = dynamic_cast<const TooltipMessage*>(&message)) {
        if (request->getValue() == kHealthHintId)
          showInstantHint(kHealthHintId, m_healthGlobe, "T_GAME_TOOLTIP_INSTA_HEAL");
        if (request->getValue() == kManaHintId) showInstantHint(kManaHintId, m_manaGlobe, "T_GAME_TOOLTIP_INSTA_MANA");
      }
      break;
    case kMsgShowCustomTooltip:
      if (const auto* request = dynamic_cast<const CustomValueMessage<CustomTooltipInfo>*>(&message)) {
        // The request is stored even if no unit matches it yet; updateTooltips() looks through the
        // list again on the next selection.
        m_tooltipRequests.push_back(request->getValue());
        updateTooltips();
      }
      break;
    case kMsgHideCustomTooltip:
      if (const auto* hide = dynamic_cast<const CustomValueMessage<HudElement>*>(&message)) {
        const int element = hide->getValue();
        // Drops each request for this element, whatever unit it names.
        m_tooltipRequests.erase(
            std::remove_if(m_tooltipRequests.begin(), m_tooltipRequests.end(),
                           [element](const CustomTooltipInfo& info) { return info.kind == element; }),
            m_tooltipRequests.end());
      }
      break;
    case kMsgInventoryChanged:
      onPotionCountChanged(message);
      break;
    case kMsgInventoryCapped:
      // A capped potion is drunk on the spot by the living unit. It goes straight to
      // drinkPotion(), so nothing is consumed from the inventory and no purchase offer follows.
      if (const auto* capped = dynamic_cast<const InventoryMessage*>(&message); capped && m_unit && m_unit->isAlive()) {
        if (capped->getItem() == kItemHealthPotion) drinkPotion(0);
        if (capped->getItem() == kItemManaPotion) drinkPotion(2);
      }
      break;
    case kMsgRuleFlagChanged:
      if (const auto* flag = dynamic_cast<const FlagMessage*>(&message)) {
        if (flag->getFlag() == FlagHandler::kUnlimitedPotions) setPotionsUnlimited(flag->getValue());
        if (flag->getFlag() == FlagHandler::kGold) m_purchaseOfferSuppressed = flag->getValue();
      }
      break;
    case kMsgHighlightHudElement:
      if (const auto* mark = dynamic_cast<const CustomValueMessage<CustomHudElementInfo>*>(&message)) {
        const int element = mark->getValue().element;
        // Other HUD elements are not this globe's concern, so the marker list only holds requests
        // for the two potions.
        if (element != kHudPotionHealth && element != kHudPotionMana) break;
        m_markerRequests.push_back(mark->getValue());
        updateMarkers();
      }
      break;
    default:
      break;
  }
}

// Brings buttons, markers, tooltips and both halves in line with m_unit; does nothing before the
// first selection. A stunned, frozen or dead unit (life state 0) gets greyed buttons that cannot
// be clicked.
void ResourceGlobe::refresh() {
  if (!m_unit) return;
  const bool cannotDrink =
      m_unit->isInState(Unit::kStunned) || m_unit->isInState(Unit::kFrozen) || m_unit->getLifeState() == 0;
  for (MenuButton* button : {m_healthButton, m_manaButton}) {
    button->setClickable(!cannotDrink);
    button->setColor(cannotDrink ? kGreyed : kResourceGlobeWhite);
  }
  updateMarkers();
  updateTooltips();
  for (int resource = 0; resource <= 5; ++resource) {
    const int maximum = m_unit->getMaxResource(resource);
    ResourceProgress* half = globeOf(resource);
    // A resource the unit lacks must be skipped, not drawn as empty, because 2, 3 and 4 share one
    // half. If only resource 3 has a maximum, at 40 of 100, the half is set to 0.4 and resource 4
    // does not wipe it to 0. Were several present, the last would win.
    if (maximum == 0 || !half) continue;
    const float value =
        m_unit->getLifeState() == 0 ? 0.0f : fractionOf(m_unit, resource, m_unit->getResource(resource));
    half->setValue(value);
  }
}

// Raises the resource without touching the inventory; paying for the potion is the caller's part.
// Only life state 1 may drink.
void ResourceGlobe::drinkPotion(int resource) {
  if (!m_unit || m_unit->getLifeState() != 1) return;
  if (zqutil::AudioPlayer* player = zqutil::SoundEngine::getInstance()->createPlayer("ui", "objects/sfx_drink_potion"))
    player->play();
  const int current = m_unit->getResource(resource);
  const int maximum = m_unit->getMaxResource(resource);
  HexMap* map = HexMap::getCurrent();
  int drunk;
  // A level may set its own strength as a share of the maximum: from 20 of 100 with an efficiency
  // of 0.5, the new value is 20 + 50 = 70. Otherwise GameConfig decides. Either way `drunk` is the
  // new total, not the amount gained.
  if (map && map->getLevelProperties().hasKey("PotionEfficiency")) {
    const float efficiency = map->getLevelProperties().getFloat("PotionEfficiency", 1.0f);
    drunk = static_cast<int>(static_cast<float>(current) + efficiency * static_cast<float>(maximum));
  } else {
    drunk = GameConfig::computePotionHeal(current, maximum);
  }
  m_unit->setResource(resource, drunk, nullptr);
  if (ResourceProgress* half = globeOf(resource)) {
    // Reads the value back from the unit, so the half shows what the unit really holds after the
    // change.
    half->setValue(fractionOf(m_unit, resource, static_cast<float>(m_unit->getResource(resource))));
  }
  // The task carries the difference, 50 in the example of 20 rising to 70, not the new total.
  m_unit->executeTask(ResourceTaskData(OBJECT_TASK_RESOURCE_CHANGED, m_unit, resource, drunk - current));
  HudServices::get().onPotionDrunk();
}

void ResourceGlobe::onHealthPotionPressed(MenuButton* sender) {
  onPotionPressed({kItemHealthPotion, 0, kHudPotionHealth});
}

void ResourceGlobe::onManaPotionPressed(MenuButton* sender) { onPotionPressed({kItemManaPotion, 2, kHudPotionMana}); }

// Shared path of both buttons. In a level without rebuying, a press with no potions left ends at
// once and even the marker stays. Otherwise the marker goes and the use is announced before the
// unit is checked, so these happen for a dead or absent unit too.
void ResourceGlobe::onPotionPressed(const Potion& potion) {
  HexMap* map = HexMap::getCurrent();
  const bool rebuyEnabled = !map || map->getLevelProperties().getBool("PotionRebuyEnabled", true);
  if (!rebuyEnabled && countOf(potion.item) == 0 && !m_potionsUnlimited) return;
  setMarker(potion.element, false);
  dispatchResourceGlobe(CustomValueMessage<HudElement>(kMsgHudElementUsed, potion.element));
  if (!m_unit || !m_unit->isAlive()) return;
  const bool full = potion.resource == 0 ? m_unit->isHealthFull() : m_unit->isManaFull();
  const std::shared_ptr<InventoryManager> inventory = getInventory();
  // The order of the tests matters, since consume() takes the potion as it answers. A full
  // resource or unlimited potions end the test before it, so no potion is spent for nothing.
  if (!full && (m_potionsUnlimited || (inventory && inventory->consume(potion.item, 1, 0)))) {
    drinkPotion(potion.resource);
  }
  const uint64_t cap = InventoryManager::getCap(potion.item);
  // Counted after drinking, so using the last potion brings the offer at once, as does a press
  // with none left. The offer is for the item's whole cap, and an item with a cap of 0 is never
  // offered.
  if (!m_purchaseOfferSuppressed && countOf(potion.item) == 0 && !m_potionsUnlimited && cap > 0) {
    dispatchResourceGlobe(InventoryMessage(kMsgPotionOffer, inventory, potion.item, cap));
  }
  dispatchResourceGlobe(Message(kMsgPotionButtonPressed));
}

// Pops the count, and lets the button glow when potions were gained. While potions are unlimited,
// changes are ignored so that the infinity sign is not overwritten.
void ResourceGlobe::onPotionCountChanged(const Message& message) {
  const auto* change = dynamic_cast<const InventoryMessage*>(&message);
  if (!change || m_potionsUnlimited) return;
  const int item = change->getItem();
  if (item != kItemHealthPotion && item != kItemManaPotion) return;
  solvane::BitmapLabel* label = item == kItemHealthPotion ? m_healthCount : m_manaCount;
  MenuButton* button = item == kItemHealthPotion ? m_healthButton : m_manaButton;
  if (!label) return;
  // The label itself is the record of the old count, so it must be read before the sequence below
  // rewrites it.
  const uint64_t oldCount = std::strtoull(label->getString(), nullptr, 10);
  std::shared_ptr<InventoryManager> inventory = change->getOwner();
  // Quick changes in a row restart the pop instead of running several at once. The text is fetched
  // from the inventory at the peak of the pop, so an interrupted pop loses nothing: the next one
  // shows the count of that moment.
  label->stopAllActions();
  label->runAction(gx::GxSequence::create(gx::GxEaseSineOut::create(gx::GxScaleTo::create(kCountPop, kCountPopScale)),
                                          solvane::LambdaAction::create([label, inventory, item] {
                                            label->setString(
                                                std::to_string(inventory ? inventory->getTotalCount(item) : 0));
                                          }),
                                          gx::GxEaseSineIn::create(gx::GxScaleTo::create(kCountPop, 1)), nullptr));
  // Going from 5 to 4 only pops the number; going from 3 to 5 goes on to the glow.
  if (oldCount >= change->getCount()) return;
  gx::GxSprite* glow = spriteOrEmpty(item == kItemHealthPotion ? "hp_potion_glow" : "mana_potion_glow");
  const gx::GxSize size = button->getContentSize();
  glow->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  glow->setOpacity(0);
  button->addChild(glow, 1);
  // The last action removes the glow from the button; without it, each gain would leave another
  // invisible sprite behind.
  glow->runAction(gx::GxSequence::create(
      gx::GxEaseSineOut::create(
          gx::GxSpawn::create(gx::GxScaleTo::create(kGlowHalf, kGlowScale), gx::GxFadeIn::create(kGlowHalf), nullptr)),
      gx::GxEaseSineIn::create(
          gx::GxSpawn::create(gx::GxScaleTo::create(kGlowHalf, 1), gx::GxFadeOut::create(kGlowHalf), nullptr)),
      zqutil::GxActionSuicide::create(), nullptr));
}

void ResourceGlobe::setPotionsUnlimited(bool unlimited) {
  if (unlimited == m_potionsUnlimited) return;
  m_potionsUnlimited = unlimited;
  if (!unlimited) return;
  for (solvane::BitmapLabel* label : {m_healthCount, m_manaCount}) {
    if (label) label->setString(kUnlimited);
  }
}

void ResourceGlobe::showInstantHint(int id, gx::GxNode* target, const char* textKey) {
  TooltipNode* tooltip = TooltipNode::create(id);
  if (!tooltip) return;
  tooltip->setTarget(target);
  tooltip->setText(textKey);
  tooltip->setTimeout(kResourceGlobeHintTimeout);
  dispatchResourceGlobe(TooltipDisplayMessage(kMsgShowTooltip, 0, tooltip));
}

// Forgets a tooltip that has closed. If it was closed from outside, its request is erased too, or
// the next updateTooltips() would bring it back. If closeOwnTooltip() closed it, the request
// stays, since the same unit may be selected again.
void ResourceGlobe::onTooltipClosed(TooltipNode* tooltip) {
  if (!tooltip) return;
  if (m_manaTooltip.get() == tooltip) m_manaTooltip.reset();
  if (m_healthTooltip.get() == tooltip) m_healthTooltip.reset();
  if (m_closingOwnTooltip) return;
  for (auto request = m_tooltipRequests.begin(); request != m_tooltipRequests.end(); ++request) {
    if (request->target == tooltip->getOwnerKey() && request->kind == tooltip->getElement()) {
      // Erasing invalidates the iterator, so the loop must end here; one closed tooltip answers
      // one request.
      m_tooltipRequests.erase(request);
      return;
    }
  }
}

// An empty key fits whatever is selected, even nothing. Any other key must equal the id of the
// unit's data or the unit's own name.
bool ResourceGlobe::matchesUnit(const std::string& targetKey) const {
  if (targetKey.empty()) return true;
  if (!m_unit) return false;
  const UnitData* definition = m_unit->getUnitData();
  return (definition && definition->id == targetKey) || m_unit->getName() == targetKey;
}

// One fitting request is enough to show the marker. setMarker() ignores a state that already
// holds, so running this repeatedly does not add markers.
void ResourceGlobe::updateMarkers() {
  for (int element : {int(kHudPotionHealth), int(kHudPotionMana)}) {
    bool requested = false;
    for (const CustomHudElementInfo& request : m_markerRequests) {
      requested = requested || (request.element == element && matchesUnit(request.targetKey));
    }
    setMarker(element, requested);
  }
}

// The earliest fitting request wins, since new ones are added at the end. An element without a
// fitting request has its tooltip closed.
void ResourceGlobe::updateTooltips() {
  if (!m_unit) return;
  for (int element : {int(kHudPotionHealth), int(kHudPotionMana)}) {
    const CustomTooltipInfo* match = nullptr;
    for (const CustomTooltipInfo& request : m_tooltipRequests) {
      if (request.kind == element && matchesUnit(request.target)) {
        match = &request;
        break;
      }
    }
    // The request may go from the list while its tooltip closes: work on a copy.
    if (!match) {
      setPotionTooltip(element, nullptr);
      continue;
    }
    const CustomTooltipInfo info = *match;
    setPotionTooltip(element, &info);
  }
}

// `held` refers to the member itself, so setting or resetting it changes which marker the globe
// holds. It also tells whether the marker is on, which makes repeated calls harmless.
void ResourceGlobe::setMarker(int element, bool on) {
  std::shared_ptr<MapMarker>& held = element == kHudPotionHealth ? m_healthMarker : m_manaMarker;
  MenuButton* button = element == kHudPotionHealth ? m_healthButton : m_manaButton;
  if (on && !held) {
    MapMarker* marker = MapMarker::create();
    if (!marker) return;
    // Places the marker half the button's height above the button's position: for a button at y 15
    // with a height of 40, that is y 35.
    marker->setPosition(button->getPosition() + gx::GxPoint(0, button->getContentSize().height / 2));
    held = gx::gxShared(marker);
    m_holder->addChild(marker, kResourceGlobeMarkerZ);
  } else if (!on && held) {
    held->hide();
    held.reset();
  }
}

// Closes a tooltip without giving up its request: while the flag is set, onTooltipClosed() leaves
// the list alone. The local copy keeps the tooltip alive during its own callback, as that may lead
// to `held` being reset.
void ResourceGlobe::closeOwnTooltip(std::shared_ptr<TooltipNode>& held) {
  if (!held) return;
  std::shared_ptr<TooltipNode> tooltip = held;
  m_closingOwnTooltip = true;
  tooltip->invokeCloseCallback();
  m_closingOwnTooltip = false;
  held.reset();
}

void ResourceGlobe::setPotionTooltip(int element, const CustomTooltipInfo* info) {
  std::shared_ptr<TooltipNode>& held = element == kHudPotionHealth ? m_healthTooltip : m_manaTooltip;
  MenuButton* button = element == kHudPotionHealth ? m_healthButton : m_manaButton;
  if (!info) {
    closeOwnTooltip(held);
    return;
  }
  // The tooltip already on show answers this request, so it stays rather than closing and opening
  // again.
  if (held && held->getOwnerKey() == info->target && held->getElement() == info->kind) return;
  TooltipNode* tooltip = TooltipNode::createFromInfo(*info);
  if (!tooltip) return;
  tooltip->setTarget(button);
  // The new tooltip exists by now, so a failed creation leaves the old one standing. The old one
  // must be closed before `held` is reassigned, or the call would close the new one.
  closeOwnTooltip(held);
  held = gx::gxShared(tooltip);
  dispatchResourceGlobe(TooltipDisplayMessage(kMsgShowTooltip, 0, tooltip));
}

bool ResourceGlobe::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  if (!m_unit || !m_unit->isAlive()) return false;
  // The circle's bounding box is in the coordinates of its parent, the holder, so the touch has to
  // be converted into those and not into the circle's own.
  const gx::GxPoint point = m_holder->convertToNodeSpace(touch->getLocation());
  if (!m_circle->boundingBox().containsPoint(point)) return false;
  cancelLongPress();
  m_longPressIndicator = LongpressIndicator::create();
  if (!m_longPressIndicator) return true;
  // Retained because m_longPressIndicator is used beyond the ring's time as a child;
  // cancelLongPress() gives the reference back.
  m_longPressIndicator->retain();
  const float ringWidth = m_longPressIndicator->getContentSize().width;
  const gx::GxSize circle = m_circle->getContentSize();
  // Fits the ring to the circle: a ring 50 wide on a circle of 100 is scaled by 2. A ring without
  // width is left unscaled, which avoids dividing by zero.
  if (ringWidth > 0) m_longPressIndicator->setScale(circle.width / ringWidth);
  m_longPressIndicator->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_longPressIndicator->setPosition(gx::GxPoint(circle.width / 2, circle.height / 2));
  m_circle->addChild(m_longPressIndicator);
  return true;
}

// Fills the ring while the touch is held. Once it is full the description is requested and the
// ring removed, so one press asks only once.
void ResourceGlobe::update(float dt) {
  if (!m_longPressIndicator) return;
  m_longPressIndicator->advance(dt);
  if (!m_longPressIndicator->isComplete()) return;
  dispatchResourceGlobe(CustomValuesMessage<Unit*, gx::GxNode*>(kMsgShowDescription, m_unit, m_circle));
  cancelLongPress();
}

// The end of the press is announced whether or not the ring was filled.
void ResourceGlobe::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  cancelLongPress();
  dispatchResourceGlobe(MapObjectMessage(kMsgPressEnded, -1, -1, nullptr));
}

// Does nothing without a ring, so it can be called at any time. The pointer is nulled as well as
// released, because update() and the next touch take a non-null pointer for a running press.
void ResourceGlobe::cancelLongPress() {
  if (!m_longPressIndicator) return;
  m_longPressIndicator->dismiss();
  GX_SAFE_RELEASE_NULL(m_longPressIndicator);
}

}  // namespace vorrak
