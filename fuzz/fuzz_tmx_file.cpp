// A TMX map loaded the way the game loads one: from its file, with the game's own tileset file
// and picture beside it, then built into layer nodes (textures and quads) under a headless GL
// context. After a zero byte the input may carry an external tileset of its own, "fuzz.tsx".
// The map is not drawn: Mesa keeps a little memory after each draw, which would have libFuzzer
// search for leaks after every input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "GxFuzzFiles.h"
#include "GxFuzzHeadless.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "tilemap_parallax_nodes/GxTMXLayer.h"
#include "tilemap_parallax_nodes/GxTMXTiledMap.h"
#include "tilemap_parallax_nodes/GxTMXXMLParser.h"

namespace {

gxfuzz::MemoryFile* s_map = nullptr;
gxfuzz::MemoryFile* s_tileset = nullptr;

// What a game does with a built layer: reads, changes and removes tiles at its corners.
void useLayer(gx::GxTMXLayer* layer) {
  const gx::GxSize size = layer->getLayerSize();
  if (size.width < 1 || size.height < 1 || !layer->getTiles()) return;
  const gx::GxPoint first(0, 0);
  const gx::GxPoint last(size.width - 1, size.height - 1);
  layer->tileAt(first);
  const unsigned int gid = layer->tileGIDAt(last);
  if (gid != 0) layer->setTileGID(gid, first, gx::kGxTMXTileHorizontalFlag);
  layer->removeTileAt(last);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The engine logs every refusal to standard output; libFuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  gxfuzz::openHeadlessEngine();
  for (const char* name : {"terrain_types.tsx", "terrain_types.png"}) {
    const std::string source = std::string(GX_FUZZ_MAPS_FOLDER) + "/" + name;
    if (symlink(source.c_str(), (gxfuzz::scratchFolder() + name).c_str()) != 0) std::abort();
  }
  s_map = new gxfuzz::MemoryFile("map.tmx");
  s_tileset = new gxfuzz::MemoryFile("fuzz.tsx");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t mapLength = split ? size_t(split - data) : size;
  s_map->write(data, mapLength);
  s_tileset->write(split ? split + 1 : data, split ? size - mapLength - 1 : 0);

  if (gx::GxTMXTiledMap* map = gx::GxTMXTiledMap::create(s_map->path().c_str())) {
    gx::GxObject* child = nullptr;
    GX_ARRAY_FOREACH(map->getChildren(), child) {
      if (auto* layer = dynamic_cast<gx::GxTMXLayer*>(child)) useLayer(layer);
    }
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
