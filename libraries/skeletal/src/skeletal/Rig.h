#ifndef SKELETAL_RIG_H
#define SKELETAL_RIG_H

#include <memory>
#include <string>
#include <vector>

#include "skeletal/Clip.h"

namespace skeletal {

struct AtlasRegion;

/// Colour with channels from 0 to 1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
};

/// What a bone takes over from its parent's world transform.
enum class Inherit { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

/// How a slot's pictures are blended onto what is behind them.
enum class BlendMode { Normal, Additive, Multiply, Screen };

/// A bone's setup pose, relative to its parent.
struct RigBone {
  std::string name;
  int parent = -1;  ///< index of an earlier bone; -1 for the root
  float length = 0;
  float x = 0;
  float y = 0;
  float rotation = 0;  ///< degrees, counter-clockwise
  float scaleX = 1;
  float scaleY = 1;
  float shearX = 0;
  float shearY = 0;
  Inherit inherit = Inherit::Normal;
};

/// A slot: the place on a bone where one picture at a time is shown, in draw order.
struct RigSlot {
  std::string name;
  int bone = 0;
  Color color;
  int attachment = -1;  ///< attachment name id shown in the setup pose; -1 none
  BlendMode blend = BlendMode::Normal;
};

enum class PartKind { Region, Mesh, BoundingBox };

/// An attachment: a picture (region or mesh) or a hit polygon (bounding box), owned by the rig.
struct Part {
  PartKind kind = PartKind::Region;
  std::string name;  ///< the name keyframes and skins use
  std::string path;  ///< the atlas region's name
  Color color;
  const AtlasRegion* region = nullptr;
  /// Region pictures: corners in the bone's space and their texture coordinates, in the order
  /// bottom left, bottom right, top right, top left (x, y pairs).
  float corners[8] = {};
  float cornerUVs[8] = {};
  /// Meshes and bounding boxes. Unweighted: x, y per vertex. Weighted: per vertex a bone count n
  /// in `bones` followed by n bone indices, and n triples (x, y, weight) in `vertices`.
  int vertexCount = 0;
  std::vector<int> bones;
  std::vector<float> vertices;
  std::vector<float> uvs;  ///< page coordinates, two per vertex
  std::vector<unsigned short> triangles;

  bool weighted() const { return !bones.empty(); }
};

/// Named set of attachments per slot; lookups fall back to the rig's default skin.
struct Skin {
  struct Entry {
    int slot;
    int name;  ///< attachment name id
    const Part* part;
  };
  std::string name;
  std::vector<Entry> entries;  ///< sorted by slot, then name id

  const Part* find(int slot, int name) const;
};

/// An event the animations can fire, with its default values.
struct EventType {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  bool hasString = false;
};

/// Everything read from one skeleton file: shared, never changed by playing it.
class Rig {
 public:
  const RigBone* findBone(const std::string& name) const;
  int findBoneIndex(const std::string& name) const;
  int findSlotIndex(const std::string& name) const;
  const Skin* findSkin(const std::string& name) const;
  const Clip* findClip(const std::string& name) const;
  int findEventType(const std::string& name) const;
  /// Id of an attachment name, -1 when no attachment has it.
  int findName(const std::string& name) const;
  const std::string& nameOf(int id) const { return m_names[static_cast<size_t>(id)]; }

  const std::vector<RigBone>& bones() const { return m_bones; }
  const std::vector<RigSlot>& slots() const { return m_slots; }
  const std::vector<Skin>& skins() const { return m_skins; }
  const Skin* defaultSkin() const { return m_defaultSkin; }
  const std::vector<EventType>& eventTypes() const { return m_eventTypes; }
  const std::vector<Clip>& clips() const { return m_clips; }
  /// Size of the setup pose's box as the editor reported it.
  float width() const { return m_width; }
  float height() const { return m_height; }

 private:
  friend class RigReader;

  std::vector<RigBone> m_bones;
  std::vector<RigSlot> m_slots;
  std::vector<std::unique_ptr<Part>> m_parts;
  std::vector<Skin> m_skins;
  const Skin* m_defaultSkin = nullptr;
  std::vector<EventType> m_eventTypes;
  std::vector<Clip> m_clips;
  std::vector<std::string> m_names;
  float m_width = 0;
  float m_height = 0;
};

}  // namespace skeletal

#endif
