/*
 * Shows one arena as a selectable card and reports taps to the listener. init stacks the parts in
 * a container centred on the card, with the pictures, state frames and lock inside a clipped
 * window. selectionStateChanged then moves between the looks by fading the frames and the glow and
 * scaling the container. Selecting the card after the screen has entered, or tapping it, also
 * marks the arena as seen through markSeen, which takes the banner away once the card is selected.
 */
#include "shop/ArenaSelectionItem.h"

#include <string>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "battle/ArenaLocationData.h"
#include "battle/GameRules.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "solvane/gx/ScissorNode.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ButtonFactories.h"
#include "ui/DoubleLabel.h"
#include "ui/MenuButtonSprite.h"
#include "ui/NewBadge.h"
#include "ui/ShineNode.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

// Shared by the fades and the scaling, so that a change of selection runs as one movement.
constexpr float kArenaCardSeconds = 0.3f;
constexpr float kArenaCardUnselectedScale = 0.95f;
constexpr unsigned char kArenaCardLockedOpacity = 170;

// Returns a sprite that its parent holds; the centred anchor makes `at` the middle of the sprite.
gx::GxSprite* addArenaCardSprite(gx::GxNode* parent, const char* frame, int z, const gx::GxPoint& at) {
  gx::GxSprite* sprite = spriteOrEmpty(frame);
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  sprite->setPosition(at);
  parent->addChild(sprite, z);
  return sprite;
}

gx::GxAction* arenaCardFade(bool in) {
  return in ? static_cast<gx::GxAction*>(gx::GxFadeIn::create(kArenaCardSeconds))
            : static_cast<gx::GxAction*>(gx::GxFadeOut::create(kArenaCardSeconds));
}

}  // namespace

ArenaSelectionItem* ArenaSelectionItem::create(std::shared_ptr<ArenaLocationData> location) {
  auto* item = new ArenaSelectionItem();
  return gx::gxCreated(item, item->init(std::move(location)));
}

ArenaSelectionItem::~ArenaSelectionItem() { GX_SAFE_RELEASE(m_newBanner); }

// A rule that is not set reads as 0, which callers treat as off by comparing with 1.
int ArenaSelectionItem::arenaRule(const char* key) const {
  return m_location ? m_location->getGameRules().getProperties().getInt(key, 0) : 0;
}

// The order matters: while arenas as a whole are locked, the tutorial arena is locked too; after
// that it is open at any player level. Other arenas open when the player reaches their difficulty
// level, so level 10 is locked at 9 and open at 10.
bool ArenaSelectionItem::isLocked() const {
  PlayerProfile* profile = PlayerProfile::getInstance();
  if (!ArenaLocationData::isArenaUnlocked()) return true;
  if (arenaRule(GameRules::kIsTutorialArena) == 1) return false;
  const int level = m_location ? m_location->getDifficulty().getLevel() : 0;
  return profile->getPlayerLevel() < level;
}

// Converts a fraction of the card's size to an offset from its centre: on a card of 200 by 300,
// (0.31, 0.28) becomes (62, 84). Before the card button exists the result is (0, 0), so init
// creates the button before it uses this for placing.
gx::GxPoint ArenaSelectionItem::relativePosition(const gx::GxPoint& fraction) {
  const gx::GxSize card = m_cardButton ? m_cardButton->getContentSize() : gx::GxSize();
  return gx::GxPoint(fraction.x * card.width, fraction.y * card.height);
}

bool ArenaSelectionItem::init(std::shared_ptr<ArenaLocationData> location) {
  if (!location || !ItemSelectionItem::init()) return false;
  m_location = std::move(location);
  const auto rel = [this](float x, float y) { return relativePosition(gx::GxPoint(x, y)); };

  m_container = gx::GxNodeRGBA::create();
  m_container->setCascadeColorEnabled(true);
  m_container->setCascadeOpacityEnabled(true);
  addChild(m_container);

  m_glow = addArenaCardSprite(m_container, "grp_sel_card_glow", 0, gx::GxPoint());
  m_glow->setOpacity(0);
  const gx::GxSize glowSize = m_glow->getContentSize();
  // The item takes the glow's size as its own further down, so half of that size puts the
  // container's origin in the middle of the item.
  m_container->setPosition(gx::GxPoint(glowSize.width / 2, glowSize.height / 2));
  m_container->setScale(kArenaCardUnselectedScale);
  // Grows to 1.03 and shrinks back, one second each way. It runs even while the glow is
  // transparent, so selecting the card only has to change the opacity.
  m_glow->runAction(gx::GxRepeatForever::create(
      gx::GxSequence::createWithTwoActions(gx::GxEaseSineOut::create(gx::GxScaleTo::create(1, 1.03f)),
                                           gx::GxEaseSineIn::create(gx::GxScaleTo::create(1, 1.0f)))));

  m_cardButton = createMenuButton("grp_sel_card", "grp_sel_card", "grp_sel_card",
                                  [this](MenuButton* sender) { onCardClicked(sender); });
  m_cardButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_container->addChild(m_cardButton, 1);

  // The frames, pictures and lock are clipped to the card's window.
  gx::GxNode* clipped = gx::GxNode::create();
  m_normalFrame = addArenaCardSprite(clipped, "grp_sel_normal_frame", 3, gx::GxPoint());
  m_selectedCard = addArenaCardSprite(clipped, "grp_sel_selected_card", 3, gx::GxPoint());
  m_selectedCard->setOpacity(0);

  m_levelFrame = addArenaCardSprite(m_container, "lvl_frame", 4, rel(0, 0.28f));

  // Read once for the dimmed pictures and the lock icon; selectionStateChanged asks again for the
  // frames.
  const bool locked = isLocked();
  // Up to three pictures overlap at the same spot. Empty paths and files that do not load are
  // skipped, so a card may end up with fewer or none.
  for (const std::string& file : {m_location->getIconPath(), m_location->getIconPath2(), m_location->getIconPath3()}) {
    if (file.empty()) continue;
    gx::GxSprite* picture = gx::GxSprite::create(file.c_str());
    if (!picture) continue;
    picture->setPosition(rel(0, -0.075f));
    picture->setScale(0.95f);
    picture->setOpacity(locked ? kArenaCardLockedOpacity : 255);
    clipped->addChild(picture, 3);
    m_pictures.push_back(picture);
  }

  m_titleLabel = gx::GxLabelTTF::create(getLocalizedText(m_location->getExtraText().c_str()), getFontForStyle(4),
                                        static_cast<float>(getFontSize(27)), gx::GxSize(0, 0),
                                        gx::kGxTextAlignmentCenter, gx::kGxVerticalTextAlignmentTop);
  if (!m_titleLabel) return false;
  m_titleLabel->setPosition(rel(0, 0.41f));
  m_titleLabel->setColor(gx::gxColor3B{0, 0, 0});
  const float titleWidth = m_titleLabel->getContentSize().width;
  // Limits the title to 80% of the glow's width: with a glow 250 wide the limit is 200, and a
  // title of 250 gets scale 0.8.
  if (titleWidth > 0.8f * glowSize.width && titleWidth > 0) m_titleLabel->setScale(0.8f * glowSize.width / titleWidth);
  m_container->addChild(m_titleLabel, 5);

  m_infoButton = createMenuButton("hud_info_icon_out", "hud_info_icon_in", "hud_info_icon_in",
                                  [this](MenuButton* sender) { onInfoClicked(sender); });
  m_infoButton->setPosition(rel(0.31f, 0.28f));
  m_container->addChild(m_infoButton, 7);
  const gx::GxSize infoSize = m_infoButton->getContentSize();
  gx::GxSprite* infoFrame =
      addArenaCardSprite(m_infoButton, "hud_info_quest_icon_frame", 0, gx::GxPoint(infoSize.width / 2, infoSize.height / 2));

  const std::string level = std::to_string(m_location->getDifficulty().getLevel());
  m_levelLabel = DoubleLabel::create(getLocalizedTextWithParams("T_GAME_UI_ABILITY_LEVEL", "LEVEL", level.c_str(), nullptr),
                                     "", getFontForStyle(3), getFontSize(35));
  if (!m_levelLabel) return false;
  m_levelLabel->setColor(gx::gxColor3B{0, 0, 0});
  const gx::GxSize infoFrameSize = infoFrame->getContentSize();
  // The label is a child of the info icon's frame, so this places it to the left of that frame:
  // with a frame of 40 by 40 it is at (-42, 20).
  m_levelLabel->setPosition(gx::GxPoint(-2 - infoFrameSize.width, infoFrameSize.height / 2));
  infoFrame->addChild(m_levelLabel);

  // Endless and tutorial arenas show no level and get a tinted card. This has to follow the
  // creation of the label and the frame it hides.
  if (arenaRule(GameRules::kIsEndlessArena) == 1 || arenaRule(GameRules::kIsTutorialArena) == 1) {
    m_levelLabel->setVisible(false);
    m_levelFrame->setVisible(false);
    m_cardButton->setColor(gx::gxColor3B{255, 200, 140});
  }

  if (m_location->isNew()) {
    m_newBanner = NewBadge::createUpgradeBanner("T_GAME_NEW");
    if (m_newBanner) {
      // The item's own reference, given back in markSeen or in the destructor, whichever comes
      // first.
      m_newBanner->retain();
      m_newBanner->setPosition(rel(0, 0));
      m_container->addChild(m_newBanner, 6);
    }
  }

  m_lockIcon = createMenuButton("ability_lock_icon", "ability_lock_icon", "ability_lock_icon",
                                [this](MenuButton* sender) { onInfoClicked(sender); });
  m_lockIcon->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_lockIcon->setPosition(gx::GxPoint(0, -15));
  m_lockIcon->setClickable(false);
  m_lockIcon->setScale(1.3f);
  m_lockIcon->setVisible(locked);
  clipped->addChild(m_lockIcon, 3);

  m_shine = ShineNode::create(glowSize, 50);
  if (!m_shine) return false;
  m_shine->setPosition(rel(0, 0));
  m_container->addChild(m_shine, 9);

  setContentSize(glowSize);
  enableCascading(this);

  const gx::GxSize frameSize = m_normalFrame->getContentSize();
  solvane::ScissorNode* clip =
      solvane::ScissorNode::create(gx::GxSize(0.82f * frameSize.width, 0.82f * frameSize.height));
  // The window is 82% of the frame, and its content is placed from its lower left corner. For a
  // frame of 200 by 300 it measures 164 by 246 and moves to (-82, -123); the clipped node moves
  // back by (81.5, 122). Its centre thus lands at (-0.5, -1), and the children placed around it
  // keep their positions.
  if (!clip) return false;
  const gx::GxSize clipSize = clip->getContentSize();
  clip->setPosition(gx::GxPoint(-clipSize.width / 2, -clipSize.height / 2));
  clipped->setPosition(gx::GxPoint(clipSize.width / 2 - 0.5f, clipSize.height / 2 - 1));
  clip->addChild(clipped);
  m_container->addChild(clip, 3);
  // Added to the container and not to the clipped node, so the window does not cut it.
  addArenaCardSprite(m_container, "grp_sel_frame", 3, gx::GxPoint());
  return true;
}

void ArenaSelectionItem::onEnterTransitionFinish() {
  ItemSelectionItem::onEnterTransitionFinish();
  m_entered = true;
}

void ArenaSelectionItem::markSeen() {
  // A tap on a card that is not selected clears the arena's new flag but leaves the banner; a
  // later selection still finds it and fades it out.
  if (m_newBanner && isSelected() && m_entered) {
    fadeOutAndRemove(m_newBanner);
    // The parent keeps the banner alive while it fades. The null stops a second fade and a second
    // release in the destructor.
    GX_SAFE_RELEASE_NULL(m_newBanner);
  }
  if (m_location) m_location->setNew(false);
}

void ArenaSelectionItem::selectionStateChanged(bool selected) {
  bool unlocked = false;
  if (selected) {
    // Stays false for a deselected card, so the value means selected and unlocked together. A
    // locked card that is selected grows and glows but keeps its normal frame.
    unlocked = !isLocked();
    ItemSelectionItem::selectionStateChanged(true);
    // A card selected before the screen has finished entering keeps its banner and new flag until
    // a tap or a later selection.
    if (m_entered) markSeen();
  } else {
    ItemSelectionItem::selectionStateChanged(false);
  }
  // Fades the two frames only on a real change; repeating a fade would make a frame that is
  // already right blink.
  if (unlocked != m_shownUnlocked) {
    m_selectedCard->runAction(arenaCardFade(unlocked));
    m_normalFrame->runAction(arenaCardFade(!unlocked));
  }
  m_container->runAction(gx::GxScaleTo::create(kArenaCardSeconds, selected ? 1.0f : kArenaCardUnselectedScale));
  m_glow->runAction(arenaCardFade(selected));
  m_shownUnlocked = unlocked;
  // Comes last, so the listener finds the card's state updated. Deselection is not reported.
  if (selected && m_listener) m_listener->onItemSelected(this);
}

// The lock is not checked here, so taps on a locked card reach the listener as well.
void ArenaSelectionItem::onCardClicked(MenuButton* sender) {
  markSeen();
  if (m_listener) m_listener->onItemClicked(this);
}

void ArenaSelectionItem::onInfoClicked(MenuButton* sender) {
  markSeen();
  if (m_listener) m_listener->onInfoRequested(this);
}

}  // namespace vorrak
