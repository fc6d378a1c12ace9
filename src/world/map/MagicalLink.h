#ifndef VORRAK_MAP_MAGICALLINK_H
#define VORRAK_MAP_MAGICALLINK_H

#include <array>
#include <cstdint>

#include "base/GxSharedPtr.h"
#include "core/MapObject.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxGLProgram;
class GxSprite;
class GxTexture2D;
}  // namespace gx

namespace vorrak {

class Unit;
class UnitMapRepresentation;

/// The glowing beam between a summoned unit and its summoner, with a pulsing spark at each end.
/// It stands at the map origin, so its own coordinates are map coordinates, and follows the two
/// units' figures every frame. Type 0 is tinted light green, type 1 light red.
///
/// An end freezes where it was last when its unit leaves the battle (messages 26, 28, 65); the
/// unit's representation then fades the link out. A unit whose figure leaves the map or is
/// destroyed any other way is let go as well, and the link fades out by itself.
class MagicalLink : public MapObject, public solvane::DefaultRGBAProtocol {
 public:
  /// One corner of the beam's triangle strip: position and texture coordinates in floats, then
  /// a premultiplied colour, 20 bytes.
  struct Vertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
  };
  /// Corners in strip order: B-, B+, A-, A+.
  using Strip = std::array<Vertex, 4>;

  /// Half the beam's width in map points.
  static constexpr float kHalfWidth = 15.0f;

  /// Autoreleased; null when init fails.
  static MagicalLink* create(Unit* from, Unit* to, int type);
  /// Leaves the dispatcher.
  ~MagicalLink() override;

  using MapObject::init;
  /// Loads the texture "gfx/effects/magical_link_01" and the shader "magical_link", adds the end
  /// caps, tints by type, fades in over 1 s unless actions are hidden, and listens for the
  /// units leaving. False only when the map object's init fails.
  virtual bool init(Unit* from, Unit* to);
  /// Whether the unit is one of the two given at init, also after it has left.
  bool connects(Unit* unit) const;
  /// Leaves its parent at once for 0 s, else after fading out over the seconds.
  void fadeOutAndRemove(float seconds);

  void handleEvent(const Message& message) override;
  /// Advances the beam's time and lets go of units whose figures have left the map.
  void update(float dt) override;
  void onEnter() override;
  void onExit() override;
  /// updateGeometry, then one strip with the link's shader; does nothing without shader or texture.
  void draw() override;
  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;

  /// Moves each end that still has its unit to the figure's attach point, with its cap, and
  /// rebuilds the strip's corners and texture repeat.
  void updateGeometry();
  /// The corners of a 30-point-wide beam from `a` to `b` whose texture of the given pixel size
  /// repeats along it keeping its aspect; colours are left alone.
  static void buildStrip(const gx::GxPoint& a, const gx::GxPoint& b, float textureWidth, float textureHeight,
                         Strip& strip);
  /// Where the beam meets a figure, from the representation's map point: the skeleton's bone
  /// "ATTACH_BODY" turned into map coordinates; (0, 0) without skeleton or bone.
  static gx::GxPoint getAttachOffset(UnitMapRepresentation* representation);

  int getType() const { return m_type; }
  /// Null once that unit has left.
  Unit* getFrom() const { return m_ends[0].unit; }
  Unit* getTo() const { return m_ends[1].unit; }
  const gx::GxPoint& getEndA() const { return m_ends[0].point; }
  const gx::GxPoint& getEndB() const { return m_ends[1].point; }
  gx::GxSprite* getEndCap(int end) const { return m_ends[end].cap; }
  const Strip& getStrip() const { return m_strip; }
  float getElapsedTime() const { return m_elapsed; }
  gx::GxTexture2D* getTexture() const { return m_texture.get(); }
  gx::GxGLProgram* getProgram() const { return m_program.get(); }

 private:
  struct End {
    Unit* unit = nullptr;                     ///< not retained; null once it has left
    UnitMapRepresentation* view = nullptr;    ///< the unit's figure; not retained, null once gone
    gx::GxPoint point;
    gx::GxSprite* cap = nullptr;              ///< a child
  };

  explicit MagicalLink(int type) : m_type(type) {}
  void letGo(End& end);
  void refreshVertexColours();

  int m_type;
  std::array<Unit*, 2> m_units{};  ///< as given at init; only compared
  std::array<End, 2> m_ends;       ///< from (A), to (B)
  gx::gx_shared_ptr<gx::GxTexture2D> m_texture;
  gx::gx_shared_ptr<gx::GxGLProgram> m_program;
  int m_shiftLocation = -1;
  float m_elapsed = 0.0f;
  bool m_endLost = false;
  bool m_leaving = false;
  Strip m_strip{};
};

}  // namespace vorrak

#endif
