/*
 * Provides the frame, layout and entrance of the cloud popups. A subclass calls initFrame first,
 * fills the main grid with rows and then calls layoutFrame, which has to run again whenever the
 * rows change size. Grid and background are both children of the content node, so moving the
 * content moves the whole popup.
 */
#include "ui/CloudPopupBase.h"

#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "battle/Utility.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayer.h"
#include "nodes/GxNodeRGBA.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/GridLayout.h"

namespace vorrak {

namespace {
const gx::GxSize kFrameSize(350, 185);
constexpr float kFrameMargin = 15;
}  // namespace

CloudPopupBase::~CloudPopupBase() {
  // Gives back the references taken in initFrame. The members start as null, so the macros also
  // cover a popup whose initFrame returned early.
  GX_SAFE_RELEASE(m_content);
  GX_SAFE_RELEASE(m_background);
  GX_SAFE_RELEASE(m_mainGrid);
}

bool CloudPopupBase::initFrame() {
  if (!util::UiState::init()) return false;
  setBlocksTouchesBelow(true);
  setHidesStatesBelow(true);
  setDimsBackground(true);
  m_content = gx::GxNodeRGBA::create();
  m_content->retain();
  addChild(m_content);
  m_mainGrid = GridLayout::create(1, gx::GxPoint(0.5f, 0.5f), gx::GxRect());
  m_mainGrid->retain();
  m_mainGrid->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_content->addChild(m_mainGrid);
  // The size given here lasts until layoutFrame fits the frame to the grid. The order -1 keeps the
  // frame behind the rows.
  m_background = solvane::StretchBox::create(
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UI_red_256x256"), kFrameSize);
  m_background->retain();
  m_background->setAnchorPoint(gx::GxPoint(0, 0));
  m_content->addChild(m_background, -1);
  return true;
}

gx::GxLabelTTF* CloudPopupBase::createLabel(const std::string& text, int fontStyle, int sizeStyle, float width) {
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(
      text.c_str(), getFontForStyle(fontStyle), static_cast<float>(getFontSize(sizeStyle)), gx::GxSize(width, 0), 1, 1);
  label->setColor(getTextColor(3));
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return label;
}

void CloudPopupBase::addSpacer() {
  gx::GxLayer* spacer = gx::GxLayer::create();
  spacer->setContentSize(gx::GxSize(1, 5));
  m_mainGrid->addSingleRow(spacer);
}

void CloudPopupBase::layoutFrame() {
  const gx::GxRect area = Utility::getVisibleRectWithoutBanner();
  // The grid must be laid out first, because everything below is derived from its size.
  m_mainGrid->updateLayout();
  const gx::GxSize grid = m_mainGrid->getContentSize();
  // The margin is shared by both sides. A grid of 300 by 200 gives a frame of 315 by 215 with the
  // grid's centre at (157.5, 107.5), which leaves 7.5 on each edge; with the visible area's middle
  // at (240, 160) the content goes to (82.5, 52.5).
  const gx::GxSize frame(grid.width + kFrameMargin, grid.height + kFrameMargin);
  m_background->setContentSize(frame);
  m_content->setPosition(gx::GxPoint(area.getMidX() - frame.width / 2, area.getMidY() - frame.height / 2));
  m_content->setContentSize(frame);
  m_mainGrid->setPosition(gx::GxPoint(kFrameMargin / 2 + grid.width / 2, kFrameMargin / 2 + grid.height / 2));
}

void CloudPopupBase::fadeIn() {
  // CloudSyncPopup::init leaves the popup at opacity 0, so it would grow unseen without this.
  setOpacity(255);
  setScale(0);
  runAction(gx::GxEaseSineOut::create(gx::GxScaleTo::create(0.2f, 1.0f)));
}

void CloudPopupBase::fadeOut() {
  const float width = Utility::getVisibleRectWithoutBanner().size.width;
  // The two actions run one after the other, so the popup removes itself after the slide has
  // ended.
  runAction(gx::GxSequence::createWithTwoActions(
      gx::GxEaseSineOut::create(gx::GxMoveBy::create(0.25f, gx::GxPoint(width, 0))),
      zqutil::GxActionSuicide::create()));
}

}  // namespace vorrak
