/*
 * Runs short Lua snippets against the bound engine API and compares what they leave in globals
 * with literal text. The table-driven tests put each row through the same steps: run the snippet,
 * then read a global back as a string. Failures are observed in two ways: through the log text
 * that `run` returns, or through the message that `pcall` catches inside Lua.
 */
#include <gtest/gtest.h>

#include "GxLuaTestSupport.h"
#include "math/mxMatrixStack.h"

using namespace gx;

namespace {

class GxLuaBindingsTest : public gxtest::GxLuaTest {
 protected:
  void TearDown() override {
    // The matrix row loads and translates the modelview matrix, which is state outside the Lua
    // state, so it is dropped here before the base fixture is torn down.
    mxGLFreeAll();
    gxtest::GxLuaTest::TearDown();
  }
};

}  // namespace

TEST_F(GxLuaBindingsTest, ScriptsReachObjectsGeometryAndMatrices) {
  // Lua joins the results into one string, so a count of 2, the type name and the text 'x' read
  // "2GxStringx". The rectangle row pins that the far edge (10, 10) counts as inside. In the
  // matrix row the translation sits in elements 12 and 13. The trailing "nil" in "0125nil" shows
  // that kResolutionFixedHeight is not defined for scripts.
  struct Row {
    const char* code;  // sets `value`
    const char* value;
  } rows[] = {
      {"local a = GxArray:create() a:addObject(GxString:create('x')) a:addObject(GxInteger:create(4)) "
       "value = a:count() .. tolua.type(a:objectAtIndex(0)) .. a:objectAtIndex(0):getCString()",
       "2GxStringx"},
      {"local d = GxDictionary:create() d:setObject(GxString:create('v'), 'k') value = d:valueForKey('k'):getCString()",
       "v"},
      {"local p = gxpAdd(gxp(1, 2), GxPoint(3, 4)) value = p.x .. ',' .. p.y", "4,6"},
      {"local p = GxPoint(1, 1) + GxPoint(2, 3) value = p.x .. ',' .. p.y", "3,4"},
      {"value = tostring(GxRectMake(0, 0, 10, 10):containsPoint(gxp(10, 10)))", "true"},
      {"local t = GxAffineTransformTranslate(GxAffineTransformMakeIdentity(), 5, 0) "
       "value = GxPointApplyAffineTransform(gxp(1, 1), t).x",
       "6"},
      {"mxGLMatrixMode(GX_MODELVIEW) mxGLLoadIdentity() mxGLTranslatef(7, 8, 9) local m = mxMat4() "
       "mxGLGetMatrix(GX_MODELVIEW, m) value = m.mat[12] .. ',' .. m.mat[13]",
       "7,8"},
      {"local n = GxNodeRGBA:create() n:setColor(gxc3(1, 2, 3)) n:setOpacity(128) "
       "value = n:getColor().g .. ',' .. n:getOpacity() .. ',' .. kGxTextAlignmentRight .. ',' .. "
       "kGxLabelAutomaticWidth",
       "2,128,2,-1"},
      {"value = kResolutionExactFit .. kResolutionNoBorder .. kResolutionShowAll .. kResolutionUnKnown .. "
       "tostring(kResolutionFixedHeight)",
       "0125nil"},
      {"value = kTypeBackClicked .. ',' .. kTypeMenuClicked .. ',' .. GxTMXOrientationOrtho .. GxTMXOrientationHex .. "
       "GxTMXOrientationIso",
       "1,2,012"},
      {"value = kGxTexture2DPixelFormat_A8 .. ',' .. kGxTexture2DPixelFormat_DXT5 .. ',' .. "
       "kGxTexture2DPixelFormat_Default",
       "3,12,0"},
      {"local e = GxEaseElasticIn:create(GxMoveBy:create(2, gxp(1, 1))) "
       "value = string.format('%.2f,%g,%s', e:getPeriod(), e:getDuration(), tolua.type(e:getInnerAction()))",
       "0.30,2,GxMoveBy"},
      {"local s = GxSequence:create(GxArray:createWithObject(GxDelayTime:create(1))) value = s:getDuration()", "1"},
      {"local f = GxFileUtils:sharedFileUtils() "
       "value = f:fullPathForFilename('/abs/x.lua') .. ',' .. tostring(f:isAbsolutePath('rel/x.lua'))",
       "/abs/x.lua,false"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    // Without this reset, a snippet that fails early could pass on the value left by the row
    // before it.
    run("value = nil");
    const std::string out = run(row.code);
    // Empty output means nothing was logged, so a row with the right value but a reported error
    // still fails.
    EXPECT_EQ(out, "");
    EXPECT_EQ(globalString("value"), row.value);
  }
}

// An engine assertion inside a bound call stops the script at that call and is reported once.
TEST_F(GxLuaBindingsTest, EngineAssertionsInBoundCallsBecomeScriptErrors) {
  // Index 3 is out of range in an empty array. `after` would become 1 if the script ran on past
  // that call.
  run("after = 0");
  const std::string out = run("local a = GxArray:create() local v = a:objectAtIndex(3) after = 1");
  EXPECT_EQ(gxtest::countOf(out, "[LUA ERROR] ASSERT FAILED ON LUA EXECUTE: "), 1) << out;
  // Counting the bare log prefix as well shows that no second line accompanies the Lua report.
  EXPECT_EQ(gxtest::countOf(out, "Gx: "), 1) << out;
  EXPECT_EQ(globalNumber("after"), 0);
  // The error path has to undo the nesting count just as a normal return does.
  EXPECT_EQ(m_stack->getCallDepth(), 0);
}

// The point-list drawing functions check their table before any drawing happens.
TEST_F(GxLuaBindingsTest, PointListsAreCheckedAgainstTheirCount) {
  // The count is passed separately from the table, so the two can disagree: one point with a count
  // of 2, a string in second place, or an empty table with a count of 1e9. The last row has a
  // valid list and fails on its colour argument instead.
  struct Row {
    const char* call;
    const char* message;
  } rows[] = {
      {"gxDrawPoly({gxp(0, 0)}, 2, true)", "gxDrawPoly: argument 1 must be a table of 2 GxPoint values"},
      {"gxDrawPoints({gxp(0, 0), 'x'}, 2)", "gxDrawPoints: argument 1 must be a table of 2 GxPoint values"},
      {"gxDrawPoints({}, 1e9)", "gxDrawPoints: argument 1 must be a table of 1000000000 GxPoint values"},
      {"gxDrawSolidPoly({gxp(0, 0)}, 1, 5)", "gxDrawSolidPoly: argument 3 must be a gxColor4F"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    // `pcall` keeps the error inside Lua. The message is searched rather than compared whole,
    // which leaves room for a position prefix.
    run(std::string("ok, message = pcall(function() ") + row.call + " end)");
    EXPECT_NE(globalString("message").find(row.message), std::string::npos) << globalString("message");
  }
}
