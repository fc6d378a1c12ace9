/*
 * Reads and writes one location's record as two strings and three shorts, in an order that load
 * and save must share.
 */
#include "worldmap/WorldMapLocationData.h"

#include "core/DataChunkStreams.h"

namespace vorrak {

void WorldMapLocationData::load(DataChunkInputStream& stream) {
  name = stream.readString();
  icon = stream.readString();
  state = stream.readShort();
  x = stream.readShort();
  y = stream.readShort();
  start = false;
  // Not part of the record: looked up again from the name just read.
  fixedData = FixedLocationData::findAll(name);
}

void WorldMapLocationData::save(DataChunkOutputStream& stream) const {
  stream.writeString(name);
  stream.writeString(icon);
  stream.writeShort(static_cast<int16_t>(state));
  stream.writeShort(static_cast<int16_t>(x));
  stream.writeShort(static_cast<int16_t>(y));
}

}  // namespace vorrak
