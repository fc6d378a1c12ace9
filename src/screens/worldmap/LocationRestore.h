#ifndef VORRAK_DATA_LOCATIONRESTORE_H
#define VORRAK_DATA_LOCATIONRESTORE_H

namespace vorrak {

class DataChunk;
class Location;
class WorldMapLayer;

/// A location brought back from its save record, and whether it had to be made.
struct RestoredLocation {
  Location* location = nullptr;  ///< null when it could not be made
  bool created = false;
};

/// Restores one saved location (record type 19) into the layer: a location the layer has by
/// that name reads the rest itself; one it lacks (a generated location) is made from the kind,
/// difficulty index, data and quest flag stored after the name, then reads the rest.
RestoredLocation restoreLocation(WorldMapLayer* layer, DataChunk* chunk);

}  // namespace vorrak

#endif
