/*
 * Turns a parsed description into the three files a skeleton runtime loads. buildSkeleton draws or
 * reads the pictures that parts show, packs them into one page, then writes the JSON, the atlas
 * text and the page image. skeletonJson walks bones, slots, parts, events and animations, and
 * leaves the body of an animation to animationJson. The size of a file picture has to be in the
 * description before skeletonJson runs, since parts without a size take it from there. The ordered
 * JSON type writes members in the order they are first assigned.
 */
#include "Export.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace skelbuild {

namespace {

using Json = nlohmann::ordered_json;

/// Members left out when they hold the default, as editors do.
void put(Json& object, const char* key, float value, float fallback) {
  // The comparison is exact, so an x of 0.0001 is still written. The fallback has to match what a
  // reader assumes for a missing member.
  if (value != fallback) object[key] = value;
}

// A curve that is neither "stepped" nor "bezier" adds no member, which the format reads as linear.
// The four bezier numbers become a plain array.
void putCurve(Json& key, const Key& source) {
  if (source.curve == "stepped") {
    key["curve"] = "stepped";
  } else if (source.curve == "bezier") {
    key["curve"] = {source.bezier[0], source.bezier[1], source.bezier[2], source.bezier[3]};
  }
}

// Builds one animation as nested objects. Timelines are grouped by slot or bone, then target, then
// kind; draw order and events belong to the whole animation and get arrays of their own, left out
// when empty.
Json animationJson(const Description& description, const Animation& animation) {
  Json body = Json::object();
  for (const Timeline& timeline : animation.timelines) {
    const bool onSlot = timeline.kind == "color" || timeline.kind == "attachment";
    Json keys = Json::array();
    for (const Key& source : timeline.keys) {
      Json key;
      key["time"] = source.time;
      if (timeline.kind == "rotate") {
        key["angle"] = source.values[0];
      } else if (timeline.kind == "color") {
        key["color"] = source.text;
      } else if (timeline.kind == "attachment") {
        // An empty text becomes null, which makes the slot show nothing from this time on. An
        // empty string would be taken as a name instead.
        key["name"] = source.text.empty() ? Json(nullptr) : Json(source.text);
      } else {
        // Kinds not named above carry two values, as translate and scale do.
        key["x"] = source.values[0];
        key["y"] = source.values[1];
      }
      // An attachment switches at its key's time, so there is nothing between two keys to ease.
      if (timeline.kind != "attachment") putCurve(key, source);
      keys.push_back(key);
    }
    // Indexing creates the missing levels, so "rotate pole" lands in bones, pole, rotate beside
    // the bone's other kinds. A second timeline of the same target and kind would replace the
    // first.
    body[onSlot ? "slots" : "bones"][timeline.target][timeline.kind] = keys;
  }
  if (!animation.order.empty()) {
    Json keys = Json::array();
    for (const OrderKey& source : animation.order) {
      Json key;
      key["time"] = source.time;
      // A key without offsets holds only its time and puts the slots back in their setup order.
      if (!source.offsets.empty()) {
        // Offsets are listed in slot order.
        std::vector<std::pair<size_t, int>> sorted;
        for (const std::pair<std::string, int>& offset : source.offsets) {
          const auto found = std::find_if(description.slots.begin(), description.slots.end(),
                                          [&offset](const Slot& slot) { return slot.name == offset.first; });
          // The slot's index goes first in the pair so that sorting compares it first. With slots
          // pole, glow and hit, "glow -1" becomes (1, -1). Each name has to be a slot of the
          // description, as the index is used below to look it up again.
          sorted.emplace_back(static_cast<size_t>(found - description.slots.begin()), offset.second);
        }
        std::sort(sorted.begin(), sorted.end());
        for (const auto& [index, offset] : sorted) {
          key["offsets"].push_back({{"slot", description.slots[index].name}, {"offset", offset}});
        }
      }
      keys.push_back(key);
    }
    body["drawOrder"] = keys;
  }
  if (!animation.events.empty()) {
    Json keys = Json::array();
    std::vector<EventKey> events = animation.events;
    // Sorted on a copy, as the animation is const. The stable sort keeps events of equal time in
    // the order they were described.
    std::stable_sort(events.begin(), events.end(),
                     [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
    for (const EventKey& source : events) {
      Json key;
      key["time"] = source.time;
      key["name"] = source.values.name;
      // Only values the key sets itself are written; for the others a reader falls back to the
      // event type's defaults in the root "events" object.
      if (source.hasInt) key["int"] = source.values.intValue;
      if (source.hasFloat) key["float"] = source.values.floatValue;
      if (source.values.hasString) key["string"] = source.values.stringValue;
      keys.push_back(key);
    }
    body["events"] = keys;
  }
  return body;
}

}  // namespace

std::string skeletonJson(const Description& description) {
  Json root;
  root["skeleton"] = {{"spine", "3.7.94"}, {"width", description.width}, {"height", description.height}};
  // Bones keep the description's order, which has to list a parent before its children for readers
  // that resolve the parent by name as they go.
  for (const Bone& source : description.bones) {
    Json bone;
    bone["name"] = source.name;
    if (!source.parent.empty()) bone["parent"] = source.parent;
    put(bone, "length", source.length, 0);
    put(bone, "x", source.x, 0);
    put(bone, "y", source.y, 0);
    put(bone, "rotation", source.rotation, 0);
    put(bone, "scaleX", source.scaleX, 1);
    put(bone, "scaleY", source.scaleY, 1);
    root["bones"].push_back(bone);
  }
  // Starting from an array makes a skeleton without slots export [] rather than no member. The
  // order of this array is the setup draw order.
  root["slots"] = Json::array();
  for (const Slot& source : description.slots) {
    Json slot = {{"name", source.name}, {"bone", source.bone}};
    if (source.color != "ffffffff") slot["color"] = source.color;
    if (!source.part.empty()) slot["attachment"] = source.part;
    if (source.blend != "normal") slot["blend"] = source.blend;
    root["slots"].push_back(slot);
  }
  Json skins = Json::object();
  for (const Part& source : description.parts) {
    Json part;
    // A part without an image is a bounding box. Its points are a flat x, y list, so 8 numbers
    // make 4 vertices.
    if (source.image.empty()) {
      part["type"] = "boundingbox";
      part["vertexCount"] = source.points.size() / 2;
      part["vertices"] = source.points;
    } else {
      const Image* image = description.findImage(source.image);
      // The part is keyed by its own name below; "name" is added only when the picture is called
      // something else. Part glow with image glow_2 needs it to find the right atlas region.
      if (source.image != source.name) part["name"] = source.image;
      put(part, "x", source.x, 0);
      put(part, "y", source.y, 0);
      put(part, "rotation", source.rotation, 0);
      put(part, "scaleX", source.scaleX, 1);
      put(part, "scaleY", source.scaleY, 1);
      // A size given on the part wins; otherwise the image's size counts, so the image has to be
      // known and its size filled in by now.
      part["width"] = source.width > 0 ? source.width : static_cast<float>(image->width);
      part["height"] = source.height > 0 ? source.height : static_cast<float>(image->height);
      if (source.color != "ffffffff") part["color"] = source.color;
    }
    // Skin, slot and part name together are the key, so a skin can hold its own "glow" beside the
    // default one, and a repeated key keeps the last part.
    skins[source.skin][source.slot][source.name] = part;
  }
  root["skins"] = skins;
  Json events = Json::object();
  for (const EventType& source : description.events) {
    // Made an object up front so that an event without defaults is written as {} and not null.
    Json event = Json::object();
    if (source.intValue != 0) event["int"] = source.intValue;
    if (source.floatValue != 0) event["float"] = source.floatValue;
    if (source.hasString) event["string"] = source.stringValue;
    events[source.name] = event;
  }
  root["events"] = events;
  Json animations = Json::object();
  for (const Animation& animation : description.animations)
    animations[animation.name] = animationJson(description, animation);
  root["animations"] = animations;
  // One tab per level, with non-ASCII text left as it is. Bytes that are not valid UTF-8 become
  // the replacement character; the default handler would throw.
  return root.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

std::string atlasText(const std::string& pageName, const Picture& page, const std::vector<Placement>& placements) {
  std::string text = "\n" + pageName + "\nsize: " + std::to_string(page.width) + "," + std::to_string(page.height) +
                     "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  for (const Placement& place : placements) {
    // Pictures are packed whole and unrotated, so the packed and original sizes are equal and the
    // offset is zero.
    const std::string w = std::to_string(place.width), h = std::to_string(place.height);
    text += place.name + "\n  rotate: false\n  xy: " + std::to_string(place.x) + ", " + std::to_string(place.y) +
            "\n  size: " + w + ", " + h + "\n  orig: " + w + ", " + h + "\n  offset: 0, 0\n  index: -1\n";
  }
  return text;
}

// Nothing is written until every picture is read and packed, so those failures leave earlier
// output alone. The error pointer is written through without a check and must not be null.
bool buildSkeleton(const Description& description, const std::string& outputBase, std::string* error) {
  // Only the images some part shows go into the page.
  std::vector<std::pair<std::string, Picture>> pictures;
  for (const Image& image : description.images) {
    const bool used = std::any_of(description.parts.begin(), description.parts.end(),
                                  [&](const Part& part) { return part.image == image.name; });
    if (!used) continue;
    Picture picture;
    if (image.file.empty()) {
      picture = drawShape(image);
    } else if (!readPicture(description.directory + image.file, &picture, error)) {
      return false;
    }
    pictures.emplace_back(image.name, std::move(picture));
  }
  Picture page;
  std::vector<Placement> placements;
  if (!packPage(pictures, &page, &placements)) {
    *error = "the pictures do not fit one 4096 × 4096 page";
    return false;
  }
  // A file picture's size is only known once the file is read; parts without a size of their
  // own take it.
  Description sized = description;
  for (Image& image : sized.images) {
    const auto read = std::find_if(pictures.begin(), pictures.end(),
                                   [&image](const auto& picture) { return picture.first == image.name; });
    // Shapes already have their size in the description, and an unused image has no picture to
    // measure.
    if (image.file.empty() || read == pictures.end()) continue;
    image.width = read->second.width;
    image.height = read->second.height;
  }
  // The atlas names its page without a folder because both files are written side by side:
  // "out/lamp" gives "lamp.png".
  const size_t slash = outputBase.find_last_of('/');
  const std::string pageName = outputBase.substr(slash == std::string::npos ? 0 : slash + 1) + ".png";
  std::ofstream json(outputBase + ".json", std::ios::binary);
  json << skeletonJson(sized);
  std::ofstream atlas(outputBase + ".atlas", std::ios::binary);
  atlas << atlasText(pageName, page, placements);
  // Closing flushes what is still buffered, so a late write failure shows in the stream state
  // tested below. The page image is written only if both texts went out.
  json.close();
  atlas.close();
  if (!json || !atlas || !writePicture(outputBase + ".png", page)) {
    *error = "cannot write '" + outputBase + "'";
    return false;
  }
  return true;
}

}  // namespace skelbuild
