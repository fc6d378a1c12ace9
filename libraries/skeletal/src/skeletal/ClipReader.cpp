// The animations half of the skeleton reader.
#include <algorithm>
#include <cmath>

#include "skeletal/RigReaderContext.h"

namespace skeletal {

namespace {

// Brings an angle into -180 up to but not including 180 by taking off whole turns: 350 gives
// floor(530 / 360) = 1 turn, so -10, while 180 itself becomes -180.
float wrapDegreesClipReader(float degrees) { return degrees - 360.0f * std::floor((degrees + 180.0f) / 360.0f); }

// Relies on Red, Green, Blue and Alpha standing next to each other in the Property enum.
bool isColor(Property property) { return property >= Property::Red && property <= Property::Alpha; }

// The latest key time anywhere in an animation. Every timeline, played here or not (deform,
// constraints, physics), is an array of key objects with a "time", and all of them make the
// animation's length.
float latestKeyTime(const Json& value, int depth) {
  // Bounds the recursion on deeply nested input. The animation body is depth 0, so the keys of a
  // bone timeline sit at depth 4: bones, bone, timeline array, key.
  constexpr int kDeepestTimeline = 8;
  if (depth > kDeepestTimeline) return 0;
  float latest = 0;
  if (value.is_array()) {
    for (const Json& item : value) {
      if (!item.is_object()) continue;
      const auto time = item.find("time");
      if (time != item.end() && time->is_number()) {
        // Checked as a double before narrowing to float. A time that is not finite or exceeds
        // kMaxSeconds is ignored here and does not fail the load; a negative one loses to the
        // initial 0.
        const double seconds = time->get<double>();
        if (std::isfinite(seconds) && seconds <= kMaxSeconds) latest = std::max(latest, static_cast<float>(seconds));
      }
      // A key object can itself hold arrays of objects, such as the draw-order offsets. Those
      // without a "time" add nothing.
      latest = std::max(latest, latestKeyTime(item, depth + 1));
    }
  } else if (value.is_object()) {
    for (const Json& item : value) latest = std::max(latest, latestKeyTime(item, depth + 1));
  }
  return latest;
}

}  // namespace

// Appends one clip per entry and stops at the first that fails, leaving the clips read so far in
// the rig.
bool RigReader::Context::readClips(const Json& clips) {
  if (!clips.is_object()) return fail("'animations' is not an object");
  if (clips.size() > kMaxNamed) return fail("too many animations");
  m_rig.m_clips.reserve(clips.size());
  for (auto body = clips.begin(); body != clips.end(); ++body) {
    m_rig.m_clips.emplace_back();
    Clip& clip = m_rig.m_clips.back();
    // Set before readClip, because the section readers build their error messages from
    // clip.m_name.
    clip.m_name = body.key();
    if (!readClip(body.key(), *body, clip)) return false;
  }
  return true;
}

// Reads the sections that are present, then derives m_duration and m_keyed from the stored keys,
// so this second half has to follow all the readers. A missing section is no error.
bool RigReader::Context::readClip(const std::string& name, const Json& body, Clip& clip) {
  const std::string where = "animation '" + name + "'";
  if (!body.is_object()) return fail(where + ": not an object");
  const auto section = [&](const char* key) { return body.find(key); };
  if (section("bones") != body.end() && !readBoneChannels(*section("bones"), clip)) return false;
  if (section("slots") != body.end() && !readSlotChannels(*section("slots"), clip)) return false;
  // Both spellings are accepted; "drawOrder" wins when a body has both.
  auto order = section("drawOrder");
  if (order == body.end()) order = section("draworder");
  if (order != body.end() && !readDrawOrder(*order, clip)) return false;
  if (section("events") != body.end() && !readEvents(*section("events"), clip)) return false;

  float duration = 0;
  for (const Channel& channel : clip.m_channels) {
    // back() has an element here because readChannel stores no channel without keys. Times never
    // decrease within a channel, so the last one is the latest.
    duration = std::max(duration, channel.times.back());
    // The id is target * 16 + property, so TranslateY (2) of bone 2 gives 34. Bones and slots
    // share the number range without clashing, since Red to Attachment are used with slots and the
    // earlier properties with bones.
    for (int c = 0; c < channel.count; ++c) clip.m_keyed.push_back(propertyId(channel.target, channel.properties[c]));
  }
  for (const AttachmentChannel& channel : clip.m_attachments) {
    duration = std::max(duration, channel.keys.back().time);
    clip.m_keyed.push_back(propertyId(channel.slot, Property::Attachment));
  }
  if (!clip.m_drawOrder.empty()) {
    duration = std::max(duration, clip.m_drawOrder.back().time);
    // Draw order belongs to the whole skeleton, not to one slot, so target 0 is used in every clip
    // to make the ids comparable.
    clip.m_keyed.push_back(propertyId(0, Property::DrawOrder));
  }
  if (!clip.m_events.empty()) duration = std::max(duration, clip.m_events.back().time);
  // Also counts timelines that were skipped above, so a clip whose last key is in an unplayed
  // timeline still runs to that key.
  clip.m_duration = std::max(duration, latestKeyTime(body, 0));
  // Two timelines can key the same property, for example "rgba" and "alpha" of one slot.
  // std::unique drops only neighbouring duplicates, so the sort must come first.
  std::sort(clip.m_keyed.begin(), clip.m_keyed.end());
  clip.m_keyed.erase(std::unique(clip.m_keyed.begin(), clip.m_keyed.end()), clip.m_keyed.end());
  return true;
}

// Turns each known timeline into a list of fields (property, JSON key, value when the key is
// absent) and lets readChannel do the reading. An unknown bone fails the load, while an unknown
// timeline kind is skipped.
bool RigReader::Context::readBoneChannels(const Json& bones, Clip& clip) {
  const std::string where = "animation '" + clip.m_name + "'";
  if (!bones.is_object()) return fail(where + ": 'bones' is not an object");
  for (auto bone = bones.begin(); bone != bones.end(); ++bone) {
    const int index = m_rig.findBoneIndex(bone.key());
    if (index < 0) return fail(where + ": bone '" + bone.key() + "' not found");
    if (!bone->is_object()) return fail(where + ": bone '" + bone.key() + "' holds no timelines");
    for (auto timeline = bone->begin(); timeline != bone->end(); ++timeline) {
      const std::string kind = timeline.key();
      const std::string channelWhere = where + ", " + kind + " of bone '" + bone.key() + "'";
      std::vector<Field> fields;
      if (kind == "rotate") {
        fields = {{Property::Rotate, "value", 0}};
      } else if (kind == "translate") {
        fields = {{Property::TranslateX, "x", 0}, {Property::TranslateY, "y", 0}};
      } else if (kind == "scale") {
        // Scale falls back to 1, the neutral factor; the other bone properties fall back to 0.
        fields = {{Property::ScaleX, "x", 1}, {Property::ScaleY, "y", 1}};
      } else if (kind == "shear") {
        fields = {{Property::ShearX, "x", 0}, {Property::ShearY, "y", 0}};
      } else if (kind == "translatex" || kind == "translatey" || kind == "scalex" || kind == "scaley" ||
                 kind == "shearx" || kind == "sheary") {
        // The last letter picks the axis and the prefix picks the group: "scaley" gives isX false
        // and scale true, hence ScaleY with fallback 1.
        const bool isX = kind.back() == 'x';
        const bool scale = kind.rfind("scale", 0) == 0;
        const Property property = kind.rfind("translate", 0) == 0 ? (isX ? Property::TranslateX : Property::TranslateY)
                                  : scale                         ? (isX ? Property::ScaleX : Property::ScaleY)
                                                                  : (isX ? Property::ShearX : Property::ShearY);
        fields = {{property, "value", scale ? 1.0f : 0.0f}};
      } else {
        continue;  // inheritance switches of the newest editors are not played
      }
      if (!readChannel(*timeline, index, fields, nullptr, channelWhere, clip)) return false;
    }
  }
  return true;
}

// Colour timelines become ordinary channels through readChannel; attachment switches hold name ids
// instead of numbers and get their own channel type. As with bones, an unknown slot is an error.
bool RigReader::Context::readSlotChannels(const Json& slots, Clip& clip) {
  const std::string where = "animation '" + clip.m_name + "'";
  if (!slots.is_object()) return fail(where + ": 'slots' is not an object");
  for (auto slot = slots.begin(); slot != slots.end(); ++slot) {
    const int index = m_rig.findSlotIndex(slot.key());
    if (index < 0) return fail(where + ": slot '" + slot.key() + "' not found");
    if (!slot->is_object()) return fail(where + ": slot '" + slot.key() + "' holds no timelines");
    for (auto timeline = slot->begin(); timeline != slot->end(); ++timeline) {
      const std::string kind = timeline.key();
      const std::string channelWhere = where + ", " + kind + " of slot '" + slot.key() + "'";
      // The order must match the r, g, b, a order in which readChannel copies a parsed colour. The
      // JSON keys here are not used, because these lists are passed together with a hexKey.
      const std::vector<Field> rgba = {
          {Property::Red, "", 1}, {Property::Green, "", 1}, {Property::Blue, "", 1}, {Property::Alpha, "", 1}};
      if (kind == "attachment") {
        if (!isArrayOfObjects(*timeline, kMaxKeys, channelWhere)) return false;
        // An empty channel must not be stored: readClip calls keys.back() on each one.
        if (timeline->empty()) continue;
        AttachmentChannel channel;
        channel.slot = index;
        float previous = 0;
        for (const Json& key : *timeline) {
          AttachmentKey entry;
          std::string name;
          if (!keyTime(key, previous, channelWhere, &entry.time) || !text(key, "name", "", channelWhere, &name)) {
            return false;
          }
          previous = entry.time;
          entry.name = name.empty() ? -1 : internName(name);
          channel.keys.push_back(entry);
        }
        clip.m_attachments.push_back(std::move(channel));
      } else if (kind == "color" || kind == "rgba") {
        if (!readChannel(*timeline, index, rgba, "color", channelWhere, clip)) return false;
      } else if (kind == "twoColor" || kind == "rgba2") {
        // Only the "light" colour of a two-colour timeline is read, and it drives the same four
        // properties as a plain colour.
        if (!readChannel(*timeline, index, rgba, "light", channelWhere, clip)) return false;
      } else if (kind == "rgb" || kind == "rgb2") {
        // Drops Alpha from the list, so readChannel stores three values per key and the clip does
        // not count alpha as keyed by this timeline.
        const std::vector<Field> rgb(rgba.begin(), rgba.begin() + 3);
        if (!readChannel(*timeline, index, rgb, kind == "rgb" ? "color" : "light", channelWhere, clip)) return false;
      } else if (kind == "alpha") {
        if (!readChannel(*timeline, index, {{Property::Alpha, "value", 1}}, nullptr, channelWhere, clip)) return false;
      }
      // Other slot timelines (deforms, sequences) are not played.
    }
  }
  return true;
}

// Keys may share a time but not go back. Callers start previous at 0 and pass on each accepted
// time, so a negative time would fail the order check too; testing it first gives the more exact
// message.
bool RigReader::Context::keyTime(const Json& key, float previous, const std::string& where, float* time) {
  if (!number(key, "time", 0, kMaxSeconds, where, time)) return false;
  if (*time < 0) return fail(where + ": negative time");
  if (*time < previous) return fail(where + ": keys out of order");
  return true;
}

// Reads one timeline into one channel, with the values laid out key by key: field c of key k is at
// k * count + c. With hexKey, the values come from a colour string, otherwise from one number per
// field. The list needs one to four fields, the capacity of Channel::properties.
bool RigReader::Context::readChannel(const Json& keys, int target, const std::vector<Field>& fields, const char* hexKey,
                                     const std::string& where, Clip& clip) {
  if (!isArrayOfObjects(keys, kMaxKeys, where)) return false;
  // Accepted but not stored, so every stored channel has at least one key.
  if (keys.empty()) return true;
  Channel channel;
  channel.target = target;
  channel.count = static_cast<int>(fields.size());
  for (size_t c = 0; c < fields.size(); ++c) channel.properties[c] = fields[c].property;
  channel.times.reserve(keys.size());
  channel.values.reserve(keys.size() * fields.size());
  // Only rotation in files before major version 4 is unwrapped; newer angles are stored as
  // written.
  const bool unwrapAngles = fields[0].property == Property::Rotate && m_majorVersion < 4;
  float previous = 0;
  for (const Json& key : keys) {
    float time;
    if (!keyTime(key, previous, where, &time)) return false;
    previous = time;
    channel.times.push_back(time);
    if (hexKey) {
      std::string hex;
      Color value;
      if (!text(key, hexKey, "ffffffff", where, &hex) || !color(hex, fields.size() == 4, where, &value)) return false;
      const float channels[4] = {value.r, value.g, value.b, value.a};
      // Copies only as many components as there are fields, so a three-field channel leaves out
      // alpha.
      channel.values.insert(channel.values.end(), channels, channels + fields.size());
      continue;
    }
    for (const Field& field : fields) {
      // Older files key angles as "angle".
      const char* name = field.property == Property::Rotate && !key.contains("value") ? "angle" : field.key;
      float value;
      if (!number(key, name, field.fallback, kMaxCoordinate, where, &value)) return false;
      // Hex colours have already left through the continue above; this bounds colours keyed as
      // plain numbers, such as "alpha".
      if (isColor(field.property) && (value < 0 || value > 1)) return fail(where + ": colour value out of range");
      // The first key has no predecessor. Its time is already in the list, so a size above 1 means
      // the second key or later.
      if (unwrapAngles && channel.times.size() > 1) {
        // Older files turn the short way between keys: store the angle that does so.
        const float before = channel.values.back();
        // Going from 170 to -170, the difference -340 wraps to 20 and 190 is stored, so
        // interpolation turns 20 degrees forward rather than 340 back. Rotate has a single field,
        // so back() is the previous key's stored angle, and turns add up along the channel.
        value = before + wrapDegreesClipReader(value - before);
      }
      channel.values.push_back(value);
    }
  }
  // New entries are Linear. The last key has no following key, so the loop below leaves its curves
  // that way.
  channel.curves.resize(channel.values.size());
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    if (!readCurve(keys[i], channel, i, where, &channel.curves[i * fields.size()])) return false;
  }
  clip.m_channels.push_back(std::move(channel));
  return true;
}

// Fills the `count` curves from key `index` to the next one. The times and values of both keys
// must already be in the channel, which is why readChannel calls this only after its key loop.
bool RigReader::Context::readCurve(const Json& key, const Channel& channel, size_t index, const std::string& where,
                                   Curve* curves) {
  const auto found = key.find("curve");
  if (found == key.end() || found->is_null()) return true;
  const size_t count = static_cast<size_t>(channel.count);
  if (found->is_string()) {
    const std::string kind = found->get<std::string>();
    if (kind == "linear") return true;
    if (kind != "stepped") return fail(where + ": unknown curve '" + kind + "'");
    // One "stepped" applies to every value of the key.
    for (size_t c = 0; c < count; ++c) curves[c].type = Curve::Stepped;
    return true;
  }
  // Control points: normalised (x and y from 0 to 1 across the segment) in older files, shared by
  // every value; absolute (seconds, value) in newer files, four per value.
  float controls[16];
  // The array above has room for four control numbers for each of up to four values.
  bool normalised = true;
  size_t provided = 4;
  // The form with a bare number spreads the four control numbers over "curve", "c2", "c3" and
  // "c4". It is treated as normalised whatever the file's version.
  if (found->is_number()) {
    controls[0] = found->get<float>();
    if (!number(key, "c2", 0, kMaxCoordinate, where, &controls[1]) ||
        !number(key, "c3", 1, kMaxCoordinate, where, &controls[2]) ||
        !number(key, "c4", 1, kMaxCoordinate, where, &controls[3])) {
      return false;
    }
  } else if (found->is_array()) {
    normalised = m_majorVersion < 4;
    // In newer files a translate key needs 8 numbers and an RGBA key 16. Surplus entries are
    // ignored.
    provided = normalised ? 4 : 4 * count;
    if (found->size() < provided) return fail(where + ": curve needs " + std::to_string(provided) + " values");
    for (size_t i = 0; i < provided; ++i) {
      const Json& value = (*found)[i];
      if (!value.is_number()) return fail(where + ": a curve value is not a number");
      controls[i] = value.get<float>();
    }
  } else {
    return fail(where + ": bad curve");
  }
  // Checks both forms after narrowing to float, where a huge JSON number may have become infinite.
  for (size_t i = 0; i < provided; ++i) {
    if (!std::isfinite(controls[i]) || std::fabs(controls[i]) > kMaxCoordinate) {
      return fail(where + ": a curve value is out of range");
    }
  }
  const float t0 = channel.times[index];
  const float t1 = channel.times[index + 1];
  for (size_t c = 0; c < count; ++c) {
    // With two values per key, the y value (c = 1) of key 3 is values[7] and that of key 4 is
    // values[9].
    const float v0 = channel.values[index * count + c];
    const float v1 = channel.values[(index + 1) * count + c];
    // Normalised controls are shared, so each value scales the same four numbers to its own range;
    // absolute ones advance by four per value.
    const float* p = normalised ? controls : controls + c * 4;
    Curve& curve = curves[c];
    curve.type = Curve::Bezier;
    // Normalised controls become absolute: from t0 = 1 to t1 = 3, an x of 0.25 becomes 1.5
    // seconds; from v0 = 10 to v1 = 30, a y of 0.5 becomes 20.
    curve.x1 = normalised ? t0 + p[0] * (t1 - t0) : p[0];
    curve.y1 = normalised ? v0 + p[1] * (v1 - v0) : p[1];
    curve.x2 = normalised ? t0 + p[2] * (t1 - t0) : p[2];
    curve.y2 = normalised ? v0 + p[3] * (v1 - v0) : p[3];
    // Time must keep moving forward along the curve.
    curve.x1 = std::min(std::max(curve.x1, t0), t1);
    // Only x is clamped to the segment. The y values are left alone, so a curve may overshoot its
    // keys.
    curve.x2 = std::min(std::max(curve.x2, t0), t1);
  }
  return true;
}

// Converts each key's list of moved slots into a complete back-to-front order of slot indices. A
// key without "offsets" keeps an empty order, which stands for the setup order.
bool RigReader::Context::readDrawOrder(const Json& keys, Clip& clip) {
  const std::string where = "animation '" + clip.m_name + "', draw order";
  if (!isArrayOfObjects(keys, kMaxKeys, where)) return false;
  const size_t slotCount = m_rig.m_slots.size();
  float previous = 0;
  for (const Json& key : keys) {
    DrawOrderKey entry;
    if (!keyTime(key, previous, where, &entry.time)) return false;
    previous = entry.time;
    const auto offsets = key.find("offsets");
    if (offsets != key.end() && !offsets->is_null()) {
      if (!isArrayOfObjects(*offsets, slotCount, where)) return false;
      // Listed slots move by their offset from the setup order; the others keep their order and
      // fill the remaining places.
      entry.order.assign(slotCount, -1);
      std::vector<int> unchanged;
      // The next setup index not yet handled. Each index either goes straight to a place or into
      // `unchanged`, exactly once.
      int original = 0;
      for (const Json& offset : *offsets) {
        std::string name;
        float by = 0;
        if (!text(offset, "slot", "", where, &name) ||
            !number(offset, "offset", 0, static_cast<float>(slotCount), where, &by)) {
          return false;
        }
        const int slot = m_rig.findSlotIndex(name);
        if (slot < 0) return fail(where + ": slot '" + name + "' not found");
        // Also rejects a slot listed twice, since `original` has moved past it by then.
        if (slot < original) return fail(where + ": offsets out of slot order");
        while (original != slot) unchanged.push_back(original++);
        // `original` equals `slot` here. With slots 0 to 3 and slot 2 moved by -2, the place is 0
        // and slots 0 and 1 are already in `unchanged`.
        const int place = original + static_cast<int>(by);
        if (place < 0 || place >= static_cast<int>(slotCount) || entry.order[static_cast<size_t>(place)] != -1) {
          return fail(where + ": offset of slot '" + name + "' does not fit");
        }
        entry.order[static_cast<size_t>(place)] = original++;
      }
      while (original < static_cast<int>(slotCount)) unchanged.push_back(original++);
      // Fills from the back because slots are taken from the end of `unchanged`, which keeps their
      // relative order. The example above ends as 2, 0, 1, 3. There are as many free places as
      // unchanged slots, so the list does not run out.
      for (size_t i = slotCount; i-- > 0;) {
        if (entry.order[i] == -1) {
          entry.order[i] = unchanged.back();
          unchanged.pop_back();
        }
      }
    }
    clip.m_drawOrder.push_back(std::move(entry));
  }
  return true;
}

// Each key names an event type the rig already knows, so the event types must be read before the
// animations.
bool RigReader::Context::readEvents(const Json& keys, Clip& clip) {
  const std::string where = "animation '" + clip.m_name + "', events";
  if (!isArrayOfObjects(keys, kMaxKeys, where)) return false;
  float previous = 0;
  for (const Json& key : keys) {
    EventKey entry;
    std::string name;
    if (!keyTime(key, previous, where, &entry.time) || !text(key, "name", "", where, &name)) return false;
    previous = entry.time;
    entry.type = m_rig.findEventType(name);
    if (entry.type < 0) return fail(where + ": event '" + name + "' not found");
    // The type's own values serve as the fallbacks for whatever the key leaves out.
    const EventType& type = m_rig.m_eventTypes[static_cast<size_t>(entry.type)];
    float intValue = 0;
    if (!number(key, "int", static_cast<float>(type.intValue), 2e9f, where, &intValue) ||
        !number(key, "float", type.floatValue, kMaxCoordinate, where, &entry.floatValue) ||
        !text(key, "string", type.stringValue, where, &entry.stringValue)) {
      return false;
    }
    // The limit of 2e9 passed above lies below the largest 32-bit int, 2147483647, so the
    // conversion fits.
    entry.intValue = static_cast<int>(intValue);
    // True when the type declares a string or the key itself holds one, so a given but empty
    // string still counts.
    entry.hasString = type.hasString || (key.contains("string") && key.find("string")->is_string());
    clip.m_events.push_back(std::move(entry));
  }
  return true;
}

}  // namespace skeletal
