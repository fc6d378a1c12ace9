/*
 * Builds an arena's detail page from its location data and returns to the card list on a touch.
 * init first collects the text lines and composes the picture, then passes both to the base class
 * for the layout, and last sets the picture's own scale and place. The page keeps a share in the
 * location but only a plain pointer to the list, which therefore has to outlive it.
 */
#include "shop/ArenaInfoScreen.h"

#include <string>
#include <vector>

#include "GxDirector.h"
#include "battle/ArenaLocationData.h"
#include "battle/GameRules.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerColor.h"
#include "solvane/gx/ScissorNode.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ItemSelection.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

/// Windows narrower than this show the picture smaller.
constexpr float kArenaInfoNarrowAspect = 1.4f;

// The height of 0 leaves the text free to wrap within the width and grow by as many lines as it
// needs. The size and colour arguments are style numbers, not points or colour values.
gx::GxLabelTTF* arenaInfoLabel(const std::string& text, int sizeStyle, int colour, float width) {
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0), static_cast<float>(getFontSize(sizeStyle)),
                             gx::GxSize(width, 0), gx::kGxTextAlignmentLeft, gx::kGxVerticalTextAlignmentTop);
  if (label) {
    label->setColor(getTextColor(colour));
    label->setAnchorPoint(gx::GxPoint(0, 0));
  }
  return label;
}

gx::GxNode* arenaInfoSpacer() { return gx::GxLayerColor::create(gx::gxColor4B{0, 0, 0, 0}, 0, 10); }

}  // namespace

ArenaInfoScreen* ArenaInfoScreen::create(std::shared_ptr<ArenaLocationData> location, ItemSelection* list,
                                         const gx::GxSize& size) {
  auto* screen = new ArenaInfoScreen(std::move(location), list);
  return gx::gxCreated(screen, screen->init(size));
}

bool ArenaInfoScreen::init(const gx::GxSize& size) {
  // Everything below reads the location, so a page without one fails here and create returns null.
  if (!m_location) return false;
  const float w = size.width;
  const float h = size.height;
  const float textWidth = 0.6f * 0.95f * w;
  const int level = m_location->getDifficulty().getLevel();
  PlayerProfile* profile = PlayerProfile::getInstance();

  std::vector<gx::GxNode*> lines;
  if (gx::GxLabelTTF* name = arenaInfoLabel(getLocalizedText(m_location->getNameKey().c_str()), 38, 1, textWidth)) {
    lines.push_back(name);
  }
  lines.push_back(arenaInfoSpacer());

  std::string hint;
  // The two reasons for a lock are independent and can both apply; they then share one label,
  // separated by a line break. A player of level 3 sees the rank hint for an arena of level 5,
  // unless it is a tutorial arena, where the level is not held against them.
  if (!ArenaLocationData::isArenaUnlocked()) hint = getLocalizedText("T_GAME_ARENA_HINT_PLAY_PROLOGUE");
  const bool tutorial = m_location->getGameRules().getProperties().getBool(GameRules::kIsTutorialArena, false);
  if (profile->getPlayerLevel() < level && !tutorial) {
    if (!hint.empty()) hint += "\n";
    const std::string rank = std::to_string(level);
    hint += getLocalizedTextWithParams("T_GAME_ARENA_UNLOCKED_LEVEL", "RANK", rank.c_str(), nullptr);
  }
  if (!hint.empty()) {
    m_hintLabel = arenaInfoLabel(hint, 39, 2, textWidth);
    if (m_hintLabel) lines.push_back(m_hintLabel);
    lines.push_back(arenaInfoSpacer());
  }
  if (gx::GxLabelTTF* description =
          arenaInfoLabel(getLocalizedText(m_location->getDescriptionKey().c_str()), 39, 1, textWidth)) {
    lines.push_back(description);
  }

  m_picture = gx::GxNode::create();
  gx::GxSprite* frame = spriteOrEmpty("grp_sel_frame");
  frame->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_picture->addChild(frame, 1);
  const gx::GxSize frameSize = frame->getContentSize();
  // The window for the pictures is a little smaller than the frame, which is drawn over its edges.
  // A frame of 100 by 200 gives a clip of 81 by 164, moved by (-40.5, -82) so that both share
  // their centre.
  solvane::ScissorNode* clip = solvane::ScissorNode::create(gx::GxSize(0.81f * frameSize.width, 0.82f * frameSize.height));
  if (!clip) return false;
  const gx::GxSize clipSize = clip->getContentSize();
  clip->setPosition(gx::GxPoint(-clipSize.width / 2, -clipSize.height / 2));
  gx::GxNode* pictures = gx::GxNode::create();
  for (const std::string& file : {m_location->getIconPath(), m_location->getIconPath2(), m_location->getIconPath3()}) {
    if (file.empty()) continue;
    if (gx::GxSprite* sprite = gx::GxSprite::create(file.c_str())) pictures->addChild(sprite);
  }
  pictures->setPosition(gx::GxPoint(clipSize.width / 2, clipSize.height / 2 - 12));
  clip->addChild(pictures);
  m_picture->addChild(clip);

  if (!initWithContent(size, std::string(), m_location->getNameKey(), m_picture, lines, {})) return false;

  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  // A window of 1024 by 768 has a ratio of 1.33 and gets the scale 0.7; 480 by 320 has 1.5 and
  // gets 0.95. The height test avoids a division by zero, and such a window counts as wide.
  const bool narrow = window.height > 0 && window.width / window.height < kArenaInfoNarrowAspect;
  m_picture->setScale(narrow ? 0.7f : 0.95f);
  m_picture->setPosition(gx::GxPoint(0.3f * 0.55f * w, 0.5f * h + 0.08f * clipSize.height));
  if (getPreviewOverlay()) getPreviewOverlay()->setVisible(false);
  enableCascading(this);
  return true;
}

void ArenaInfoScreen::onPageTouched(MenuButton* sender) {
  if (m_list) m_list->switchContent(nullptr);
}

}  // namespace vorrak
