/*
 * Builds an information page from a paper background, an invisible button over the whole page, a
 * preview on the left, a scrolling text column on the right and a frame on top. Everything hangs
 * under one page root, with z order deciding what covers what. The text column has to exist before
 * the frame, because the frame's width depends on whether the column got a scroll bar. Previews
 * with a skeleton take a separate path that aligns them by a bone instead of by their own origin.
 */
#include "ui/InfoScreen.h"

#include "base/GxAffineTransform.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/ScrollMenu.h"
#include "ui/UiFunctions.h"
#include "units/AnimatedSpineNode.h"

namespace vorrak {

namespace {

constexpr const char* kPaperFrame = "UI_paper_512x200";
constexpr int kTapButtonPriority = -55;
// Differs from the tap button's value because the column lies over that button and both would
// otherwise claim touches at the same priority.
constexpr int kTextColumnPriority = -56;
constexpr float kPreviewScale = 1.2f;
constexpr float kScrollBarWidth = 19;
// The frame leaves room for the text column's scroll bar when the text scrolls.
constexpr float kScrollBarRoom = 24;

gx::GxNode* emptyNode(float height) {
  gx::GxNode* node = gx::GxNode::create();
  node->setContentSize(gx::GxSize(0, height));
  return node;
}

}  // namespace

// The blank fallback has the requested size, so callers can position and anchor the result the
// same way when the frame is missing.
gx::GxNode* createStretchBox(const std::string& frameName, const gx::GxSize& size) {
  if (gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str())) {
    return solvane::StretchBox::create(frame, size);
  }
  gx::GxNode* blank = gx::GxNode::create();
  blank->setContentSize(size);
  return blank;
}

bool InfoScreen::initWithContent(const gx::GxSize& size, const std::string& textKey, const std::string& title,
                                 gx::GxNode* preview, const std::vector<gx::GxNode*>& nodesBelow,
                                 const std::vector<gx::GxNode*>& nodesAbove) {
  if (!GxNodeRGBA::init()) return false;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  setContentSize(size);
  const gx::GxPoint middle(size.width / 2, size.height / 2);

  m_pageRoot = gx::GxNodeRGBA::create();
  // Set on the page root as well as on the screen, so that colour and opacity changes can pass
  // through this extra level.
  m_pageRoot->setCascadeColorEnabled(true);
  m_pageRoot->setCascadeOpacityEnabled(true);
  addChild(m_pageRoot);

  m_paper = createStretchBox(kPaperFrame, size);
  m_paper->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_paper->setPosition(middle);
  m_pageRoot->addChild(m_paper, 2);

  m_tapButton = createInfoButton(kPaperFrame, kPaperFrame, kPaperFrame, this,
                                 static_cast<MenuButton::Selector>(&InfoScreen::onPageTouched), 0);
  const gx::GxSize buttonSize = m_tapButton->getContentSize();
  // Guards the divisions against a button without size. A 500 x 200 button on a 600 x 300 page is
  // scaled by 1.2 and 1.5.
  if (buttonSize.width > 0 && buttonSize.height > 0) {
    m_tapButton->setScaleX(size.width / buttonSize.width);
    m_tapButton->setScaleY(size.height / buttonSize.height);
  }
  m_pageRoot->addChild(m_tapButton, 2);
  // The paper beneath already draws the page; this button is there for its touches alone.
  m_tapButton->setOpacity(0);
  m_tapButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_tapButton->setPosition(middle);
  m_tapButton->setTouchPriority(kTapButtonPriority);

  // The preview must not be null: the cast would then fail and the other branch uses it unchecked.
  if (dynamic_cast<AnimatedSpineNode*>(preview)) {
    placeSkeletalPreview(preview, size);
  } else {
    preview->setPosition(gx::GxPoint(size.width * 0.3f * 0.55f, size.height * 0.5f));
    preview->setScale(kPreviewScale);
    m_previewOverlay = spriteOrEmpty("ability_paper_overlay");
    const gx::GxSize& previewSize = preview->getContentSize();
    m_previewOverlay->setPosition(gx::GxPoint(previewSize.width / 2, previewSize.height / 2));
    m_previewOverlay->setScale(0.87f);
    m_previewOverlay->setVisible(true);
    // As a child of the preview the overlay takes on its scale of 1.2, which is why its position
    // is computed from the unscaled content size.
    preview->addChild(m_previewOverlay, 1);
  }
  m_pageRoot->addChild(preview, 4);

  // Spacers 10 high open and close the column, so the first and last content does not touch its
  // edges.
  std::vector<gx::GxNode*> above{emptyNode(10)};
  above.insert(above.end(), nodesAbove.begin(), nodesAbove.end());
  std::vector<gx::GxNode*> below(nodesBelow);
  below.push_back(emptyNode(10));
  // At 67% of the width and centred at 63.5%, the column spans 30% to 97% of the page: 180 to 582
  // on a page 600 wide.
  m_textColumn = ScrollMenu::create(gx::GxSize(size.width * 0.67f, size.height - 25),
                                    getLocalizedText(textKey.c_str()), getFontForStyle(0), 0, 0, above, below,
                                    static_cast<float>(getFontSize(32)) * getScreenAspectScale(), kScrollBarWidth,
                                    kTextColumnPriority);
  if (m_textColumn) {
    m_descriptionLabel = m_textColumn->getLabel();
    m_descriptionLabel->setColor(gx::gxColor3B{0, 0, 0});
    m_textColumn->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_textColumn->setPosition(gx::GxPoint(size.width * 0.635f, size.height * 0.5f));
    m_pageRoot->addChild(m_textColumn, 6);
  }

  const bool scrolls = m_textColumn && m_textColumn->getBar();
  const float room = scrolls ? kScrollBarRoom : 0;
  // On a 600 x 200 page the frame is 575 x 177, or 551 x 177 with a scroll bar. Its anchor is on
  // the left edge, so the room is taken from the right side.
  m_frame = createStretchBox("grp_sel_info_frame", gx::GxSize(size.width - 25 - room, size.height - 25 + 2));
  m_frame->setAnchorPoint(gx::GxPoint(0, 0.5f));
  m_frame->setPosition(gx::GxPoint(12.5f, middle.y - (scrolls ? 1 : 0)));
  m_pageRoot->addChild(m_frame, 7);
  return true;
}

void InfoScreen::placeSkeletalPreview(gx::GxNode* preview, const gx::GxSize& size) {
  // The unchecked cast relies on the caller having tested the type with dynamic_cast first.
  auto* animated = static_cast<AnimatedSpineNode*>(preview);
  animated->playAnimation("stand_idle", nullptr, nullptr, true);
  if (spine::GxSpineSkeletonNode* skeleton = animated->getSkeletonNode()) {
    const gx::GxAffineTransform body = skeleton->getBoneTransform("ATTACH_BODY");
    // Without the bone the transform is all zero and has no inverse: the preview stays as drawn.
    if (body.a * body.d - body.b * body.c != 0) {
      // The inverse carries the bone back to the origin, so the position set below places the body
      // rather than the skeleton's root.
      gx::GxAffineTransform shift = gx::GxAffineTransformInvert(body);
      // The offset is multiplied by the skeleton's own scale, so a bone offset of 40 at scale 0.5
      // shifts the preview by 20.
      shift.tx *= skeleton->getScaleX();
      shift.ty *= skeleton->getScaleY();
      preview->setAdditionalTransform(shift);
    }
  }
  preview->setScale(kPreviewScale);
  preview->setPosition(gx::GxPoint(size.width * 0.3f * 0.5f, size.height * 0.5f));
}

}  // namespace vorrak
