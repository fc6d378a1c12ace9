#ifndef SKELETAL_CLIP_H
#define SKELETAL_CLIP_H

#include <string>
#include <vector>

namespace skeletal {

class Pose;

/// How a value moves from one key to the next.
struct Curve {
  enum Type : unsigned char { Linear, Stepped, Bezier };
  Type type = Linear;
  /// Bézier control points in absolute units: x in seconds, y in the value's own unit.
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
};

/// The value at `time` on the way from key (t0, v0) to key (t1, v1).
float evaluateCurve(const Curve& curve, float t0, float v0, float t1, float v1, float time);

/// A keyable property of a bone or a slot.
enum class Property : unsigned char {
  Rotate,
  TranslateX,
  TranslateY,
  ScaleX,
  ScaleY,
  ShearX,
  ShearY,
  Red,
  Green,
  Blue,
  Alpha,
  Attachment,
  DrawOrder,
};

/// Identity of one property of one bone or slot, for telling which clips key the same thing.
inline int propertyId(int target, Property property) { return target * 16 + static_cast<int>(property); }

/// Keys of up to four numeric properties of one bone or slot.
struct Channel {
  int target = 0;  ///< bone index, or slot index for colours
  int count = 0;
  Property properties[4] = {};
  std::vector<float> times;
  std::vector<float> values;  ///< `count` values per key
  std::vector<Curve> curves;  ///< `count` curves per key, from that key to the next
};

struct AttachmentKey {
  float time = 0;
  int name = -1;  ///< attachment name id; -1 clears the slot
};

struct AttachmentChannel {
  int slot = 0;
  std::vector<AttachmentKey> keys;
};

struct DrawOrderKey {
  float time = 0;
  std::vector<int> order;  ///< slot indices back to front; empty for the setup order
};

struct EventKey {
  float time = 0;
  int type = 0;  ///< index of the rig's event type
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  bool hasString = false;
};

/// One animation: keys per property, draw-order keys and events, over `duration` seconds.
class Clip {
 public:
  const std::string& name() const { return m_name; }
  /// Seconds: the time of the last key of any kind.
  float duration() const { return m_duration; }
  const std::vector<Channel>& channels() const { return m_channels; }
  const std::vector<AttachmentChannel>& attachmentChannels() const { return m_attachments; }
  const std::vector<DrawOrderKey>& drawOrderKeys() const { return m_drawOrder; }
  const std::vector<EventKey>& eventKeys() const { return m_events; }
  bool keys(int propertyId) const;

  /// Moves every keyed property `alpha` of the way from its current value to the clip's value
  /// at `time`; attachments and draw order take the clip's keys whatever the alpha.
  void apply(Pose& pose, float time, float alpha) const;
  /// Moves the properties this clip keys and `successor` does not `alpha` of the way back to
  /// the setup pose; attachments and draw order go back when alpha reaches 1.
  void fadeToSetup(Pose& pose, float alpha, const Clip& successor) const;
  /// Index of the first event key later than `after` (with `after` < 0 every key counts).
  size_t firstEventAfter(float after) const;

 private:
  friend class RigReader;

  std::string m_name;
  float m_duration = 0;
  std::vector<Channel> m_channels;
  std::vector<AttachmentChannel> m_attachments;
  std::vector<DrawOrderKey> m_drawOrder;
  std::vector<EventKey> m_events;
  std::vector<int> m_keyed;  ///< sorted property ids
};

}  // namespace skeletal

#endif
