#ifndef VORRAK_TESTS_UNITS_UNITEFFECTTESTSUPPORT_H
#define VORRAK_TESTS_UNITS_UNITEFFECTTESTSUPPORT_H

#include <optional>
#include <string>
#include <vector>

#include "UnitVisualTestSupport.h"
#include "base/GxGeometry.h"
#include "units/BaseVisualComponent.h"

namespace gx {
class GxNodeRGBA;
}

namespace vorrak {

class VisualEffectContainer;

namespace test {

/// A visual with a plain node, bounds the test sets and a point test that accepts everything.
class FigureVisual : public BaseVisualComponent {
 public:
  /// Attached to the object as its "drawable".
  static FigureVisual* attach(GameObject* object, const gx::GxRect& bounds);
  ~FigureVisual() override;
  gx::GxNode* getNode() override;
  gx::GxRect getBounds() override { return bounds; }
  bool containsPoint(const gx::GxPoint& point) override { return true; }

  gx::GxRect bounds;

 private:
  gx::GxNodeRGBA* m_node = nullptr;  ///< retained
};

/// The view services of UnitVisualTest that also steer replays.
class EffectViewServices : public FakeViewServices {
 public:
  bool isReplaying() override { return replaying; }

  bool replaying = false;
};

/// Unit visuals on a map that stands in the running scene, with a particle sheet in the frame
/// cache: every frame name the unit effects use, each a 16 x 16 cell of one texture.
class UnitEffectTest : public UnitVisualTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// A unit of definition 0 with a FigureVisual (foot at the origin, 40 x 60), standing on the
  /// map at the tile.
  Unit* makeFigure(int x, int y);
  /// "gfx/<file>" and its atlas: a skeleton without pictures whose bone ATTACH_BODY stands at
  /// (4, 40), with an empty "stand_idle".
  void writeBodySkeleton(const std::string& file);
  /// A unit of definition 0 whose visual is a SpineNodeComponent of that skeleton, standing on
  /// the map at the tile.
  Unit* makeSkeletalFigure(int x, int y, const std::string& file);
  /// The effect containers now on the map.
  std::vector<VisualEffectContainer*> containers() const;
  /// The sprites of every container, wherever they hang below it.
  std::vector<gx::GxNode*> effectSprites() const;

  static const std::vector<std::string>& particleFrameNames();

  EffectViewServices effectServices;
  std::optional<ServiceScope<UnitViewServices>> effectServicesScope;
};

}  // namespace test
}  // namespace vorrak

#endif
