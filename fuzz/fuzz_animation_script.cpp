// Animation-script text to items, each applied to a runner and asked for its action.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "actions/GxAction.h"
#include "base/GxAutoreleasePool.h"
#include "framework/core/AnimationScript.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

// The engine logs every refusal (and the scripts' echo lines) to standard output; libFuzzer
// reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  for (const char* name : {"a.png", "b.png"}) {
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        gx::GxSpriteFrame::createWithTexture(nullptr, gx::GxRect(0, 0, 4, 4)), name);
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zqutil::AnimationScriptSet set;
    set.addScript("other", "echo: other");
    set.addScript("main", text);
    zqutil::AnimationScriptRunner runner([] { return 0.5f; });
    runner.switchToScript(set.getScript("main"));
    const zqutil::AnimationScript* script = runner.getScript();
    for (size_t i = 0; script && i < script->size() && !runner.isFinished(); ++i) {
      runner.setCurrentAction((*script)[i]->createAction(runner));
      (*script)[i]->apply(runner);
    }
    runner.setCurrentAction(nullptr);
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
