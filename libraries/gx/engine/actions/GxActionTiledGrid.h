#ifndef GX_ACTIONS_GXACTIONTILEDGRID_H
#define GX_ACTIONS_GXACTIONTILEDGRID_H

#include <vector>

#include "actions/GxActionGrid.h"

namespace gx {

/// Every tile's corners jitter at random each frame.
class GxShakyTiles3D : public GxTiledGrid3DAction {
 public:
  static GxShakyTiles3D* create(float duration, const GxSize& gridSize, int range, bool shakeZ);
  virtual bool initWithDuration(float duration, const GxSize& gridSize, int range, bool shakeZ);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  int m_randrange = 0;
  bool m_shakeZ = false;
};

/// The tiles are scattered once, in the first update, and stay so.
class GxShatteredTiles3D : public GxTiledGrid3DAction {
 public:
  static GxShatteredTiles3D* create(float duration, const GxSize& gridSize, int range, bool shatterZ);
  virtual bool initWithDuration(float duration, const GxSize& gridSize, int range, bool shatterZ);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  int m_randrange = 0;
  bool m_once = false;
  bool m_shatterZ = false;
};

/// Where a shuffled tile is going.
struct GxShuffledTile {
  GxPoint position;
  GxPoint startPosition;
  GxSize delta;
};

/// Tiles slide to the places of a shuffled order.
class GxShuffleTiles : public GxTiledGrid3DAction {
 public:
  static GxShuffleTiles* create(float duration, const GxSize& gridSize, unsigned int seed);
  virtual bool initWithDuration(float duration, const GxSize& gridSize, unsigned int seed);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;
  /// Fisher-Yates shuffle with the C library generator.
  static void shuffle(unsigned int* array, unsigned int count);
  GxSize getDelta(const GxSize& pos) const;
  void placeTile(const GxPoint& pos, const GxShuffledTile& tile);

 private:
  void placeTile(GxTiledGrid3D& grid, const GxPoint& pos, const GxShuffledTile& tile);

  unsigned int m_seed = 0;
  unsigned int m_tilesCount = 0;
  std::vector<unsigned int> m_tilesOrder;
  std::vector<GxShuffledTile> m_tiles;
};

/// Tiles shrink away towards the top-right corner's side.
class GxFadeOutTRTiles : public GxTiledGrid3DAction {
 public:
  static GxFadeOutTRTiles* create(float duration, const GxSize& gridSize);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  virtual float fadeRatio(const GxSize& pos, float time);
  /// Shrinks a partly faded tile by the ratio; subclasses change its shape.
  virtual void transformTile(const GxPoint& pos, float distance);
  void turnOnTile(const GxPoint& pos);
  void turnOffTile(const GxPoint& pos);
};

/// Fades out from the top-right towards the bottom-left.
class GxFadeOutBLTiles : public GxFadeOutTRTiles {
 public:
  static GxFadeOutBLTiles* create(float duration, const GxSize& gridSize);
  GxObject* copyWithZone(GxZone* zone) override;
  float fadeRatio(const GxSize& pos, float time) override;
};

/// Rows fade out upwards, the tiles shrinking in height.
class GxFadeOutUpTiles : public GxFadeOutTRTiles {
 public:
  static GxFadeOutUpTiles* create(float duration, const GxSize& gridSize);
  GxObject* copyWithZone(GxZone* zone) override;
  float fadeRatio(const GxSize& pos, float time) override;
  void transformTile(const GxPoint& pos, float distance) override;
};

/// Rows fade out downwards.
class GxFadeOutDownTiles : public GxFadeOutUpTiles {
 public:
  static GxFadeOutDownTiles* create(float duration, const GxSize& gridSize);
  GxObject* copyWithZone(GxZone* zone) override;
  float fadeRatio(const GxSize& pos, float time) override;
};

/// Tiles vanish one by one in a shuffled order.
class GxTurnOffTiles : public GxTiledGrid3DAction {
 public:
  /// Seed 0: the same order on every run.
  static GxTurnOffTiles* create(float duration, const GxSize& gridSize);
  static GxTurnOffTiles* create(float duration, const GxSize& gridSize, unsigned int seed);
  virtual bool initWithDuration(float duration, const GxSize& gridSize, unsigned int seed);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;
  void turnOnTile(const GxPoint& pos);
  void turnOffTile(const GxPoint& pos);

 private:
  unsigned int m_seed = 0;
  unsigned int m_tilesCount = 0;
  std::vector<unsigned int> m_tilesOrder;
};

/// Tiles bob in depth on a sine wave.
class GxWavesTiles3D : public GxAmplitudeGridAction<GxTiledGrid3DAction> {
 public:
  static GxWavesTiles3D* create(float duration, const GxSize& gridSize, unsigned int waves, float amplitude);
  virtual bool initWithDuration(float duration, const GxSize& gridSize, unsigned int waves, float amplitude);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  unsigned int m_waves = 0;
};

/// Tiles jump in depth, neighbours in opposite phase.
class GxJumpTiles3D : public GxAmplitudeGridAction<GxTiledGrid3DAction> {
 public:
  static GxJumpTiles3D* create(float duration, const GxSize& gridSize, unsigned int jumps, float amplitude);
  virtual bool initWithDuration(float duration, const GxSize& gridSize, unsigned int jumps, float amplitude);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  unsigned int m_jumps = 0;
};

/// Rows slide out sideways, alternating directions.
class GxSplitRows : public GxTiledGrid3DAction {
 public:
  static GxSplitRows* create(float duration, unsigned int rows);
  virtual bool initWithDuration(float duration, unsigned int rows);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;

 private:
  unsigned int m_rows = 0;
  GxSize m_winSize;
};

/// Columns slide out vertically, alternating directions.
class GxSplitCols : public GxTiledGrid3DAction {
 public:
  static GxSplitCols* create(float duration, unsigned int cols);
  virtual bool initWithDuration(float duration, unsigned int cols);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;

 private:
  unsigned int m_cols = 0;
  GxSize m_winSize;
};

}  // namespace gx

#endif
