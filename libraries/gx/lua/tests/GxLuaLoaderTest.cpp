/*
 * Checks how `require` and executeScriptFile find, load and report script files. The tests write
 * tiny modules to a temporary folder, point package.path or an engine search path at it, and read
 * back the global that received the module's return value. Failures to find, compile or run a
 * script are checked through the log and the error message.
 */
#include <gtest/gtest.h>

#include <string>

#include "GxLuaTestSupport.h"
#include "GxTempDir.h"
#include "files/GxFileUtils.h"
#include "lua/GxLuaLoader.h"

using namespace gx;
using gxtest::captureStdout;

namespace {

// A fresh temporary folder of script files with package.path pointing into it.
class GxLuaLoaderTest : public gxtest::GxLuaTest {
 protected:
  void SetUp() override {
    // The base setup has to come first, since `run` needs the Lua state. The folder path is joined
    // directly to the pattern, so it must end in a slash.
    gxtest::GxLuaTest::SetUp();
    run("package.path = '" + m_dir.path() + "?.lua'");
  }
  void write(const std::string& relative, const std::string& text) { m_dir.write(relative, text); }

  gxtest::TempDir m_dir;
};

}  // namespace

TEST_F(GxLuaLoaderTest, RequireFindsLuacBeforeLua) {
  write("both/mod.luac", "return 'luac'");
  write("both/mod.lua", "return 'lua'");
  write("plain/mod.lua", "return 'lua'");
  // A trailing .lua or .luac in the module name does not choose the file: 'both.mod.lua' still
  // loads the luac file, and 'plain.mod.luac' falls back to lua. Each spelling is a separate key
  // in package.loaded, so no row is answered from an earlier one.
  struct Row {
    const char* module;
    const char* found;
  } rows[] = {
      {"both.mod", "luac"}, {"both.mod.lua", "luac"},  {"both.mod.luac", "luac"},
      {"plain.mod", "lua"}, {"plain.mod.luac", "lua"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.module);
    run(std::string("found = require('") + row.module + "')");
    EXPECT_EQ(globalString("found"), row.found);
  }
}

TEST_F(GxLuaLoaderTest, EachPathSegmentGivesAPrefix) {
  write("scripts/deep/unit.lua", "return 'scripts'");
  // The module is not under the first segment, so the search has to go on to the second.
  run("package.path = './?.lua;" + m_dir.path() + "scripts/?.lua'");
  run("found = require('deep.unit')");
  EXPECT_EQ(globalString("found"), "scripts");

  // A segment without "?.lua" is a prefix as a whole.
  write("whole/prefix/x.lua", "return 'whole'");
  run("package.path = '" + m_dir.path() + "whole/prefix/'");
  run("found = require('x')");
  EXPECT_EQ(globalString("found"), "whole");
}

TEST_F(GxLuaLoaderTest, RequireLooksThroughTheEngineSearchPaths) {
  write("res/scripts/formula.luac", "return 'resource luac'");
  GxFileUtils* files = GxFileUtils::sharedFileUtils();
  const std::string searchPath = m_dir.file("res/");
  files->addSearchPath(searchPath.c_str());
  // This takes the temporary folder out of package.path, leaving the engine's search path as the
  // way to the module.
  run("package.path = './?.lua'");
  run("found = require('scripts.formula')");
  // The file utilities are shared beyond this test, so the path and the cached lookups are removed
  // again before the folder goes away.
  files->removeSearchPath(searchPath.c_str());
  files->purgeCachedEntries();
  EXPECT_EQ(globalString("found"), "resource luac");
}

TEST_F(GxLuaLoaderTest, SearchPathAddsADirectoryForRequire) {
  write("maps/trap.lua", "return 'trap'");
  run("package.path = './?.lua'");
  // The folder is given without a trailing slash or a "?.lua" pattern, and `require` must still
  // find files in it.
  m_engine->addSearchPath(m_dir.file("maps").c_str());
  run("found = require('trap')");
  EXPECT_EQ(globalString("found"), "trap");
}

TEST_F(GxLuaLoaderTest, AModuleThatDoesNotCompileIsLoggedAndRequireFails) {
  write("bad.lua", "return = 1");
  const std::string path = m_dir.file("bad.lua");
  const std::string out = run("ok, message = pcall(require, 'bad')");
  EXPECT_NE(out.find("Gx: [LUA ERROR] load \"" + path + "\", error: syntax error during pre-compilation.\n"),
            std::string::npos)
      << out;
  // `ok` holds a boolean, which globalString does not turn into text, so its value is read from
  // the stack below.
  EXPECT_EQ(globalString("ok"), "<nil>");
  lua_getglobal(L, "ok");
  EXPECT_FALSE(lua_toboolean(L, -1));
  lua_pop(L, 1);
  EXPECT_NE(globalString("message").find(path), std::string::npos) << globalString("message");
}

TEST_F(GxLuaLoaderTest, AMissingModuleIsLoggedAndLeftToTheOtherLoaders) {
  const std::string out = run("ok, message = pcall(require, 'no.such.module')");
  // The dots of the module name have become slashes by the time the file is looked up. The "not
  // found" text checked next is that of `require` itself, raised after its loaders have all been
  // tried.
  EXPECT_NE(out.find("Gx: can not get file data of no/such/module\n"), std::string::npos) << out;
  EXPECT_NE(globalString("message").find("module 'no.such.module' not found"), std::string::npos);
}

TEST_F(GxLuaLoaderTest, ScriptFilesRunAndReportTheirErrors) {
  write("ok.lua", "ran = 'yes'");
  write("fails.lua", "error('stop')");
  write("broken.lua", "if then");
  // A script that loads but fails while running gives LUA_ERRRUN, whereas one that cannot be
  // parsed or opened gives 1.
  struct Row {
    const char* file;
    int result;
    const char* log;
  } rows[] = {
      {"ok.lua", 0, ""},
      {"fails.lua", LUA_ERRRUN, "fails.lua:1: stop"},
      {"broken.lua", 1, "broken.lua:1: unexpected symbol"},
      {"absent.lua", 1, "cannot open"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    // -1 matches no row, so a result that was not assigned cannot pass.
    int result = -1;
    const std::string out = captureStdout([&] { result = m_engine->executeScriptFile(m_dir.file(row.file).c_str()); });
    EXPECT_EQ(result, row.result);
    if (*row.log) {
      EXPECT_EQ(gxtest::countOf(out, "[LUA ERROR]"), 1) << out;
      EXPECT_NE(out.find(row.log), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
    // Error messages must not stay on the Lua stack after a failed run.
    EXPECT_EQ(lua_gettop(L), 0);
  }
  EXPECT_EQ(globalString("ran"), "yes");
}
