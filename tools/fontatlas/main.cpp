// Builds a bitmap font: vorrak_font_atlas <glyph sets (.yaml)> <font folder> <output folder>.
// Every style of the file draws every glyph of its set with FreeType; all go onto one page,
// written as <output>/<sheet>.png with its text atlas <output>/<sheet>.atlas, frames named
// style + "_" + glyph name.
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AtlasWriter.h"
#include "GlyphRenderer.h"

namespace {

/// The first code point of a UTF-8 text; 0 for an empty or broken one.
uint32_t firstCodePoint(const std::string& text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  // The lead byte tells how many bytes the character takes; characters after the first are
  // ignored.
  const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A text that ends in the middle of its character counts as broken.
  if (static_cast<int>(text.size()) < length) return 0;
  // The mask drops the length bits of the lead byte, and each following byte adds six bits: E2 82
  // AC gives 2, then 0x82, then 0x20AC.
  uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return codePoint;
}

// Anything but a list of three items gives the fallback. A component that does not convert throws,
// which main() catches.
fontatlas::Rgb colorOf(const YAML::Node& node, fontatlas::Rgb fallback) {
  if (!node || !node.IsSequence() || node.size() != 3) return fallback;
  return {node[0].as<uint8_t>(), node[1].as<uint8_t>(), node[2].as<uint8_t>()};
}

int fail(const std::string& message) {
  std::fprintf(stderr, "vorrak_font_atlas: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: vorrak_font_atlas <glyph sets.yaml> <font folder> <output folder>");
  // yaml-cpp throws for an unreadable file, a missing required key or a value of the wrong type;
  // all of these end in the one handler below.
  try {
    const YAML::Node root = YAML::LoadFile(argv[1]);
    // Sizes, outlines and the baseline are all multiplied by the scale, so the font grows as a
    // whole. A baseline of 4.2 at scale 1.5 is 6.3, rounded to 6 pixels.
    const float scale = root["scale"].as<float>(1);
    const int below = static_cast<int>(std::lround(root["baseline"].as<float>(0) * scale));
    std::vector<std::pair<uint32_t, std::string>> glyphs;
    for (const auto& entry : root["glyphs"]) {
      const uint32_t codePoint = firstCodePoint(entry.first.as<std::string>());
      if (!codePoint) return fail("a glyph key is empty: " + entry.first.as<std::string>());
      glyphs.emplace_back(codePoint, entry.second.as<std::string>());
    }
    // ascent() needs the whole set at once, before the first glyph of a style is drawn.
    std::vector<uint32_t> codePoints;
    for (const auto& glyph : glyphs) codePoints.push_back(glyph.first);

    fontatlas::GlyphRenderer renderer;
    std::string error;
    if (!renderer.open(std::string(argv[2]) + "/" + root["font"].as<std::string>(), &error)) return fail(error);
    std::vector<fontatlas::NamedGlyph> images;
    for (const auto& node : root["styles"]) {
      fontatlas::GlyphStyle style;
      style.name = node["name"].as<std::string>();
      style.size = node["size"].as<float>() * scale;
      style.outline = node["outline"].as<float>(0) * scale;
      style.top = colorOf(node["top"], style.top);
      // Falls back to the top colour just read, so a style that names only a top colour gets a
      // plain fill. The top must be read first.
      style.bottom = colorOf(node["bottom"], style.top);
      style.outlineColor = colorOf(node["outline_color"], style.outlineColor);
      // One height for all glyphs of the style keeps their baselines level: 6 below and an ascent
      // of 22 make cells of 28.
      const int cellHeight = below + renderer.ascent(codePoints, style);
      for (const auto& [codePoint, name] : glyphs) {
        fontatlas::NamedGlyph glyph{style.name + "_" + name, {}};
        if (!renderer.render(codePoint, style, cellHeight, below, &glyph.image, &error)) {
          return fail(style.name + ": " + error);
        }
        images.push_back(std::move(glyph));
      }
    }
    // Files are written only after all styles are drawn, so a glyph that fails leaves no output
    // from this run.
    const std::string base = std::string(argv[3]) + "/" + root["sheet"].as<std::string>();
    if (!fontatlas::writeAtlas(images, base, &error)) return fail(error);
  } catch (const YAML::Exception& exception) {
    return fail(std::string(argv[1]) + ": " + exception.what());
  }
  return 0;
}
