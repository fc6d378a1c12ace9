/*
 * Builds and runs the party screen's character cards, the plain one and the one that sells a
 * locked character for gold. A card is assembled once in init, with its parts placed as fractions
 * of the glow sprite's size, and what can change in the roster is read again each time the card
 * enters the stage. From then on three inputs drive it: focus changes grow and light the card,
 * healing messages rebuild the display unit and health bar, and the frame update writes the
 * countdown. Taps on a plain card change nothing here; they go to the selection handler, and the
 * selected look follows only when setSelected is called. The buyable card reuses this whole
 * construction, moves some parts to make room for its button, and carries out the purchase itself
 * before announcing it by message.
 */
#include "worldmap/GroupMemberItem.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxAffineTransform.h"
#include "battle/GameConfig.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/ISelectionHandler.h"
#include "core/MessageTypes.h"
#include "core/UtilCPP11.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "gxextensions/GxProgressSprite.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "map/MapRandom.h"
#include "party/Character.h"
#include "party/Group.h"
#include "shaders/GxGLProgram.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/ScissorNode.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ButtonFactories.h"
#include "ui/NewBadge.h"
#include "ui/ShineNode.h"
#include "ui/UiFunctions.h"
#include "units/AnimatedSpineNode.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"
#include "worldmap/UpgradeIndicator.h"

namespace vorrak {

namespace {

constexpr float kMemberCardUnfocusedScale = 0.95f;
constexpr float kMemberCardFocusSeconds = 0.3f;
constexpr float kMemberCardMuteSeconds = 0.1f;
constexpr int kCampaignMode = 2;
// The role value that keeps a locked character's card from turning into a silhouette, see
// showsLockedLook.
constexpr int kBoughtRole = 6;
constexpr float kHealthFloorShare = 0.9f;
constexpr int64_t kMicrosPerSecond = 1000000;
constexpr const char* kVocalsGroup = "vocals";

void setMemberCardOpacity(gx::GxSprite* sprite, unsigned char opacity) {
  if (sprite) sprite->setOpacity(opacity);
}

/// The part is centred on the point of its parent.
void centreMemberCardPart(gx::GxNode* part, gx::GxNode* parent, int z) {
  // Children are positioned in the parent's own coordinates, so half its content size is its
  // middle whatever its anchor or position. The parent must therefore have its final content size
  // before this is called.
  const gx::GxSize& size = parent->getContentSize();
  part->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  part->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  parent->addChild(part, z);
}

}  // namespace

const gx::gxColor3B GroupMemberItem::kLockedColour = {87, 57, 32};

GroupMemberItem::GroupMemberItem(Character* character, ISelectionHandler* handler)
    : m_character(character), m_handler(handler) {}

GroupMemberItem* GroupMemberItem::create(Character* character, ISelectionHandler* handler) {
  // init runs after construction and not in the constructor, so the virtual frame name getters it
  // calls already reach a subclass's overrides.
  auto* item = new GroupMemberItem(character, handler);
  return gx::gxCreated(item, item->init());
}

GroupMemberItem::~GroupMemberItem() {
  GX_SAFE_RELEASE(m_focusScaleAction);
  GX_SAFE_RELEASE(m_focusFadeAction);
  GX_SAFE_RELEASE(m_lockedShader);
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE(m_displayUnit);
}

// The container's origin lies at the card's centre, so (0, 0) is the middle and no offset is
// added. With a glow of 200 by 300, (0.35, -0.37) becomes (70, -111), to the right and near the
// bottom edge. The glow must exist first, which is why init creates it before all other parts.
gx::GxPoint GroupMemberItem::toCardPoint(const gx::GxPoint& relative) {
  const gx::GxSize& glow = m_glow->getContentSize();
  return gx::GxPoint(relative.x * glow.width, relative.y * glow.height);
}

gx::GxSprite* GroupMemberItem::addPart(const std::string& frame, const gx::GxPoint& cardPoint, int z) {
  gx::GxSprite* sprite = spriteOrEmpty(frame);
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  sprite->setPosition(toCardPoint(cardPoint));
  m_container->addChild(sprite, z);
  return sprite;
}

bool GroupMemberItem::isLocked() const { return !m_character->isUnlocked(); }

// Differs from isLocked for characters to be bought: they are locked too, yet show their name,
// level and coloured figure. A locked character without a definition gets the silhouette.
bool GroupMemberItem::showsLockedLook() const {
  const UnitData* definition = m_character->getDefinition();
  return isLocked() && !(definition && definition->role == kBoughtRole);
}

std::string GroupMemberItem::getCardFrameName() const { return "grp_sel_card"; }

std::string GroupMemberItem::getNormalFrameName() const { return "grp_sel_normal_frame"; }

bool GroupMemberItem::init() {
  if (!m_character || !ItemSelectionItem::init()) return false;
  const UnitData* definition = m_character->getDefinition();
  // The skin is drawn anew for each card built, so the same character can look different the next
  // time; a definition without skins falls back to "standard".
  const std::string skin =
      definition && !definition->skins.empty() ? randomElement(definition->skins) : std::string("standard");
  // The wait is turned into an absolute end time on the roster clock, so update only has to
  // compare it with now. The arithmetic is 64 bit, as a 32 bit product would overflow beyond 2147
  // seconds.
  m_healEndTime = Group::now() + static_cast<int64_t>(m_character->getSecondsUntilHealed()) * kMicrosPerSecond;
  const bool lockedLook = showsLockedLook();
  const bool unlocked = !isLocked();

  m_container = gx::GxNodeRGBA::create();
  m_container->setCascadeColorEnabled(true);
  m_container->setCascadeOpacityEnabled(true);
  addChild(m_container);

  m_glow = spriteOrEmpty("grp_sel_card_glow");
  m_glow->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_glow->setOpacity(0);
  m_container->addChild(m_glow, 1);
  // An endless pulse of two seconds, one up and one down. It works on the glow's scale, while
  // focus changes the glow's opacity and the container's scale, so the two never write the same
  // property.
  m_glow->runAction(gx::GxRepeatForever::create(
      gx::GxSequence::createWithTwoActions(gx::GxEaseSineOut::create(gx::GxScaleTo::create(1, 1.03f)),
                                           gx::GxEaseSineIn::create(gx::GxScaleTo::create(1, 1.0f)))));
  const gx::GxSize glowSize = m_glow->getContentSize();
  // Puts the container's origin in the middle of the card, whose content size becomes the glow's
  // size at the end of init. toCardPoint relies on this.
  m_container->setPosition(gx::GxPoint(glowSize.width / 2, glowSize.height / 2));

  const std::string cardFrame = getCardFrameName();
  m_cardButton = createImageButton(cardFrame.c_str(), cardFrame.c_str(), cardFrame.c_str(), this,
                                   static_cast<MenuButton::Selector>(&GroupMemberItem::onCardClicked));
  m_cardButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_container->addChild(m_cardButton, 2);

  m_normalFrame = addPart(getNormalFrameName(), gx::GxPoint(), 3);
  m_selectedFrame = addPart("grp_sel_selected_card", gx::GxPoint(), 3);
  // Both frames lie on top of each other all the time; setSelected swaps them by opacity alone.
  m_selectedFrame->setOpacity(0);

  const gx::GxSize windowSize(glowSize.width * 0.72f, glowSize.height * 0.64f);
  m_previewWindow = solvane::ScissorNode::create(windowSize);
  if (!m_previewWindow) return false;
  m_previewWindow->setAnchorPoint(gx::GxPoint(0, 0));
  const gx::GxPoint windowCentre = toCardPoint(gx::GxPoint(0, -0.06f));
  // The window is anchored at its lower left corner, so half its size is taken off the wanted
  // centre. With a glow of 200 by 300 the window is 144 by 192, its centre (0, -18) and its corner
  // (-72, -114).
  m_previewWindow->setPosition(
      gx::GxPoint(windowCentre.x - windowSize.width / 2, windowCentre.y - windowSize.height / 2));
  m_container->addChild(m_previewWindow, 4);
  addPart("grp_sel_frame", gx::GxPoint(), 4);

  const std::string name = lockedLook ? std::string("?") : UnitData::getDisplayName(definition);
  m_nameLabel =
      gx::GxLabelTTF::create(name.c_str(), getFontForStyle(4), static_cast<float>(getFontSize(lockedLook ? 29 : 27)));
  if (!m_nameLabel) return false;
  m_nameLabel->setColor(gx::gxColor3B{0, 0, 0});
  m_nameLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const float nameWidth = m_nameLabel->getContentSize().width;
  // Only names too wide are shrunk; short ones keep their size. With a glow 200 wide the limit is
  // 160, so a name 240 wide is scaled to two thirds.
  if (nameWidth > glowSize.width * 0.8f) m_nameLabel->setScale(glowSize.width * 0.8f / nameWidth);
  m_nameLabel->setPosition(toCardPoint(gx::GxPoint(0, lockedLook ? 0.335f : 0.365f)));
  m_container->addChild(m_nameLabel, 7);

  m_shine = ShineNode::create(glowSize, 50);
  if (!m_shine) return false;
  m_container->addChild(m_shine, 9);

  // On a silhouette the level frame, ability counter and level label stay null, so code that
  // touches them later has to check first.
  if (!lockedLook) {
    m_levelFrame = addPart("lvl_frame", gx::GxPoint(0, -0.37f), 4);
    m_abilityCounter = addPart("grp_sel_abilitycounter", gx::GxPoint(-0.22f, -0.37f), 4);
    const std::string level = intToString(m_character->getTotalAbilityLevel());
    m_levelLabel = gx::GxLabelTTF::create(level.c_str(), getFontForStyle(0), static_cast<float>(getFontSize(33)));
    if (!m_levelLabel) return false;
    m_levelLabel->setColor(getTextColor(0));
    centreMemberCardPart(m_levelLabel, m_levelFrame, 7);
  }

  if (unlocked) {
    m_upgradeButton = createImageButton("upgrade_icon_out", "upgrade_icon_in", "upgrade_icon_in", this,
                                        static_cast<MenuButton::Selector>(&GroupMemberItem::onUpgradeButton));
    m_upgradeButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_upgradeButton->setScale(0.9f);
    m_upgradeButton->setPosition(toCardPoint(gx::GxPoint(0.35f, -0.37f)));
    // The stone ring stands behind the button's picture.
    centreMemberCardPart(spriteOrEmpty("hud_button_frame_01"), m_upgradeButton, -1);
    const gx::GxSize& buttonSize = m_upgradeButton->getContentSize();
    m_upgradeIndicator =
        UpgradeIndicator::create(buttonSize, m_character->countAvailableUpgrades(), "available_abilities_bg_1");
    // The indicator is optional: without it the button still works, and onEnter skips the count.
    if (m_upgradeIndicator) {
      m_upgradeIndicator->setPosition(gx::GxPoint(-2, 3));
      m_upgradeButton->addChild(m_upgradeIndicator, 1);
    }
    m_container->addChild(m_upgradeButton, 6);
  }

  m_infoButton = createImageButton("hud_info_icon_out", "hud_info_icon_in", "hud_info_icon_in", this,
                                   static_cast<MenuButton::Selector>(&GroupMemberItem::onInfoButton));
  m_infoButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_infoButton->setPosition(toCardPoint(gx::GxPoint(0.31f, 0.22f)));
  centreMemberCardPart(spriteOrEmpty("hud_info_quest_icon_frame"), m_infoButton, 0);
  m_container->addChild(m_infoButton, 6);

  m_countdownLabel = solvane::BitmapLabel::create("00:00:00", getNumberFont(), kNumberFontTime);
  if (m_countdownLabel) {
    m_countdownLabel->setScale(0.7f);
    m_countdownLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_countdownLabel->setPosition(toCardPoint(gx::GxPoint(0, 0.2f)));
    m_countdownLabel->setVisible(false);
    m_container->addChild(m_countdownLabel, 7);
  }

  // At most one of the two badges is made here, and a new character's own badge wins over the one
  // for new upgrades. A locked character that is new gets no "new" badge from this branch; the
  // buyable card adds its own.
  if (unlocked && m_character->isNew()) {
    m_newBadge = NewBadge::createNew("T_GAME_NEW");
    if (m_newBadge) m_container->addChild(m_newBadge, 5);
  } else if (m_character->hasNewAbility()) {
    m_newUpgradesBadge = NewBadge::createNew("T_GAME_LEVELEND_REWARDSCREEN_NEW_UPGRADES_CHAR");
    if (m_newUpgradesBadge) m_container->addChild(m_newUpgradesBadge, 5);
  }

  m_healthBarHolder = gx::GxNode::create();
  m_healthBarHolder->setPosition(toCardPoint(gx::GxPoint(0, 0.26f)));
  gx::GxSprite* socket = spriteOrEmpty("grp_sel_hp_socket");
  socket->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_healthBarHolder->addChild(socket);
  m_healthBar = GxProgressSprite::createWithFrame("ingame_hp_bar_evil_0");
  if (m_healthBar) {
    m_healthBar->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_healthBar->setMode(GxProgressSprite::kLeftToRight);
    // A placeholder, since refreshHealth sets the real share when the card enters the stage.
    m_healthBar->setProgress(0.5f);
    m_healthBarHolder->addChild(m_healthBar);
  }
  m_healthBarHolder->setVisible(unlocked);
  m_container->addChild(m_healthBarHolder, 4);

  // Needs the preview window made above, because the figure is added to it and centred by its
  // size.
  buildPreview(skin);

  setContentSize(glowSize);
  // The card starts with the look of an unfocused one, small and with its glow at opacity 0,
  // matching what selectionStateChanged(false) fades to.
  m_container->setScale(kMemberCardUnfocusedScale);
  // Vocals start muted and are released after a tenth of a second, so cards marked as selected
  // right after being built do not all speak at once.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kMemberCardMuteSeconds),
                                                 solvane::LambdaAction::create([this] { m_muteVocals = false; })));
  return true;
}

void GroupMemberItem::buildPreview(const std::string& skin) {
  const UnitData* definition = m_character->getDefinition();
  if (!definition) return;
  m_preview = AnimatedSpineNode::create(nullptr, definition->skeletonPath, skin);
  if (!m_preview) return;
  m_preview->playAnimation("stand_idle", nullptr, nullptr, true);
  if (spine::GxSpineSkeletonNode* skeleton = m_preview->getSkeletonNode()) {
    // The inverse of the bone's transform is applied to the figure, which brings that bone to the
    // preview's position whatever the skeleton's proportions. A transform of zeros stands for a
    // bone that was not found, and then the body bone is tried.
    gx::GxAffineTransform bone = skeleton->getBoneTransform("ATTACH_PREVIEW");
    if (bone.a == 0 && bone.b == 0 && bone.c == 0 && bone.d == 0) bone = skeleton->getBoneTransform("ATTACH_BODY");
    // A skeleton without either bone has no transform to undo and is shown as drawn.
    if (bone.a * bone.d - bone.b * bone.c != 0) {
      gx::GxAffineTransform shift = gx::GxAffineTransformInvert(bone);
      // The offset has to follow the scale at which the skeleton is drawn. For an unrotated bone
      // 80 units up the inverse is -80, and at a scale of 0.5 the figure moves down by 40.
      shift.tx *= skeleton->getScaleX();
      shift.ty *= skeleton->getScaleY();
      m_preview->setAdditionalTransform(shift);
    }
  }
  const gx::GxSize& window = m_previewWindow->getContentSize();
  m_preview->setPosition(gx::GxPoint(window.width / 2, window.height / 2 + 12));
  m_previewWindow->addChild(m_preview, 4);

  if (!showsLockedLook()) return;
  m_lockedShader = ResourceManager::getInstance()->getShaderProgram("locked");
  if (m_lockedShader) {
    // The card keeps its own reference, which the destructor gives back.
    m_lockedShader->retain();
    gx::GxGLProgram* shader = m_lockedShader;
    // The shader is set on the preview and all its descendants, as a figure can consist of several
    // nodes.
    UtilCPP11::visitNodeWithChildren(m_preview, [shader](gx::GxNode* node) { node->setShaderProgram(shader); });
  }
  m_preview->setOpacity(255);
  m_preview->setColor(kLockedColour);
  AnimatedSpineNode* preview = m_preview;
  // The idle animation started above runs for a moment before it is cleared, and the figure then
  // stands still. The action belongs to the preview itself, so the captured pointer is used by the
  // node it points to.
  m_preview->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(0.01f), solvane::LambdaAction::create([preview] { preview->clearAnimations(); })));
}

// Runs each time the card comes on stage, so level, health and upgrade count catch up with changes
// made while the card was away. onExit undoes the registration and the scheduling.
void GroupMemberItem::onEnter() {
  ItemSelectionItem::onEnter();
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgPartyHealingUpdated, 0);
  if (m_levelLabel) m_levelLabel->setString(intToString(m_character->getTotalAbilityLevel()).c_str());
  refreshHealth();
  scheduleUpdate();
  if (m_upgradeIndicator) m_upgradeIndicator->setCount(m_character->countAvailableUpgrades());
  if (m_newUpgradesBadge && !m_character->hasNewAbility()) {
    // The badge removes itself once faded, so the pointer is cleared at once and not used again.
    // The other badges are handled the same way.
    fadeOutAndRemove(m_newUpgradesBadge);
    m_newUpgradesBadge = nullptr;
  }
}

void GroupMemberItem::onExit() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  unscheduleUpdate();
  ItemSelectionItem::onExit();
}

// The two pointers are set only while their action is under way, because each sequence ends by
// clearing its own. The actions are stopped before the references go, since stopping needs a live
// pointer.
void GroupMemberItem::dropFocusActions() {
  if (m_focusScaleAction) m_container->stopAction(m_focusScaleAction);
  if (m_focusFadeAction) m_glow->stopAction(m_focusFadeAction);
  GX_SAFE_RELEASE_NULL(m_focusScaleAction);
  GX_SAFE_RELEASE_NULL(m_focusFadeAction);
}

void GroupMemberItem::selectionStateChanged(bool centred) {
  ItemSelectionItem::selectionStateChanged(centred);
  // A change during the 0.3 second transition must stop the old one first; otherwise growing and
  // shrinking would both write the container's scale. The new transition starts from the values
  // reached so far.
  dropFocusActions();
  m_focusScaleAction = gx::GxSequence::createWithTwoActions(
      gx::GxScaleTo::create(kMemberCardFocusSeconds, centred ? 1.0f : kMemberCardUnfocusedScale),
      solvane::LambdaAction::create([this] { GX_SAFE_RELEASE_NULL(m_focusScaleAction); }));
  m_focusFadeAction = gx::GxSequence::createWithTwoActions(
      gx::GxFadeTo::create(kMemberCardFocusSeconds, centred ? 255 : 0),
      solvane::LambdaAction::create([this] { GX_SAFE_RELEASE_NULL(m_focusFadeAction); }));
  // The member holds its own reference, balanced either by the closing step of the sequence or by
  // dropFocusActions, whichever comes first.
  m_focusScaleAction->retain();
  m_focusFadeAction->retain();
  m_container->runAction(m_focusScaleAction);
  m_glow->runAction(m_focusFadeAction);
  if (m_handler) m_handler->setCharacterFocused(m_character, centred);
}

void GroupMemberItem::applyFocusedState() {
  // This is the list's centred state from the base class, not m_selected, which says whether the
  // character is in the party.
  if (!isSelected()) return;
  dropFocusActions();
  m_container->setScale(1.0f);
  m_glow->setOpacity(255);
}

void GroupMemberItem::setSelected(bool selected) {
  // A repeated call with the same state does nothing, so neither the attack nor the voice is
  // played twice.
  if (m_selected == selected) return;
  if (selected) {
    setMemberCardOpacity(m_selectedFrame, 255);
    setMemberCardOpacity(m_normalFrame, 0);
    if (m_preview) {
      float attack = 0;
      // The value the attack call writes into attack is passed on to the queue call, so that the
      // idle loop follows the attack instead of cutting it off.
      m_preview->playAnimation("stand_attack", nullptr, &attack, false);
      m_preview->queueAnimation("stand_idle", nullptr, true, attack);
    }
    if (!m_muteVocals) playVocal();
  } else {
    setMemberCardOpacity(m_normalFrame, 255);
    setMemberCardOpacity(m_selectedFrame, 0);
  }
  m_selected = selected;
  // Reached on joining and on leaving the party alike: either way the player has dealt with the
  // character, and it no longer counts as new.
  Group::getInstance()->clearNewFlag(m_character->getId());
  if (m_newBadge) {
    fadeOutAndRemove(m_newBadge);
    m_shine->shine();
    m_newBadge = nullptr;
  }
}

void GroupMemberItem::playVocal() {
  const UnitSoundEntry* vocal = UnitData::pickSound(m_character->getDefinition(), 0, std::string(), false);
  if (!vocal) return;
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  // The sound is loaded into its group before a player is asked for. A character without a vocal,
  // or a player that cannot be made, leaves the card silent.
  engine->loadSound(kVocalsGroup, vocal->soundName);
  if (zqutil::AudioPlayer* player = engine->createPlayer(kVocalsGroup, vocal->soundName)) player->play();
}

// Asks the handler and leaves the card's own state alone. A selected card asks to leave the party,
// an unselected one asks to join if the handler allows it, and otherwise the handler is told that
// no slot is free.
void GroupMemberItem::onCardClicked(MenuButton* sender) {
  if (!m_character->isUnlocked() || !m_handler) return;
  if (m_selected) {
    m_handler->onCharacterDeselected(m_character);
  } else if (m_handler->canSelectCharacter(m_character)) {
    m_handler->onCharacterSelected(m_character);
  } else {
    m_handler->onNoFreeSlot();
  }
}

void GroupMemberItem::onUpgradeButton(MenuButton* sender) {
  if (m_handler) m_handler->onCharacterUpgrade(m_character);
}

void GroupMemberItem::onInfoButton(MenuButton* sender) {
  if (m_handler) m_handler->onCharacterInfo(m_character);
}

void GroupMemberItem::handleEvent(const Message& message) {
  if (message.getType() != kMsgPartyHealingUpdated) return;
  refreshHealth();
  // The healing wait may have changed along with the health, so the end time the countdown runs to
  // is worked out again.
  m_healEndTime = Group::now() + static_cast<int64_t>(m_character->getSecondsUntilHealed()) * kMicrosPerSecond;
}

void GroupMemberItem::refreshHealth() {
  const UnitData* definition = m_character->getDefinition();
  if (!definition) return;
  const std::vector<AbilityProgress>& abilities = m_character->getAbilityProgressList();
  Unit* unit = UnitFactory::getInstance()->createDisplayUnit(*definition, abilities);
  if (!unit) return;
  // The new unit is retained before the old one is released and replaced. If no unit could be
  // made, the function has already returned and the former one stays in use.
  unit->retain();
  GX_SAFE_RELEASE(m_displayUnit);
  m_displayUnit = unit;
  // The order matters: abilities first, then the level derived from them, then the refill, and
  // only then are the maxima read on which all the figures below rest.
  unit->setAbilityProgressList(abilities);
  unit->updateCharacterLevel();
  unit->resetResources(nullptr);
  const int maxHealth = unit->getMaxResource(kResourceHealth);
  const int maxMana = unit->getMaxResource(kResourceMana);
  const bool campaign = PlayerProfile::getInstance()->getGameMode() == kCampaignMode;
  int health = maxHealth;
  int mana = maxMana;
  if (campaign) {
    // Limits missing health to 90 % of the maximum, so a campaign character shows at least a
    // tenth. With a maximum of 200 the cap is 180; a missing 195 is written back as 180 and 20
    // health is shown. Mana has no such cap. Outside the campaign the roster is left untouched and
    // both values stay full.
    const float cap = kHealthFloorShare * static_cast<float>(maxHealth);
    if (m_character->getMissingHealth() >= cap) m_character->setMissingHealth(cap);
    // The revival is shown once, as the flag is cleared below even when there is no figure to play
    // it on.
    if (m_character->isKnockedOut()) {
      if (m_preview) {
        m_reviveEffect = AnimatedSpineNode::create(nullptr, "effects/dying_unit.json", "standard");
        if (m_reviveEffect) {
          m_reviveEffect->setPosition(gx::GxPoint(m_preview->getPositionX(), m_preview->getPositionY() / 2));
          float revive = 0;
          m_reviveEffect->playAnimation("revive", nullptr, &revive, false);
          m_previewWindow->addChild(m_reviveEffect, 5);
        }
        float fadeIn = 0;
        m_preview->playAnimation("fade_in", nullptr, &fadeIn, false);
        m_preview->queueAnimation("stand_idle", nullptr, true, fadeIn);
      }
      m_character->setMissingHealth(std::min(cap, m_character->getMissingHealth()));
      m_character->setKnockedOut(false);
    }
    health = maxHealth - static_cast<int>(m_character->getMissingHealth());
    mana = maxMana - static_cast<int>(m_character->getMissingMana());
  }
  // The values are also set on the display unit, so whoever reads it through getDisplayUnit sees
  // the same health and mana as the bar.
  unit->setResource(kResourceHealth, health, nullptr);
  unit->setResource(kResourceMana, mana, nullptr);
  if (m_healthBar) {
    // A maximum of zero gives an empty bar instead of a division by zero, and the share is clamped
    // to 0 to 1 before it reaches the bar.
    const float share = maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0.0f;
    m_healthBar->setAnimation(GxProgressSprite::kAnimated);
    m_healthBar->setProgress(std::max(0.0f, std::min(1.0f, share)));
  }
}

// Each unit is the total count of that unit, reduced modulo 60. For 3725000000 microseconds that
// is 1 hour, 62 minutes giving 2, and 3725 seconds giving 5: "01:02:05". Fractions of a second are
// dropped, so the last second reads "00:00:00".
std::string GroupMemberItem::formatCountdown(int64_t microseconds) {
  const auto part = [](int64_t value) { return static_cast<int>(value % 60); };
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", part(microseconds / 3600000000LL), part(microseconds / 60000000LL),
                part(microseconds / 1000000LL));
  return text;
}

void GroupMemberItem::update(float dt) {
  if (!m_countdownLabel) return;
  const int64_t now = Group::now();
  // The label is hidden from the very moment the end time is reached, so the difference formatted
  // below is always positive.
  const bool visible =
      PlayerProfile::getInstance()->getGameMode() == kCampaignMode && now < m_healEndTime && m_character->isUnlocked();
  m_countdownLabel->setVisible(visible);
  if (visible) m_countdownLabel->setString(formatCountdown(m_healEndTime - now));
}

GroupMemberItemBuyable* GroupMemberItemBuyable::create(Character* character, ISelectionHandler* handler) {
  auto* item = new GroupMemberItemBuyable(character, handler);
  return gx::gxCreated(item, item->init());
}

std::string GroupMemberItemBuyable::getCardFrameName() const { return "grp_sel_card_gold"; }

bool GroupMemberItemBuyable::init() {
  // The base builds the complete card first; the glow, container and info button used below come
  // from it.
  if (!GroupMemberItem::init()) return false;
  m_price = GameConfig::getCharacterPrice(m_character->getId());

  auto* buyButton = createMenuButton("long_button_out", "long_button_in", "long_button_out",
                                     [this](MenuButton* sender) { buy(sender); });
  buyButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  buyButton->setPosition(toCardPoint(gx::GxPoint(0, -0.37f)));
  m_container->addChild(buyButton, 6);
  m_buyButton = buyButton;
  m_priceLabel = solvane::BitmapLabel::create(Utility::formatNumber(m_price), getNumberFont(), kNumberFontGold);
  if (m_priceLabel) {
    m_priceLabel->setCascadeOpacityEnabled(true);
    m_priceLabel->setCascadeColorEnabled(true);
    m_priceLabel->setScale(0.95f);
    m_priceLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    const gx::GxSize& button = buyButton->getContentSize();
    // The price sits left of the button's middle, at 0.39 of its width: on a button 200 wide at x
    // = 78.
    m_priceLabel->setPosition(gx::GxPoint(button.width * (0.5f - 0.11f), button.height / 2));
    buyButton->addChild(m_priceLabel, 0);
  }

  // The buy button takes the bottom row at -0.37, where level and ability counter normally stand,
  // so these move up level with the info button. The health bar at 0.26 is hidden on a locked card
  // and leaves that space free.
  if (m_levelFrame) m_levelFrame->setPosition(toCardPoint(gx::GxPoint(0, 0.23f)));
  if (m_abilityCounter) m_abilityCounter->setPosition(toCardPoint(gx::GxPoint(-0.22f, 0.23f)));
  m_infoButton->setPosition(toCardPoint(gx::GxPoint(0.31f, 0.23f)));

  if (m_character->isNew()) {
    m_newBadge = NewBadge::createNew("T_GAME_NEW");
    if (m_newBadge) {
      m_newBadge->setScale(0.8f);
      m_newBadge->setAnchorPoint(gx::GxPoint(0, 0));
      m_container->addChild(m_newBadge, 5);
    }
  }

  // The first wait is drawn once per card, the second anew before every sweep.
  m_shineWait = 10.0f + static_cast<float>(drawIndex(10)) * 0.1f;
  queueShine();
  return true;
}

void GroupMemberItemBuyable::queueShine() {
  // With a card wait of 10.3 seconds and a draw of 3 the next sweep comes after 13.3 seconds. The
  // differing waits keep several cards from shining in step.
  const float wait = m_shineWait + static_cast<float>(drawIndex(5));
  // Each sweep queues the next one from its closing step, where a repeated action would keep the
  // same wait for good.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(wait), solvane::LambdaAction::create([this] {
                                                   m_shine->shine();
                                                   queueShine();
                                                 })));
}

void GroupMemberItemBuyable::selectionStateChanged(bool centred) {
  GroupMemberItem::selectionStateChanged(centred);
  // The badge doubles as the marker that the new flag is still to be cleared; once it is gone,
  // later focus changes end here.
  if (!m_newBadge) return;
  fadeOutAndRemove(m_newBadge);
  m_character->setNew(false);
  m_newBadge = nullptr;
}

void GroupMemberItemBuyable::buy(MenuButton* sender) {
  const InventoryManager::Handle& inventory = PlayerProfile::getInstance()->getInventory();
  GameEventDispatcher* dispatcher = GameEventDispatcher::getInstance();
  // Payment comes first and decides everything: without an inventory, or when the gold cannot be
  // taken, the character stays locked and only the currency message goes out.
  if (!inventory || !inventory->consume(kItemGold, static_cast<uint64_t>(m_price), kSpentAdditionalCharacter)) {
    dispatcher->post(new CustomValueMessage<CurrencySpentReason>(kMsgCurrencyChanged, kSpentAdditionalCharacter));
    return;
  }
  Group::getInstance()->unlockCharacter(m_character->getId());
  // Posted after the unlock, so the character is already unlocked for receivers. The card does not
  // restyle itself; it hands over its own pointer so that a receiver can deal with it.
  dispatcher->post(new CustomValueMessage<GroupMemberItemBuyable*>(kMsgCharacterCardBought, this));
}

void GroupMemberItemBuyable::disable() {
  // Walks the whole card, so buttons nested in other parts are reached as well as the card, info
  // and buy buttons.
  UtilCPP11::visitNodeWithChildrenByType<MenuButton>(this, [](MenuButton* button) { button->setClickable(false); });
}

}  // namespace vorrak
