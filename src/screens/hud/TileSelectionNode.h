#ifndef VORRAK_HUD_TILESELECTIONNODE_H
#define VORRAK_HUD_TILESELECTIONNODE_H

#include <string>

#include "core/MapObject.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

/// A marker ring on a hex tile: a map object whose colour and opacity cascade to its rings.
class TileSelectionNode : public MapObject, public solvane::DefaultRGBAProtocol {
 public:
  using MapObject::init;
  bool init(Context* parentContext) override;
  /// The first child's answer that has one; true without such a child.
  bool isOpacityModifyRGB() override;
};

/// The marker of a tile the selected unit can step on, in the colours of the selected unit's
/// side; it spins once every 10 s while on stage.
class TileSelectionMovement : public TileSelectionNode {
 public:
  /// Autoreleased; null on failure.
  static TileSelectionMovement* create(const std::string& goodFrame, const std::string& evilFrame);
  ~TileSelectionMovement() override;
  virtual bool initWithSprites(gx::GxSprite* good, gx::GxSprite* evil);
  virtual bool initWithFrames(const std::string& goodFrame, const std::string& evilFrame);
  void onEnter() override;
  void onExit() override;

  gx::GxSprite* getActiveSprite() const { return m_active; }
  gx::GxSprite* getGoodSprite() const { return m_good; }
  gx::GxSprite* getEvilSprite() const { return m_evil; }

 private:
  gx::GxSprite* m_good = nullptr;  ///< retained
  gx::GxSprite* m_evil = nullptr;  ///< retained
  gx::GxSprite* m_active = nullptr;
};

/// The rings on a tile that holds a unit: the first ring always, the second only on the
/// selected unit's own tile; sized to the unit's footprint, popping in over 0.25 s and spinning
/// in opposite directions.
class TileSelectionUnit : public TileSelectionNode {
 public:
  /// Autoreleased; null on failure.
  static TileSelectionUnit* create(const std::string& firstGood, const std::string& secondGood,
                                   const std::string& firstEvil, const std::string& secondEvil);
  ~TileSelectionUnit() override;
  virtual bool initWithSprites(gx::GxSprite* firstGood, gx::GxSprite* secondGood, gx::GxSprite* firstEvil,
                               gx::GxSprite* secondEvil);
  virtual bool initWithFrames(const std::string& firstGood, const std::string& secondGood, const std::string& firstEvil,
                              const std::string& secondEvil);
  void onEnter() override;
  void onExit() override;

  gx::GxSprite* getActiveFirst() const { return m_activeFirst; }
  gx::GxSprite* getActiveSecond() const { return m_activeSecond; }
  /// The ring size in points for a unit covering `tiles` tiles of that width.
  static float ringSize(float tileWidth, size_t tiles);

 private:
  gx::GxSprite* m_firstGood = nullptr;   ///< retained
  gx::GxSprite* m_secondGood = nullptr;  ///< retained
  gx::GxSprite* m_firstEvil = nullptr;   ///< retained
  gx::GxSprite* m_secondEvil = nullptr;  ///< retained
  gx::GxSprite* m_activeFirst = nullptr;
  gx::GxSprite* m_activeSecond = nullptr;
};

/// Makes the hex tiles create these markers for their selection ring and movement step.
void installTileSelectionMakers();

}  // namespace vorrak

#endif
