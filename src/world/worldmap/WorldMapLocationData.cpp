/*
 * Streams a map location to and from a save and draws one of its table rows for a variant. The
 * rows are not written; loading looks them up by the name, so load has to read the fields in the
 * order save wrote them.
 */
#include "worldmap/WorldMapLocationData.h"

#include "core/DataChunkStreams.h"
#include "worldmap/WorldMapRandom.h"

namespace vorrak {

void WorldMapLocationData::load(DataChunkInputStream& stream) {
  name = stream.readString();
  icon = stream.readString();
  state = stream.readShort();
  x = stream.readShort();
  y = stream.readShort();
  // The stream carries no start flag, so one left over from earlier use is cleared here.
  start = false;
  fixedData = FixedLocationData::findAll(name);
}

void WorldMapLocationData::save(DataChunkOutputStream& stream) const {
  stream.writeString(name);
  stream.writeString(icon);
  stream.writeShort(static_cast<int16_t>(state));
  stream.writeShort(static_cast<int16_t>(x));
  stream.writeShort(static_cast<int16_t>(y));
}

FixedLocationData::Handle WorldMapLocationData::pickFixedData(const std::string& variant) const {
  std::vector<FixedLocationData::Handle> fitting;
  for (const FixedLocationData::Handle& row : fixedData) {
    if (row && row->getText1() == variant) fitting.push_back(row);
  }
  if (fitting.empty()) return nullptr;
  return fitting[drawWorldMapIndex(fitting.size())];
}

}  // namespace vorrak
