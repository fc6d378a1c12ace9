#ifndef SKELETAL_POSE_H
#define SKELETAL_POSE_H

#include <string>
#include <vector>

#include "skeletal/Rig.h"

namespace skeletal {

/// Axis-aligned box; empty when min > max.
struct Box {
  float minX = 0;
  float minY = 0;
  float maxX = -1;
  float maxY = -1;

  bool empty() const { return minX > maxX || minY > maxY; }
  void add(float x, float y);
};

/// One skeleton being played: the local and world state of every bone and slot of a rig, the
/// skin and the draw order. The rig must outlive the pose.
class Pose {
 public:
  /// A bone's local values (relative to its parent) and its world transform. The world matrix
  /// maps the bone's space to the skeleton's: x' = a x + b y + worldX, y' = c x + d y + worldY.
  struct Bone {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    float shearX = 0;
    float shearY = 0;
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float worldX = 0;
    float worldY = 0;
  };

  struct Slot {
    Color color;
    const Part* attachment = nullptr;
    int attachmentName = -1;
  };

  explicit Pose(const Rig& rig);

  const Rig& rig() const { return *m_rig; }
  void setToSetupPose();
  void setBonesToSetupPose();
  /// Colours, attachments and draw order of the setup pose.
  void setSlotsToSetupPose();

  /// False, with the skin unchanged, when the rig has no skin of that name.
  bool setSkin(const std::string& name);
  /// Slots keep attachments of the same name from the new skin; without an earlier skin they
  /// take their setup attachments from it.
  void setSkin(const Skin* skin);
  const Skin* skin() const { return m_skin; }
  /// The slot's attachment of that name id in the skin, else the default skin; null when none.
  const Part* findAttachment(int slot, int name) const;
  /// Shows the named attachment (-1 clears the slot); the slot is cleared when none is found.
  void setAttachment(int slot, int name);

  /// Brings every bone's world transform up to date, parents first.
  void updateWorldTransforms();

  int findBone(const std::string& name) const { return m_rig->findBoneIndex(name); }
  int findSlot(const std::string& name) const { return m_rig->findSlotIndex(name); }
  std::vector<Bone>& bones() { return m_bones; }
  const std::vector<Bone>& bones() const { return m_bones; }
  std::vector<Slot>& slots() { return m_slots; }
  const std::vector<Slot>& slots() const { return m_slots; }
  /// Slot indices back to front.
  std::vector<int>& drawOrder() { return m_drawOrder; }
  const std::vector<int>& drawOrder() const { return m_drawOrder; }

  /// Skeleton-space positions of the part's vertices (four corners for a region), two floats
  /// per vertex, for the part shown in `slot`.
  void computeWorldVertices(const Part& part, int slot, float* out) const;
  /// The box around every region and mesh being shown.
  Box pictureBounds() const;

  /// Tint of the whole skeleton, and the root's placement in its parent.
  Color color;
  float x = 0;
  float y = 0;
  float scaleX = 1;
  float scaleY = 1;

 private:
  const Rig* m_rig;
  const Skin* m_skin = nullptr;
  std::vector<Bone> m_bones;
  std::vector<Slot> m_slots;
  std::vector<int> m_drawOrder;
  /// Scratch for pictureBounds.
  mutable std::vector<float> m_scratch;
};

}  // namespace skeletal

#endif
