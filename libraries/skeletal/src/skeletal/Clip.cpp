/*
 * Samples keyed channels at a time and writes them into a pose. Clip::apply() finds the key at or
 * before the time, runs the curve to the next key, converts the result with the setup pose and
 * blends it in; attachments and draw order switch without blending. fadeToSetup() takes back what
 * a following clip does not key, and belongs between the two clips' apply() calls. The searches
 * are binary, so keys, events and m_keyed have to be sorted.
 */
#include "skeletal/Clip.h"

#include <algorithm>
#include <cmath>

#include "skeletal/Pose.h"

namespace skeletal {

namespace {

float cubic(float p0, float p1, float p2, float p3, float s) {
  const float r = 1 - s;
  return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

// Derivative of cubic() by s, used for the Newton steps in evaluateCurve().
float cubicSlope(float p0, float p1, float p2, float p3, float s) {
  const float r = 1 - s;
  return 3 * r * r * (p1 - p0) + 6 * r * s * (p2 - p1) + 3 * s * s * (p3 - p2);
}

/// Difference brought into [-180, 180).
float wrapDegrees(float degrees) { return degrees - 360.0f * std::floor((degrees + 180.0f) / 360.0f); }

// Relies on the order of Property: the bone fields come first and end with ShearY.
bool isBoneProperty(Property property) { return property <= Property::ShearY; }

float* boneField(Pose::Bone& bone, Property property) {
  switch (property) {
    case Property::Rotate:
      return &bone.rotation;
    case Property::TranslateX:
      return &bone.x;
    case Property::TranslateY:
      return &bone.y;
    case Property::ScaleX:
      return &bone.scaleX;
    case Property::ScaleY:
      return &bone.scaleY;
    case Property::ShearX:
      return &bone.shearX;
    default:
      return &bone.shearY;
  }
}

float setupField(const RigBone& bone, Property property) {
  switch (property) {
    case Property::Rotate:
      return bone.rotation;
    case Property::TranslateX:
      return bone.x;
    case Property::TranslateY:
      return bone.y;
    case Property::ScaleX:
      return bone.scaleX;
    case Property::ScaleY:
      return bone.scaleY;
    case Property::ShearX:
      return bone.shearX;
    default:
      return bone.shearY;
  }
}

float* colorField(Color& color, Property property) {
  switch (property) {
    case Property::Red:
      return &color.r;
    case Property::Green:
      return &color.g;
    case Property::Blue:
      return &color.b;
    default:
      return &color.a;
  }
}

/// Moves one property `alpha` of the way to `target`, a value in the property's own terms.
void moveProperty(Pose& pose, int index, Property property, float target, float alpha) {
  // `index` is a bone for bone properties and a slot for colours.
  float* field;
  if (isBoneProperty(property)) {
    field = boneField(pose.bones()[static_cast<size_t>(index)], property);
  } else {
    field = colorField(pose.slots()[static_cast<size_t>(index)].color, property);
  }
  // Full strength stores the target exactly, without rounding. Rotation takes the short way: from
  // 170 to -170 the difference -340 wraps to 20, so alpha 0.5 gives 180.
  if (alpha >= 1) {
    *field = target;
  } else if (property == Property::Rotate) {
    *field += wrapDegrees(target - *field) * alpha;
  } else {
    *field += (target - *field) * alpha;
  }
}

/// The property's value in the setup pose.
float setupValue(const Rig& rig, int index, Property property) {
  if (isBoneProperty(property)) return setupField(rig.bones()[static_cast<size_t>(index)], property);
  // A copy, because colorField() takes a non-const reference; the value is read before the copy
  // goes away.
  Color setup = rig.slots()[static_cast<size_t>(index)].color;
  return *colorField(setup, property);
}

/// A key's value turned into the property's own terms: bone keys are offsets from the setup pose
/// (scales are factors of it), colours are absolute.
float keyedValue(const Rig& rig, int index, Property property, float value) {
  if (!isBoneProperty(property)) return value;
  // A setup rotation of 30 and a key of 15 give 45; a setup scale of 2 and a key of 0.5 give 1.
  const float setup = setupValue(rig, index, property);
  return property == Property::ScaleX || property == Property::ScaleY ? setup * value : setup + value;
}

/// Index of the last key at or before `time`; -1 when time is before the first key.
template <typename Times>
int keyAt(const Times& times, float time, float (*timeOf)(const typename Times::value_type&)) {
  // With keys at 0, 1 and 2, time 1 finds position 2 and returns 1; time -0.5 returns -1.
  const auto after =
      std::upper_bound(times.begin(), times.end(), time,
                       [timeOf](float t, const typename Times::value_type& key) { return t < timeOf(key); });
  return static_cast<int>(after - times.begin()) - 1;
}

float plainTime(const float& time) { return time; }
float attachmentTime(const AttachmentKey& key) { return key.time; }
float drawOrderTime(const DrawOrderKey& key) { return key.time; }

void setDrawOrder(Pose& pose, const std::vector<int>& order) {
  std::vector<int>& drawOrder = pose.drawOrder();
  // An empty order means the setup order, slot i at place i. Otherwise the list must not be longer
  // than the pose's, since copy checks no bounds.
  if (order.empty()) {
    for (size_t i = 0; i < drawOrder.size(); ++i) drawOrder[i] = static_cast<int>(i);
  } else {
    std::copy(order.begin(), order.end(), drawOrder.begin());
  }
}

}  // namespace

float evaluateCurve(const Curve& curve, float t0, float v0, float t1, float v1, float time) {
  // A stepped curve holds v0 until t1; keys at the same time also end here, which avoids a
  // division by zero below.
  if (curve.type == Curve::Stepped || t1 <= t0) return time >= t1 ? v1 : v0;
  if (time <= t0) return v0;
  if (time >= t1) return v1;
  if (curve.type == Curve::Linear) return v0 + (v1 - v0) * (time - t0) / (t1 - t0);
  // Find the curve parameter whose x is the time (x grows with s), then read y there.
  float low = 0;
  float high = 1;
  float s = (time - t0) / (t1 - t0);
  const float tolerance = (t1 - t0) * 1e-6f;
  for (int i = 0; i < 24; ++i) {
    const float error = cubic(t0, curve.x1, curve.x2, t1, s) - time;
    if (std::fabs(error) <= tolerance) break;
    if (error > 0) {
      high = s;
    } else {
      low = s;
    }
    const float slope = cubicSlope(t0, curve.x1, curve.x2, t1, s);
    float next = slope != 0 ? s - error / slope : -1;
    // Newton steps can leave the bracket or fail on a flat curve (slope 0 gives -1); the midpoint
    // is taken then. The negated test also catches NaN.
    if (!(next > low && next < high)) next = (low + high) * 0.5f;
    s = next;
  }
  return cubic(v0, curve.y1, curve.y2, v1, s);
}

bool Clip::keys(int id) const { return std::binary_search(m_keyed.begin(), m_keyed.end(), id); }

void Clip::apply(Pose& pose, float time, float alpha) const {
  const Rig& rig = pose.rig();
  for (const Channel& channel : m_channels) {
    const int last = static_cast<int>(channel.times.size()) - 1;
    // Times before the first key use key 0, whose value is held; the last key's value is held in
    // the same way.
    const int key = std::max(0, keyAt(channel.times, time, plainTime));
    // Values and curves lie flat, `count` per key: with count 2, key 3 starts at 6, and component
    // 1 runs from index 7 to index 9.
    const size_t base = static_cast<size_t>(key) * static_cast<size_t>(channel.count);
    for (int c = 0; c < channel.count; ++c) {
      float value = channel.values[base + static_cast<size_t>(c)];
      if (key < last && time > channel.times[static_cast<size_t>(key)]) {
        value = evaluateCurve(channel.curves[base + static_cast<size_t>(c)], channel.times[static_cast<size_t>(key)],
                              value, channel.times[static_cast<size_t>(key) + 1],
                              channel.values[base + static_cast<size_t>(channel.count + c)], time);
      }
      const Property property = channel.properties[c];
      moveProperty(pose, channel.target, property, keyedValue(rig, channel.target, property, value), alpha);
    }
  }
  for (const AttachmentChannel& channel : m_attachments) {
    const int key = keyAt(channel.keys, time, attachmentTime);
    if (key < 0) continue;
    const int name = channel.keys[static_cast<size_t>(key)].name;
    const Pose::Slot& slot = pose.slots()[static_cast<size_t>(channel.slot)];
    // Avoids setting what is already shown, but tries again when a name is set and the slot has no
    // attachment.
    if (slot.attachmentName != name || (name >= 0 && !slot.attachment)) pose.setAttachment(channel.slot, name);
  }
  const int orderKey = keyAt(m_drawOrder, time, drawOrderTime);
  if (orderKey >= 0) setDrawOrder(pose, m_drawOrder[static_cast<size_t>(orderKey)].order);
}

void Clip::fadeToSetup(Pose& pose, float alpha, const Clip& successor) const {
  const Rig& rig = pose.rig();
  for (const Channel& channel : m_channels) {
    for (int c = 0; c < channel.count; ++c) {
      const Property property = channel.properties[c];
      // The successor blends these from this clip's value itself; moving them to setup as well
      // would bend the fade.
      if (successor.keys(propertyId(channel.target, property))) continue;
      moveProperty(pose, channel.target, property, setupValue(rig, channel.target, property), alpha);
    }
  }
  // Attachments and draw order have no halfway state, so they go back once the fade is complete.
  if (alpha < 1) return;
  for (const AttachmentChannel& channel : m_attachments) {
    if (successor.keys(propertyId(channel.slot, Property::Attachment))) continue;
    pose.setAttachment(channel.slot, rig.slots()[static_cast<size_t>(channel.slot)].attachment);
  }
  if (!m_drawOrder.empty() && !successor.keys(propertyId(0, Property::DrawOrder))) setDrawOrder(pose, {});
}

size_t Clip::firstEventAfter(float after) const {
  // Strictly after: with events at 0, 0.5 and 0.5, after 0 gives 1, and after 0.5 gives 3, the
  // count, meaning none is left.
  const auto at = std::upper_bound(m_events.begin(), m_events.end(), after,
                                   [](float t, const EventKey& key) { return t < key.time; });
  return static_cast<size_t>(at - m_events.begin());
}

}  // namespace skeletal
