/*
 * Keeps an arrow at the border of an area, turned towards a target that lies outside it. While the
 * node is on stage, update runs every frame: it hides the arrow when the marker is shown on the
 * map, and otherwise recomputes position and rotation from the target's world position. Target and
 * marker are held without being retained, so both must outlive the signpost's updates.
 */
#include "hud/Signpost.h"

#include "base/GxPointExtension.h"
#include "battle/Utility.h"
#include "quests/MapMarker.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

namespace {

constexpr char kDefaultArrow[] = "HUD_ingame_quest_arrow";
constexpr char kDefaultIcon[] = "HUD_ingame_quest_icon";

// Falls back to an empty sprite, so init can use the result without a null check.
gx::GxSprite* spriteOf(const std::string& frame, const char* fallback) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(frame.empty() ? fallback : frame.c_str());
  return sprite ? sprite : gx::GxSprite::create();
}

// Uses the size alone and ignores the rectangle's origin, so an 800 × 600 rectangle gives (400,
// 300) wherever it starts.
gx::GxPoint middleOf(const gx::GxRect& rect) { return {rect.size.width / 2, rect.size.height / 2}; }

}  // namespace

Signpost* Signpost::create(gx::GxNode* target, MapMarker* marker, const std::string& iconFrame,
                           const gx::GxRect& bounds, const std::string& arrowFrame) {
  auto* signpost = new Signpost();
  // Bounds and marker must be set before init, which already calls update and reads them there.
  signpost->m_bounds = bounds;
  signpost->m_marker = marker;
  return gx::gxCreated(signpost, signpost->init(target, iconFrame, arrowFrame));
}

Signpost::~Signpost() {
  GX_SAFE_RELEASE(m_container);
  GX_SAFE_RELEASE(m_icon);
}

bool Signpost::init(gx::GxNode* target, const std::string& iconFrame, const std::string& arrowFrame) {
  if (!gx::GxNodeRGBA::init()) return false;
  m_target = target;
  m_container = gx::GxNodeRGBA::create();
  m_container->retain();
  m_container->setCascadeOpacityEnabled(true);
  m_container->setCascadeColorEnabled(true);
  addChild(m_container);
  m_arrow = spriteOf(arrowFrame, kDefaultArrow);
  m_arrow->setAnchorPoint({0.5f, 0});
  m_arrow->setRotation(-90);
  m_arrow->setCascadeOpacityEnabled(true);
  m_arrow->setCascadeColorEnabled(true);
  m_container->addChild(m_arrow);
  m_container->setVisible(true);
  m_icon = spriteOf(iconFrame, kDefaultIcon);
  m_icon->retain();
  m_icon->setVisible(false);
  m_icon->setScale(0.8f);
  const gx::GxSize arrowSize = m_arrow->getContentSize();
  // In the arrow's own coordinates, since the icon is its child and moves and turns with it.
  m_icon->setPosition({0.49f * arrowSize.width, 0.72f * arrowSize.height});
  m_arrow->addChild(m_icon);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  // Places the arrow at once instead of leaving it at the origin until the first scheduled update.
  update(0);
  return true;
}

void Signpost::onEnter() {
  gx::GxNodeRGBA::onEnter();
  scheduleUpdate();
}

void Signpost::onExit() {
  unscheduleUpdate();
  gx::GxNodeRGBA::onExit();
}

void Signpost::update(float dt) {
  if (!isVisible() || !m_target) return;
  if (m_marker && m_marker->isShownOnMap()) {
    // Hides the container and not the node itself: update returns early for an invisible node and
    // could then never show the arrow again.
    m_container->setVisible(false);
  } else {
    const gx::GxRect visible = Utility::getVisibleRect();
    const gx::GxPoint middle = middleOf(visible);
    gx::GxNode* parent = m_target->getParent();
    const gx::GxPoint target = parent ? parent->convertToWorldSpace(m_target->getPosition()) : m_target->getPosition();
    const gx::GxRect area = (m_bounds.size.width == 0 && m_bounds.size.height == 0)
                                ? gx::GxRect(0, 0, visible.size.width, visible.size.height)
                                : m_bounds;
    const gx::GxPoint topLeft{area.getMinX(), area.getMaxY()};
    const gx::GxPoint topRight{area.getMaxX(), area.getMaxY()};
    const gx::GxPoint bottomRight{area.getMaxX(), area.getMinY()};
    const gx::GxPoint bottomLeft{area.getMinX(), area.getMinY()};
    const gx::GxPoint edges[4][2] = {
        {topLeft, topRight}, {topRight, bottomRight}, {bottomRight, bottomLeft}, {bottomLeft, topLeft}};
    // Stays at the target when the line crosses no edge, as with a target inside the area. With an
    // 800 × 600 area and a target at (1200, 300), the line from (400, 300) crosses the right edge
    // at (800, 300).
    gx::GxPoint position = target;
    for (const auto& edge : edges) {
      if (gx::gxpSegmentIntersect(middle, target, edge[0], edge[1]))
        position = gx::gxpIntersectPoint(middle, target, edge[0], edge[1]);
    }
    // This is a world position set without conversion, so the parent's coordinates must match
    // world space.
    setPosition(position);
    const float rotation = -Utility::getAngle(middleOf(Utility::getVisibleRectWithoutBanner()), target);
    setRotation(rotation);
    // Cancels the turns of the arrow and the node to keep the icon upright: at rotation −45 it
    // gets 135, and −90 − 45 + 135 = 0.
    m_icon->setRotation(90 - rotation);
    m_container->setVisible(true);
  }
  if (auto* colour = dynamic_cast<gx::GxRGBAProtocol*>(m_target)) m_container->setOpacity(colour->getOpacity());
}

}  // namespace vorrak
