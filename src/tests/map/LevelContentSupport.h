#ifndef VORRAK_TESTS_MAP_LEVELCONTENTSUPPORT_H
#define VORRAK_TESTS_MAP_LEVELCONTENTSUPPORT_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GxDirector.h"
#include "base/GxGeometry.h"
#include "data/LevelDatabase.h"
#include "data/LevelLayer.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"

namespace vorrak::test {

/// Sprite frames on textures that hold no pixels (logic needs only their identity), and the
/// level's layers and frame-animation records; all forgotten again by clear().
class LevelContent {
 public:
  ~LevelContent() { clear(); }

  /// A texture of its own, kept until clear().
  gx::GxTexture2D* texture() {
    auto* texture = new gx::GxTexture2D();
    m_textures.push_back(std::shared_ptr<gx::GxTexture2D>(texture, [](gx::GxTexture2D* held) { held->release(); }));
    return texture;
  }
  /// A frame of the texture named `name`, its whole rectangle of the size (points) untrimmed.
  gx::GxSpriteFrame* frame(const std::string& name, gx::GxTexture2D* texture, const gx::GxSize& size) {
    const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    const gx::GxSize pixels(size.width * scale, size.height * scale);
    gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(
        texture, gx::GxRect(0, 0, pixels.width, pixels.height), false, gx::GxPoint(0, 0), pixels);
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, name.c_str());
    m_frames.push_back(name);
    return frame;
  }
  /// A frame animation record of the level database.
  void animation(const std::string& name, std::vector<std::string> frames, bool blankFirst = false, int pauseMin = 0,
                 int pauseMax = 0) {
    FrameAnimationData& record = levelStores().animations[name];
    record.name = name;
    record.frames = std::move(frames);
    record.frameDelay = 0.1f;
    record.loops = blankFirst;
    record.pauseMin = pauseMin;
    record.pauseMax = pauseMax;
  }
  void clear() {
    for (const std::string& name : m_frames) {
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName(name.c_str());
    }
    m_frames.clear();
    m_textures.clear();
    levelStores().animations.clear();
  }

 private:
  std::vector<std::string> m_frames;
  std::vector<std::shared_ptr<gx::GxTexture2D>> m_textures;
};

/// A level object of a kind at a map point with a box and an elevation.
inline std::unique_ptr<LevelObject> levelObject(int kind, const std::string& name, int x, int y, int width = 40,
                                                int height = 30, int elevation = 0) {
  auto object = std::make_unique<SpineLevelObject>();
  object->kind = kind;
  object->name = name;
  object->x = x;
  object->y = y;
  object->offsetX = width;
  object->offsetY = height;
  object->height = elevation;
  return object;
}

/// A sprite layer of z holding the objects.
inline std::unique_ptr<SpriteLayer> spriteLayer(int z, std::vector<std::unique_ptr<LevelObject>> objects = {}) {
  auto layer = std::make_unique<SpriteLayer>();
  layer->zOrder = z;
  layer->objects = std::move(objects);
  return layer;
}

/// A tile layer of z with the frame names, column by column.
inline std::unique_ptr<TileLayer> tileLayer(int z, int columns, int rows, std::vector<std::string> grid) {
  auto layer = std::make_unique<TileLayer>();
  layer->zOrder = z;
  layer->columns = columns;
  layer->rows = rows;
  layer->grid = std::move(grid);
  return layer;
}

}  // namespace vorrak::test

#endif
