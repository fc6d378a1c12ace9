#ifndef VORRAK_QUESTS_MAPMARKER_H
#define VORRAK_QUESTS_MAPMARKER_H

#include "base/GxAffineTransform.h"
#include "core/MapObject.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxNodeRGBA;
class GxSprite;
}  // namespace gx

namespace vorrak {

/// The bobbing quest arrow that points at something on the map or the HUD. It hides its arrow
/// whenever the arrow would stick out of its visible rectangle (what the HUD's signposts ask);
/// following a unit's bone and the constant on-screen size come with the quest markers.
class MapMarker : public MapObject, public solvane::DefaultRGBAProtocol {
 public:
  /// Autoreleased; the screen without the ad banner, the default arrow, scale 0.6, fading in
  /// from below. Null when init fails.
  static MapMarker* create();
  /// Autoreleased with that rectangle; no scale and no fade-in.
  static MapMarker* create(const gx::GxRect& visibleRect);
  ~MapMarker() override;

  using MapObject::init;
  /// Container, arrow and icon; the bob; rotation −8 degrees.
  bool init() override;
  void onEnter() override;
  void onExit() override;
  /// Shows the container while the arrow fits in the visible rectangle.
  void update(float dt) override;

  /// From half the arrow's height below (fading in) or in place, then the endless bob.
  virtual void startFadeInAnimation(bool fromBelow);
  /// Sinks and fades out over 0.5 s, then leaves the parent.
  virtual void startFadeOutAnimation();
  void hide() { startFadeOutAnimation(); }
  /// The attach transform applied to the origin.
  virtual gx::GxPoint getAttachOffset();

  using MapObject::setScale;
  /// Only stores the factor; the node itself keeps its scale.
  void setScale(float scale) override { m_markerScale = scale; }
  float getMarkerScale() const { return m_markerScale; }
  void setVisibleRect(const gx::GxRect& rect) { m_visibleRect = rect; }
  const gx::GxRect& getVisibleRect() const { return m_visibleRect; }
  /// The node the marker marks (not retained).
  gx::GxNode* getTargetNode() const { return m_targetNode; }
  void setTargetNode(gx::GxNode* node) { m_targetNode = node; }
  gx::GxSprite* getArrowSprite() const { return m_arrow; }
  gx::GxSprite* getIconSprite() const { return m_icon; }
  /// The arrow's holder: hidden while the arrow would leave the visible rectangle.
  gx::GxNodeRGBA* getContainer() const { return m_container; }
  bool isShownOnMap() const;

 private:
  gx::GxRect m_visibleRect;
  gx::GxNodeRGBA* m_container = nullptr;  ///< retained
  gx::GxSprite* m_arrow = nullptr;        ///< retained
  gx::GxSprite* m_icon = nullptr;
  gx::GxNode* m_targetNode = nullptr;
  gx::GxAffineTransform m_attachTransform{0, 0, 0, 0, 0, 0};
  float m_markerScale = 1;
};

}  // namespace vorrak

#endif
