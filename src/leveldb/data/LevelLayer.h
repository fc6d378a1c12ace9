#ifndef VORRAK_DATA_LEVELLAYER_H
#define VORRAK_DATA_LEVELLAYER_H

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorrak {

/// A placed sprite frame, frame animation, skeleton or interactable object of an object layer.
class LevelObject {
 public:
  enum Kind { SpriteFrame = 0, FrameAnimation = 1, Skeleton = 2, Interactable = 3 };
  virtual ~LevelObject() = default;

  int32_t kind = SpriteFrame;
  std::string name;  ///< frame, animation or skeleton name
  int32_t x = 0;     ///< map position in pixels
  int32_t y = 0;
  int32_t offsetX = 0;  ///< horizontal extent (the sum of its two stored parts)
  int32_t offsetY = 0;  ///< vertical extent
  int32_t height = 0;   ///< elevation used when placing the object
  int32_t value4 = 0;
};

/// A skeleton object: adds the skin and the animation to play.
class SpineLevelObject : public LevelObject {
 public:
  std::string skin;
  std::string animation;
};

/// What the level stores of an interactable map object; its behaviour belongs to the battle.
/// The base's `name` is the object's skeleton file.
class InteractableObjectData : public SpineLevelObject {
 public:
  /// The icon shown when the stored one names nothing.
  static const char* const kDefaultIcon;

  InteractableObjectData() { kind = Interactable; }

  std::string scriptFile;  ///< under "lua/", e.g. "Crate.lua"
  std::string objectName;  ///< the name scripts look the object up by
  int32_t activationKind = 0;
  std::string iconAnimation;  ///< skeleton of the tap icon
  int32_t initialState = 0;
  int32_t rewardMode = 0;  ///< 1: activation ends with the reward
  int32_t tileColumn = 0;
  int32_t tileRow = 0;
  int32_t activationRadius = 0;
  std::array<std::string, 4> customValues;
  std::string uniqueId;  ///< finds the object's saved state again
  // Set by code only: loot drops and summoned objects.
  std::string abilityId;
  std::string factionId;
  int32_t lootKind = -1;
  int32_t abilityLevel = 0;
};

/// A layer of a level that becomes drawn scenery.
class LevelLayer {
 public:
  virtual ~LevelLayer() = default;

  /// Nothing in any layer.
  virtual const void* getAuxiliary() const { return nullptr; }
  /// A grid layer's frame names, column by column (grid[x * rows + y]); null for other layers.
  virtual const std::vector<std::string>* getTiles() const { return nullptr; }
  /// An object layer's objects; null for other layers.
  virtual const std::vector<std::unique_ptr<LevelObject>>* getObjects() const { return nullptr; }

  /// Active when requiredTag is empty or active and every entry of requiredTags is active.
  bool isActive(const std::set<std::string>& activeTags) const;

  std::string name;
  std::string shader;       ///< empty: the theme's shader, then "default"
  std::string requiredTag;  ///< empty: always
  std::string sheetName;    ///< the layer name for sprite and grid layers, else empty
  std::string text5;
  int32_t value4 = 0;
  std::vector<std::string> requiredTags;
  int32_t zOrder = 0;  ///< -2: the map's first sprite batch group
};

/// A grid of sprite frame names.
class TileLayer : public LevelLayer {
 public:
  const std::vector<std::string>* getTiles() const override { return &grid; }
  const std::string& getTile(int32_t x, int32_t y) const { return grid[static_cast<size_t>(x * rows + y)]; }

  std::vector<std::string> grid;
  int32_t columns = 0;
  int32_t rows = 0;
};

/// A layer of placed objects.
class SpriteLayer : public LevelLayer {
 public:
  enum Kind { Sprites = 0, Animations = 1, Skeletons = 2 };
  const std::vector<std::unique_ptr<LevelObject>>* getObjects() const override { return &objects; }

  int32_t kind = Sprites;
  std::vector<std::unique_ptr<LevelObject>> objects;
};

}  // namespace vorrak

#endif
