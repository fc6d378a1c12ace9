/*
 * Shades a rectangle by giving its four corners blends of a start and an end colour. The start
 * colour is the layer's own displayed colour, so it follows setColor, while the end colour and the
 * two end opacities are kept here. The setters in this class store their value and rerun
 * updateColor, which works out all four corners again from the stored state.
 */
#include "layers/GxLayerGradient.h"

#include <cmath>

#include "GxDirector.h"

namespace gx {

namespace {

constexpr float kSqrt2 = 1.4142135f;
constexpr float kTwoSqrt2 = 2.828427f;

template <typename Init>
GxLayerGradient* make(Init init) {
  auto* layer = new GxLayerGradient();
  return gxCreated(layer, init(layer));
}

}  // namespace

GxLayerGradient* GxLayerGradient::create() {
  return make([](GxLayerGradient* layer) { return layer->init(); });
}

GxLayerGradient* GxLayerGradient::create(const gxColor4B& start, const gxColor4B& end) {
  return make([&](GxLayerGradient* layer) { return layer->initWithColor(start, end); });
}

GxLayerGradient* GxLayerGradient::create(const gxColor4B& start, const gxColor4B& end, const GxPoint& vector) {
  return make([&](GxLayerGradient* layer) { return layer->initWithColor(start, end, vector); });
}

bool GxLayerGradient::init() { return initWithColor(gxColor4B{0, 0, 0, 255}, gxColor4B{0, 0, 0, 255}); }

bool GxLayerGradient::initWithColor(const gxColor4B& start, const gxColor4B& end) {
  return initWithColor(start, end, GxPoint(0, -1));
}

bool GxLayerGradient::initWithColor(const gxColor4B& start, const gxColor4B& end, const GxPoint& vector) {
  // The fields are filled before the base call so that an updateColor run during base
  // initialisation would find them ready.
  m_endColor = gxColor3B{end.r, end.g, end.b};
  m_endOpacity = end.a;
  m_startOpacity = start.a;
  m_alongVector = vector;
  m_compressedInterpolation = true;
  const GxSize size = GxDirector::sharedDirector()->getWinSize();
  // The start alpha already sits in m_startOpacity, so the base gets 255; passing it twice would
  // turn an alpha of 128 into about 0.25 instead of 0.5.
  return GxLayerColor::initWithColor(gxColor4B{start.r, start.g, start.b, 255}, size.width, size.height);
}

void GxLayerGradient::updateColor() {
  GxLayerColor::updateColor();
  const float h = std::sqrt(m_alongVector.x * m_alongVector.x + m_alongVector.y * m_alongVector.y);
  // A zero vector has no direction, so the base class's colouring stays and the end colour plays
  // no part.
  if (h == 0) return;
  GxPoint u(m_alongVector.x / h, m_alongVector.y / h);
  if (m_compressedInterpolation) {
    // Stretches u until |x| + |y| equals the square root of 2, which lets t below reach exactly 0
    // and 1. For (0, -1) the bottom corners get t = 0 and the top ones t = 1; unstretched they
    // would get about 0.15 and 0.85.
    const float factor = kSqrt2 / (std::fabs(u.x) + std::fabs(u.y));
    u = GxPoint(u.x * factor, u.y * factor);
  }
  const float opacity = m_displayedOpacity / 255.0f;
  const gxColor4F start{m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                        opacity * m_startOpacity / 255.0f};
  const gxColor4F end{m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                      opacity * m_endOpacity / 255.0f};
  // Left edge: corners 0 and 2; bottom edge: corners 0 and 1.
  const float sx[4] = {1, -1, 1, -1};
  const float sy[4] = {1, 1, -1, -1};
  for (int i = 0; i < 4; ++i) {
    const float t = (kSqrt2 + sx[i] * u.x + sy[i] * u.y) / kTwoSqrt2;
    m_squareColors[i] = gxColor4F{end.r + (start.r - end.r) * t, end.g + (start.g - end.g) * t,
                                   end.b + (start.b - end.b) * t, end.a + (start.a - end.a) * t};
  }
}

void GxLayerGradient::setEndColor(const gxColor3B& color) {
  m_endColor = color;
  updateColor();
}

void GxLayerGradient::setStartOpacity(unsigned char opacity) {
  m_startOpacity = opacity;
  updateColor();
}

void GxLayerGradient::setEndOpacity(unsigned char opacity) {
  m_endOpacity = opacity;
  updateColor();
}

void GxLayerGradient::setVector(const GxPoint& vector) {
  m_alongVector = vector;
  updateColor();
}

void GxLayerGradient::setCompressedInterpolation(bool compressed) {
  m_compressedInterpolation = compressed;
  updateColor();
}

}  // namespace gx
