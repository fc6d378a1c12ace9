/*
 * Lays out the rules page of the arena popup and starts the arena from it. The heading and the
 * rule lines are children of the page, measured from the popup's centre, while the start button
 * and the paper are added to the popup's content node and measured from its corner. Those two do
 * not go away with the page, so removeOwnNodes must take them out, called by the popup or through
 * onExit. A tap on the button puts the arena into the player profile and then sends the message
 * that lets the selection continue.
 */
#include "shop/ArenaRulesLayer.h"

#include "battle/ArenaLocationData.h"
#include "battle/GameRules.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "shop/ArenaMenuPopup.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ButtonFactories.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

// Both are z orders in the popup's content node: the paper lies below the start button.
constexpr int kArenaRulesPaperZ = 1;
constexpr int kArenaRulesStartZ = 4;
constexpr float kArenaRulesEdge = 7;

/// Scales the node down to `width` when it is wider.
void fitArenaRulesWidth(gx::GxNode* node, float width) {
  // A node 300 wide in a space of 240 gets scale 0.8; one that fits keeps its scale.
  const float own = node->getContentSize().width;
  if (own > width && own > 0) node->setScale(width / own);
}

}  // namespace

ArenaRulesLayer* ArenaRulesLayer::create(ArenaMenuPopup* popup, std::shared_ptr<ArenaLocationData> location) {
  auto* layer = new ArenaRulesLayer(popup, std::move(location));
  return gx::gxCreated(layer, layer->init());
}

bool ArenaRulesLayer::init() {
  if (!m_popup || !gx::GxNode::init()) return false;
  gx::GxNode* content = m_popup->getContentNode();
  const gx::GxSize size = content ? content->getContentSize() : gx::GxSize();
  const float w = size.width;
  const float h = size.height;
  setContentSize(size);
  // Puts the page's origin at the centre of the content node, so children of the page use
  // coordinates from -w/2 to w/2.
  setPosition(gx::GxPoint(0.5f * w, 0.5f * h));

  gx::GxLabelTTF* heading =
      gx::GxLabelTTF::create(getLocalizedText("T_ARENA_RULES_HEADER"), getFontForStyle(0),
                             static_cast<float>(getFontSize(0)), gx::GxSize(0, 0), gx::kGxTextAlignmentCenter,
                             gx::kGxVerticalTextAlignmentCenter);
  if (heading) {
    heading->setColor(getTextColor(3));
    // Leaves 7 units above the heading: with h = 300 and a heading 20 high, its centre is at 150 -
    // 10 - 7 = 133.
    heading->setPosition(gx::GxPoint(0, 0.5f * h - heading->getContentSize().height / 2 - kArenaRulesEdge));
    fitArenaRulesWidth(heading, 0.75f * w);
    addChild(heading, 0);
    m_heading = heading;
  }

  // The callback holds a plain pointer to the page although the button lives outside it, so the
  // button has to be removed before the page is destroyed.
  m_startButton = createMenuButton("hud_button_play_out", "hud_button_play_in", "hud_button_play_in",
                                   [this](MenuButton* sender) { onStartClicked(sender); });
  m_startButton->setTouchPriority(m_popup->getButtonTouchPriority());
  m_startButton->setEnabledWhileBlocked(true);
  const gx::GxSize button = m_startButton->getContentSize();
  m_startButton->setPosition(gx::GxPoint(0.5f * w, button.height / 2 + kArenaRulesEdge));
  gx::GxSprite* stone = spriteOrEmpty("ingame_menu_button_round_stoneframe_right_02");
  stone->setPosition(gx::GxPoint(stone->getContentSize().width / 2, stone->getContentSize().height / 2));
  stone->setScale(1.2f);
  m_startButton->addChild(stone, -1);
  gx::GxSprite* leftRim = spriteOrEmpty("worldmap_travelmenu_einfassung_l");
  const float rimY = leftRim->getContentSize().height / 2 - 6;
  leftRim->setPosition(gx::GxPoint(0, rimY));
  m_startButton->addChild(leftRim, -2);
  // The same frame as the left rim, mirrored, which is why it can share rimY.
  gx::GxSprite* rightRim = spriteOrEmpty("worldmap_travelmenu_einfassung_l");
  rightRim->setFlipX(true);
  rightRim->setPosition(gx::GxPoint(33, rimY));
  m_startButton->addChild(rightRim, -2);

  m_paper = spriteOrEmpty("UI_paper_512x342");
  const gx::GxSize paper = m_paper->getContentSize();
  // Stretches the paper to 92% of the content's width and 55% of its height, each axis on its own.
  // The check avoids a division by zero for a sprite without a size.
  if (paper.width > 0 && paper.height > 0) {
    m_paper->setScaleX(w / paper.width * 0.92f);
    m_paper->setScaleY(h / paper.height * 0.55f);
  }
  m_paper->setPosition(gx::GxPoint(0.5f * w, 0.5f * h));
  if (content) {
    content->addChild(m_startButton, kArenaRulesStartZ);
    content->addChild(m_paper, kArenaRulesPaperZ);
  }

  layoutRules(size);
  return true;
}

void ArenaRulesLayer::layoutRules(const gx::GxSize& size) {
  // Without a location the page still opens, with its heading and button but no rule lines.
  if (!m_location) return;
  const float w = size.width;
  const float h = size.height;
  const std::vector<GameRules::DescriptionLine> lines =
      GameRules::createArenaRulesDescription(m_location->getGameRules(), *m_location);
  const float count = static_cast<float>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // Spreads the lines over 40% of the height, starting 17% above the centre. With h = 300 and
    // four lines the step is 30, giving y = 51, 21, -9 and -39. An empty list skips the loop, so
    // count is not 0 here.
    const float y = 0.17f * h - static_cast<float>(i) * 0.4f * h / count;
    gx::GxSprite* icon = spriteOrEmpty(lines[i].second);
    icon->setScale(0.7f);
    icon->setPosition(gx::GxPoint(-0.5f * w + 35, y));
    addChild(icon, 0);
    m_ruleIcons.push_back(icon);

    gx::GxLabelTTF* label = gx::GxLabelTTF::create(lines[i].first.c_str(), getFontForStyle(0),
                                                   static_cast<float>(getFontSize(1)), gx::GxSize(w, 15),
                                                   gx::kGxTextAlignmentLeft, gx::kGxVerticalTextAlignmentCenter);
    // The icon is already placed and stays without its text; from then on the two vectors no
    // longer match by index.
    if (!label) continue;
    label->setColor(getTextColor(0));
    label->setPosition(gx::GxPoint(38, y));
    fitArenaRulesWidth(label, 0.9f * w);
    addChild(label, 0);
    m_ruleLabels.push_back(label);
  }
}

void ArenaRulesLayer::onStartClicked(MenuButton* sender) {
  // Stored before the message goes out, so that whoever receives it can already read the chosen
  // arena.
  PlayerProfile::getInstance()->setPendingArenaSelection(m_location);
  const Message start(kMsgArenaRulesAccepted);
  GameEventDispatcher::getInstance()->dispatch(&start);
}

void ArenaRulesLayer::onExit() {
  // After removeOwnNodes the button is null, so this finds no content node and nothing is removed
  // twice.
  gx::GxNode* content = m_startButton ? m_startButton->getParent() : nullptr;
  // While the whole popup leaves the stage the content node walks its children: removing
  // siblings then would change the list it walks, and they go with the popup anyway.
  if (content && content->isRunning()) removeOwnNodes();
  gx::GxNode::onExit();
}

void ArenaRulesLayer::removeOwnNodes() {
  if (m_startButton) m_startButton->removeFromParentAndCleanup(true);
  if (m_paper) m_paper->removeFromParentAndCleanup(true);
  // Clearing the pointers makes a second call harmless and stops the getters from returning
  // removed nodes.
  m_startButton = nullptr;
  m_paper = nullptr;
}

}  // namespace vorrak
