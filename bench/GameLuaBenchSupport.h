#ifndef VORRAK_BENCH_GAMELUABENCHSUPPORT_H
#define VORRAK_BENCH_GAMELUABENCHSUPPORT_H

// The game's benchmarks that run Lua: the engine with the game's Lua files found in the build's
// resources (VORRAK_RESOURCE_DIR).

#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "lua/GxLuaEngine.h"

namespace vorrakbench {

/// The director and the Lua engine over the built resources, once per process.
inline void setUpGameLua() {
  static bool ready = false;
  if (ready) return;
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  gx::GxFileUtils::purgeFileUtils();
  gx::GxDirector::sharedDirector();
  gx::GxLuaEngine::sharedEngine()->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  ready = true;
}

}  // namespace vorrakbench

#endif
