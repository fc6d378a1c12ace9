/*
 * Helpers that screens share: number text, a scale for the screen's shape, actions and flags for
 * nodes, and sprites from the shared frame cache. spriteOrEmpty hands back a sprite whether or not
 * the frame exists, so makeCardGlow can build on it without a null check and has to guard only
 * against a size of zero.
 */
#include "ui/UiFunctions.h"

#include <set>
#include <sstream>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "base/GxLog.h"
#include "framework/core/GxActionSuicide.h"
#include "nodes/GxNode.h"
#include "battle/Utility.h"
#include "core/UtilCPP11.h"
#include "nodes/GxProtocols.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

std::string intToString(const int& value) {
  std::stringstream stream;
  stream << value;
  std::string text;
  stream >> text;
  return stream.fail() ? std::string() : text;
}

float getScreenAspectScale() {
  const gx::GxRect visible = Utility::getVisibleRect();
  // A 3:2 screen gives 1 - (1.6667 - 1.5) * 0.5 = 0.9167; the factor 0.5 halves the effect of the
  // difference.
  const float scale = 1.0f - (1.6666666f - visible.size.width / visible.size.height) * 0.5f;
  gx::engineLog("%f", static_cast<double>(scale));
  return scale;
}

void fadeOutAndRemove(gx::GxNode* node) {
  if (!node) return;
  // The removal is the second action of the sequence, so the node stays in the tree until the fade
  // has ended.
  node->runAction(gx::GxSequence::createWithTwoActions(gx::GxEaseSineIn::create(gx::GxFadeOut::create(0.5f)),
                                                       zqutil::GxActionSuicide::create()));
}

void enableCascading(gx::GxNode* tree) {
  UtilCPP11::visitNodeWithChildrenByType<gx::GxRGBAProtocol>(tree, [](gx::GxRGBAProtocol* node) {
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
  });
}

gx::GxSprite* spriteOrEmpty(const std::string& frameName) {
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str());
  if (frame) return gx::GxSprite::createWithSpriteFrame(frame);
  // An empty name asks for no picture; a missing one is a content fault, said once.
  static std::set<std::string> s_reported;
  if (!frameName.empty() && s_reported.insert(frameName).second) {
    gx::engineLog("Missing sprite frame '%s': drawn as nothing", frameName.c_str());
  }
  return gx::GxSprite::create();
}

void loadSheetUnlessFramePresent(const std::string& frameName, const std::string& sheetPath) {
  if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str())) return;
  solvane::loadSpriteSheet(sheetPath, nullptr, false);
}

gx::GxSprite* makeCardGlow(const gx::GxSize& card) {
  gx::GxSprite* glow = spriteOrEmpty("grp_sel_card_glow");
  const gx::GxSize size = glow->getContentSize();
  // A sprite without a picture can have no size; the check keeps the divisions below from running
  // on zero.
  if (size.width > 0 && size.height > 0) {
    // A card 100 wide over a glow 50 wide gives 100 / 50 * 1.06 = 2.12, so the glow spans 106.
    glow->setScaleX(card.width / size.width * 1.06f);
    glow->setScaleY(card.height / size.height * 1.05f);
  }
  glow->setPosition(gx::GxPoint(card.width / 2, card.height / 2 + 1));
  return glow;
}

}  // namespace vorrak
