#ifndef VORRAK_WORLDMAP_LOCATION_H
#define VORRAK_WORLDMAP_LOCATION_H

#include "nodes/GxNodeRGBA.h"

namespace vorrak {

/// A location node on the world map. So far only its kind, which the world map gives when it
/// makes the location: 2 is the location made for a random encounter.
class Location : public gx::GxNodeRGBA {
 public:
  explicit Location(int kind) : m_kind(kind) {}

  int getKind() const { return m_kind; }

 private:
  int m_kind;
};

}  // namespace vorrak

#endif
