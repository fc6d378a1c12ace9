#ifndef SKELETAL_RIGREADERCONTEXT_H
#define SKELETAL_RIGREADERCONTEXT_H

// Shared by the two halves of the reader (rig and clips); not part of the library's interface.

#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "skeletal/Atlas.h"
#include "skeletal/RigReader.h"

namespace skeletal {

using Json = nlohmann::json;

// Bounds of what a skeleton file may hold; anything larger is damage, not art.
constexpr size_t kMaxFileBytes = 32u << 20;
constexpr size_t kMaxBones = 1024;
constexpr size_t kMaxSlots = 1024;
constexpr size_t kMaxParts = 65536;
constexpr size_t kMaxVertices = 32768;
constexpr size_t kMaxNamed = 4096;  ///< skins, event types, clips
constexpr size_t kMaxKeys = 1u << 20;
constexpr float kMaxCoordinate = 1e6f;
constexpr float kMaxSeconds = 3600.0f;
constexpr int kOldestMajorVersion = 2;
constexpr int kNewestMajorVersion = 4;

class RigReader::Context {
 public:
  /// Where one keyed value comes from in a key object.
  struct Field {
    Property property;
    const char* key;
    float fallback;
  };

  Context(const Atlas* atlas, Rig& rig) : m_atlas(atlas), m_rig(rig) {}

  bool readHeader(const Json& root);
  bool readBones(const Json& bones);
  bool readSlots(const Json& slots);
  bool readSkins(const Json& skins);
  bool readEventTypes(const Json& events);
  bool readClips(const Json& clips);

  bool fail(const std::string& reason) {
    error = reason;
    return false;
  }
  /// A number member within ±limit (the fallback when absent); false with an error otherwise.
  bool number(const Json& object, const char* key, float fallback, float limit, const std::string& where, float* out);
  /// A string member; `fallback` when absent or null, false with an error when of another type.
  bool text(const Json& object, const char* key, const std::string& fallback, const std::string& where,
            std::string* out);
  /// "rrggbbaa" (or "rrggbb" with `alpha` false) into a colour.
  bool color(const std::string& hex, bool alpha, const std::string& where, Color* out);
  int internName(const std::string& name);

  std::string error;

 private:
  struct LinkedMesh {
    Part* part;
    int slot;
    std::string parent;
    std::string skin;
    std::string where;
  };

  bool readSkin(const std::string& name, const Json& attachments);
  bool readPart(int slot, const std::string& name, const Json& body, const std::string& where, Skin& skin);
  bool readRegion(const Json& body, const std::string& where, Part& part);
  bool readVertices(const Json& body, size_t count, const std::string& where, Part& part);
  bool readMesh(const Json& body, const std::string& where, Part& part);
  bool resolveLinkedMeshes();
  bool findRegion(const std::string& where, Part& part);

  bool readClip(const std::string& name, const Json& body, Clip& clip);
  bool readBoneChannels(const Json& bones, Clip& clip);
  bool readSlotChannels(const Json& slots, Clip& clip);
  bool readChannel(const Json& keys, int target, const std::vector<Field>& fields, const char* hexKey,
                   const std::string& where, Clip& clip);
  bool readCurve(const Json& key, const Channel& channel, size_t index, const std::string& where, Curve* curves);
  bool readDrawOrder(const Json& keys, Clip& clip);
  bool readEvents(const Json& keys, Clip& clip);
  bool keyTime(const Json& key, float previous, const std::string& where, float* time);
  bool isArrayOfObjects(const Json& value, size_t limit, const std::string& where);

  const Atlas* m_atlas;
  Rig& m_rig;
  int m_majorVersion = 3;
  std::unordered_map<std::string, int> m_nameIds;
  std::unordered_map<const Part*, std::vector<float>> m_rawUvs;
  std::vector<LinkedMesh> m_linkedMeshes;
};

}  // namespace skeletal

#endif
