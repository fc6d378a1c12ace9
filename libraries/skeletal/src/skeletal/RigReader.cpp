/*
 * Builds a Rig from a skeleton's JSON text and checks the values as it goes. RigReader::read()
 * tests size and nesting, parses the text, then runs the Context section readers in a fixed order,
 * because later sections look up names that earlier ones stored. The section readers share the rig
 * being filled, the name ids and the list of linked meshes, which can be completed only after
 * every skin is read. The first failure stops the chain; its message goes to m_error and the
 * half-built rig is dropped.
 */
#include "skeletal/RigReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "skeletal/Host.h"
#include "skeletal/RigReaderContext.h"

namespace skeletal {

namespace {

constexpr int kMaxNesting = 64;

/// Records why the JSON parser stopped; used only once a parse has failed.
class ParseErrorCatcher : public nlohmann::json_sax<Json> {
 public:
  // Returning true from the value events keeps the parser going until it reaches the faulty place
  // and calls parse_error().
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) override {
    message = problem.what();
    const size_t bracket = message.find("] ");
    if (message.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) message.erase(0, bracket + 2);
    return false;
  }

  std::string message = "not JSON";
};

/// Deepest nesting of arrays and objects, counted outside strings.
int nestingDepth(const std::string& text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string and brackets
      // after it are still taken as text.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      // Stray closing brackets can take this below zero. The result still starts from 0, and the
      // parser refuses such text later.
      --depth;
    }
  }
  return deepest;
}

Inherit inheritFromName(const std::string& name, bool* known) {
  *known = true;
  if (name == "normal") return Inherit::Normal;
  if (name == "onlyTranslation") return Inherit::OnlyTranslation;
  if (name == "noRotationOrReflection") return Inherit::NoRotationOrReflection;
  if (name == "noScale") return Inherit::NoScale;
  if (name == "noScaleOrReflection") return Inherit::NoScaleOrReflection;
  *known = false;
  return Inherit::Normal;
}

/// The part's texture coordinates on its atlas page, from the file's ones over its picture.
void mapUvs(const std::vector<float>& raw, Part& part) {
  // Sized first because mapToPage() writes through pointers into the vector. The loop reads pairs,
  // so raw must have an even length, which readMesh() checks.
  part.uvs.resize(raw.size());
  for (size_t i = 0; i < raw.size(); i += 2) {
    if (part.region) {
      part.region->mapToPage(raw[i], raw[i + 1], &part.uvs[i], &part.uvs[i + 1]);
    } else {
      // Without an atlas region there is no page to map to, and the coordinates stay relative to
      // the picture.
      part.uvs[i] = raw[i];
      part.uvs[i + 1] = raw[i + 1];
    }
  }
}

}  // namespace

std::unique_ptr<Rig> RigReader::readFile(const std::string& path) {
  std::string text;
  if (!readHostFile(path, &text)) {
    m_error = "cannot read '" + path + "'";
    return nullptr;
  }
  return read(text);
}

std::unique_ptr<Rig> RigReader::read(const std::string& text) {
  m_error.clear();
  // Tested before the text is scanned or parsed, so an oversized file costs no further work. The
  // shift by 20 turns bytes into MiB for the message.
  if (text.size() > kMaxFileBytes) {
    m_error = "file larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    return nullptr;
  }
  // Measured on the raw text because the parsed tree would already be as deep as the input.
  if (nestingDepth(text) > kMaxNesting) {
    m_error = "nested more than " + std::to_string(kMaxNesting) + " levels deep";
    return nullptr;
  }
  // The last argument turns exceptions off, so bad text gives a discarded value. That value
  // carries no reason, which is why the text is parsed a second time below with the catcher.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    ParseErrorCatcher catcher;
    Json::sax_parse(text, &catcher);
    m_error = catcher.message;
    return nullptr;
  }
  if (!root.is_object()) {
    m_error = "the top level is not an object";
    return nullptr;
  }
  auto rig = std::make_unique<Rig>();
  Context context(m_atlas, *rig);
  // Stands in for absent sections. It is a named local because the lambda returns a reference to
  // it, which must stay valid while the readers run.
  const Json empty = Json::object();
  const auto section = [&](const char* key) -> const Json& {
    const auto found = root.find(key);
    return found == root.end() ? empty : *found;
  };
  // The order matters: slots name bones, and skins name slots and, in weighted vertices, bones.
  // The && chain stops at the first failure, so a reader can rely on the sections before it.
  const bool ok = context.readHeader(section("skeleton")) && context.readBones(section("bones")) &&
                  context.readSlots(section("slots")) && context.readSkins(section("skins")) &&
                  context.readEventTypes(section("events")) && context.readClips(section("animations"));
  if (!ok) {
    m_error = context.error;
    return nullptr;
  }
  return rig;
}

bool RigReader::Context::number(const Json& object, const char* key, float fallback, float limit,
                                const std::string& where, float* out) {
  // An absent key and an explicit null both give the fallback, which is not itself checked against
  // the limit.
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) {
    *out = fallback;
    return true;
  }
  if (!found->is_number()) return fail(where + ": '" + key + "' is not a number");
  const double value = found->get<double>();
  // Checked as a double, before narrowing, so a value such as 1e300 is refused instead of
  // overflowing the float. The limit applies to the magnitude, so negative values within it pass.
  if (!std::isfinite(value) || std::fabs(value) > limit) return fail(where + ": '" + key + "' is out of range");
  *out = static_cast<float>(value);
  return true;
}

bool RigReader::Context::text(const Json& object, const char* key, const std::string& fallback,
                              const std::string& where, std::string* out) {
  // Absent and null give the fallback, but an empty string in the file is kept as empty. Callers
  // that need a name test for that themselves.
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) {
    *out = fallback;
    return true;
  }
  if (!found->is_string()) return fail(where + ": '" + key + "' is not a string");
  *out = found->get<std::string>();
  return true;
}

bool RigReader::Context::color(const std::string& hex, bool alpha, const std::string& where, Color* out) {
  const size_t digits = alpha ? 8 : 6;
  // With alpha, eight digits or six are accepted; without it, only six. "ff8000" gives red 1,
  // green 128 / 255 or about 0.502, blue 0, and alpha keeps its preset 1.
  if (hex.size() != digits && !(alpha && hex.size() == 6)) return fail(where + ": bad colour '" + hex + "'");
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    const std::string pair = hex.substr(i * 2, 2);
    char* end = nullptr;
    const long value = std::strtol(pair.c_str(), &end, 16);
    // strtol also takes leading spaces and signs, so the first character must be a hex digit
    // itself. The end test catches a bad second one, as in "fg".
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0]))) {
      return fail(where + ": bad colour '" + hex + "'");
    }
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  *out = Color{channels[0], channels[1], channels[2], channels[3]};
  return true;
}

int RigReader::Context::internName(const std::string& name) {
  // The id is the name's index in m_names, so the list and the map have to grow together. Names
  // "a", "b", "a" get ids 0, 1, 0, which lets skins and slots compare attachments by number.
  const auto found = m_nameIds.find(name);
  if (found != m_nameIds.end()) return found->second;
  const int id = static_cast<int>(m_rig.m_names.size());
  m_rig.m_names.push_back(name);
  m_nameIds.emplace(name, id);
  return id;
}

bool RigReader::Context::readHeader(const Json& header) {
  if (!header.is_object()) return fail("'skeleton' is not an object");
  std::string version;
  if (!text(header, "spine", "", "skeleton", &version)) return false;
  // atoi stops at the first character that is not a digit, so "3.8.99" gives 3. Without a version,
  // m_majorVersion keeps its earlier value and no range check is made.
  if (!version.empty()) m_majorVersion = std::atoi(version.c_str());
  if (!version.empty() && (m_majorVersion < kOldestMajorVersion || m_majorVersion > kNewestMajorVersion)) {
    return fail("format version '" + version + "' is not read (versions 2 to 4 are)");
  }
  return number(header, "width", 0, kMaxCoordinate, "skeleton", &m_rig.m_width) &&
         number(header, "height", 0, kMaxCoordinate, "skeleton", &m_rig.m_height);
}

bool RigReader::Context::readBones(const Json& bones) {
  // read() passes an empty object for an absent section. Catching it here gives a clearer message
  // than the array check would.
  if (bones.is_object() && bones.empty()) return fail("no bones");
  if (!isArrayOfObjects(bones, kMaxBones, "bones")) return false;
  if (bones.empty()) return fail("no bones");
  for (const Json& body : bones) {
    RigBone bone;
    if (!text(body, "name", "", "bone", &bone.name)) return false;
    const std::string where = "bone '" + bone.name + "'";
    if (bone.name.empty()) return fail("a bone has no name");
    // Parents, slots and later lookups refer to bones by name, so a name must lead to one bone.
    if (m_rig.findBoneIndex(bone.name) >= 0) return fail(where + ": defined twice");
    std::string parent;
    if (!text(body, "parent", "", where, &parent)) return false;
    if (!parent.empty()) {
      // Searches only the bones stored so far, so a parent must come earlier in the file and a
      // bone cannot be its own parent. This gives each child a higher index than its parent, which
      // Pose::updateWorldTransforms() relies on to finish in one pass.
      bone.parent = m_rig.findBoneIndex(parent);
      if (bone.parent < 0) return fail(where + ": parent '" + parent + "' not found");
    } else if (!m_rig.m_bones.empty()) {
      return fail(where + ": only the first bone may have no parent");
    }
    if (!number(body, "length", 0, kMaxCoordinate, where, &bone.length) ||
        !number(body, "x", 0, kMaxCoordinate, where, &bone.x) ||
        !number(body, "y", 0, kMaxCoordinate, where, &bone.y) ||
        !number(body, "rotation", 0, kMaxCoordinate, where, &bone.rotation) ||
        !number(body, "scaleX", 1, kMaxCoordinate, where, &bone.scaleX) ||
        !number(body, "scaleY", 1, kMaxCoordinate, where, &bone.scaleY) ||
        !number(body, "shearX", 0, kMaxCoordinate, where, &bone.shearX) ||
        !number(body, "shearY", 0, kMaxCoordinate, where, &bone.shearY)) {
      return false;
    }
    std::string mode;
    if (!text(body, "transform", "normal", where, &mode)) return false;
    bool known = false;
    bone.inherit = inheritFromName(mode, &known);
    if (!known) return fail(where + ": unknown transform '" + mode + "'");
    // Older files say which parts of the parent's transform are not inherited.
    const auto flag = [&body](const char* key) {
      // An absent flag, or one that is not a boolean, counts as inherited.
      const auto found = body.find(key);
      return found == body.end() || !found->is_boolean() || found->get<bool>();
    };
    const bool rotation = flag("inheritRotation");
    const bool scale = flag("inheritScale");
    // A false flag overrides the mode read from "transform"; with both true that mode stands. For
    // example, "normal" with inheritScale false ends as NoScale.
    if (!rotation && !scale) {
      bone.inherit = Inherit::OnlyTranslation;
    } else if (!rotation) {
      bone.inherit = Inherit::NoRotationOrReflection;
    } else if (!scale) {
      bone.inherit = Inherit::NoScale;
    }
    m_rig.m_bones.push_back(std::move(bone));
  }
  return true;
}

bool RigReader::Context::readSlots(const Json& slots) {
  // Unlike bones, slots may be absent; an empty object here is read() standing in for the section.
  if (slots.is_object() && slots.empty()) return true;
  if (!isArrayOfObjects(slots, kMaxSlots, "slots")) return false;
  for (const Json& body : slots) {
    RigSlot slot;
    if (!text(body, "name", "", "slot", &slot.name)) return false;
    const std::string where = "slot '" + slot.name + "'";
    if (slot.name.empty()) return fail("a slot has no name");
    if (m_rig.findSlotIndex(slot.name) >= 0) return fail(where + ": defined twice");
    std::string bone, hex, attachment, blend;
    if (!text(body, "bone", "", where, &bone) || !text(body, "color", "ffffffff", where, &hex) ||
        !text(body, "attachment", "", where, &attachment) || !text(body, "blend", "normal", where, &blend) ||
        !color(hex, true, where, &slot.color)) {
      return false;
    }
    slot.bone = m_rig.findBoneIndex(bone);
    // A slot that names no bone fails here too, because readBones() refuses empty bone names.
    if (slot.bone < 0) return fail(where + ": bone '" + bone + "' not found");
    // Only the id is stored, since the parts are read later with the skins. Without an attachment
    // the id stays -1.
    if (!attachment.empty()) slot.attachment = internName(attachment);
    if (blend == "normal") {
      slot.blend = BlendMode::Normal;
    } else if (blend == "additive") {
      slot.blend = BlendMode::Additive;
    } else if (blend == "multiply") {
      slot.blend = BlendMode::Multiply;
    } else if (blend == "screen") {
      slot.blend = BlendMode::Screen;
    } else {
      return fail(where + ": unknown blend '" + blend + "'");
    }
    m_rig.m_slots.push_back(std::move(slot));
  }
  return true;
}

bool RigReader::Context::readSkins(const Json& skins) {
  // An absent section arrives as an empty object and simply adds no skins.
  if (skins.is_object()) {
    // Older files: skin name -> slot name -> attachments.
    if (skins.size() > kMaxNamed) return fail("too many skins");
    m_rig.m_skins.reserve(skins.size());
    for (auto skin = skins.begin(); skin != skins.end(); ++skin) {
      if (!readSkin(skin.key(), *skin)) return false;
    }
  } else if (skins.is_array()) {
    if (skins.size() > kMaxNamed) return fail("too many skins");
    m_rig.m_skins.reserve(skins.size());
    for (const Json& skin : skins) {
      if (!skin.is_object()) return fail("a skin is not an object");
      std::string name;
      if (!text(skin, "name", "", "skin", &name)) return false;
      const auto attachments = skin.find("attachments");
      // A skin without "attachments" is kept as an empty skin, so it can still be found by name.
      if (!readSkin(name, attachments == skin.end() ? Json::object() : *attachments)) return false;
    }
  } else if (!skins.is_null()) {
    return fail("'skins' is neither an object nor an array");
  }
  // Has to wait for the loops above, because a linked mesh may name a parent in a skin that comes
  // later in the file.
  if (!resolveLinkedMeshes()) return false;
  // Points into m_skins, so it is set once the vector no longer grows. It is null when no skin is
  // called "default", a case Pose::findAttachment() allows for.
  m_rig.m_defaultSkin = m_rig.findSkin("default");
  for (Skin& skin : m_rig.m_skins) {
    // This order must match the comparison in Skin::find(), whose binary search would otherwise
    // miss entries.
    std::sort(skin.entries.begin(), skin.entries.end(), [](const Skin::Entry& a, const Skin::Entry& b) {
      return a.slot != b.slot ? a.slot < b.slot : a.name < b.name;
    });
  }
  return true;
}

bool RigReader::Context::readSkin(const std::string& name, const Json& attachments) {
  const std::string where = "skin '" + name + "'";
  if (name.empty()) return fail("a skin has no name");
  // Tested before the new skin is added, since the search would otherwise find the skin itself.
  if (m_rig.findSkin(name)) return fail(where + ": defined twice");
  if (!attachments.is_object()) return fail(where + ": attachments are not an object");
  m_rig.m_skins.emplace_back();
  Skin& skin = m_rig.m_skins.back();
  skin.name = name;
  for (auto slot = attachments.begin(); slot != attachments.end(); ++slot) {
    const int slotIndex = m_rig.findSlotIndex(slot.key());
    if (slotIndex < 0) return fail(where + ": slot '" + slot.key() + "' not found");
    if (!slot->is_object()) return fail(where + ": slot '" + slot.key() + "' holds no attachments");
    for (auto part = slot->begin(); part != slot->end(); ++part) {
      const std::string partWhere = "attachment '" + part.key() + "' of slot '" + slot.key() + "'";
      if (!part->is_object()) return fail(partWhere + ": not an object");
      if (!readPart(slotIndex, part.key(), *part, partWhere, skin)) return false;
    }
  }
  return true;
}

bool RigReader::Context::readPart(int slot, const std::string& name, const Json& body, const std::string& where,
                                  Skin& skin) {
  std::string type;
  if (!text(body, "type", "region", where, &type)) return false;
  PartKind kind;
  if (type == "region") {
    kind = PartKind::Region;
  } else if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh" || type == "linkedmesh") {
    kind = PartKind::Mesh;
  } else if (type == "boundingbox") {
    kind = PartKind::BoundingBox;
  } else if (type == "path" || type == "point" || type == "clipping") {
    // These types are accepted but not stored. No entry is added to the skin, so a lookup of the
    // name in this skin finds nothing.
    return true;
  } else {
    return fail(where + ": unknown type '" + type + "'");
  }
  // A sequence shows one of several numbered images over time; its images are not in the
  // atlas under the attachment's own name.
  if (body.contains("sequence")) return fail(where + ": sequence attachments (frame-by-frame images) are not read");
  if (m_rig.m_parts.size() >= kMaxParts) return fail("too many attachments");
  auto part = std::make_unique<Part>();
  part->kind = kind;
  part->name = name;
  std::string hex;
  // The path is settled in steps: the attachment's key, replaced by "name" if given, then by
  // "path" if given. Key "head" with "name" set to "head2" and no "path" gives "head2".
  if (!text(body, "name", name, where, &part->path) || !text(body, "path", part->path, where, &part->path) ||
      !text(body, "color", "ffffffff", where, &hex) || !color(hex, true, where, &part->color)) {
    return false;
  }
  bool ok = true;
  if (type == "linkedmesh") {
    std::string parent, parentSkin;
    ok = text(body, "parent", "", where, &parent) && text(body, "skin", "default", where, &parentSkin) &&
         findRegion(where, *part);
    // Only the region is looked up now; resolveLinkedMeshes() fills in the geometry. The raw
    // pointer stays good when the part moves into m_parts, because moving a unique_ptr leaves the
    // Part where it is.
    m_linkedMeshes.push_back({part.get(), slot, parent, parentSkin, where});
  } else if (kind == PartKind::Region) {
    ok = readRegion(body, where, *part);
  } else if (kind == PartKind::Mesh) {
    ok = readMesh(body, where, *part);
  } else {
    // Bounding boxes have no texture coordinates to derive a vertex count from, so the file has to
    // state it. An absent count becomes 0, which readVertices() refuses.
    float count = 0;
    ok = number(body, "vertexCount", 0, static_cast<float>(kMaxVertices), where, &count) &&
         readVertices(body, static_cast<size_t>(count), where, *part);
  }
  if (!ok) return false;
  // Reached only when the part was read in full. The pointer is taken before the move below, which
  // empties the unique_ptr.
  skin.entries.push_back({slot, internName(name), part.get()});
  m_rig.m_parts.push_back(std::move(part));
  return true;
}

bool RigReader::Context::findRegion(const std::string& where, Part& part) {
  // Reading without an atlas is allowed: region stays null, and texture coordinates are left
  // relative to the picture.
  if (!m_atlas) return true;
  part.region = m_atlas->findRegion(part.path);
  if (!part.region) return fail(where + ": region '" + part.path + "' not found in the atlas");
  return true;
}

bool RigReader::Context::readRegion(const Json& body, const std::string& where, Part& part) {
  float x, y, rotation, scaleX, scaleY, width, height;
  if (!number(body, "x", 0, kMaxCoordinate, where, &x) || !number(body, "y", 0, kMaxCoordinate, where, &y) ||
      !number(body, "rotation", 0, kMaxCoordinate, where, &rotation) ||
      !number(body, "scaleX", 1, kMaxCoordinate, where, &scaleX) ||
      !number(body, "scaleY", 1, kMaxCoordinate, where, &scaleY) ||
      !number(body, "width", 32, kMaxCoordinate, where, &width) ||
      !number(body, "height", 32, kMaxCoordinate, where, &height) || !findRegion(where, part)) {
    return false;
  }
  // Only the size must not be negative. A negative scale passes and mirrors the picture.
  if (width < 0 || height < 0) return fail(where + ": negative size");
  // The packed picture's rectangle inside the attachment's, which stripped margins may shrink.
  float left = 0, bottom = 0, right = 1, top = 1;
  const AtlasRegion* region = part.region;
  // An original size of 0 would divide by zero, so the full rectangle is kept then. With
  // originalWidth 100, offsetX 10 and width 80, left is 0.1 and right is 0.9.
  if (region && region->originalWidth > 0 && region->originalHeight > 0) {
    left = static_cast<float>(region->offsetX) / region->originalWidth;
    bottom = static_cast<float>(region->offsetY) / region->originalHeight;
    right = left + static_cast<float>(region->width) / region->originalWidth;
    top = bottom + static_cast<float>(region->height) / region->originalHeight;
  }
  // Together the two arrays list the corners in the order that Part::corners promises: bottom
  // left, bottom right, top right, top left.
  const float fractionsX[4] = {left, right, right, left};
  const float fractionsY[4] = {bottom, bottom, top, top};
  const float radians = rotation * 3.14159265358979323846f / 180.0f;
  const float cosine = std::cos(radians);
  const float sine = std::sin(radians);
  for (int i = 0; i < 4; ++i) {
    // Corners are measured from the picture's centre, then scaled, rotated and moved, in that
    // order. For a width of 200 and scale 1, fractions 0.1 and 0.9 give -80 and 80 before
    // rotation.
    const float lx = (fractionsX[i] - 0.5f) * width * scaleX;
    const float ly = (fractionsY[i] - 0.5f) * height * scaleY;
    part.corners[i * 2] = x + cosine * lx - sine * ly;
    part.corners[i * 2 + 1] = y + sine * lx + cosine * ly;
    if (region) {
      // The vertical coordinate is flipped because fractionsY counts up from the bottom while
      // texture coordinates count down from the top. An untrimmed bottom corner has fraction 0 and
      // coordinate 1.
      region->mapToPage(fractionsX[i], 1 - fractionsY[i], &part.cornerUVs[i * 2], &part.cornerUVs[i * 2 + 1]);
    } else {
      part.cornerUVs[i * 2] = fractionsX[i];
      part.cornerUVs[i * 2 + 1] = 1 - fractionsY[i];
    }
  }
  return true;
}

bool RigReader::Context::readVertices(const Json& body, size_t count, const std::string& where, Part& part) {
  const auto found = body.find("vertices");
  if (found == body.end() || !found->is_array()) return fail(where + ": no vertices");
  const Json& values = *found;
  if (count == 0 || count > kMaxVertices) return fail(where + ": vertex count out of range");
  part.vertexCount = static_cast<int>(count);
  std::vector<float> numbers;
  numbers.reserve(values.size());
  for (const Json& value : values) {
    if (!value.is_number()) return fail(where + ": a vertex value is not a number");
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return fail(where + ": a vertex value is out of range");
    numbers.push_back(static_cast<float>(v));
  }
  // The length alone tells the two layouts apart. A weighted vertex takes at least five numbers, a
  // count and four values, so four vertices have 8 numbers when unweighted and 20 or more when
  // weighted.
  if (numbers.size() == count * 2) {
    part.vertices = std::move(numbers);
    return true;
  }
  // Weighted: per vertex a bone count, then (bone, x, y, weight) per bone.
  size_t cursor = 0;
  for (size_t v = 0; v < count; ++v) {
    if (cursor >= numbers.size()) return fail(where + ": weighted vertices end early");
    const float influences = numbers[cursor++];
    // The count is tested as a float before it is cast and used as a loop bound. It must be whole,
    // at least 1 and no more than the number of bones.
    if (influences < 1 || influences > static_cast<float>(m_rig.m_bones.size()) ||
        influences != std::floor(influences)) {
      return fail(where + ": bad bone count in weighted vertices");
    }
    part.bones.push_back(static_cast<int>(influences));
    for (int k = 0; k < static_cast<int>(influences); ++k) {
      // Makes sure all four values of this influence exist before they are read.
      if (cursor + 4 > numbers.size()) return fail(where + ": weighted vertices end early");
      const float bone = numbers[cursor];
      // Refusing bad indices here matters because Pose::computeWorldVertices() indexes its bones
      // without a check.
      if (bone < 0 || bone >= static_cast<float>(m_rig.m_bones.size()) || bone != std::floor(bone)) {
        return fail(where + ": weighted vertex refers to a missing bone");
      }
      part.bones.push_back(static_cast<int>(bone));
      // Copies x, y and weight; the bone index went to part.bones. The input 1, 2, 5, 6, 1 gives
      // bones 1, 2 and vertices 5, 6, 1, the layout computeWorldVertices() walks.
      part.vertices.insert(part.vertices.end(), numbers.begin() + static_cast<std::ptrdiff_t>(cursor) + 1,
                           numbers.begin() + static_cast<std::ptrdiff_t>(cursor) + 4);
      cursor += 4;
    }
  }
  // Leftover numbers mean the list was written for another vertex count.
  if (cursor != numbers.size()) return fail(where + ": vertex values do not match the vertex count");
  return true;
}

bool RigReader::Context::readMesh(const Json& body, const std::string& where, Part& part) {
  const auto uvs = body.find("uvs");
  const auto triangles = body.find("triangles");
  if (uvs == body.end() || !uvs->is_array() || uvs->empty() || uvs->size() % 2 != 0) {
    return fail(where + ": no texture coordinates");
  }
  if (uvs->size() / 2 > kMaxVertices) return fail(where + ": too many vertices");
  if (triangles == body.end() || !triangles->is_array() || triangles->size() % 3 != 0 ||
      triangles->size() > kMaxVertices * 6) {
    return fail(where + ": bad triangles");
  }
  // The texture coordinates set the vertex count: eight numbers mean four vertices, so triangle
  // indices must lie from 0 to 3.
  const size_t count = uvs->size() / 2;
  // Kept beyond this call because linked meshes map the same raw coordinates onto regions of their
  // own. Having an entry here also marks a mesh as a possible parent.
  std::vector<float>& raw = m_rawUvs[&part];
  for (const Json& value : *uvs) {
    if (!value.is_number()) return fail(where + ": a texture coordinate is not a number");
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 16) return fail(where + ": a texture coordinate is out of range");
    raw.push_back(static_cast<float>(v));
  }
  for (const Json& value : *triangles) {
    // Checked in the wide type, so a negative or large index is refused before the cast to
    // unsigned short could wrap it into range.
    if (!value.is_number_integer() || value.get<long long>() < 0 ||
        value.get<long long>() >= static_cast<long long>(count)) {
      return fail(where + ": a triangle refers to a missing vertex");
    }
    part.triangles.push_back(static_cast<unsigned short>(value.get<long long>()));
  }
  // The region has to be found before mapUvs() runs, since that reads part.region to choose the
  // mapping.
  if (!readVertices(body, count, where, part) || !findRegion(where, part)) return false;
  mapUvs(raw, part);
  return true;
}

bool RigReader::Context::resolveLinkedMeshes() {
  for (const LinkedMesh& linked : m_linkedMeshes) {
    const Skin* skin = m_rig.findSkin(linked.skin);
    if (!skin) return fail(linked.where + ": skin '" + linked.skin + "' not found");
    // Uses find() and not internName(), so an unknown parent name does not add an id to the rig.
    const auto name = m_nameIds.find(linked.parent);
    const Part* parent = nullptr;
    // Skin entries are sorted only once every skin is read.
    for (const Skin::Entry& entry : skin->entries) {
      if (name != m_nameIds.end() && entry.slot == linked.slot && entry.name == name->second) parent = entry.part;
    }
    // The parent must be a mesh with raw coordinates of its own. Linked meshes have none, so one
    // cannot be the parent of another. count() is used because operator[] would add an empty
    // entry.
    if (!parent || parent->kind != PartKind::Mesh || m_rawUvs.count(parent) == 0) {
      return fail(linked.where + ": parent mesh '" + linked.parent + "' not found");
    }
    Part& part = *linked.part;
    part.vertexCount = parent->vertexCount;
    part.bones = parent->bones;
    part.vertices = parent->vertices;
    part.triangles = parent->triangles;
    // Geometry is copied as it is, but the page coordinates are worked out again because the
    // linked mesh may show a different region from its parent.
    mapUvs(m_rawUvs[parent], part);
  }
  return true;
}

bool RigReader::Context::readEventTypes(const Json& events) {
  if (!events.is_object()) return fail("'events' is not an object");
  if (events.size() > kMaxNamed) return fail("too many events");
  for (auto event = events.begin(); event != events.end(); ++event) {
    const std::string where = "event '" + event.key() + "'";
    if (!event->is_object()) return fail(where + ": not an object");
    EventType type;
    type.name = event.key();
    float intValue = 0;
    // The limit of 2e9 lies below the largest 32-bit int, 2147483647, so the cast further down
    // stays in range.
    if (!number(*event, "int", 0, 2e9f, where, &intValue) ||
        !number(*event, "float", 0, kMaxCoordinate, where, &type.floatValue) ||
        !text(*event, "string", "", where, &type.stringValue)) {
      return false;
    }
    type.intValue = static_cast<int>(intValue);
    // Tells a string given in the file, even an empty one, from an absent or null one; stringValue
    // is empty in both cases.
    type.hasString = event->contains("string") && (*event)["string"].is_string();
    m_rig.m_eventTypes.push_back(std::move(type));
  }
  return true;
}

bool RigReader::Context::isArrayOfObjects(const Json& value, size_t limit, const std::string& where) {
  if (!value.is_array()) return fail("'" + where + "' is not an array");
  // The size is tested before the loop, so an overlong list is refused without visiting its
  // entries. The section name completes the message, as in "too many bones".
  if (value.size() > limit) return fail("too many " + where);
  for (const Json& item : value) {
    if (!item.is_object()) return fail("an entry of '" + where + "' is not an object");
  }
  return true;
}

}  // namespace skeletal
