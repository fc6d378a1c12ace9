/*
 * Draws a textured beam between two units, with a pulsing cap at each end. Each draw reads the
 * units' current positions and rebuilds a four-vertex strip, while colour and opacity changes
 * rewrite only the vertex colours. Messages and the parent check in update clear an end's pointers
 * before they can go stale, and that end then stays at its last point. When an end was lost
 * without a unit message, update also starts the link's own removal.
 */
#include "map/MagicalLink.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstddef>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/ResourceManager.h"
#include "data/TextureLookup.h"
#include "framework/core/GxActionSuicide.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTexture2D.h"
#include "units/AnimatedSpineNode.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

constexpr char kTexture[] = "gfx/effects/magical_link_01";
constexpr char kShader[] = "magical_link";
constexpr char kShiftUniform[] = "u_shift";
constexpr char kEndCapFrame[] = "magical_link_02";
constexpr char kBodyBone[] = "ATTACH_BODY";
constexpr float kFadeSeconds = 1.0f;
constexpr double kPi = 3.14159265358979323846;
// The map is drawn turned by 8 degrees, the figures on it upright.
constexpr float kCos8 = 0.99026805f;
constexpr float kSin8 = 0.1391731f;

// Four floats, x, y, u and v, take 16 bytes and the four colour bytes the rest.
static_assert(sizeof(MagicalLink::Vertex) == 20, "the strip's attribute pointers assume 20-byte vertices");

// Swings between scale 1.1 and 0.9 in a two-second cycle. The result is null when the frame is
// missing, so users of End::cap check it.
gx::GxSprite* createEndCap() {
  gx::GxSprite* cap = gx::GxSprite::createWithSpriteFrameName(kEndCapFrame);
  if (!cap) return nullptr;
  cap->setCascadeColorEnabled(true);
  cap->setCascadeOpacityEnabled(true);
  cap->runAction(gx::GxRepeatForever::create(gx::GxSequence::createWithTwoActions(
      gx::GxEaseSineInOut::create(gx::GxScaleTo::create(1.0f, 1.1f)),
      gx::GxEaseSineInOut::create(gx::GxScaleTo::create(1.0f, 0.9f)))));
  return cap;
}

/// The figure's skeleton: the first animated skeleton node the living node carries.
AnimatedSpineNode* findFigure(UnitMapRepresentation* representation) {
  gx::GxNode* living = representation->getLivingNode();
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(living ? living->getChildren() : nullptr, child) {
    if (auto* figure = dynamic_cast<AnimatedSpineNode*>(child)) return figure;
  }
  return nullptr;
}

}  // namespace

MagicalLink* MagicalLink::create(Unit* from, Unit* to, int type) {
  auto* link = new MagicalLink(type);
  return gx::gxCreated(link, link->init(from, to));
}

// Without this the dispatcher would go on delivering messages to a destroyed link.
MagicalLink::~MagicalLink() { GameEventDispatcher::getInstance()->removeReceiver(this); }

bool MagicalLink::init(Unit* from, Unit* to) {
  if (!MapObject::init(static_cast<Context*>(nullptr))) return false;
  m_units = {from, to};
  m_ends[0].unit = from;
  m_ends[1].unit = to;
  for (End& end : m_ends) end.view = end.unit ? end.unit->getMapRepresentation() : nullptr;

  if (gx::GxTexture2D* texture = loadTextureByBaseName(kTexture, 0)) {
    // The strip's u runs past 1 on long beams, so the texture has to repeat. Core OpenGL ES 2.0
    // supports that only for textures whose sides are powers of two.
    const gx::gxTexParams repeat{GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
    texture->setTexParameters(repeat);
    m_texture = gx::gxShared(texture);
  }
  if (gx::GxGLProgram* program = ResourceManager::getInstance()->getShaderProgram(kShader, false)) {
    m_program = gx::gxShared(program);
    m_shiftLocation = program->getUniformLocationForName(kShiftUniform);
    setShaderProgram(program);
  }
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  // Vertices 0 and 1 lie at the second unit, 2 and 3 at the first; v runs across the beam. The u
  // of 1 is a starting value that buildStrip replaces.
  m_strip[0].u = 0;
  m_strip[0].v = 0;
  m_strip[1].u = 0;
  m_strip[1].v = 1;
  m_strip[2].u = 1;
  m_strip[2].v = 0;
  m_strip[3].u = 1;
  m_strip[3].v = 1;
  for (End& end : m_ends) {
    end.cap = createEndCap();
    if (end.cap) addChild(end.cap);
  }
  if (m_type == 0) {
    setColor(gx::gxColor3B{192, 255, 192});
  } else if (m_type == 1) {
    setColor(gx::gxColor3B{255, 192, 192});
  }
  // Opacity drops to 0 first so that the fade starts from nothing. With the action hidden there is
  // no fade and the link is visible at once.
  if (!UnitViewServices::get().isActionHidden()) {
    setOpacity(0);
    runAction(gx::GxFadeIn::create(kFadeSeconds));
  }
  // Needed even if neither colour nor opacity was set above, as the strip's colours are filled
  // nowhere else.
  refreshVertexColours();
  GameEventDispatcher* dispatcher = GameEventDispatcher::getInstance();
  for (int type : {kMsgUnitLeavesPlay.value, kMsgUnitRemoved.value, kMsgUnitWithdrawn.value}) {
    dispatcher->addReceiver(this, type, 0);
  }
  // A figure destroyed without any of those messages must not be read again.
  dispatcher->addReceiver(this, kMsgMapObjectDestroyed, 0);
  return true;
}

// m_units keeps both pointers after an end is cleared, so this still answers for a unit that has
// left. They may be dangling by then and must only be compared.
bool MagicalLink::connects(Unit* unit) const { return unit && (unit == m_units[0] || unit == m_units[1]); }

void MagicalLink::fadeOutAndRemove(float seconds) {
  // Removal can destroy the link, so nothing may touch its members afterwards. This path works
  // even during a fade, while a second timed call is ignored through m_leaving.
  if (seconds <= 0.0f) {
    removeFromParentAndCleanup(true);
    return;
  }
  if (m_leaving) return;
  m_leaving = true;
  runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeOut::create(seconds), zqutil::GxActionSuicide::create()));
}

void MagicalLink::handleEvent(const Message& message) {
  if (const auto* destroyed = messageAs(message, kMsgMapObjectDestroyed)) {
    for (End& end : m_ends) {
      // Only addresses are compared, as the object is on its way out. The cast makes both sides
      // MapObject pointers. letGo merely sets a flag, so the removal waits for the next update.
      if (end.view && static_cast<MapObject*>(end.view) == destroyed->getValue()) letGo(end);
    }
    return;
  }
  const int type = message.getType();
  if (type != kMsgUnitLeavesPlay && type != kMsgUnitRemoved && type != kMsgUnitWithdrawn) return;
  const auto* about = dynamic_cast<const UnitMessage*>(&message);
  if (!about || !about->getUnit()) return;
  // Unlike letGo this leaves m_endLost alone: the beam stays at its last point, and its removal is
  // left to a call of fadeOutAndRemove. Both ends are checked, since they may hold the same unit.
  for (End& end : m_ends) {
    if (end.unit == about->getUnit()) {
      end.unit = nullptr;
      end.view = nullptr;
    }
  }
}

void MagicalLink::letGo(End& end) {
  end.unit = nullptr;
  end.view = nullptr;
  m_endLost = true;
}

void MagicalLink::update(float dt) {
  MapObject::update(dt);
  m_elapsed += dt;
  for (End& end : m_ends) {
    // A representation without a parent is no longer on the map, even if it still exists.
    if (end.view && !end.view->getParent()) letGo(end);
  }
  if (!m_endLost || m_leaving) return;
  // Gone without its representation's notice: the link goes by itself.
  if (UnitViewServices::get().isActionHidden()) {
    m_leaving = true;
    // Leaves through an action, because fadeOutAndRemove with 0 seconds would remove the node in
    // the middle of its own update.
    runAction(zqutil::GxActionSuicide::create());
  } else {
    fadeOutAndRemove(kFadeSeconds);
  }
}

void MagicalLink::onEnter() {
  MapObject::onEnter();
  scheduleUpdate();
}

void MagicalLink::onExit() {
  MapObject::onExit();
  unscheduleUpdate();
}

gx::GxPoint MagicalLink::getAttachOffset(UnitMapRepresentation* representation) {
  AnimatedSpineNode* figure = representation ? findFigure(representation) : nullptr;
  if (!figure) return {0, 0};
  spine::GxSpineSkeletonNode* skeleton = figure->getSkeletonNode();
  const gx::GxAffineTransform bone = skeleton->getBoneTransform(kBodyBone);
  const float x = bone.tx * skeleton->getScaleX();
  const float y = bone.ty * skeleton->getScaleY();
  // Turns the upright figure's offset into the tilted map. A bone at (0, 100) with scale 0.5 gives
  // (0, 50), which becomes about (-7.0, 49.5).
  return {x * kCos8 - y * kSin8, x * kSin8 + y * kCos8};
}

void MagicalLink::updateGeometry() {
  for (End& end : m_ends) {
    // Skipping a cleared end keeps its last point, so the beam does not jump during the fade.
    if (!end.view) continue;
    const gx::GxPoint base = end.view->getMapPosition();
    const gx::GxPoint offset = getAttachOffset(end.view);
    end.point = gx::GxPoint(base.x + offset.x, base.y + offset.y);
    if (end.cap) end.cap->setPosition(end.point);
  }
  const float width = m_texture ? static_cast<float>(m_texture->getPixelsWide()) : 1.0f;
  const float height = m_texture ? static_cast<float>(m_texture->getPixelsHigh()) : 1.0f;
  buildStrip(m_ends[0].point, m_ends[1].point, width, height, m_strip);
}

void MagicalLink::buildStrip(const gx::GxPoint& a, const gx::GxPoint& b, float textureWidth, float textureHeight,
                             Strip& strip) {
  // The angle is measured from the y axis, and phi turns the vertical corner offsets across the
  // beam. For a = (0, 0) and b = (100, 0), theta is π/2 and phi is -π, so the offsets stay
  // vertical. Equal points give a strip without area.
  const double theta = std::atan2(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
  const auto phi = static_cast<float>(-kPi / 2 - theta);
  const gx::GxPoint corners[4] = {
      gx::GxPoint(b.x, b.y - kHalfWidth).rotateByAngle(b, phi),
      gx::GxPoint(b.x, b.y + kHalfWidth).rotateByAngle(b, phi),
      gx::GxPoint(a.x, a.y - kHalfWidth).rotateByAngle(a, phi),
      gx::GxPoint(a.x, a.y + kHalfWidth).rotateByAngle(a, phi),
  };
  for (size_t i = 0; i < 4; ++i) {
    strip[i].x = corners[i].x;
    strip[i].y = corners[i].y;
  }
  // One texture height spans the beam's width; the texture repeats along its length.
  const float length = std::hypot(a.x - b.x, a.y - b.y);
  // For a beam 20 wide and 200 long with a 64 × 32 texture this is 200 / 20 / 64 × 32 = 5 repeats,
  // each 40 long.
  const float repeat = textureWidth > 0 ? length / (2 * kHalfWidth) / textureWidth * textureHeight : 0.0f;
  strip[2].u = repeat;
  strip[3].u = repeat;
}

void MagicalLink::draw() {
  // Done here and not in update, so the beam uses the positions the units have when it is drawn.
  updateGeometry();
  gx::glStateEnable(m_glServerState);
  GX_ASSERT(m_shaderProgram, "No shader program set for this node");
  if (!m_shaderProgram || !m_texture) return;
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  if (m_shiftLocation != -1) m_shaderProgram->setUniformLocationWith1f(m_shiftLocation, m_elapsed);
  gx::glStateBindTexture2D(m_texture->getName());
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_PosColorTex);
  gx::glStateBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  // The attribute pointers address m_strip in client memory, which OpenGL ES reads correctly only
  // while no buffer is bound to GL_ARRAY_BUFFER.
  const auto* base = reinterpret_cast<const char*>(m_strip.data());
  glVertexAttribPointer(gx::kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(Vertex, x));
  glVertexAttribPointer(gx::kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(Vertex, u));
  glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(Vertex, r));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // glGetError reports errors recorded since it was last asked, so the cause may lie in an earlier
  // GL call.
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) GXLOG("GL error on drawing magical link: %d", static_cast<int>(error));
  ++gx::g_numberOfDraws;
}

void MagicalLink::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  // The base call comes first because it updates the displayed colour that refreshVertexColours
  // reads.
  solvane::DefaultRGBAProtocol::updateDisplayedColor(parentColor);
  refreshVertexColours();
}

void MagicalLink::updateDisplayedOpacity(unsigned char parentOpacity) {
  solvane::DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
  refreshVertexColours();
}

void MagicalLink::refreshVertexColours() {
  const unsigned int alpha = m_displayedOpacity;
  for (Vertex& vertex : m_strip) {
    // Colours are scaled by the opacity: 192 at opacity 128 becomes 96, rounded down.
    vertex.r = static_cast<uint8_t>(m_displayedColor.r * alpha / 255);
    vertex.g = static_cast<uint8_t>(m_displayedColor.g * alpha / 255);
    vertex.b = static_cast<uint8_t>(m_displayedColor.b * alpha / 255);
    vertex.a = static_cast<uint8_t>(alpha);
  }
}

}  // namespace vorrak
