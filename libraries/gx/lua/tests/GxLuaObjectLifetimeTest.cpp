#include <gtest/gtest.h>

#include <string>

#include "GxHeadlessTest.h"
#include "GxLuaTestSupport.h"
#include "base/GxObject.h"

using namespace gx;

namespace {

// Objects that scripts create and hold only in Lua live until the frame's pool drains; after that
// a script holding one sees a dead object and gets a Lua error, never freed memory.
class GxLuaObjectLifetimeTest : public gxtest::GxLuaFixture<gxtest::GxHeadlessTest> {
 protected:
  void SetUp() override {
    GxLuaFixture::SetUp();
    run("scene = GxScene:create() GxDirector:sharedDirector():runWithScene(scene)");
    runFrames(1);
  }
  /// The engine object behind a global, or null once it is a dead proxy.
  GxObject* objectOf(const char* global) {
    lua_getglobal(L, global);
    void** box = static_cast<void**>(lua_touserdata(L, -1));
    GxObject* object = box ? static_cast<GxObject*>(*box) : nullptr;
    lua_pop(L, 1);
    return object;
  }
};

TEST_F(GxLuaObjectLifetimeTest, ObjectsCreatedByScriptsGetTheirIdAndDieCleanly) {
  struct Row {
    const char* create;  // sets the global `ghost`
    const char* use;     // a call on `ghost`
  } rows[] = {
      {"ghost = GxNode:create()", "ghost:setPosition(1, 2)"},
      {"ghost = GxSprite:create()", "ghost:setFlipX(true)"},
      {"ghost = GxLayerColor:create(gxc4b(1, 2, 3, 4))", "ghost:setOpacity(9)"},
      {"ghost = GxMoveBy:create(1, gxp(5, 5))", "ghost:getDuration()"},
      {"ghost = GxCallFunc:create(function() end)", "ghost:execute()"},
      {"ghost = GxArray:create()", "ghost:count()"},
      // Objects reached through getters too.
      {"local parent = GxNode:create() parent:addChild(GxNode:create(), 0, 3) ghost = parent:getChildByTag(3)",
       "ghost:getTag()"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.create);
    run(row.create);
    GxObject* object = objectOf("ghost");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_luaId, static_cast<int>(object->m_id));
    EXPECT_EQ(run(row.use).find("[LUA ERROR]"), std::string::npos);

    runFrames(1);  // the pool drains: nothing but Lua held the object
    EXPECT_EQ(objectOf("ghost"), nullptr);
    const std::string out = run(row.use);
    EXPECT_NE(out.find("invalid 'self'"), std::string::npos) << out;
  }
}

TEST_F(GxLuaObjectLifetimeTest, ANewObjectNeverTakesOverADeadOnesProxy) {
  run("enemy = GxNode:create()");
  runFrames(1);
  run("friend = GxNode:create() friend:retain() same = tostring(rawequal(enemy, friend))");
  EXPECT_EQ(globalString("same"), "false");
  const std::string out = run("enemy:setPosition(40, 40)");
  EXPECT_NE(out.find("invalid 'self'"), std::string::npos) << out;
  run("x = friend:getPositionX() friend:release()");
  EXPECT_EQ(globalNumber("x"), 0);
}

TEST_F(GxLuaObjectLifetimeTest, AParticleSystemThatRemovesItselfLeavesADeadObject) {
  run("burst = GxParticleSun:create() burst:setDuration(0.05) burst:setLife(0.05) burst:setLifeVar(0) "
      "burst:setAutoRemoveOnFinish(true) scene:addChild(burst)");
  ASSERT_NE(objectOf("burst"), nullptr);
  runFrames(30);
  EXPECT_EQ(objectOf("burst"), nullptr);
  run("count = scene:getChildrenCount()");
  EXPECT_EQ(globalNumber("count"), 0);
  const std::string out = run("burst:setPosition(1, 1)");
  EXPECT_NE(out.find("invalid 'self'"), std::string::npos) << out;
}

}  // namespace
