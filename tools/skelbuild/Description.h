#ifndef SKELBUILD_DESCRIPTION_H
#define SKELBUILD_DESCRIPTION_H

#include <string>
#include <utility>
#include <vector>

namespace skelbuild {

/// A picture: a shape the tool draws, or a PNG file beside the description.
struct Image {
  std::string name;
  std::string shape;  ///< box, ellipse, capsule, triangle; empty for a file
  std::string file;
  int width = 0;
  int height = 0;
  unsigned int color = 0xffffffff;  ///< 0xRRGGBBAA
  bool shade = false;
};

struct Bone {
  std::string name;
  std::string parent;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct Slot {
  std::string name;
  std::string bone;
  std::string part;  ///< shown in the setup pose; may be empty
  std::string color = "ffffffff";
  std::string blend = "normal";
};

/// A region picture or a bounding box, in one skin, on one slot.
struct Part {
  std::string name;
  std::string slot;
  std::string skin = "default";
  std::string image;  ///< empty for a bounding box
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  float width = 0, height = 0;  ///< 0: the image's size
  std::string color = "ffffffff";
  std::vector<float> points;  ///< bounding boxes: x, y pairs
};

struct EventType {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  bool hasString = false;
};

struct Key {
  float time = 0;
  std::vector<float> values;
  std::string text;              ///< colour or attachment name ("" clears the slot)
  std::string curve = "linear";  ///< linear, stepped or bezier
  float bezier[4] = {};
};

/// Keys of one property kind of one bone (rotate, translate, scale, shear) or slot (color,
/// attachment).
struct Timeline {
  std::string kind;
  std::string target;
  std::vector<Key> keys;
};

struct EventKey {
  float time = 0;
  EventType values;  ///< name and the values the key sets
  bool hasInt = false, hasFloat = false;
};

struct OrderKey {
  float time = 0;
  std::vector<std::pair<std::string, int>> offsets;  ///< slot, places moved; empty: setup order
};

struct Animation {
  std::string name;
  std::vector<Timeline> timelines;
  std::vector<EventKey> events;
  std::vector<OrderKey> order;
};

/// Everything one description file says.
struct Description {
  std::string name;
  std::string directory;  ///< where image files are looked for
  float width = 0, height = 0;
  std::vector<Image> images;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  std::vector<Part> parts;
  std::vector<EventType> events;
  std::vector<Animation> animations;

  const Image* findImage(const std::string& name) const;
};

/// Reads a description; false with "<file>:<line>: <reason>" in `error` when it is wrong.
bool parseDescription(const std::string& text, const std::string& fileName, Description* out, std::string* error);

}  // namespace skelbuild

#endif
