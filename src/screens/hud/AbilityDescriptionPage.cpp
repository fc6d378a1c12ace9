/*
 * Builds a page that explains one ability on a stretched paper background. init() first makes the
 * headline, the description and an optional reason label, then measures them to find the content
 * height, and from that derives the paper, the inner frame and the scroll area. All margins follow
 * from the width of the inner frame's sprite. The two free functions fade such nodes in and out.
 */
#include "hud/AbilityDescriptionPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "actions/GxActionComposition.h"
#include "actions/GxActionAppearance.h"
#include "battle/Utility.h"
#include "data/AbilityData.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/HudSceneServices.h"
#include "labels/GxLabelTTF.h"
#include "map/HexMap.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ScrollMenu.h"
#include "ui/UiFunctions.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr float kFadeSeconds = 0.4f;

// A missing frame counts as size zero, so the layout can still be calculated without it.
gx::GxSize originalSize(gx::GxSpriteFrame* frame) { return frame ? frame->getOriginalSize() : gx::GxSize(0, 0); }

// A label inside a holder of its size, so the holder can be anchored freely.
gx::GxNode* holderOf(gx::GxLabelTTF* label) {
  gx::GxNode* holder = gx::GxNodeRGBA::create();
  label->setAnchorPoint(gx::GxPoint(0, 0));
  label->setPosition(gx::GxPoint(0, 0));
  holder->addChild(label);
  holder->setContentSize(label->getContentSize());
  return holder;
}

}  // namespace

void fadeInNode(gx::GxNode* node) {
  if (node) node->runAction(gx::GxFadeIn::create(kFadeSeconds));
}

void fadeOutAndRemoveNode(gx::GxNode* node) {
  // The removal is the second step of the sequence, so the node stays in its parent until the fade
  // has finished.
  if (!node) return;
  node->runAction(
      gx::GxSequence::createWithTwoActions(gx::GxFadeOut::create(kFadeSeconds), zqutil::GxActionSuicide::create()));
}

AbilityDescriptionPage* AbilityDescriptionPage::create(const AbilityData* ability, Unit* unit,
                                                       const gx::GxSize& maximumSize) {
  auto* page = new AbilityDescriptionPage(ability, unit, maximumSize);
  return gx::gxCreated(page, page->init());
}

bool AbilityDescriptionPage::init() {
  // An ability is required, while the unit may be null.
  if (!gx::GxNodeRGBA::init() || !m_ability) return false;
  gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  gx::GxSpriteFrame* paper200 = frames->spriteFrameByName("UI_paper_512x200");
  gx::GxSpriteFrame* paper342 = frames->spriteFrameByName("UI_paper_512x342");
  gx::GxSpriteFrame* innerFrame = frames->spriteFrameByName("grp_sel_info_frame");
  const gx::GxSize p200 = originalSize(paper200);
  const gx::GxSize p342 = originalSize(paper342);
  const float frameWidth = originalSize(innerFrame).width;
  const gx::GxRect visible = Utility::getVisibleRectWithoutBanner();
  // The content width: 65 percent of the visible width, but never less than the smaller paper.
  // With a paper 512 wide, a visible width of 1000 gives 650 and one of 700 gives 512.
  const float d = std::max(p200.width, visible.size.width * 0.65f);

  // Level 0 stands for an unlearned ability and for a missing unit alike, and selects the headline
  // for abilities not learned.
  const int level = m_unit ? m_unit->getAbilityProgress(m_ability).getLevel() : 0;
  const std::string name = m_ability->getName();
  const std::string levelText = std::to_string(level);
  const char* headlineKey =
      level != 0 ? "T_GAME_UI_ABILITY_DESCRIPTION_HEADLINE" : "T_GAME_UI_ABILITY_DESCRIPTION_HEADLINE_NOT_LEARNED";
  gx::GxLabelTTF* headline = gx::GxLabelTTF::create(
      getLocalizedTextWithParams(headlineKey, "ABILITY", name.c_str(), "LEVEL", levelText.c_str(), nullptr).c_str(),
      getFontForStyle(0), float(getFontSize(5)), gx::GxSize(d, 0), gx::kGxTextAlignmentLeft,
      gx::kGxVerticalTextAlignmentTop);
  headline->setColor(getTextColor(1));
  gx::GxNode* title = holderOf(headline);

  // The description of an unlearned ability is that of its first level.
  gx::GxLabelTTF* text =
      gx::GxLabelTTF::create(getLocalizedText(m_ability->descriptionKey.c_str()), getFontForStyle(0),
                             float(getFontSize(6)), gx::GxSize(d - 50, 0), gx::kGxTextAlignmentLeft,
                             gx::kGxVerticalTextAlignmentTop);
  text->setColor(gx::gxColor3B{0, 0, 0});
  // The text hangs from its top left corner, and bodyNode is raised by the text's height, so the
  // text fills the body from 0 up to that height. The indent of 20 is added to the body's width
  // below.
  text->setAnchorPoint(gx::GxPoint(0, 1));
  text->setPosition(gx::GxPoint(20, 0));
  const gx::GxSize described = text->getContentSize();
  gx::GxNode* bodyNode = gx::GxNodeRGBA::create();
  bodyNode->addChild(text);
  bodyNode->setPosition(gx::GxPoint(0, described.height));
  gx::GxNode* body = gx::GxNodeRGBA::create();
  body->addChild(bodyNode);
  body->setContentSize(gx::GxSize(described.width + 20, described.height));

  // The reason is asked for only while a map is current. An empty answer leaves m_reason null, and
  // the layout below then reserves no room for it.
  if (HexMap::getCurrent()) {
    const std::string reason = HudSceneServices::get().getAbilityUsabilityText(m_ability, m_unit);
    if (!reason.empty()) {
      gx::GxLabelTTF* label = gx::GxLabelTTF::create(reason.c_str(), getFontForStyle(0), float(getFontSize(6)),
                                                     gx::GxSize(d - 60, 0), gx::kGxTextAlignmentCenter,
                                                     gx::kGxVerticalTextAlignmentTop);
      label->setColor(gx::gxColor3B{192, 0, 0});
      m_reason = holderOf(label);
    }
  }

  // u is a third of the frame sprite, w the gap from the paper's edge to the inner frame, and p
  // the gap from the paper's edge to the content. A sprite 30 wide gives u = 10, w = 15 and p =
  // 25.
  const float u = frameWidth / 3;
  const float w = 1.5f * u;
  const float p = u + w;
  gx::GxNode* content = gx::GxNodeRGBA::create();
  float h = 0;
  const float reasonHeight = m_reason ? m_reason->getContentSize().height : 0;
  // Content is stacked from the bottom up: the reason is centred at height 0, with 5 units between
  // it and what stands above.
  if (m_reason) {
    m_reason->setPosition(gx::GxPoint((d - m_reason->getContentSize().width) * 0.5f, 0));
    content->addChild(m_reason);
    h = reasonHeight + 5;
  }
  const float titleHeight = std::max(0.0f, title->getContentSize().height);
  // Short texts are padded so that the paper reaches at least its smaller sprite's height. With
  // that height 200, p = 25, no reason, a title of 30 and a body of 60, the larger of 95 and 150
  // is taken, and the paper becomes 150 + 50 = 200.
  h += std::max(titleHeight + 5 + body->getContentSize().height, p200.height - reasonHeight - 2 * p);
  title->setAnchorPoint(gx::GxPoint(0, 1));
  title->setPosition(gx::GxPoint(0, h));
  body->setAnchorPoint(gx::GxPoint(0, 1));
  body->setPosition(gx::GxPoint(0, h - titleHeight - 5));
  content->addChild(title);
  content->addChild(body);
  // Rounded up after the children were placed, so less than one unit of space is left above the
  // title.
  h = std::ceil(h);
  content->setContentSize(gx::GxSize(d, h));

  // The given maximum caps the paper but not the content; what no longer fits is reached by
  // scrolling.
  const float paperHeight = std::min(m_maximumSize.height, 2 * p + h);
  gx::GxSpriteFrame* paperFrame = paperHeight >= p342.height ? paper342 : paper200;
  if (paperFrame) {
    m_paper = solvane::StretchBox::create(paperFrame, gx::GxSize(2 * p + d, paperHeight));
    addChild(m_paper, -1);
  }
  const float innerHeight = paperHeight - 2 * w;
  if (innerFrame) {
    gx::GxNode* inner = solvane::StretchBox::create(innerFrame, gx::GxSize(2 * u + d, innerHeight));
    inner->setPosition(gx::GxPoint(w, w));
    // The inner frame is drawn above the scroll area, which is itself above the paper, so the
    // frame's border stays on top of scrolled text.
    addChild(inner, 2);
  }
  // The spacers go before and after the content in the scroll list, so the text keeps a gap from
  // the inner frame at both ends of the scroll.
  gx::GxNode* spacerTop = gx::GxNode::create();
  spacerTop->setContentSize(gx::GxSize(u, u - 1));
  gx::GxNode* spacerBottom = gx::GxNode::create();
  spacerBottom->setContentSize(gx::GxSize(u, u - 1));
  ScrollMenu* scroll = ScrollMenu::create(gx::GxSize(u + d, innerHeight - 1), "", getFontForStyle(0),
                                          gx::kGxTextAlignmentLeft, gx::kGxVerticalTextAlignmentTop,
                                          {spacerTop, content, spacerBottom}, {},
                                          getFontSize(32) * getScreenAspectScale(), 30, -50);
  if (scroll) {
    scroll->setAnchorPoint(gx::GxPoint(0, 0));
    scroll->setPosition(gx::GxPoint(p, w + 1));
    addChild(scroll, 1);
  }
  setContentSize(gx::GxSize(d + 2 * p, h));
  enableCascading(this);
  setOpacity(0);
  return true;
}

}  // namespace vorrak
