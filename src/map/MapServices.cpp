/*
 * Gives access to one shared service object: the installed one, which is not owned here, or a
 * default when that is null.
 */
#include "map/MapServices.h"

namespace vorrak {

namespace {

MapServices*& installedMapServices() {
  static MapServices* services = nullptr;
  return services;
}

}  // namespace

MapServices& MapServices::get() {
  static MapServices defaults;
  return installedMapServices() ? *installedMapServices() : defaults;
}

void MapServices::install(MapServices* services) { installedMapServices() = services; }

}  // namespace vorrak
