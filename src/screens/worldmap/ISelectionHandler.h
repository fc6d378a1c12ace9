#ifndef VORRAK_WORLDMAP_ISELECTIONHANDLER_H
#define VORRAK_WORLDMAP_ISELECTIONHANDLER_H

// The party screens' callback interface lives in core so that the shared portrait rows
// (ui, hud) can call it too; the party screens include it from here.
#include "core/ISelectionHandler.h"

#endif
