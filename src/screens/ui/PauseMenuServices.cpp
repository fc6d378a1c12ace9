#include "ui/PauseMenuServices.h"

namespace vorrak {

namespace {
PauseMenuServices* g_installed = nullptr;
}  // namespace

PauseMenuServices& PauseMenuServices::get() {
  static PauseMenuServices defaults;
  return g_installed ? *g_installed : defaults;
}

void PauseMenuServices::install(PauseMenuServices* services) { g_installed = services; }

}  // namespace vorrak
