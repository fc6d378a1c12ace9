#include "ui/UiFunctions.h"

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
  const float scale = 1.0f - (1.6666666f - visible.size.width / visible.size.height) * 0.5f;
  gx::engineLog("%f", static_cast<double>(scale));
  return scale;
}

void fadeOutAndRemove(gx::GxNode* node) {
  if (!node) return;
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
  return frame ? gx::GxSprite::createWithSpriteFrame(frame) : gx::GxSprite::create();
}

}  // namespace vorrak
