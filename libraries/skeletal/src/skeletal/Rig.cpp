/*
 * Looks up a loaded rig's contents by name, and a skin's parts by slot and name id. Skins use a
 * binary search; the other lookups walk their list in order and return the first match, or null or
 * -1 without one.
 */
#include "skeletal/Rig.h"

#include <algorithm>

namespace skeletal {

const Part* Skin::find(int slot, int name) const {
  // Needs entries in the order readSkins() sorts them into. The search stops at the first entry
  // not below the key, which may be another one: with (0, 3) and (2, 1), key (1, 5) lands on (2,
  // 1), so both fields are compared again.
  const auto at = std::lower_bound(entries.begin(), entries.end(), std::make_pair(slot, name),
                                   [](const Entry& entry, const std::pair<int, int>& key) {
                                     return entry.slot != key.first ? entry.slot < key.first : entry.name < key.second;
                                   });
  return at != entries.end() && at->slot == slot && at->name == name ? at->part : nullptr;
}

const RigBone* Rig::findBone(const std::string& name) const {
  const int index = findBoneIndex(name);
  return index < 0 ? nullptr : &m_bones[static_cast<size_t>(index)];
}

int Rig::findBoneIndex(const std::string& name) const {
  for (size_t i = 0; i < m_bones.size(); ++i) {
    if (m_bones[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int Rig::findSlotIndex(const std::string& name) const {
  for (size_t i = 0; i < m_slots.size(); ++i) {
    if (m_slots[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const Skin* Rig::findSkin(const std::string& name) const {
  for (const Skin& skin : m_skins) {
    if (skin.name == name) return &skin;
  }
  return nullptr;
}

const Clip* Rig::findClip(const std::string& name) const {
  for (const Clip& clip : m_clips) {
    if (clip.name() == name) return &clip;
  }
  return nullptr;
}

int Rig::findEventType(const std::string& name) const {
  for (size_t i = 0; i < m_eventTypes.size(); ++i) {
    if (m_eventTypes[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int Rig::findName(const std::string& name) const {
  for (size_t i = 0; i < m_names.size(); ++i) {
    if (m_names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace skeletal
