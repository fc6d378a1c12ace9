#ifndef VORRAK_QUESTS_MAPMARKER_H
#define VORRAK_QUESTS_MAPMARKER_H

#include <string>

#include "base/GxAffineTransform.h"
#include "base/GxSharedPtr.h"
#include "core/MapObject.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxNodeRGBA;
class GxSprite;
}  // namespace gx

namespace spine {
class GxSpineSkeletonNode;
}  // namespace spine

namespace vorrak {

/// The bobbing quest arrow that points at a tile, a unit or an object of the map, or at a part
/// of the HUD. Its arrow keeps the same size on screen whatever the map's zoom, follows the
/// "ATTACH_HUD" bone of the unit it marks, and hides (without a fade) whenever it would stick
/// out of its visible rectangle.
class MapMarker : public MapObject, public solvane::DefaultRGBAProtocol {
 public:
  /// Autoreleased; the screen without the ad banner, the default arrow, scale 0.6, fading in
  /// from below. Null when init fails.
  static MapMarker* create();
  /// Autoreleased with that rectangle; no scale and no fade-in.
  static MapMarker* create(const gx::GxRect& visibleRect);
  /// Removes the companion from its parent and clears the attached object's reference to it.
  ~MapMarker() override;

  using MapObject::init;
  /// Container, arrow and icon; the bob; rotation −8 degrees.
  bool init() override;
  bool init(Context* parentContext) override;
  void onEnter() override;
  void onExit() override;
  /// While visible: follows the bone, keeps the on-screen size and shows the container only
  /// while the arrow fits in the visible rectangle.
  void update(float dt) override;
  /// Forgets an attached object that is destroyed.
  void handleEvent(const Message& message) override;

  /// From half the arrow's height below (fading in) or in place, then the endless bob.
  virtual void startFadeInAnimation(bool fromBelow);
  /// Sinks and fades out over 0.5 s, then leaves the parent.
  virtual void startFadeOutAnimation();
  /// The HUD's way to let a marker go: the fade-out.
  void hide() { startFadeOutAnimation(); }
  /// The attach transform applied to the origin.
  virtual gx::GxPoint getAttachOffset();
  /// Also on the companion when it has colour and opacity.
  void setOpacity(unsigned char opacity) override;

  using MapObject::setScale;
  /// Only stores the on-screen size factor; the node itself keeps its scale.
  void setScale(float scale) override { m_markerScale = scale; }
  float getMarkerScale() const { return m_markerScale; }
  void setVisibleRect(const gx::GxRect& rect) { m_visibleRect = rect; }
  const gx::GxRect& getVisibleRect() const { return m_visibleRect; }
  const std::string& getName() const { return m_name; }
  void setName(const std::string& name) { m_name = name; }
  /// The object the marker belongs to; not retained, forgotten when it is destroyed. The map
  /// gives the object its marker as its own attached object.
  MapObject* getAttachedMapObject() const { return m_attachedObject; }
  void setAttachedMapObject(MapObject* object);
  /// An extra map object that belongs to the marker (a tile's crosshair): held, faded with the
  /// marker and removed from its parent when the marker goes. Null lets the old one go.
  void setCompanionNode(MapObject* companion);
  MapObject* getCompanionNode() const { return m_companion.get(); }
  const gx::GxAffineTransform& getAttachTransform() const { return m_attachTransform; }
  gx::GxSprite* getArrowSprite() const { return m_arrow; }
  gx::GxSprite* getIconSprite() const { return m_icon; }
  /// The arrow's holder: hidden while the arrow would leave the visible rectangle.
  gx::GxNodeRGBA* getContainer() const { return m_container; }
  bool isShownOnMap() const;

 protected:
  /// An empty frame name gives the default arrow.
  explicit MapMarker(std::string imageName = std::string());

 private:
  void followAttachBone();
  void keepScreenSize();
  void releaseCompanion();

  gx::GxRect m_visibleRect;
  gx::GxNodeRGBA* m_container = nullptr;  ///< retained
  gx::GxSprite* m_arrow = nullptr;        ///< retained
  gx::GxSprite* m_icon = nullptr;
  std::string m_imageName;
  std::string m_name;
  MapObject* m_attachedObject = nullptr;
  gx::gx_shared_ptr<MapObject> m_companion;
  gx::GxAffineTransform m_attachTransform{0, 0, 0, 0, 0, 0};
  const spine::GxSpineSkeletonNode* m_boneSkeleton = nullptr;  ///< whose bone index is kept
  int m_boneIndex = -1;
  float m_markerScale = 1;
};

}  // namespace vorrak

#endif
