#ifndef VORRAK_MAP_RANGEBORDER_H
#define VORRAK_MAP_RANGEBORDER_H

#include <cstdint>
#include <vector>

#include "base/GxTypes.h"
#include "core/MapObject.h"
#include "map/MapOverlays.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxArray;
}  // namespace gx

namespace vorrak {

class HexMap;
class HexTile;

/// The soft outline of a set of tiles: a closed loop around every connected region and every
/// hole, each drawn as a solid band inside the boundary with a fade on both sides. Built once;
/// afterwards only its colours change.
class RangeBorder : public MapObject, public solvane::DefaultRGBAProtocol, public IRangeOverlay {
 public:
  /// One strip vertex: map point and premultiplied colour.
  struct Vertex {
    float x;
    float y;
    gx::gxColor4B colour;
  };
  /// A boundary edge: the side of `tile` towards direction 0..5.
  struct Edge {
    int direction;
    HexTile* tile;
  };
  /// The strips of one loop; every strip has a pair of vertices per corner, the last pair a
  /// copy of the first.
  struct Loop {
    std::vector<Edge> edges;
    std::vector<Vertex> solid;
    std::vector<Vertex> innerFade;
    std::vector<Vertex> outerFade;
  };

  /// Tiles: a GxArray of HexTile on the current map; colour packed (red in the low byte, alpha
  /// in the high one). Autoreleased, or null for a null or empty array. The creator adds it to
  /// the map at tile (0, 0).
  static RangeBorder* create(gx::GxArray* tiles, uint32_t colour);

  using MapObject::init;
  virtual bool init(gx::GxArray* tiles, uint32_t colour);

  /// A fade from the current opacity to full opacity, at which the vertices carry the alpha
  /// given at creation.
  gx::GxAction* createFadeAction(float duration) override;
  void fadeOutAndRemove(float duration) override;
  /// Both renew the opaque vertex colours; the clear ones keep theirs.
  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  void draw() override;

  const std::vector<Loop>& getLoops() const { return m_loops; }
  int getBaseAlpha() const { return m_baseAlpha; }
  int getCurrentAlpha() const { return m_currentAlpha; }

  /// The boundary loops of a set of tiles, each starting on a left edge and running clockwise
  /// around its region (counter-clockwise around a hole). Repeated tiles count once.
  static std::vector<std::vector<Edge>> findLoops(HexMap* map, const std::vector<HexTile*>& tiles);

 private:
  void buildStrips(Loop& loop) const;
  void updateVertexColors();

  std::vector<Loop> m_loops;
  gx::gxColor3B m_rgb{0, 0, 0};
  int m_baseAlpha = 0;
  int m_currentAlpha = 0;
  HexMap* m_map = nullptr;
};

}  // namespace vorrak

#endif
