/*
 * Holds the installed services pointer without owning it; while it is null, get() returns a static
 * default instance.
 */
#include "map/MapServices.h"

namespace vorrak {

namespace {

MapServices*& installed() {
  static MapServices* services = nullptr;
  return services;
}

}  // namespace

MapServices& MapServices::get() {
  static MapServices defaults;
  return installed() ? *installed() : defaults;
}

void MapServices::install(MapServices* services) { installed() = services; }

}  // namespace vorrak
