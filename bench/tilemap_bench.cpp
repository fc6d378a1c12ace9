// Milliseconds per frame, headless at 1136 × 640, of a 200 × 200 orthogonal tile map of 32-pixel
// tiles (40,000 quads) scrolling across the screen one step per frame. A layer's atlas holds at
// most 16,384 quads (16-bit indices), so the tiles are spread over layers of 64 rows each (12,800 tiles,
// below the first capacity guess of 14,001, since the batch node cannot grow past the limit).
// One frame is read back first: the map must cover the window, with one draw call per layer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GxBenchSupport.h"
#include "base/GxArray.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxPNGWriter.h"
#include "textures/GxTextureAtlas.h"
#include "tilemap_parallax_nodes/GxTMXLayer.h"
#include "tilemap_parallax_nodes/GxTMXTiledMap.h"

namespace {

constexpr int kTiles = 200;
constexpr int kTilePixels = 32;
constexpr int kBandRows = 64;

std::string base64(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// A 4 × 4 sheet of coloured tiles and a map using all sixteen, written to `folder`.
std::string mapXml(const std::string& folder) {
  const int sheet = 4 * kTilePixels;
  std::vector<uint8_t> rgba(size_t(sheet) * sheet * 4);
  for (int y = 0; y < sheet; ++y) {
    for (int x = 0; x < sheet; ++x) {
      uint8_t* p = &rgba[(size_t(y) * sheet + x) * 4];
      p[0] = uint8_t(x * 2);
      p[1] = uint8_t(y * 2);
      p[2] = uint8_t((x + y) % 256);
      p[3] = 255;
    }
  }
  gx::gxWritePNG(folder + "/sheet.png", rgba.data(), sheet, sheet);
  const std::string n = std::to_string(kTiles);
  const std::string t = std::to_string(kTilePixels);
  std::string xml = "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"" + n +
                    "\" height=\"" + n + "\" tilewidth=\"" + t + "\" tileheight=\"" + t +
                    "\"><tileset firstgid=\"1\" name=\"s\" tilewidth=\"" + t + "\" tileheight=\"" + t +
                    "\"><image source=\"sheet.png\"/></tileset>";
  for (int band = 0; band * kBandRows < kTiles; ++band) {
    std::string gids;
    for (int i = 0; i < kTiles * kTiles; ++i) {
      const int row = i / kTiles;
      const uint32_t gid = row / kBandRows == band ? 1 + uint32_t(i * 7 % 16) : 0;
      for (int b = 0; b < 4; ++b) gids += char((gid >> (8 * b)) & 0xff);
    }
    xml += "<layer name=\"band" + std::to_string(band) + "\" width=\"" + n + "\" height=\"" + n +
           "\"><data encoding=\"base64\">" + base64(gids) + "</data></layer>";
  }
  return xml + "</map>";
}

// The tile quads of the map's layers, and the layers.
void countQuads(gx::GxTMXTiledMap* map, unsigned int* quads, unsigned int* layers) {
  *quads = 0;
  *layers = 0;
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(map->getChildren(), child) {
    if (auto* layer = dynamic_cast<gx::GxTMXLayer*>(child)) {
      *quads += layer->getTextureAtlas()->getTotalQuads();
      ++*layers;
    }
  }
}

void BM_ScrollingTileMap(benchmark::State& state) {
  // The map builds its textures at creation, within the GPU's limits: the view comes first.
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "gx-tilemap-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
  const std::string xml = mapXml(pattern);
  gx::GxTMXTiledMap* map = gx::GxTMXTiledMap::createWithXML(xml.c_str(), pattern.c_str());
  std::filesystem::remove_all(pattern);
  if (!map) return gxbench::fail(state, "map not built");
  unsigned int quads = 0, layers = 0;
  countQuads(map, &quads, &layers);
  state.counters["quads"] = quads;
  if (quads != kTiles * kTiles) return gxbench::fail(state, "the map holds " + std::to_string(quads) + " tiles");
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(map);
  engine.run(scene);

  const float travel = float(kTiles * kTilePixels) - 600;
  long frame = 0;
  const auto place = [&] {
    ++frame;
    const float offset = float(frame * 3 % long(travel));
    map->setPosition(gx::GxPoint(-offset, -offset / 2));
  };
  for (int i = 0; i < 3; ++i) {
    place();
    gxbench::frame();
  }
  place();
  const long window = long{gxbench::kWidth} * gxbench::kHeight;
  if (!gxbench::expectDrawn(state, gxbench::drawCheckedFrame(), window * 99 / 100, window, layers)) return;
  const long faultsBefore = gxbench::pageFaults();
  for (auto _ : state) {
    place();
    gxbench::frame();
  }
  gxbench::countFaults(state, faultsBefore);
}
BENCHMARK(BM_ScrollingTileMap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
