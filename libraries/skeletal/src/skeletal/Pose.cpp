/*
 * Keeps the playable state of one rig and turns it into skeleton-space vertex positions. Local
 * bone values come from the rig's setup pose or are changed through bones(), and
 * updateWorldTransforms() combines them into the matrices that computeWorldVertices() and
 * pictureBounds() read. Neither of those refreshes the matrices, so the update has to run after
 * local values change. Slots point at parts owned by the rig, found through the chosen skin and
 * then the default one.
 */
#include "skeletal/Pose.h"

#include <algorithm>
#include <cmath>

namespace skeletal {

namespace {

constexpr float kRadians = 3.14159265358979323846f / 180.0f;

}  // namespace

void Box::add(float px, float py) {
  // The first point replaces the default corners instead of being merged with them. Merging (5, 5)
  // into the default 0 and -1 would leave minX at 0 and stretch the box to the origin.
  if (empty()) {
    minX = maxX = px;
    minY = maxY = py;
    return;
  }
  minX = std::min(minX, px);
  minY = std::min(minY, py);
  maxX = std::max(maxX, px);
  maxY = std::max(maxY, py);
}

Pose::Pose(const Rig& rig) : m_rig(&rig), m_bones(rig.bones().size()), m_slots(rig.slots().size()) {
  m_drawOrder.reserve(rig.slots().size());
  setToSetupPose();
  updateWorldTransforms();
}

void Pose::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Pose::setBonesToSetupPose() {
  const std::vector<RigBone>& setup = m_rig->bones();
  for (size_t i = 0; i < m_bones.size(); ++i) {
    Bone& bone = m_bones[i];
    bone.x = setup[i].x;
    bone.y = setup[i].y;
    bone.rotation = setup[i].rotation;
    bone.scaleX = setup[i].scaleX;
    bone.scaleY = setup[i].scaleY;
    bone.shearX = setup[i].shearX;
    bone.shearY = setup[i].shearY;
  }
}

void Pose::setSlotsToSetupPose() {
  const std::vector<RigSlot>& setup = m_rig->slots();
  m_drawOrder.clear();
  for (size_t i = 0; i < m_slots.size(); ++i) {
    m_slots[i].color = setup[i].color;
    // Goes through the current skin, so a reset after setSkin() shows that skin's parts. A name
    // found in neither skin leaves the slot empty.
    setAttachment(static_cast<int>(i), setup[i].attachment);
    m_drawOrder.push_back(static_cast<int>(i));
  }
}

bool Pose::setSkin(const std::string& name) {
  const Skin* skin = m_rig->findSkin(name);
  if (!skin) return false;
  setSkin(skin);
  return true;
}

void Pose::setSkin(const Skin* skin) {
  if (skin == m_skin) return;
  if (skin) {
    const std::vector<RigSlot>& setup = m_rig->slots();
    for (size_t i = 0; i < m_slots.size(); ++i) {
      Slot& slot = m_slots[i];
      const int index = static_cast<int>(i);
      if (m_skin) {
        // The pointer comparison picks out parts that came from the old skin. A part taken from
        // the default skin stays, and so does an old part whose name the new skin lacks.
        if (slot.attachment && m_skin->find(index, slot.attachmentName) == slot.attachment) {
          if (const Part* part = skin->find(index, slot.attachmentName)) slot.attachment = part;
        }
      } else if (setup[i].attachment >= 0) {
        if (const Part* part = skin->find(index, setup[i].attachment)) {
          slot.attachment = part;
          slot.attachmentName = setup[i].attachment;
        }
      }
    }
  }
  m_skin = skin;
}

const Part* Pose::findAttachment(int slot, int name) const {
  if (name < 0) return nullptr;
  if (m_skin) {
    if (const Part* part = m_skin->find(slot, name)) return part;
  }
  const Skin* fallback = m_rig->defaultSkin();
  return fallback ? fallback->find(slot, name) : nullptr;
}

void Pose::setAttachment(int slot, int name) {
  Slot& target = m_slots[static_cast<size_t>(slot)];
  // Must run before the name is stored, because a failed lookup also resets the name to -1.
  target.attachment = findAttachment(slot, name);
  target.attachmentName = target.attachment ? name : -1;
}

void Pose::updateWorldTransforms() {
  const std::vector<RigBone>& setup = m_rig->bones();
  for (size_t i = 0; i < m_bones.size(); ++i) {
    Bone& bone = m_bones[i];
    const float rotationX = (bone.rotation + bone.shearX) * kRadians;
    // The y axis lies 90 degrees ahead of the x axis, and each has its own shear. With no rotation
    // or shear, la is scaleX, ld is scaleY, and lb and lc are about 0.
    const float rotationY = (bone.rotation + 90 + bone.shearY) * kRadians;
    const float la = std::cos(rotationX) * bone.scaleX;
    const float lb = std::cos(rotationY) * bone.scaleY;
    const float lc = std::sin(rotationX) * bone.scaleX;
    const float ld = std::sin(rotationY) * bone.scaleY;

    // A root bone takes the pose's own scale and position as its parent matrix, which places the
    // whole skeleton.
    float pa = scaleX, pb = 0, pc = 0, pd = scaleY, px = x, py = y;
    if (setup[i].parent >= 0) {
      const Bone& parent = m_bones[static_cast<size_t>(setup[i].parent)];
      pa = parent.a;
      pb = parent.b;
      pc = parent.c;
      pd = parent.d;
      px = parent.worldX;
      py = parent.worldY;
    }
    // Computed before the switch below changes the parent axes, so each inherit mode still moves
    // the bone with its parent's full transform.
    bone.worldX = pa * bone.x + pb * bone.y + px;
    bone.worldY = pc * bone.x + pd * bone.y + py;

    switch (setup[i].inherit) {
      case Inherit::Normal:
        break;
      case Inherit::OnlyTranslation:
        pa = 1;
        pb = 0;
        pc = 0;
        pd = 1;
        break;
      case Inherit::NoRotationOrReflection: {
        // Keeps the lengths of the parent's axes and drops their directions. A parent turned by 90
        // degrees with scale 2 has a = 0 and c = 2, giving sx = 2.
        const float sx = std::sqrt(pa * pa + pc * pc);
        const float sy = std::sqrt(pb * pb + pd * pd);
        pa = sx;
        pb = 0;
        pc = 0;
        pd = sy;
        break;
      }
      case Inherit::NoScale:
      case Inherit::NoScaleOrReflection: {
        const float lengthX = std::sqrt(pa * pa + pc * pc);
        const float lengthY = std::sqrt(pb * pb + pd * pd);
        // An axis scaled to almost nothing is left as it is, since dividing by its length would
        // give huge or undefined values.
        if (lengthX > 1e-6f) {
          pa /= lengthX;
          pc /= lengthX;
        }
        if (lengthY > 1e-6f) {
          pb /= lengthY;
          pd /= lengthY;
        }
        // A negative determinant means the parent mirrors. With pa = 1 and pd = -1 it is -1, and
        // turning the y axis round makes pd 1 again.
        if (setup[i].inherit == Inherit::NoScaleOrReflection && pa * pd - pb * pc < 0) {
          pb = -pb;
          pd = -pd;
        }
        break;
      }
    }
    bone.a = pa * la + pb * lc;
    bone.b = pa * lb + pb * ld;
    bone.c = pc * la + pd * lc;
    bone.d = pc * lb + pd * ld;
  }
}

void Pose::computeWorldVertices(const Part& part, int slot, float* out) const {
  const Bone& bone = m_bones[static_cast<size_t>(m_rig->slots()[static_cast<size_t>(slot)].bone)];
  if (part.kind == PartKind::Region) {
    for (int i = 0; i < 8; i += 2) {
      const float lx = part.corners[i];
      const float ly = part.corners[i + 1];
      out[i] = bone.a * lx + bone.b * ly + bone.worldX;
      out[i + 1] = bone.c * lx + bone.d * ly + bone.worldY;
    }
    return;
  }
  if (!part.weighted()) {
    for (int i = 0; i < part.vertexCount * 2; i += 2) {
      const float lx = part.vertices[static_cast<size_t>(i)];
      const float ly = part.vertices[static_cast<size_t>(i) + 1];
      out[i] = bone.a * lx + bone.b * ly + bone.worldX;
      out[i + 1] = bone.c * lx + bone.d * ly + bone.worldY;
    }
    return;
  }
  // Two cursors are needed because the lists advance at different rates: a vertex with two bones
  // uses three entries of part.bones and six of part.vertices. Positions are relative to each
  // influencing bone, so the slot's bone plays no part here.
  size_t boneCursor = 0;
  size_t valueCursor = 0;
  for (int v = 0; v < part.vertexCount; ++v) {
    const int influences = part.bones[boneCursor++];
    float wx = 0;
    float wy = 0;
    for (int k = 0; k < influences; ++k) {
      const Bone& weighted = m_bones[static_cast<size_t>(part.bones[boneCursor++])];
      const float lx = part.vertices[valueCursor];
      const float ly = part.vertices[valueCursor + 1];
      const float weight = part.vertices[valueCursor + 2];
      valueCursor += 3;
      wx += (weighted.a * lx + weighted.b * ly + weighted.worldX) * weight;
      wy += (weighted.c * lx + weighted.d * ly + weighted.worldY) * weight;
    }
    out[v * 2] = wx;
    out[v * 2 + 1] = wy;
  }
}

Box Pose::pictureBounds() const {
  Box box;
  for (int slot : m_drawOrder) {
    const Part* part = m_slots[static_cast<size_t>(slot)].attachment;
    if (!part || part->kind == PartKind::BoundingBox) continue;
    const size_t count = part->kind == PartKind::Region ? 4 : static_cast<size_t>(part->vertexCount);
    // The buffer grows to the largest part met and is kept between calls, so later calls seldom
    // allocate.
    if (m_scratch.size() < count * 2) m_scratch.resize(count * 2);
    computeWorldVertices(*part, slot, m_scratch.data());
    for (size_t i = 0; i < count; ++i) box.add(m_scratch[i * 2], m_scratch[i * 2 + 1]);
  }
  return box;
}

}  // namespace skeletal
