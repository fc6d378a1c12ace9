/*
 * Turns the text of a skeleton description into a Description, one line at a time.
 * parseDescription cuts the text at newlines and hands each line to a single Parser, which splits
 * it into words and lets the first word choose the method that reads the rest. Bones, slots,
 * images and events must be defined before a line refers to them; the part a slot shows is looked
 * up after the last line instead. Indented lines belong to the animation opened above them. The
 * first failure writes the error and stops the reading, leaving what was read so far in the
 * Description.
 */
#include "Description.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace skelbuild {

namespace {

/// Splits a line into words; double quotes keep spaces, and "," and ":" stand alone. A "#"
/// that starts a word and is not followed by a hex digit starts a comment.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::string word;
  // Ends the word being collected, if there is one, so runs of spaces give no empty words.
  const auto flush = [&]() {
    if (!word.empty()) out.push_back(word);
    word.clear();
  };
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      flush();
      const size_t end = line.find('"', i + 1);
      // A quoted word is added even when it is empty, which is how "" can stand for an empty
      // string. Without a closing quote it takes the rest of the line.
      out.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
      if (end == std::string::npos) break;
      // Continues after the closing quote, so ab"c d" gives the two words ab and c d.
      i = end;
    } else if (c == '#' && word.empty() &&
               !(i + 1 < line.size() && std::isxdigit(static_cast<unsigned char>(line[i + 1])))) {
      break;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      flush();
    } else if (c == ',' || c == ':') {
      flush();
      out.push_back(std::string(1, c));
    } else {
      word += c;
    }
  }
  flush();
  return out;
}

bool toFloat(const std::string& text, float* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole word must be used up, so "12px" is refused. strtod also accepts "inf" and "nan",
  // which the second test keeps out.
  if (*end != '\0' || !std::isfinite(value)) return false;
  *out = static_cast<float>(value);
  return true;
}

/// "#rrggbb" or "#rrggbbaa" into "rrggbbaa".
bool toColor(const std::string& text, std::string* out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  for (size_t i = 1; i < text.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  *out = text.substr(1) + (text.size() == 7 ? "ff" : "");
  // Lower case gives each colour one spelling: "#FF8000" becomes "ff8000ff", with full alpha
  // added.
  std::transform(out->begin(), out->end(), out->begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  return true;
}

/// Named curves: Bézier control points over the segment, x and y from 0 to 1.
const std::map<std::string, std::vector<float>>& namedCurves() {
  static const std::map<std::string, std::vector<float>> curves = {
      {"ease", {0.42f, 0, 0.58f, 1}}, {"ease-in", {0.42f, 0, 1, 1}}, {"ease-out", {0, 0, 0.58f, 1}}};
  return curves;
}

// Reads one line after another into the Description. Within a line, m_at walks over m_words; from
// line to line, only the open animation, the current skin and the Description itself carry over.
// The reading methods return false once an error is set, so they can be chained with && and stop
// at the first problem.
class Parser {
 public:
  Parser(const std::string& fileName, Description* out, std::string* error)
      : m_fileName(fileName), m_out(out), m_error(error) {}

  bool line(int lineNumber, const std::string& text) {
    m_line = lineNumber;
    m_words = words(text);
    m_at = 0;
    // Blank and comment lines return before the indentation is looked at, so they may stand inside
    // an animation without ending it.
    if (m_words.empty()) return true;
    const bool indented = !text.empty() && (text[0] == ' ' || text[0] == '\t');
    if (indented) {
      if (!m_animation) return fail("indented line outside an animation");
      return animationLine();
    }
    // Any line that is not indented closes the open animation. This also drops the pointer into
    // the animations vector before a new entry can move its elements.
    m_animation = nullptr;
    const std::string keyword = next();
    // finished() refuses words left over after the value, so a stray word is reported instead of
    // being ignored.
    if (keyword == "skeleton") return name(&m_out->name) && finished();
    if (keyword == "size") return number(&m_out->width) && number(&m_out->height) && finished();
    if (keyword == "image") return image();
    if (keyword == "bone") return bone();
    if (keyword == "slot") return slot();
    if (keyword == "skin") return name(&m_skin) && finished();
    if (keyword == "part") return part(false);
    if (keyword == "box") return part(true);
    if (keyword == "event") return eventType();
    if (keyword == "animation") {
      m_out->animations.emplace_back();
      m_animation = &m_out->animations.back();
      return name(&m_animation->name) && finished();
    }
    return fail("unknown keyword '" + keyword + "'");
  }

  // Returns false so that a caller can write "return fail(...)" or "check || fail(...)". It is
  // public because parseDescription reports its closing checks through it.
  bool fail(const std::string& reason) {
    *m_error = m_fileName + ":" + std::to_string(m_line) + ": " + reason;
    return false;
  }

 private:
  bool more() const { return m_at < m_words.size(); }
  // Past the end this gives an empty word, which name(), number() and color() each turn into an
  // error, so callers need no check of their own for a missing value.
  std::string next() { return more() ? m_words[m_at++] : std::string(); }
  bool finished() { return !more() || fail("unexpected '" + m_words[m_at] + "'"); }
  bool name(std::string* out) {
    *out = next();
    // A separator in place of a name means that the name was left out, as in "rotate : 0 10".
    return (!out->empty() && *out != "," && *out != ":") || fail("a name is missing");
  }
  bool number(float* out) {
    const std::string word = next();
    return toFloat(word, out) || fail("'" + word + "' is not a number");
  }
  bool color(std::string* out) {
    const std::string word = next();
    return toColor(word, out) || fail("'" + word + "' is not a colour like #rrggbb or #rrggbbaa");
  }

  bool image() {
    Image image;
    if (!name(&image.name)) return false;
    if (m_out->findImage(image.name)) return fail("image '" + image.name + "' defined twice");
    image.shape = next();
    if (image.shape == "file") {
      // An empty shape marks an image that comes from a file.
      image.shape.clear();
      if (!name(&image.file)) return false;
    } else if (image.shape == "box" || image.shape == "ellipse" || image.shape == "capsule" ||
               image.shape == "triangle") {
      float width, height;
      if (!number(&width) || !number(&height)) return false;
      // Checked before the conversion to int, which cuts off fractions: 20.7 becomes 20, while 0.5
      // is refused rather than becoming 0.
      if (width < 1 || height < 1 || width > 2048 || height > 2048) return fail("image size out of range");
      image.width = static_cast<int>(width);
      image.height = static_cast<int>(height);
      while (more()) {
        const std::string option = next();
        std::string hex;
        if (option == "shade") {
          image.shade = true;
        } else if (option == "color") {
          if (!color(&hex)) return false;
          // The text is already eight hex digits, so "#ff8000" arrives as "ff8000ff" and gives
          // 0xff8000ff, with alpha in the lowest byte.
          image.color = static_cast<unsigned int>(std::strtoul(hex.c_str(), nullptr, 16));
        } else {
          return fail("unknown image option '" + option + "'");
        }
      }
    } else {
      return fail("unknown shape '" + image.shape + "' (box, ellipse, capsule, triangle or file)");
    }
    m_out->images.push_back(image);
    return true;
  }

  bool bone() {
    Bone bone;
    if (!name(&bone.name)) return false;
    for (const Bone& other : m_out->bones) {
      if (other.name == bone.name) return fail("bone '" + bone.name + "' defined twice");
    }
    // Options may come in any order. Each sets `ok`, and the one check at the end of the loop
    // leaves on the first error.
    while (more()) {
      const std::string option = next();
      bool ok;
      if (option == "parent") {
        // The bone being read is not in the list yet, so it cannot be its own parent. Parents thus
        // stand before their children in the list, and no cycle can arise.
        ok = name(&bone.parent) && (findBone(bone.parent) || fail("no bone '" + bone.parent + "' before this one"));
      } else if (option == "at") {
        ok = number(&bone.x) && number(&bone.y);
      } else if (option == "rotate") {
        ok = number(&bone.rotation);
      } else if (option == "scale") {
        ok = number(&bone.scaleX) && number(&bone.scaleY);
      } else if (option == "length") {
        ok = number(&bone.length);
      } else {
        ok = fail("unknown bone option '" + option + "'");
      }
      if (!ok) return false;
    }
    // With parents required to come first, this gives the skeleton exactly one root, the first
    // bone.
    if (bone.parent.empty() && !m_out->bones.empty()) return fail("only the first bone may have no parent");
    m_out->bones.push_back(bone);
    return true;
  }

  bool slot() {
    Slot slot;
    if (!name(&slot.name)) return false;
    if (findSlot(slot.name)) return fail("slot '" + slot.name + "' defined twice");
    while (more()) {
      const std::string option = next();
      bool ok;
      if (option == "bone") {
        ok = name(&slot.bone) && (findBone(slot.bone) || fail("no bone '" + slot.bone + "'"));
      } else if (option == "part") {
        // Parts name their slot and so come after it; whether this part exists can only be checked
        // in parseDescription, once all lines are read.
        ok = name(&slot.part);
      } else if (option == "color") {
        ok = color(&slot.color);
      } else if (option == "blend") {
        slot.blend = next();
        ok = slot.blend == "normal" || slot.blend == "additive" || slot.blend == "multiply" || slot.blend == "screen" ||
             fail("unknown blend '" + slot.blend + "'");
      } else {
        ok = fail("unknown slot option '" + option + "'");
      }
      if (!ok) return false;
    }
    if (slot.bone.empty()) return fail("slot '" + slot.name + "' has no bone");
    m_out->slots.push_back(slot);
    return true;
  }

  // Reads both region pictures and bounding boxes. The `box` flag decides which options are known:
  // a box takes only "slot" and "points", a picture takes all but "points".
  bool part(bool box) {
    Part part;
    // The skin of the latest "skin" line, or "default" before the first one.
    part.skin = m_skin;
    if (!name(&part.name)) return false;
    while (more()) {
      const std::string option = next();
      bool ok;
      if (option == "slot") {
        ok = name(&part.slot) && (findSlot(part.slot) || fail("no slot '" + part.slot + "'"));
      } else if (option == "image" && !box) {
        ok = name(&part.image) && (m_out->findImage(part.image) || fail("no image '" + part.image + "'"));
      } else if (option == "at" && !box) {
        ok = number(&part.x) && number(&part.y);
      } else if (option == "rotate" && !box) {
        ok = number(&part.rotation);
      } else if (option == "scale" && !box) {
        ok = number(&part.scaleX) && number(&part.scaleY);
      } else if (option == "size" && !box) {
        ok = number(&part.width) && number(&part.height);
      } else if (option == "color" && !box) {
        ok = color(&part.color);
      } else if (option == "points" && box) {
        ok = true;
        // Takes numbers up to the end of the line, so "points" has to be the last option: a "slot"
        // after it would be read as a number and fail.
        while (ok && more()) {
          part.points.push_back(0);
          ok = number(&part.points.back());
        }
        // Three corners are six numbers. Seven numbers fail as well, since the last x would have
        // no y.
        if (ok && (part.points.size() < 6 || part.points.size() % 2 != 0))
          ok = fail("a box needs three or more x y pairs");
      } else {
        ok = fail("unknown " + std::string(box ? "box" : "part") + " option '" + option + "'");
      }
      if (!ok) return false;
    }
    if (part.slot.empty()) return fail("'" + part.name + "' has no slot");
    // A picture part without an "image" option uses the image that has its own name, which must
    // exist like any other.
    if (!box && part.image.empty()) part.image = part.name;
    if (!box && !m_out->findImage(part.image)) return fail("no image '" + part.image + "'");
    for (const Part& other : m_out->parts) {
      // Only the three together must be unique: the same name may return on another slot or in
      // another skin.
      if (other.name == part.name && other.slot == part.slot && other.skin == part.skin) {
        return fail("'" + part.name + "' defined twice on slot '" + part.slot + "'");
      }
    }
    m_out->parts.push_back(part);
    return true;
  }

  // Shared by event definitions and the event keys of animations. The two flags tell a key that
  // sets 0 from one that sets nothing.
  bool eventValues(EventType* values, bool* hasInt, bool* hasFloat) {
    while (more()) {
      const std::string option = next();
      float value;
      if (option == "int") {
        if (!number(&value)) return false;
        values->intValue = static_cast<int>(value);
        *hasInt = true;
      } else if (option == "float") {
        if (!number(&values->floatValue)) return false;
        *hasFloat = true;
      } else if (option == "string") {
        // Tests for a missing word and not for an empty one, so that "" is accepted as a value.
        if (!more()) return fail("a string is missing");
        values->stringValue = next();
        values->hasString = true;
      } else {
        return fail("unknown event option '" + option + "'");
      }
    }
    return true;
  }

  bool eventType() {
    EventType event;
    // Needed only for the call: a definition has a value for both numbers anyway, 0 unless given.
    bool hasInt = false, hasFloat = false;
    if (!name(&event.name) || !eventValues(&event, &hasInt, &hasFloat)) return false;
    if (findEvent(event.name)) return fail("event '" + event.name + "' defined twice");
    m_out->events.push_back(event);
    return true;
  }

  // Reads one indented line of the open animation. Event and order lines have their own form and
  // return early; the others start with a kind, a target and ":", followed by keys separated by
  // commas.
  bool animationLine() {
    const std::string kind = next();
    if (kind == "event") {
      EventKey key;
      if (!number(&key.time) || !name(&key.values.name)) return false;
      if (!findEvent(key.values.name)) return fail("no event '" + key.values.name + "'");
      if (!eventValues(&key.values, &key.hasInt, &key.hasFloat)) return false;
      m_animation->events.push_back(key);
      return true;
    }
    if (kind == "order") {
      OrderKey key;
      if (!number(&key.time)) return false;
      // The colon may be left out when no slots follow: "order 1.5" alone makes a key without
      // offsets, which means the setup order.
      if (more() && next() != ":") return fail("':' expected after the time");
      while (more()) {
        std::string slot;
        float offset;
        if (!name(&slot) || !number(&offset)) return false;
        if (!findSlot(slot)) return fail("no slot '" + slot + "'");
        key.offsets.emplace_back(slot, static_cast<int>(offset));
        if (more() && next() != ",") return fail("',' expected between slots");
      }
      m_animation->order.push_back(key);
      return true;
    }
    std::string target;
    // This message replaces the one name() may have set, since the form of the whole line is more
    // use here.
    if (!name(&target) || next() != ":") return fail("'<kind> <bone or slot>:' expected");
    if (kind == "frames") return frames(target);
    size_t values;
    if (kind == "rotate") {
      values = 1;
    } else if (kind == "translate" || kind == "scale" || kind == "shear") {
      values = 2;
    } else if (kind == "color" || kind == "attach") {
      values = 0;
    } else {
      return fail("unknown timeline '" + kind + "'");
    }
    // Kinds without numbers are the ones that belong to slots; rotate, translate, scale and shear
    // belong to bones.
    const bool onSlot = values == 0;
    if (onSlot ? !findSlot(target) : !findBone(target))
      return fail("no " + std::string(onSlot ? "slot" : "bone") + " '" + target + "'");
    // "attach" is stored as "attachment", the kind that frames() uses too, so both sorts of line
    // add to the same timeline of a slot.
    Timeline& timeline = timelineFor(kind == "attach" ? "attachment" : kind, target);
    while (more()) {
      Key key;
      if (!number(&key.time)) return false;
      if (kind == "color") {
        if (!color(&key.text)) return false;
      } else if (kind == "attach") {
        if (!name(&key.text)) return false;
        // An empty text clears the slot from this time on.
        if (key.text == "none") key.text.clear();
      } else {
        key.values.resize(values);
        for (float& value : key.values) {
          if (!number(&value)) return false;
        }
      }
      if (!curve(&key)) return false;
      // Also compares with keys from earlier lines for the same kind and target. Equal times pass;
      // only a step back fails.
      if (!timeline.keys.empty() && key.time < timeline.keys.back().time) return fail("keys must go forward in time");
      timeline.keys.push_back(key);
      if (more() && next() != ",") return fail("',' expected between keys");
    }
    return true;
  }

  // Reads the optional curve at the end of a key. At a comma or the end of the line the key stays
  // linear, and the comma is left for the caller to take.
  bool curve(Key* key) {
    if (!more() || m_words[m_at] == ",") return true;
    const std::string word = next();
    const auto named = namedCurves().find(word);
    if (named != namedCurves().end()) {
      key->curve = "bezier";
      // A named curve is stored as a plain bezier with its four numbers, so the name itself does
      // not reach the Description.
      std::copy(named->second.begin(), named->second.end(), key->bezier);
      return true;
    }
    if (word == "stepped" || word == "linear") {
      key->curve = word;
      return true;
    }
    if (word == "bezier") {
      key->curve = word;
      for (float& value : key->bezier) {
        if (!number(&value)) return false;
      }
      return true;
    }
    return fail("unknown curve '" + word + "' (linear, stepped, ease, ease-in, ease-out or bezier x1 y1 x2 y2)");
  }

  /// "frames <slot>: <start> <step> <part> <part> ...": one attachment key per part.
  bool frames(const std::string& slot) {
    if (!findSlot(slot)) return fail("no slot '" + slot + "'");
    float time, step;
    if (!number(&time) || !number(&step)) return false;
    if (step <= 0) return fail("the frame step must be above 0");
    Timeline& timeline = timelineFor("attachment", slot);
    // With "frames mouth: 0 0.5 a b none", the keys are a at 0, b at 0.5 and an empty one at 1,
    // which clears the slot.
    for (; more(); time += step) {
      Key key;
      key.time = time;
      if (!name(&key.text)) return false;
      if (key.text == "none") key.text.clear();
      timeline.keys.push_back(key);
    }
    // The slot may already have keys at later times, and animationLine compares new keys with the
    // last one, so the order is restored here. Being stable, the sort leaves keys of equal time in
    // the order they were read.
    std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    return true;
  }

  // Finds the timeline or adds an empty one. The reference holds only until the next timeline is
  // added to this animation, as the vector may then move its elements.
  Timeline& timelineFor(const std::string& kind, const std::string& target) {
    for (Timeline& timeline : m_animation->timelines) {
      if (timeline.kind == kind && timeline.target == target) return timeline;
    }
    m_animation->timelines.push_back({kind, target, {}});
    return m_animation->timelines.back();
  }

  const Bone* findBone(const std::string& name) const {
    for (const Bone& bone : m_out->bones) {
      if (bone.name == name) return &bone;
    }
    return nullptr;
  }
  const Slot* findSlot(const std::string& name) const {
    for (const Slot& slot : m_out->slots) {
      if (slot.name == name) return &slot;
    }
    return nullptr;
  }
  const EventType* findEvent(const std::string& name) const {
    for (const EventType& event : m_out->events) {
      if (event.name == name) return &event;
    }
    return nullptr;
  }

  std::string m_fileName;
  Description* m_out;
  std::string* m_error;
  int m_line = 0;
  std::vector<std::string> m_words;
  size_t m_at = 0;
  // Points into m_out->animations; null while no animation is open.
  Animation* m_animation = nullptr;
  // Stays in force until the next "skin" line, across everything in between.
  std::string m_skin = "default";
};

}  // namespace

// Null when no image has the name. The pointer is good only until `images` grows.
const Image* Description::findImage(const std::string& imageName) const {
  for (const Image& image : images) {
    if (image.name == imageName) return &image;
  }
  return nullptr;
}

bool parseDescription(const std::string& text, const std::string& fileName, Description* out, std::string* error) {
  Parser parser(fileName, out, error);
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line needs no newline, and a newline at the very end does not make another, empty
    // line.
    if (end == std::string::npos) end = text.size();
    if (!parser.line(++number, text.substr(start, end - start))) return false;
    start = end + 1;
  }
  // From here on the parser still holds the number of the last line read, so that is the line
  // these errors give.
  if (out->bones.empty()) return parser.fail("no bones");
  for (const Slot& slot : out->slots) {
    if (slot.part.empty()) continue;
    const bool found = std::any_of(out->parts.begin(), out->parts.end(), [&slot](const Part& part) {
      // The skin is not compared: a part of that name on the slot is enough, whichever skin it is
      // in.
      return part.slot == slot.name && part.name == slot.part;
    });
    if (!found) return parser.fail("slot '" + slot.name + "' shows '" + slot.part + "', which no part on it is called");
  }
  return true;
}

}  // namespace skelbuild
