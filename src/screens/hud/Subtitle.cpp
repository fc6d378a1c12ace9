/*
 * Shows a text label over a bubble made of one image and its mirrored copy, placed at a set height
 * of the window. init fixes the label width first, reads the resulting text height and scales both
 * halves to fit; later text changes do not repeat this layout. Colour and opacity calls are passed
 * on to the parts, which therefore have to exist, so they are valid only after init has succeeded.
 */
#include "hud/Subtitle.h"

#include <algorithm>

#include "GxDirector.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

namespace {

constexpr int kLabelTag = 2;
constexpr char kBubbleFrame[] = "PopupComment";

gx::GxSprite* bubbleHalf() {
  gx::GxSprite* half = gx::GxSprite::createWithSpriteFrameName(kBubbleFrame);
  return half ? half : gx::GxSprite::create();
}

}  // namespace

Subtitle* Subtitle::create(const std::string& text, int kind, int placement, bool centred, bool autoWidth,
                           float fontSize, float width) {
  auto* subtitle = new Subtitle();
  return gx::gxCreated(subtitle, subtitle->init(text, kind, placement, centred, autoWidth, fontSize, width));
}

Subtitle::~Subtitle() {
  GX_SAFE_RELEASE(m_leftHalf);
  GX_SAFE_RELEASE(m_rightHalf);
}

bool Subtitle::init(const std::string& text, int kind, int placement, bool centred, bool autoWidth, float fontSize,
                    float width) {
  if (!gx::GxNodeRGBA::init()) return false;
  m_kind = kind;
  m_leftHalf = bubbleHalf();
  m_leftHalf->retain();
  // The left half hangs by its right edge and the mirrored one by its left edge from the same
  // point, so scaling widens the bubble outwards and leaves no gap in the middle.
  m_leftHalf->setAnchorPoint({1, 0.5f});
  m_rightHalf = bubbleHalf();
  m_rightHalf->retain();
  m_rightHalf->setFlipX(true);
  m_rightHalf->setAnchorPoint({0, 0.5f});

  const float halfWidth = m_leftHalf->getContentSize().width;
  float labelWidth = width;
  // An explicit width wins over autoWidth. With a half 100 wide, autoWidth gives 2.2 × 0.8 × 100 =
  // 176.
  if (labelWidth == 0)
    labelWidth = autoWidth ? 2.2f * 0.8f * halfWidth : gx::GxDirector::sharedDirector()->getWinSize().width;
  m_label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0), fontSize, {labelWidth, 0},
                                   centred ? gx::kGxTextAlignmentCenter : gx::kGxTextAlignmentLeft);
  if (!m_label) return false;
  setVisible(!text.empty());

  const gx::GxSize labelSize = m_label->getContentSize();
  const int tw = static_cast<int>(labelWidth + 10);
  const int th = static_cast<int>(labelSize.height + 10);
  // Makes the bubble 10 % wider than the label but never narrower than its image: for halves 100
  // wide, a label of 400 gives 2.2 and one of 176 gives 0.968, raised to 1.
  const float sx = halfWidth > 0 ? std::max(1.0f, 0.5f * labelWidth * 1.1f / halfWidth) : 1.0f;
  for (gx::GxSprite* half : {m_leftHalf, m_rightHalf}) {
    half->setPosition({static_cast<float>(tw / 2), static_cast<float>(th / 2)});
    const float halfHeight = half->getContentSize().height;
    half->setScaleY(halfHeight > 0 ? static_cast<float>(th) / halfHeight : 1.0f);
    half->setScaleX(sx);
    addChild(half);
  }
  m_label->setColor({255, 255, 255});
  m_label->setAnchorPoint({0.5f, 1});
  // The label hangs from its top edge, 5 below the top of the box; the 10 added to the height
  // leaves another 5 beneath it.
  m_label->setPosition({static_cast<float>(tw) / 2, static_cast<float>(th) - 5});
  m_label->setTag(kLabelTag);
  addChild(m_label);
  setContentSize({static_cast<float>(tw), static_cast<float>(th)});
  setAnchorPoint({0.5f, 0.5f});
  setPlacement(placement);
  return true;
}

void Subtitle::setText(const std::string& text) {
  m_label->setString(text.c_str());
  setVisible(!text.empty());
}

void Subtitle::setPlacement(int placement) {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  float share = 0;
  switch (placement) {
    case 0:
      share = 0.2f;
      break;
    case 1:
      share = 0.3f;
      break;
    case 2:
      share = 0.35f;
      break;
    default:
      break;
  }
  // In an 800 × 600 window, placement 1 gives (400, 180). The anchor is the middle, so a share of
  // 0 puts the subtitle's centre on the bottom edge.
  setPosition({0.5f * window.width, share * window.height});
}

void Subtitle::setFrameVisible(bool visible) {
  m_leftHalf->setVisible(visible);
  m_rightHalf->setVisible(visible);
}

void Subtitle::setColor(const gx::gxColor3B& color) { m_label->setColor(color); }

const gx::gxColor3B& Subtitle::getColor() { return m_label->getColor(); }

// The left half can answer for the whole subtitle because setOpacity gives all three parts the
// same value.
unsigned char Subtitle::getOpacity() { return m_leftHalf->getOpacity(); }

void Subtitle::setOpacity(unsigned char opacity) {
  m_leftHalf->setOpacity(opacity);
  m_rightHalf->setOpacity(opacity);
  m_label->setOpacity(opacity);
}

}  // namespace vorrak
