// The level builder's placing of map objects: the input gives the map's size and tiles and a
// list of objects (layer, position and size as any double Tiled may write, including nan and
// infinities, tile or point, and the numbers of their properties), written as the level's map in
// an otherwise complete content set and compiled through the compiler's own entry. Every object
// must land on a tile of the map or be refused with a message.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "ContentFuzzSupport.h"

namespace {

contentfuzz::ContentFolder* s_folder = nullptr;

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

/// A coordinate: mostly near the map, sometimes any double at all.
double coordinate(FuzzedDataProvider& input) {
  static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    1e308,
                                    -1e308,
                                    2147483648.0,
                                    -2147483649.0,
                                    0.5};
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return input.ConsumeIntegralInRange(-200, 2000);
    case 1:
      return input.ConsumeFloatingPoint<double>();
    case 2: {
      const uint64_t bits = input.ConsumeIntegral<uint64_t>();
      double value = 0;
      std::memcpy(&value, &bits, sizeof value);
      return value;
    }
    default:
      return kSpecial[input.ConsumeIntegralInRange<size_t>(0, sizeof kSpecial / sizeof kSpecial[0] - 1)];
  }
}

std::string property(const char* name, const char* type, const std::string& value) {
  return std::string("<property name=\"") + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
}

/// An int property: mostly small, sometimes any 64-bit number.
std::string integer(FuzzedDataProvider& input) {
  return input.ConsumeBool() ? std::to_string(input.ConsumeIntegralInRange(-2, 70))
                             : std::to_string(input.ConsumeIntegral<int64_t>());
}

const char* const kLayers[] = {"Points", "Units", "SpawnPools", "SoundSpots", "decor", "Animations", "SpineSkins"};

/// One object of the layer with the properties that layer needs.
std::string object(FuzzedDataProvider& input, int id, size_t layer) {
  const bool tile = input.ConsumeBool();
  std::string text = "  <object id=\"" + std::to_string(id) + "\" name=\"p" + std::to_string(id) + "\"";
  if (tile) text += " gid=\"11\"";
  text += " x=\"" + number(coordinate(input)) + "\" y=\"" + number(coordinate(input)) + "\"";
  if (input.ConsumeBool()) {
    text += " width=\"" + number(coordinate(input)) + "\" height=\"" + number(coordinate(input)) + "\"";
  }
  text += "><properties>";
  switch (layer) {
    case 1:
      text += property("unit", "string", input.ConsumeBool() ? "knight" : "ghoul") +
              property("player", "int", integer(input)) + property("value", "int", integer(input));
      break;
    case 2:
      text += property("pool", "string", "rising") + property("spawnList", "string", "risen") +
              property("value5", "int", integer(input)) + property("minDifficulty", "int", integer(input));
      break;
    case 3:
      text += property("sound", "string", "river") + property("range", "float", number(coordinate(input)));
      break;
    case 4:
      text += property("elevation", "int", integer(input)) + property("value4", "int", integer(input));
      if (!tile) text += property("frame", "string", "bush");
      break;
    case 5:
      text += property("animation", "string", "torch");
      break;
    case 6:
      text += property("skeleton", "string", "objects/crate.json") + property("interactive", "bool", "true") +
              property("id", "string", "c" + std::to_string(id)) + property("radius", "int", integer(input)) +
              property("activation", "int", integer(input)) + property("state", "int", integer(input));
      break;
    default:
      break;
  }
  return text + "</properties></object>\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  s_folder = new contentfuzz::ContentFolder;
  // The map names units, frames, animations, skeletons and a spawn list; the rules' sources
  // shrink to what those need, so that each run spends its time on the map.
  s_folder->set("abilities.yaml", "abilities: []\n");
  s_folder->set("buffs.yaml", "buffs: []\n");
  s_folder->set("auras.yaml", "auras: []\n");
  s_folder->set("units.yaml", "units:\n  - { id: knight, footprint: [[0, 0], [1, 0]] }\n  - { id: ghoul }\n");
  if (!s_folder->compile()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int width = input.ConsumeIntegralInRange(1, 6);
  const int height = input.ConsumeIntegralInRange(1, 6);
  // Tile sizes around the range the compiler takes, and the usual 72 x 54 with a side of 27.
  const bool usual = input.ConsumeBool();
  const int tileWidth = usual ? 72 : input.ConsumeIntegralInRange(-2, 1100);
  const int tileHeight = usual ? 54 : input.ConsumeIntegralInRange(-2, 1100);
  const int hexSide = usual ? 27 : input.ConsumeIntegralInRange(-2, tileHeight + 2);
  std::string map = contentfuzz::mapHead(width, height, tileWidth, tileHeight, hexSide);
  std::string groups[sizeof kLayers / sizeof kLayers[0]];
  // The variants start at "camp", on the first tile whichever way its row is shifted.
  groups[0] = "  <object id=\"1\" name=\"camp\" x=\"" + number(0.75 * tileWidth) + "\" y=\"" +
              number(0.5 * tileHeight) + "\"/>\n";
  for (int id = 2; id < 40 && input.remaining_bytes() > 0; ++id) {
    const size_t layer = input.ConsumeIntegralInRange<size_t>(0, sizeof kLayers / sizeof kLayers[0] - 1);
    groups[layer] += object(input, id, layer);
  }
  for (size_t layer = 0; layer < sizeof kLayers / sizeof kLayers[0]; ++layer) {
    map += std::string(" <objectgroup name=\"") + kLayers[layer] + "\">\n" + groups[layer] + " </objectgroup>\n";
  }
  map += "</map>\n";
  s_folder->set("one.tmx", map);
  s_folder->compile();
  return 0;
}
