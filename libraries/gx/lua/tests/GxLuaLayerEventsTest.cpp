/*
 * Sends touches, key presses, accelerometer samples and menu taps to objects created in Lua and
 * checks what their script handlers receive. A script stores the object in a global, `global`
 * fetches its C++ pointer, and the test triggers the event on it or through the engine. The
 * handlers write their arguments into other globals, which are then compared as text or numbers.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include <cstdio>

#include "GxLuaTestSupport.h"
#include "base/GxSet.h"
#include "input/GxAccelerometer.h"
#include "input/GxTouch.h"
#include "layers/GxLayer.h"
#include "menus/GxMenuItem.h"

using namespace gx;

namespace {

class GxLuaLayerEventsTest : public gxtest::GxLuaDirectorTest {
 protected:
  template <typename T>
  T* global(const char* name) {
    lua_getglobal(L, name);
    // The cast is unchecked, so T has to match what the script created. The pointer is borrowed:
    // nothing is retained here, and a global that holds no object gives null.
    auto* object = static_cast<T*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    return object;
  }
  GxTouch* touchAt(int id, float x, float y) {
    // The autorelease pool owns the touch, so the tests do not release it.
    GxTouch* touch = gxAutorelease(new GxTouch());
    touch->setTouchInfo(id, x, y);
    return touch;
  }
  std::string glPoint(GxTouch* touch) {
    // Handlers get GL coordinates, not view coordinates, so the expected text goes through the
    // director's conversion too. The format prints whole numbers without a fraction, as in "10".
    const GxPoint p = director->convertToGL(touch->getLocationInView());
    char text[64];  // as Lua prints numbers
    std::snprintf(text, sizeof(text), "%.14g,%.14g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
  }
};

}  // namespace

TEST_F(GxLuaLayerEventsTest, SingleTouchesArriveAsPhaseAndGLPoint) {
  run("calls = {} layer = GxLayer:create() "
      "layer:registerScriptTouchHandler(function(phase, x, y) calls[#calls + 1] = phase .. ',' .. x .. ',' .. y "
      "return phase == 'began' end)");
  GxLayer* layer = global<GxLayer>("layer");
  ASSERT_NE(layer, nullptr);
  GxTouch* touch = touchAt(0, 10, 20);
  // The handler returns true only for 'began', so this result comes from the script.
  EXPECT_TRUE(layer->gxTouchBegan(touch, nullptr));
  layer->gxTouchMoved(touch, nullptr);
  layer->gxTouchEnded(touch, nullptr);
  layer->gxTouchCancelled(touch, nullptr);
  // Phase 4 is none of the four known ones. It must answer 0 and add no fifth entry to the list
  // checked below.
  EXPECT_EQ(m_engine->executeLayerTouchEvent(layer, 4, touch), 0);
  run("list = table.concat(calls, ';')");
  const std::string at = glPoint(touch);
  EXPECT_EQ(globalString("list"), "began," + at + ";moved," + at + ";ended," + at + ";cancelled," + at);
}

TEST_F(GxLuaLayerEventsTest, MultiTouchesArriveAsOneFlatTable) {
  run("layer = GxLayer:create() "
      "layer:registerScriptTouchHandler(function(phase, t) got = phase for i = 1, #t do got = got .. ',' .. t[i] end "
      "end, true)");
  GxLayer* layer = global<GxLayer>("layer");
  ASSERT_NE(layer, nullptr);
  // The expected text is built by walking the same set, so the test does not depend on the order
  // in which it yields its touches. Each touch adds three elements, x, y and id, which makes six
  // for these two.
  GxSet* touches = gxAutorelease(new GxSet());
  touches->addObject(touchAt(3, 1, 2));
  touches->addObject(touchAt(4, 5, 6));
  std::string expected = "moved";
  for (GxObject* object : *touches) {
    auto* touch = static_cast<GxTouch*>(object);
    expected += "," + glPoint(touch) + "," + std::to_string(touch->getID());
  }
  layer->gxTouchesMoved(touches, nullptr);
  EXPECT_EQ(globalString("got"), expected);
}

TEST_F(GxLuaLayerEventsTest, KeysAndAccelerationReachTheirHandlers) {
  run("keys = {} layer = GxLayer:create() "
      "layer:registerScriptKeypadHandler(function(key) keys[#keys + 1] = key end) "
      "layer:registerScriptAccelerateHandler(function(x, y, z, t) ax = x az = z at = t end)");
  GxLayer* layer = global<GxLayer>("layer");
  ASSERT_NE(layer, nullptr);
  layer->keyBackClicked();
  layer->keyMenuClicked();
  // Key type 3 is unknown, so the handler is not called and the list keeps its two names.
  EXPECT_EQ(m_engine->executeLayerKeypadEvent(layer, 3), 0);
  run("list = table.concat(keys, ',')");
  EXPECT_EQ(globalString("list"), "backClicked,menuClicked");

  GxAcceleration sample{0.1, 0.2, -1.0, 12.5};
  EXPECT_EQ(m_engine->executeAccelerometerEvent(layer, &sample), 0);
  // The x value is narrowed to float before it reaches Lua, hence 0.1f. -1.0 and 12.5 are exact in
  // float, so they could not reveal such a loss.
  EXPECT_EQ(globalNumber("ax"), static_cast<double>(0.1f));
  EXPECT_EQ(globalNumber("az"), -1.0);
  EXPECT_EQ(globalNumber("at"), 12.5);
}

TEST_F(GxLuaLayerEventsTest, LayersWithoutHandlersCallNothing) {
  run("layer = GxLayer:create()");
  GxLayer* layer = global<GxLayer>("layer");
  ASSERT_NE(layer, nullptr);
  GxAcceleration sample{};
  // The layer and the event data are valid here; the missing handler alone makes the calls answer
  // 0.
  EXPECT_EQ(m_engine->executeLayerTouchEvent(layer, kGxTouchBegan, touchAt(0, 1, 1)), 0);
  EXPECT_EQ(m_engine->executeLayerKeypadEvent(layer, kGxTypeBackClicked), 0);
  EXPECT_EQ(m_engine->executeAccelerometerEvent(layer, &sample), 0);
  EXPECT_EQ(m_engine->executeMenuItemEvent(nullptr), 0);
}

TEST_F(GxLuaLayerEventsTest, MenuItemTapsPassTagAndItem) {
  run("item = GxMenuItem:create() item:setTag(9) "
      "item:registerScriptTapHandler(function(tag, it) got = tag .. tolua.type(it) .. tostring(it == item) end)");
  GxMenuItem* item = global<GxMenuItem>("item");
  ASSERT_NE(item, nullptr);
  // The handler joins the tag, the type name and an equality test, giving "9GxMenuItemtrue". The
  // last part shows that the item it receives equals the one held in the global.
  item->activate();
  EXPECT_EQ(globalString("got"), "9GxMenuItemtrue");
}
