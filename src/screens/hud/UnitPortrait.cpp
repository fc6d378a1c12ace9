/*
 * Shows the current unit's face, action points and the two arrows that switch characters. Bus
 * messages tell it which unit is selected, and setUnit then moves its task registrations to that
 * unit, whose tasks drive the dead, alive and refresh updates. A touch on the face starts a ring
 * that update advances: a full ring asks for the unit's description, while lifting the finger
 * earlier counts as a press of the frame button. m_unit may be null, and so may m_portraitSprite
 * when no frame is found, so the handlers test for both.
 */
#include "hud/UnitPortrait.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/PlayerServices.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/ResourceManager.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/ActionPointDisplay.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "input/GxTouch.h"
#include "map/HexMap.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"
#include "shaders/GxGLProgram.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/LongpressIndicator.h"
#include "units/ResourceMessage.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitPanelServices.h"
#include "units/UnitTaskData.h"

namespace vorrak {

namespace {

// Shown until a unit is set, and for units whose own portrait has no frame.
constexpr char kFallbackFace[] = "elite_angel_portrait";
const gx::gxColor3B kAliveColour = {255, 0, 0};
const gx::gxColor3B kWhite = {255, 255, 255};
constexpr uint8_t kDeadGreen = 140;
constexpr uint8_t kDeadGreenLow = 120;
// One direction of the dead face's pulse, so a full pulse takes two seconds; the tint back to life
// takes the same time as one direction.
constexpr float kPulseHalf = 1.0f;
// Used both for fading the new face in and for keeping the old one beneath it, so there is no gap
// between them.
constexpr float kFaceFade = 0.3f;
// Below 1 so that the arrows reach a little under the frame button, which is drawn above them.
constexpr float kButtonOverlap = 0.93f;
constexpr int kFrameButtonPriority = 100;
// Ahead of the state that blocks touches while a card is open (-47), behind the stack's own
// blocker (-50): a tap on an arrow switches the character and closes the card at once.
constexpr int kArrowPriority = -48;
constexpr float kScrollTime = 0.25f;
// HUD elements of the portrait in messages 208, 258 and 259.
constexpr int kElementActionPoints = 3;
constexpr int kElementNext = 7;
constexpr int kElementPrevious = 8;
// The HUD selects the next (199) or the previous (200) character.
constexpr int kMsgNextCharacter = 199;
constexpr int kMsgPreviousCharacter = 200;
constexpr int kMsgPressEnded = 23;
constexpr int kMarkerZ = 100;

// Takes a reference so that callers can pass a temporary, which is gone once the calling statement
// ends.
void dispatchUnitPortrait(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

MenuButton* createButton(const char* frameName, gx::GxObject* target, MenuButton::Selector callback) {
  return createImageButton(frameName, nullptr, nullptr, target, callback);
}

// Narrows a UnitPortrait method to the button's general callback type. Such a pointer may be
// called on a UnitPortrait and nothing else, so the target handed over with it has to be this.
template <typename Callback>
MenuButton::Selector selector(Callback callback) {
  return static_cast<MenuButton::Selector>(callback);
}

}  // namespace

UnitPortrait* UnitPortrait::create(UnitBar* bar) {
  auto* portrait = new UnitPortrait();
  portrait->m_bar = bar;
  if (!portrait->init()) {
    delete portrait;
    return nullptr;
  }
  return gx::gxAutorelease(portrait);
}

UnitPortrait::~UnitPortrait() {
  // The dispatcher and the unit know this object as a receiver, so both registrations end before
  // it goes, and the unit's before the unit is released.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  if (m_unit) m_unit->unregisterTaskHandler(this);
  GX_SAFE_RELEASE(m_unit);
  GX_SAFE_RELEASE(m_frameButton);
  GX_SAFE_RELEASE(m_portraitSprite);
  GX_SAFE_RELEASE(m_previousButton);
  GX_SAFE_RELEASE(m_nextButton);
  GX_SAFE_RELEASE(m_container);
  GX_SAFE_RELEASE(m_actionPoints);
  GX_SAFE_RELEASE(m_deadShader);
  GX_SAFE_RELEASE(m_longPressIndicator);
}

bool UnitPortrait::init() {
  if (!gx::GxLayer::init()) return false;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  // The casts give the list one element type, which the loop over a braced list requires.
  for (int type : {int(kMsgUnitSelected), int(kMsgMovedOneTile), int(kMsgResourcePreview),
                   int(kMsgResourcePreviewEnded), kMsgHintRequested, kMsgHighlightHudElement, kMsgShowCustomTooltip}) {
    bus->addReceiver(this, type, 0);
  }
  m_container = gx::GxNode::create();
  // The parts kept in members get a reference of their own beside the parent's; the destructor
  // gives each one back.
  m_container->retain();
  addChild(m_container);

  m_frameButton = createButton("hud_ingame_character_buttonholder", this, selector(&UnitPortrait::onPortraitPressed));
  m_frameButton->retain();
  m_frameButton->setAnchorPoint(gx::GxPoint(0.5f, 0));
  // Lower numbers are served first, so this button comes well after the arrows.
  m_frameButton->setTouchPriority(kFrameButtonPriority);
  m_container->addChild(m_frameButton, 3);
  m_previousButton = createImageButton("hud_ingame_switch_buttton_l", "hud_ingame_switch_buttton_in_l",
                                       "hud_ingame_switch_buttton_l", this, selector(&UnitPortrait::onPreviousPressed));
  m_previousButton->retain();
  m_previousButton->setTouchPriority(kArrowPriority);
  m_previousButton->setAnchorPoint(gx::GxPoint(1, 0.5f));
  m_container->addChild(m_previousButton, 1);
  m_nextButton = createImageButton("hud_ingame_switch_buttton_r", "hud_ingame_switch_buttton_in_r",
                                   "hud_ingame_switch_buttton_r", this, selector(&UnitPortrait::onNextPressed));
  m_nextButton->retain();
  m_nextButton->setTouchPriority(kArrowPriority);
  m_nextButton->setAnchorPoint(gx::GxPoint(0, 0.5f));
  m_container->addChild(m_nextButton, 1);

  const gx::GxSize frame = m_frameButton->getContentSize();
  // With a frame of 100 and arrows of 30 the width is 100 + 60 * 0.93 = 155.8. The arrows are
  // anchored at their inner edges, which land at 31.4 and 124.4, so each reaches 3.5 under the
  // frame, whose edges are at 27.9 and 127.9.
  const float width =
      frame.width + (m_previousButton->getContentSize().width + m_nextButton->getContentSize().width) * kButtonOverlap;
  setContentSize(gx::GxSize(width, frame.height));
  // Loaded before the first face is made, because createPortraitSprite and aliveColour both depend
  // on whether it exists. The content size above is needed there too, to centre the face.
  m_deadShader = ResourceManager::getInstance()->getShaderProgram("dead_unit_portrait", false);
  GX_SAFE_RETAIN(m_deadShader);
  m_previousButton->setPosition(gx::GxPoint(width / 2 - frame.width / 2 * kButtonOverlap, frame.height / 2 + 1));
  m_nextButton->setPosition(gx::GxPoint(width / 2 + frame.width / 2 * kButtonOverlap, frame.height / 2 + 1));
  m_frameButton->setPosition(gx::GxPoint(width / 2, 0));

  m_portraitSprite = createPortraitSprite(kFallbackFace);
  if (m_portraitSprite) {
    m_portraitSprite->retain();
    m_container->addChild(m_portraitSprite, 1);
  }
  m_actionPoints = ActionPointDisplay::create("hud_ap_1", "death_font_01", 0);
  m_actionPoints->retain();
  m_actionPoints->setAnchorPoint(gx::GxPoint(0.5f, 0));
  m_actionPoints->setPosition(gx::GxPoint(width / 2, 0));
  m_container->addChild(m_actionPoints, 7);

  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  // Drives update, which moves the long press ring forward.
  scheduleUpdate();
  return true;
}

// The red is meant for the shader; without one it would simply tint the face red, so white leaves
// the picture as it is.
gx::gxColor3B UnitPortrait::aliveColour() const { return m_deadShader ? kAliveColour : kWhite; }

gx::GxSprite* UnitPortrait::createPortraitSprite(const std::string& name) {
  gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  gx::GxSpriteFrame* frame = frames->spriteFrameByName(name.c_str());
  // Tries the named frame and then the fallback; null means that neither is loaded, and the panel
  // goes on without a face.
  if (!frame) frame = frames->spriteFrameByName(kFallbackFace);
  if (!frame) return nullptr;
  gx::GxSprite* face = gx::GxSprite::createWithSpriteFrame(frame);
  face->setAnchorPoint(gx::GxPoint(0.5f, 0));
  face->setPosition(gx::GxPoint(getContentSize().width / 2, 0));
  if (m_deadShader) face->setShaderProgram(m_deadShader);
  // Keeps opacity out of the colour channels, so the colour set next stays the same while the face
  // fades in.
  face->setOpacityModifyRGB(false);
  face->setColor(aliveColour());
  return face;
}

void UnitPortrait::replacePortraitSprite() {
  if (m_portraitSprite) {
    // Stops the pulse and any fade, then leaves the old face to remove itself after the delay.
    // Only this object's reference is dropped here; the container's keeps the sprite alive until
    // then.
    m_portraitSprite->stopAllActions();
    m_portraitSprite->runAction(
        gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kFaceFade), zqutil::GxActionSuicide::create()));
    GX_SAFE_RELEASE_NULL(m_portraitSprite);
  }
  m_portraitSprite = createPortraitSprite(m_unit->getPortraitName());
  if (!m_portraitSprite) return;
  m_portraitSprite->retain();
  // Same order as the old face but added later, so the new one fades in on top of it.
  m_container->addChild(m_portraitSprite, 1);
  m_portraitSprite->setOpacity(0);
  m_portraitSprite->runAction(gx::GxEaseSineOut::create(gx::GxFadeIn::create(kFaceFade)));
}

void UnitPortrait::setUnit(Unit* unit) {
  if (m_unit) m_unit->unregisterTaskHandler(this);
  // The new unit is retained before the old one is released, so setting the same unit again cannot
  // destroy it in between.
  GX_SAFE_RETAIN(unit);
  GX_SAFE_RELEASE(m_unit);
  m_unit = unit;
  if (m_unit) {
    replacePortraitSprite();
    // Tasks carry no check of their sender in handleTask; taking the registrations off the old
    // unit above is what keeps its tasks from changing this panel.
    for (int type : {int(OBJECT_TASK_VALUES_CHANGED), int(OBJECT_TASK_UNIT_DIED), int(OBJECT_TASK_UNIT_REVIVED)}) {
      m_unit->registerTaskHandler(type, this);
    }
    // A newly shown unit takes its dead or alive look at once, with no transition from the unit
    // before it.
    if (m_unit->getState() == 0) {
      showDead(true);
    } else if (m_unit->getState() == 1) {
      m_actionPoints->setAlternativeMode(false);
      if (m_portraitSprite) {
        m_portraitSprite->stopActionByTag(kDeadPulseTag);
        m_portraitSprite->setColor(aliveColour());
      }
    }
  }
  refresh();
}

void UnitPortrait::refresh() {
  if (!m_unit) {
    m_actionPoints->setAlternativeMode(true);
    m_nextButton->setButtonState(MenuButton::Normal);
    return;
  }
  const float health = m_unit->getResourceRate(kResourceHealth);
  updateActionPoints();
  m_actionPoints->setAlternativeMode(health <= 0);
  Player* player = m_unit->getPlayer();
  // The next arrow lights up when this unit has no action points left but its player still has a
  // unit that can act.
  const bool othersCanAct = m_unit->getAP() == 0 && player && player->hasUnitThatCanAct();
  m_nextButton->setButtonState(othersCanAct ? MenuButton::Highlighted : MenuButton::Normal);
}

void UnitPortrait::updateActionPoints() {
  if (m_unit) m_actionPoints->setCount(m_unit->getAP());
}

void UnitPortrait::showDead(bool immediate) {
  m_actionPoints->setAlternativeMode(true);
  // The switch of the action point display above happens in any case; the pulse needs both the
  // shader and a face.
  if (!m_deadShader || !m_portraitSprite) return;
  // An earlier pulse is stopped by its tag, or two would tint the face at once.
  m_portraitSprite->stopActionByTag(kDeadPulseTag);
  if (immediate) m_portraitSprite->setColor(gx::gxColor3B{0, kDeadGreen, 0});
  // Each round goes down to 120 and back to 140. Without immediate, the first step starts from the
  // present colour, so the living face turns over one second.
  gx::GxAction* pulse = gx::GxRepeatForever::create(gx::GxSequence::createWithTwoActions(
      gx::GxTintTo::create(kPulseHalf, 0, kDeadGreenLow, 0), gx::GxTintTo::create(kPulseHalf, 0, kDeadGreen, 0)));
  pulse->setTag(kDeadPulseTag);
  m_portraitSprite->runAction(pulse);
}

void UnitPortrait::showAlive(bool immediate) {
  m_actionPoints->setAlternativeMode(false);
  if (!m_portraitSprite) return;
  // The pulse repeats forever and would go on overwriting the colour set below.
  m_portraitSprite->stopActionByTag(kDeadPulseTag);
  const gx::gxColor3B alive = aliveColour();
  if (immediate) {
    m_portraitSprite->setColor(alive);
  } else {
    m_portraitSprite->runAction(gx::GxTintTo::create(kPulseHalf, alive.r, alive.g, alive.b));
  }
}

void UnitPortrait::handleTask(const TaskData& task) {
  switch (task.getType()) {
    case OBJECT_TASK_UNIT_DIED:
      showDead(false);
      break;
    case OBJECT_TASK_UNIT_REVIVED:
      showAlive(false);
      break;
    case OBJECT_TASK_VALUES_CHANGED:
      refresh();
      break;
    default:
      break;
  }
}

void UnitPortrait::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgUnitSelected:
      if (auto* selected = dynamic_cast<const UnitMessage*>(&message)) setUnit(selected->getUnit());
      break;
    case kMsgMovedOneTile:
      // Moves of other units arrive here as well and are ignored. A step changes just the count,
      // so a full refresh is not needed.
      if (auto* moved = dynamic_cast<const UnitMessage*>(&message); moved && m_unit && moved->getUnit() == m_unit) {
        updateActionPoints();
      }
      break;
    case kMsgResourcePreview:
    case kMsgResourcePreviewEnded: {
      auto* preview = dynamic_cast<const ResourceMessage*>(&message);
      // Only previews of resource kind 1 for the shown unit concern the action point display;
      // others leave it untouched.
      if (!preview || !m_unit || preview->getUnit() != m_unit || preview->getKind() != 1) break;
      if (message.getType() == kMsgResourcePreview) {
        m_actionPoints->showPreview(static_cast<int>(preview->getNewValue()));
      } else {
        m_actionPoints->clearPreview();
      }
      break;
    }
    case kMsgHintRequested:
      if (auto* request = dynamic_cast<const TooltipMessage*>(&message)) {
        // The hint's number is also the tooltip's id. Numbers 2 and 3 both point at the frame
        // button and differ in their text.
        if (request->getValue() == 2) showHint(2, m_frameButton, "T_GAME_TOOLTIP_ACTIONPOINTS");
        if (request->getValue() == 3) showHint(3, m_frameButton, "T_GAME_TOOLTIP_PORTRAIT");
        if (request->getValue() == 4) showHint(4, m_nextButton, "T_GAME_TOOLTIP_SWITCH_CHARACTER");
      }
      break;
    case kMsgShowCustomTooltip:
      showCustomTooltip(message);
      break;
    case kMsgHighlightHudElement:
      placeMarker(message);
      break;
    default:
      break;
  }
}

void UnitPortrait::showHint(int id, gx::GxNode* target, const char* textKey) {
  TooltipNode* tooltip = TooltipNode::create(id);
  if (!tooltip) return;
  tooltip->setTarget(target);
  tooltip->setText(textKey);
  GameEventDispatcher::getInstance()->post(new TooltipDisplayMessage(kMsgShowTooltip, 0, tooltip));
}

void UnitPortrait::showCustomTooltip(const Message& message) {
  auto* request = dynamic_cast<const CustomValueMessage<CustomTooltipInfo>*>(&message);
  if (!request) return;
  const CustomTooltipInfo& info = request->getValue();
  // The casts give the branches of the conditional a common type. An element that is not part of
  // this panel yields null and ends the call before a tooltip is made.
  gx::GxNode* target = info.kind == kElementActionPoints ? static_cast<gx::GxNode*>(m_actionPoints)
                       : info.kind == kElementNext       ? static_cast<gx::GxNode*>(m_nextButton)
                       : info.kind == kElementPrevious   ? static_cast<gx::GxNode*>(m_previousButton)
                                                         : nullptr;
  if (!target) return;
  TooltipNode* tooltip = TooltipNode::createFromInfo(info);
  if (!tooltip) return;
  tooltip->setTarget(target);
  dispatchUnitPortrait(TooltipDisplayMessage(kMsgShowTooltip, 0, tooltip));
}

void UnitPortrait::placeMarker(const Message& message) {
  auto* request = dynamic_cast<const CustomValueMessage<CustomHudElementInfo>*>(&message);
  if (!request) return;
  const int element = request->getValue().element;
  if (element != kElementNext && element != kElementPrevious) return;
  MenuButton* button = element == kElementNext ? m_nextButton : m_previousButton;
  gx::gx_shared_ptr<gx::GxNode>& held = element == kElementNext ? m_nextMarker : m_previousMarker;
  gx::GxNode* marker = UnitPanelServices::get().createTutorialMarker();
  if (!marker) return;
  const gx::GxSize size = button->getContentSize();
  // The next arrow is anchored at its left edge and the previous one at its right, so half a width
  // in opposite directions reaches the middle of each: a 30 wide arrow at 124.4 gets its marker at
  // 139.4. The height works out at 85 percent of the arrow.
  const float side = element == kElementNext ? 0.5f : -0.5f;
  marker->setPosition(
      gx::GxPoint(button->getPositionX() + side * size.width, button->getPositionY() + 0.35f * size.height));
  // Kept so that a press of the arrow can take the marker away again.
  held = gx::gxShared(marker);
  m_container->addChild(marker, kMarkerZ);
}

void UnitPortrait::centreMapOnUnit() {
  // Any missing link, be it the unit, its map or its tile, ends in a null tile and the map stays
  // where it is.
  HexMap* map = m_unit ? m_unit->getHexMap() : nullptr;
  HexTile* tile = map ? map->getTile(m_unit->getTilePosition()) : nullptr;
  if (!tile) return;
  if (gx::GxAction* scroll = PlayerServices::get().createMoveAction(map, tile, kScrollTime)) map->runAction(scroll);
}

void UnitPortrait::onPortraitPressed(MenuButton* button) {
  if (!m_unit) return;
  m_unit->executeTask(CustomValueTaskData<bool>(OBJECT_TASK_TAP, true));
  centreMapOnUnit();
}

void UnitPortrait::onPreviousPressed(MenuButton* button) {
  if (m_previousMarker) m_previousMarker->removeFromParent();
  m_previousMarker.reset();
  // Sent before the map is centred: centreMapOnUnit reads m_unit, which setUnit has replaced if
  // the selection message arrives during this dispatch.
  dispatchUnitPortrait(Message(kMsgPreviousCharacter));
  centreMapOnUnit();
  dispatchUnitPortrait(CustomValueMessage<int>(kMsgHudElementUsed, kElementPrevious));
}

void UnitPortrait::onNextPressed(MenuButton* button) {
  if (m_nextMarker) m_nextMarker->removeFromParent();
  m_nextMarker.reset();
  dispatchUnitPortrait(Message(kMsgNextCharacter));
  centreMapOnUnit();
  dispatchUnitPortrait(CustomValueMessage<int>(kMsgHudElementUsed, kElementNext));
}

bool UnitPortrait::isOnFace(gx::GxTouch* touch) {
  if (!m_portraitSprite) return false;
  // boundingBox is given in the parent's space, so the touch is converted to that and not to the
  // sprite's own.
  const gx::GxPoint point = m_portraitSprite->getParent()->convertToNodeSpace(touch->getLocation());
  return m_portraitSprite->boundingBox().containsPoint(point);
}

bool UnitPortrait::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  // A dead unit's face, or a touch beside it, is not claimed, so no ring starts and the touch is
  // left for other receivers.
  if (!m_unit || m_unit->getState() != 1 || !isOnFace(touch)) return false;
  startLongPress();
  return true;
}

void UnitPortrait::startLongPress() {
  // Ends a ring left from an earlier touch, so there is one at a time and its reference is not
  // lost.
  dismissLongPress();
  m_longPressIndicator = LongpressIndicator::create();
  m_longPressIndicator->retain();
  const float ringWidth = m_longPressIndicator->getContentSize().width;
  // Scales the ring to the face's width: a ring of 80 on a face of 60 gets 0.75. The test avoids
  // dividing by zero.
  if (ringWidth > 0) m_longPressIndicator->setScale(m_portraitSprite->getContentSize().width / ringWidth);
  m_longPressIndicator->setAnchorPoint(m_portraitSprite->getAnchorPoint());
  // The ring is a child of the layer and the face of m_container; the container is left at the
  // origin, so the face's position holds for both.
  m_longPressIndicator->setPosition(m_portraitSprite->getPosition());
  addChild(m_longPressIndicator, 6);
}

void UnitPortrait::dismissLongPress() {
  if (!m_longPressIndicator) return;
  m_longPressIndicator->dismiss();
  // Clearing the pointer is what tells update and gxTouchEnded that no press is running.
  GX_SAFE_RELEASE_NULL(m_longPressIndicator);
}

void UnitPortrait::update(float dt) {
  if (!m_longPressIndicator) return;
  m_longPressIndicator->advance(dt);
  if (!m_longPressIndicator->isComplete()) return;
  // Sent once per press, because the ring is dismissed right after it. The later lift then finds
  // no ring and does not count as a tap as well.
  dispatchUnitPortrait(CustomValuesMessage<Unit*, gx::GxNode*>(kMsgShowDescription, m_unit, m_portraitSprite));
  dismissLongPress();
}

void UnitPortrait::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  // A tap needs a ring that is still filling and a finger still on the face; sliding off before
  // lifting cancels it.
  if (m_longPressIndicator && !m_longPressIndicator->isComplete() && isOnFace(touch)) m_frameButton->activate();
  dismissLongPress();
  // Goes out for taps, cancelled presses and completed long presses alike.
  dispatchUnitPortrait(MapObjectMessage(kMsgPressEnded, -1, -1, nullptr));
}

}  // namespace vorrak
