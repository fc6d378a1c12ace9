#include "scenes/LevelEndBackground.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "battle/Utility.h"
#include "data/ResourceManager.h"
#include "data/TextureLookup.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "textures/GxTexture2D.h"

namespace vorrak {

namespace {

constexpr float kVeilDriftSpeed = 0.03f;  // of the noise texture per second
constexpr float kVeilNoiseRepeat = 1.1f;  // of the visible rectangle's smaller side
constexpr GLuint kVeilShiftFallbackAttribute = 3;

float wrappedShift(float value) { return value - std::floor(value); }

}  // namespace

LevelEndBackground* LevelEndBackground::create(const gx::gxColor4B& colour, const gx::GxSize& size) {
  auto* background = new LevelEndBackground();
  return gx::gxCreated(background, background->init(colour, size));
}

LevelEndBackground::~LevelEndBackground() {
  GX_SAFE_RELEASE(m_noise);
  GX_SAFE_RELEASE(m_program);
}

bool LevelEndBackground::init(const gx::gxColor4B& colour, const gx::GxSize& size) {
  if (!GxLayer::init()) return false;
  const gx::GxSize visible = Utility::getVisibleRect().size;
  const float repeat = std::min(visible.width, visible.height) * kVeilNoiseRepeat;
  const gx::GxPoint corners[4] = {{0, 0}, {0, size.height}, {size.width, 0}, {size.width, size.height}};
  for (size_t i = 0; i < m_quad.size(); ++i) {
    m_quad[i] = {corners[i].x, corners[i].y, repeat > 0 ? corners[i].x / repeat : 0,
                 repeat > 0 ? corners[i].y / repeat : 0, {255, 255, 255, 255}};
  }

  m_noise = loadTextureByBaseName("gfx/noise", 0);
  if (m_noise) {
    m_noise->retain();
    m_noise->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT});
  }
  m_program = ResourceManager::getInstance()->getShaderProgram("level_end", false);
  if (m_program) {
    m_program->retain();
    m_shiftLocation = m_program->getUniformLocationForName("u_shift");
    if (m_shiftLocation == -1) {
      m_program->addAttribute("u_shift", kVeilShiftFallbackAttribute);
      m_shiftLocation = m_program->getUniformLocationForName("u_shift");
    }
    setShaderProgram(m_program);
  }
  setContentSize(size);
  setColor({colour.r, colour.g, colour.b});
  setOpacity(colour.a);
  return true;
}

void LevelEndBackground::onEnter() {
  GxLayer::onEnter();
  scheduleUpdate();
}

void LevelEndBackground::onExit() {
  GxLayer::onExit();
  unscheduleUpdate();
}

void LevelEndBackground::update(float dt) {
  const float d = kVeilDriftSpeed * dt;
  m_shift[0] = wrappedShift(m_shift[0] + d);
  m_shift[1] = wrappedShift(m_shift[1] + d / 2.5f);
  m_shift[2] = wrappedShift(m_shift[2] - d / 2.5f);
  m_shift[3] = wrappedShift(m_shift[3] - d);
}

void LevelEndBackground::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  DefaultRGBAProtocol::updateDisplayedColor(parentColor);
  updateVertexColours();
}

void LevelEndBackground::updateDisplayedOpacity(unsigned char parentOpacity) {
  DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
  updateVertexColours();
}

void LevelEndBackground::updateVertexColours() {
  m_vertexColour = m_displayedColor;
  m_vertexOpacity = m_displayedOpacity;
  const int o = m_vertexOpacity;
  const gx::gxColor4B colour{static_cast<uint8_t>(m_vertexColour.r * o / 255),
                             static_cast<uint8_t>(m_vertexColour.g * o / 255),
                             static_cast<uint8_t>(m_vertexColour.b * o / 255), m_vertexOpacity};
  for (Vertex& vertex : m_quad) vertex.colour = colour;
}

void LevelEndBackground::draw() {
  gx::GxGLProgram* program = getShaderProgram();
  if (!program) return;
  gx::glStateEnable(getGLServerState());
  program->use();
  program->setUniformsForBuiltins();
  if (m_shiftLocation != -1)
    program->setUniformLocationWith4f(m_shiftLocation, m_shift[0], m_shift[1], m_shift[2], m_shift[3]);
  gx::glStateBindTexture2D(m_noise ? m_noise->getName() : 0);
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_PosColorTex);
  gx::glStateBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  constexpr auto kStride = static_cast<GLsizei>(sizeof(Vertex));
  const auto* base = reinterpret_cast<const char*>(m_quad.data());
  glVertexAttribPointer(gx::kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride, base + offsetof(Vertex, x));
  glVertexAttribPointer(gx::kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride, base + offsetof(Vertex, u));
  glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                        base + offsetof(Vertex, colour));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  gx::glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  ++gx::g_numberOfDraws;
}

}  // namespace vorrak
