/*
 * Draws a textured four-vertex cone whose shape comes from a casting source and whose opacity
 * pulses while the node is on the scene. setDirection reads the angle and radius from the source
 * and rebuilds the vertices; draw sends them to GL and does nothing until a direction has been
 * set. The source's values are read in setDirection alone, so a change in them shows at the next
 * call.
 */
#include "map/DirectionalCone.h"

#include <cmath>
#include <cstddef>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "data/ResourceManager.h"
#include "map/HexMap.h"
#include "map/MapDrawSupport.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLStateCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace vorrak {

namespace {

constexpr char kConeTexture[] = "gfx/hud/quarter_circle.png";
constexpr int kConeLayer = 6;
constexpr int kConeSortPriority = 10;
constexpr float kRadians = 0.017453292f;
constexpr uint8_t kBrightOpacity = 192;
constexpr uint8_t kDimOpacity = 32;

}  // namespace

DirectionalCone* DirectionalCone::create(IDirectionalConeSource* castingComponent) {
  auto* cone = new DirectionalCone();
  return gx::gxCreated(cone, cone->init(castingComponent));
}

DirectionalCone::~DirectionalCone() { GX_SAFE_RELEASE(m_texture); }

bool DirectionalCone::init(IDirectionalConeSource* castingComponent) {
  if (!MapObject::init(nullptr)) return false;
  setVisible(false);
  setShaderProgram(ResourceManager::getInstance()->getShaderProgram("directional_cone", false));
  // This default is static and is read when an image becomes a texture, so it has to be set before
  // the load below.
  gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexture2DPixelFormat_RGBA8888);
  m_texture = gx::GxTextureCache::sharedTextureCache()->addImage(kConeTexture);
  if (m_texture) {
    m_texture->retain();
    m_texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_MIRRORED_REPEAT, GL_MIRRORED_REPEAT});
  }
  // setDirection calls the source through this raw pointer, so the source must stay alive as long
  // as directions are set.
  m_castingComponent = castingComponent;
  setMapLayerAndOrder(kConeLayer, kConeSortPriority);
  return true;
}

void DirectionalCone::onEnter() {
  MapObject::onEnter();
  setVisible(true);
  setOpacity(kBrightOpacity);
  runAction(gx::GxRepeatForever::create(
      gx::GxSequence::createWithTwoActions(gx::GxEaseSineOut::create(gx::GxFadeTo::create(1.0f, kDimOpacity)),
                                           gx::GxEaseSineIn::create(gx::GxFadeTo::create(1.0f, kBrightOpacity)))));
}

void DirectionalCone::onExit() {
  MapObject::onExit();
  stopAllActions();
  setVisible(false);
}

void DirectionalCone::updateDisplayedOpacity(unsigned char parentOpacity) {
  DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
  // The alpha is stored in the vertices, so a fade step must be written into those already built;
  // setDirection gives new ones the current value.
  for (gx::gxV2F_C4B_T2F& vertex : m_vertices) vertex.colors.a = m_opacity;
}

void DirectionalCone::setDirection(float degrees) {
  m_direction = static_cast<int>(degrees + 0.5f);
  // Cleared before the source is checked, so without a source draw finds no vertices and returns.
  m_vertices.clear();
  if (!m_castingComponent) return;
  const float opening = m_castingComponent->getConeAngle();
  HexMap* map = HexMap::getCurrent();
  const float tileWidth = map ? map->getTileWidth() : 0.0f;
  // The radius is cut to whole map points: 3 tiles of 50.5 give 151. Without a map it is 0 and the
  // four vertices fall together.
  const auto radius = static_cast<float>(static_cast<int>(static_cast<float>(m_castingComponent->getConeRadius()) * tileWidth));
  const float d = static_cast<float>(m_direction) * kRadians;
  const float half = opening / 2 * kRadians;
  // The far corner of a square lies at the square root of 2 times its side, so an opening of 90
  // degrees gives an exact square before flattening.
  const float diagonal = std::sqrt(2.0f) * radius;
  const gx::gxColor4B colour{255, 255, 255, m_opacity};
  auto vertex = [&colour](float x, float y, float u, float v) { return gx::gxV2F_C4B_T2F{{x, y}, colour, {u, v}}; };
  m_vertices.push_back(vertex(0, 0, 1, 1));
  // Only y is flattened, after the sine: an edge at 45 degrees on the map appears at about 33
  // degrees on the screen.
  m_vertices.push_back(vertex(radius * std::cos(d + half), radius * std::sin(d + half) * kVerticalScale, 1, 0));
  m_vertices.push_back(vertex(radius * std::cos(d - half), radius * std::sin(d - half) * kVerticalScale, 0, 1));
  m_vertices.push_back(vertex(diagonal * std::cos(d), diagonal * std::sin(d) * kVerticalScale, 0, 0));
}

void DirectionalCone::draw() {
  if (m_vertices.empty() || !beginNodeDraw(this)) return;
  gx::glStateBindTexture2D(m_texture ? m_texture->getName() : 0);
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_PosColorTex);
  constexpr GLsizei kStride = sizeof(gx::gxV2F_C4B_T2F);
  // The attribute pointers lead into m_vertices and GL reads them at glDrawArrays, so the vector
  // must not change in between.
  const auto* base = reinterpret_cast<const char*>(m_vertices.data());
  glVertexAttribPointer(gx::kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride,
                        base + offsetof(gx::gxV2F_C4B_T2F, vertices));
  glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                        base + offsetof(gx::gxV2F_C4B_T2F, colors));
  glVertexAttribPointer(gx::kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                        base + offsetof(gx::gxV2F_C4B_T2F, texCoords));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_vertices.size()));
  ++gx::g_numberOfDraws;
}

}  // namespace vorrak
