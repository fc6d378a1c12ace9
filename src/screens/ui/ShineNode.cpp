/*
 * Builds a stripe out of two gradient layers and moves it across a clipping rectangle. init sets
 * up the tree once: this node holds the clip, the clip holds the band, and the band holds both
 * halves, so that one rotation and one move act on the whole stripe. shine only places, shows and
 * moves the band, and needs init to have succeeded.
 */
#include "ui/ShineNode.h"

#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionTransform.h"
#include "layers/GxLayerGradient.h"
#include "solvane/gx/ScissorNode.h"
#include "battle/Utility.h"

namespace vorrak {

namespace {

constexpr float kSweepSeconds = 0.35f;
const gx::gxColor4B kOpaqueWhite = {255, 255, 255, 255};
const gx::gxColor4B kClearWhite = {255, 255, 255, 0};

}  // namespace

ShineNode* ShineNode::create(const gx::GxSize& size, float bandWidth) {
  auto* node = new ShineNode();
  return gx::gxCreated(node, node->init(size, bandWidth));
}

bool ShineNode::init(const gx::GxSize& size, float bandWidth) {
  if (!GxNode::init()) return false;
  setContentSize(size);
  const float angle = Utility::getAngle(gx::GxPoint(0, 0), gx::GxPoint(size.width, size.height));
  // Longer than the rectangle's diagonal, because width plus height already is: 300 by 400 gives
  // 987 against a diagonal of 500.
  const float length = (size.width + size.height) * 1.41f;
  const float halfBand = bandWidth * 0.5f;

  // Two gradients meeting at their opaque edges make a stripe of height bandWidth; the start
  // colour is at the top.
  gx::GxLayerGradient* lower = gx::GxLayerGradient::create(kOpaqueWhite, kClearWhite);
  gx::GxLayerGradient* upper = gx::GxLayerGradient::create(kClearWhite, kOpaqueWhite);
  if (!lower || !upper) return false;
  lower->setContentSize(gx::GxSize(length, halfBand));
  lower->setAnchorPoint(gx::GxPoint(1, 1));
  lower->setPosition(gx::GxPoint(-length * 0.5f, 0));
  upper->setContentSize(gx::GxSize(length, halfBand));
  upper->setAnchorPoint(gx::GxPoint(1, 0));
  upper->setPosition(gx::GxPoint(-length * 0.5f, halfBand));

  solvane::ScissorNode* clip = solvane::ScissorNode::create(size);
  if (!clip) return false;
  clip->setAnchorPoint(gx::GxPoint(0, 0));
  addChild(clip);
  m_band = gx::GxNode::create();
  m_band->addChild(lower);
  m_band->addChild(upper);
  m_band->setRotation(90 - angle);
  m_band->setVisible(false);
  clip->addChild(m_band);
  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return true;
}

void ShineNode::shine() {
  const gx::GxSize& size = getContentSize();
  // Lets a new call restart a sweep that is still under way. Otherwise the old sequence would go
  // on moving the band, and its hide step would cut the new sweep short.
  m_band->stopAllActions();
  // For a size of 100 by 50 the band travels from (-20, -10) to (120, 60).
  m_band->setPosition(gx::GxPoint(size.width * -0.2f, size.height * -0.2f));
  m_band->setVisible(true);
  m_band->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxEaseSineInOut::create(gx::GxMoveTo::create(kSweepSeconds, gx::GxPoint(size.width * 1.2f, size.height * 1.2f))),
      gx::GxHide::create()));
}

}  // namespace vorrak
