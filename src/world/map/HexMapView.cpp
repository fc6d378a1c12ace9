// The map node as the camera: its position, scale and zoom, the visible area, and its drawing.
#include <algorithm>
#include <cmath>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "base/GxArray.h"
#include "base/GxPointExtension.h"
#include "core/FlagHandler.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "map/HexMap.h"
#include "map/MapInputServices.h"
#include "map/MapOverlays.h"
#include "math/mxMatrixStack.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSpriteProtocol.h"
#include "textures/GxTexture2D.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

/// The map is drawn turned 8° clockwise; map vectors reach the screen turned by −8°.
constexpr float kTiltRadians = 0.13962634f;
// Sine of kTiltRadians, by which clampPosition shifts the limits of one axis for each unit of the
// other: at y = -1000 both x limits move about 139 to the left.
constexpr float kSinTilt = 0.13917308f;
// The sine of the tilt is in x and its cosine in y.
constexpr gx::GxPoint kRotationVector{0.1391731f, 0.99026805f};
constexpr float kMinZoom = 0.55f;
constexpr float kMaxZoom = 1.5f;
// Upper limit of calculateZoomToShow, below the 1.5 that setZoom lets a pinch reach.
constexpr float kMaxZoomToShow = 1.2f;
// Bounds the overshoot in setZoomElastic: atan stays below pi / 2, so the scale passes a limit by
// less than 1.571 / 7.5, about 0.21.
constexpr float kElasticStiffness = 7.5f;
/// Map units above the centred point that end up mid-window.
constexpr float kCentreLift = 35;
/// The window less this stays covered by the map, horizontally and vertically.
constexpr float kScreenInset = 100;
// In screen units: updateVisibleArea divides it by the scale, so the margin looks equally wide at
// each zoom.
constexpr float kCullMargin = 20;
constexpr int kHexMapViewGoldFlag = 9;

gx::GxSize windowSize() { return gx::GxDirector::sharedDirector()->getWinSize(); }

/// The node first, then its children from the last to the first, each with its own children.
void applyToTree(gx::GxNode* node, void (gx::GxNode::*operation)()) {
  if (!node) return;
  (node->*operation)();
  gx::GxArray* children = node->getChildren();
  // The counter is unsigned, so the loop tests i > 0 and reads i - 1; a node without a child array
  // starts at 0 and is done.
  for (unsigned int i = children ? children->count() : 0; i > 0; --i) {
    applyToTree(static_cast<gx::GxNode*>(children->objectAtIndex(i - 1)), operation);
  }
}

// Turns about the origin, so the vector keeps its length and only its direction changes.
gx::GxPoint toScreenDirection(const gx::GxPoint& mapVector) {
  return gx::gxpRotateByAngle(mapVector, gx::GxPoint(0, 0), -kTiltRadians);
}

}  // namespace

void HexMap::setPosition(const gx::GxPoint& position) {
  // updateCamera sets the position on each call; without this test the view would be dirty every
  // time and the visible area recomputed for nothing.
  if (position.x == getPosition().x && position.y == getPosition().y) return;
  gx::GxNode::setPosition(position);
  m_viewDirty = true;
}

void HexMap::setScale(float scale) {
  if (scale == getScaleX() && scale == getScaleY()) return;
  gx::GxNode::setScale(scale);
  m_viewDirty = true;
  // Outside a pinch the new scale is also the target, so updateZoom finds no gap and doesn't pull
  // the map back. During a pinch the target is kept, which lets updateZoom approach it over
  // several steps.
  if (!m_pinchZoomActive) m_currentZoom = m_targetZoom = scale;
}

gx::GxRect HexMap::calculateViewArea() const {
  const gx::GxRect visible = MapInputServices::get().getVisibleRect();
  // The 25 units at the top are given up only when flag 9 is set; without a flag handler they stay
  // reserved. A visible rectangle of 1000 x 700 at the origin then gives 950 x 615 at (25, 60).
  const float banner = m_flagHandler && m_flagHandler->isFlagSet(kHexMapViewGoldFlag) ? 0.0f : 25.0f;
  return gx::GxRect(visible.getMinX() + 25, visible.getMinY() + 60, visible.size.width - 50,
                    visible.size.height - 60 - banner);
}

void HexMap::updateVisibleArea() {
  const gx::GxSize window = windowSize();
  const gx::GxPoint position = getPosition();
  const float sx = getScaleX();
  const float sy = getScaleY();
  // Undoes position and scale to get the window in map units: position (-300, -200), scale 0.5 and
  // a 1000 x 600 window give an area of 2000 x 1200 starting at (600, 400). The scale must not be
  // zero.
  m_visibleArea = gx::GxRect(-position.x / sx, -position.y / sy, window.width / sx, window.height / sy);
  m_cullingRect =
      gx::GxRect(m_visibleArea.origin.x - kCullMargin / sx, m_visibleArea.origin.y - kCullMargin / sy,
                 m_visibleArea.size.width + 2 * kCullMargin / sx, m_visibleArea.size.height + 2 * kCullMargin / sy);
  if (m_weatherOverlay) {
    // The window's centre in map units, before the tilt is considered. The overlay is a node of
    // the tilted map, so its position is this centre turned 8° the other way, while
    // setViewPosition gets the unturned values.
    const float m = (window.width / 2 - position.x) / sx;
    const float u = (window.height / 2 - position.y) / sy;
    m_weatherOverlay->setPosition(
        gx::GxPoint(m * kRotationVector.y - u * kRotationVector.x, u * kRotationVector.y + m * kRotationVector.x));
    if (auto* view = dynamic_cast<IWeatherView*>(m_weatherOverlay)) view->setViewPosition(m, u);
  }
  m_viewDirty = false;
}

// Scales and tilts the lifted point, then places the map so that this vector ends at the window's
// centre. The result is clamped for the given scale, not the current one, so near a map edge the
// point may end up off centre.
gx::GxPoint HexMap::getCenteringPosition(const gx::GxPoint& point, float scale) const {
  const gx::GxSize window = windowSize();
  const gx::GxPoint r = toScreenDirection(gx::GxPoint(point.x * scale, (point.y + kCentreLift) * scale));
  gx::GxPoint result(window.width / 2 - r.x, window.height / 2 - r.y);
  clampPosition(result, scale);
  return result;
}

// Without an object the current position is returned, so the camera stays where it is.
gx::GxPoint HexMap::getCenteringPositionForObject(MapObject* object, float scale) const {
  return object ? getCenteringPosition(object->getPosition(), scale) : getPosition();
}

// Limits x first and then y, because the y limits depend on the x that was just corrected. In a
// 1000 wide window with y = 0, a map 3000 wide at this scale may have x from 900 - 3000 = -2100 to
// 50.
void HexMap::clampPosition(gx::GxPoint& position, float scale) const {
  const gx::GxSize window = windowSize();
  const int insetWidth = static_cast<int>(window.width - kScreenInset);
  const float mapWidth = static_cast<float>(getWidth()) * m_geometry.tileWidth * scale;
  const float maxX = window.width - insetWidth - 50 + position.y * kSinTilt;
  const float minX = (insetWidth - static_cast<int>(mapWidth)) + position.y * kSinTilt;
  if (position.x > maxX) position.x = maxX;
  // Tested after the maximum, so the minimum wins when the map is so small that the two limits
  // cross.
  if (position.x < minX) position.x = minX;

  const int insetHeight = static_cast<int>(window.height - kScreenInset);
  const float mapHeight = static_cast<float>(getHeight()) * m_geometry.rowHeight * scale;
  const float maxY = window.height - insetHeight + 50 - position.x * kSinTilt;
  const float minY = (insetHeight - static_cast<int>(mapHeight)) + 50 - position.x * kSinTilt;
  if (position.y > maxY) position.y = maxY;
  if (position.y < minY) position.y = minY;
}

// A null unit clears the target, after which updateCamera leaves the chase camera alone.
void HexMap::setChaseTarget(Unit* unit) { m_chaseCam.setTarget(unit ? unit->getMapRepresentation() : nullptr); }

void HexMap::setChaseNode(gx::GxNode* node) { m_chaseCam.setTarget(node); }

// Records the wanted zoom and its focus but doesn't scale the map. m_currentZoom takes the scale
// as given, while m_targetZoom is brought within the limits, for setZoomElastic and updateZoom to
// use.
void HexMap::setZoom(float scale, float fx, float fy) {
  m_pinchZoomActive = true;
  m_zoomFocus = gx::GxPoint(fx, fy);
  m_currentZoom = m_targetZoom = scale;
  // Makes the next updateZoom pass without a step, so a scale applied by the pinch isn't eased
  // back in the same update.
  m_skipNextZoomStep = true;

  const float room = windowSize().width - kScreenInset;
  const float mapWidth = static_cast<float>(getWidth()) * m_geometry.tileWidth;
  const float span = mapWidth * m_targetZoom;
  // With 900 of room and a map 1200 wide, scale 0.6 spans 720, so the target becomes 900 / 1200 =
  // 0.75. This case comes before the kMaxZoom test, so a map 500 wide gets 1.8.
  if (mapWidth > 0 && (span <= 0 || room / span > 1)) {
    // Narrower than the room: no further out than where the map fills it.
    m_targetZoom = room / mapWidth;
  } else if (m_targetZoom > kMaxZoom) {
    m_targetZoom = kMaxZoom;
    return;
  }
  // Also applies after the fill case: a map 3000 wide would fill the room at 0.3 and is raised to
  // 0.55.
  if (m_targetZoom < kMinZoom) m_targetZoom = kMinZoom;
}

void HexMap::setZoomElastic(float scale, float fx, float fy) {
  setZoom(scale, fx, fy);
  const float limit = m_targetZoom;
  float applied = scale;
  if (scale > limit) {
    // Near the limit the map follows the fingers almost one to one, then ever less: scale 1.7 at
    // limit 1.5 gives 1.5 + atan(1.5) / 7.5, about 1.63. updateZoom later eases this back to
    // m_targetZoom.
    applied = limit + std::atan((scale - limit) * kElasticStiffness) / kElasticStiffness;
  } else if (scale < limit) {
    applied = limit - std::atan((limit - scale) * kElasticStiffness) / kElasticStiffness;
  }
  applyZoom(applied, fx, fy);
}

void HexMap::applyZoom(float scale, float fx, float fy) {
  m_zoomFocus = gx::GxPoint(fx, fy);
  // Must be read before setScale, since the conversion uses the present scale and position. The
  // new position puts the same map point under the focus again; it isn't clamped here, which
  // updateCamera does.
  const gx::GxPoint underFocus = convertToNodeSpace(m_zoomFocus);
  const gx::GxPoint v = toScreenDirection(underFocus * scale);
  setScale(scale);
  setPosition(gx::GxPoint(fx - v.x, fy - v.y));
}

void HexMap::updateZoom(float dt) {
  if (m_skipNextZoomStep) {
    m_skipNextZoomStep = false;
    return;
  }
  const float gap = m_targetZoom - getScale();
  if (gap == 0) return;
  // Closes the part 4 * dt of the gap: dt 0.05 and gap 0.1 give a step of 0.02. The last 0.001 is
  // taken at once, so the easing doesn't trail off in ever smaller steps.
  const float step = std::fabs(gap) <= 0.001f ? gap : std::min(dt, 0.5f) * 4 * gap;
  m_currentZoom = getScale() + step;
  applyZoom(m_currentZoom, m_zoomFocus.x, m_zoomFocus.y);
}

// The target is computed and a running camera move stopped when the action is created, not when it
// starts. The caller has to run the returned action.
gx::GxFiniteTimeAction* HexMap::createCameraMoveToPoint(const gx::GxPoint& point, float duration, float scale) {
  const gx::GxPoint target = getCenteringPosition(point, scale);
  stopActionByTag(kCameraMoveTag);
  auto endPinch = [this] { setPinchZoomActive(false); };
  // The chase is dropped first, or updateCamera would keep following its target against the move.
  // Ending the pinch makes setScale carry the zoom target along with the animation; it is ended
  // again afterwards in case a pinch began meanwhile.
  auto* move = gx::GxSequence::create(
      solvane::LambdaAction::create([this] { setChaseNode(nullptr); }), solvane::LambdaAction::create(endPinch),
      gx::GxSpawn::createWithTwoActions(gx::GxEaseSineInOut::create(gx::GxScaleTo::create(duration, scale)),
                                        gx::GxEaseSineInOut::create(gx::GxMoveTo::create(duration, target))),
      solvane::LambdaAction::create(endPinch), nullptr);
  move->setTag(kCameraMoveTag);
  return move;
}

gx::GxFiniteTimeAction* HexMap::createCameraMoveToObject(MapObject* object, float duration, float scale) {
  // A null object moves the camera to the map point (0, 0), unlike getCenteringPositionForObject,
  // which keeps the position.
  return createCameraMoveToPoint(object ? object->getPosition() : gx::GxPoint(), duration, scale);
}

gx::GxFiniteTimeAction* HexMap::createCameraMoveToObject(MapObject* object, float duration) {
  return createCameraMoveToObject(object, duration, getScale());
}

// Compares half the screen distance between the points with the room from the window's centre in
// the same direction. A half distance of 400 with 305 of room at scale 1 gives a zoom of 0.7625.
float HexMap::calculateZoomToShow(const gx::GxPoint& a, const gx::GxPoint& b) {
  const gx::GxPoint first = convertToWorldSpace(a);
  const gx::GxPoint second = convertToWorldSpace(b);
  const gx::GxPoint v = first - (first + second) * 0.5f;
  const float length = gx::gxpLength(v);
  // Equal points: an infinite quotient, so the upper limit.
  if (length == 0) return kMaxZoomToShow;
  const float zoom = std::min(distanceToViewEdge(v) / length * getScale(), kMaxZoomToShow);
  return std::max(zoom, kMinZoom);
}

float HexMap::distanceToViewEdge(const gx::GxPoint& v) const {
  const gx::GxSize window = windowSize();
  const gx::GxPoint centre(window.width / 2, window.height / 2);
  const float inset = 0.65f * std::min(window.width / 2, window.height / 2);
  const gx::GxPoint along = centre + v;
  const gx::GxPoint top = gx::gxpIntersectPoint(centre, along, gx::GxPoint(inset, window.height - inset),
                                                gx::GxPoint(window.width - inset, window.height - inset));
  const gx::GxPoint side =
      gx::gxpIntersectPoint(centre, along, gx::GxPoint(inset, inset), gx::GxPoint(inset, window.height - inset));
  const float toTop = gx::gxpDistance(centre, top);
  const float toSide = gx::gxpDistance(centre, side);
  return toTop < toSide ? toTop : toSide;
}

void HexMap::cancelDragMomentum() {
  const Message message(kMsgCancelDragMomentum);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

void HexMap::pauseAll(gx::GxNode* node) { applyToTree(node, &gx::GxNode::pauseSchedulerAndActions); }

void HexMap::resumeAll(gx::GxNode* node) { applyToTree(node, &gx::GxNode::resumeSchedulerAndActions); }

// Chase and zoom move the map first and the clamp comes after them, so it corrects the result of
// both. Returns true only when the visible area was recomputed.
bool HexMap::updateCamera(float dt) {
  if (m_chaseCam.getTarget()) m_chaseCam.update(dt);
  updateZoom(dt);
  gx::GxPoint position = getPosition();
  clampPosition(position, getScale());
  setPosition(position);
  if (!m_viewDirty) return false;
  updateVisibleArea();
  return true;
}

void HexMap::addBackgroundBatch(gx::GxNode* batch) {
  if (!batch) return;
  // The list keeps its own reference. Batches are drawn in the order they were added.
  batch->retain();
  m_backgroundBatches.push_back(batch);
}

void HexMap::addForegroundBatch(gx::GxNode* batch) {
  if (!batch) return;
  batch->retain();
  m_foregroundBatches.push_back(batch);
}

void HexMap::setWeatherOverlay(gx::GxNode* overlay) {
  if (overlay == m_weatherOverlay) return;
  // Retained before the old overlay is released; null is allowed and removes the overlay. The
  // dirty flag gets the new node positioned at the next updateCamera.
  GX_SAFE_RETAIN(overlay);
  GX_SAFE_RELEASE(m_weatherOverlay);
  m_weatherOverlay = overlay;
  m_viewDirty = true;
}

void HexMap::visit() {
  if (!isVisible()) return;
  // draw finds the places for the batches by the first object above a layer, so the list has to be
  // sorted before it runs.
  sortDrawList();
  gx::mxGLPushMatrix();
  transform();
  draw();
  gx::mxGLPopMatrix();
}

// Background batches go before the first object above layer 0, foreground batches before the first
// above layer 1. Layers 0, 1, 3 give: object 0, background, object 1, foreground, object 3.
void HexMap::draw() {
  bool backgroundDrawn = false;
  bool foregroundDrawn = false;
  // By index: a visit may change the list.
  for (size_t i = 0; i < m_drawList.size(); ++i) {
    MapObject* object = m_drawList.at(i);
    const int layer = object->getMapLayer();
    if (!backgroundDrawn && layer > 0) {
      drawBatches(m_backgroundBatches);
      backgroundDrawn = true;
    }
    if (!foregroundDrawn && layer > 1) {
      drawBatches(m_foregroundBatches);
      foregroundDrawn = true;
    }
    const gx::GxRect& bounds = object->getRect();
    // An object with an empty rectangle can't be tested against the culling area, so it is visited
    // regardless.
    if (bounds.size.width == 0 || bounds.size.height == 0 || bounds.intersectsRect(m_cullingRect)) object->visit();
  }
  // No object reached the layer that triggers these batches, or the list was empty, so they are
  // drawn after the loop.
  if (!backgroundDrawn) drawBatches(m_backgroundBatches);
  if (!foregroundDrawn) drawBatches(m_foregroundBatches);
  if (m_weatherOverlay && PlayerProfile::getInstance()->isEffectsOptionOn()) m_weatherOverlay->visit();
}

void HexMap::drawBatches(const std::vector<gx::GxNode*>& batches) {
  for (gx::GxNode* batch : batches) {
    auto* textured = dynamic_cast<gx::GxTextureProtocol*>(batch);
    gx::GxTexture2D* texture = textured ? textured->getTexture() : nullptr;
    // Filtering belongs to the texture, not to the batch, so it is switched back after the visit;
    // otherwise other nodes using this texture would be drawn unsmoothed too.
    if (texture) texture->setAliasTexParameters();
    batch->visit();
    if (texture) texture->setAntiAliasTexParameters();
  }
}

}  // namespace vorrak
