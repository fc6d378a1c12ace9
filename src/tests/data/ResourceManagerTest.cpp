/*
 * Loads skeletons and shader programs through ResourceManager and checks what it caches, rejects
 * and releases. Each test writes its own small figures, atlases or shader sources and then asks
 * for them by name, a skeleton name being looked up under "gfx/" and a shader name under
 * "shaders/". For shaders the part after '#' holds definitions that are turned into a preprocessor
 * header. Cache behaviour is read from pointer identity and retain counts, and failures from null
 * results and the captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include "../units/SpineTestSupport.h"
#include "GxTestSupport.h"
#include "data/ResourceManager.h"
#include "gxextensions/GxSpineAtlas.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "shaders/GxGLProgram.h"

namespace {

using vorrak::ResourceManager;

// Neither source defines TINT or RED, so the pair compiles only when the requested name supplies
// both after its '#'.
const char* const kVertexShader =
    "attribute vec4 a_position;\nattribute vec4 a_color;\nvarying vec4 v_color;\n"
    "void main() { gl_Position = GX_MVPMatrix * a_position; v_color = a_color * TINT; }\n";
const char* const kFragmentShader = "varying vec4 v_color;\nvoid main() { gl_FragColor = v_color * float(RED); }\n";

TEST(ResourceManagerHeaderTest, DefinitionsBecomePreprocessorLines) {
  struct Case {
    const char* definitions;
    const char* header;
  };
  const Case cases[] = {
      {"", "#line 1\n"},
      {"TINT=0.5;RED", "#define TINT\t0.5\n#define RED 1\n#line 1\n"},
      {"A=B=C", "#define A\tB=C\n#line 1\n"},
      {"RED;", "#define RED 1\n#line 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definitions);
    EXPECT_EQ(ResourceManager::shaderHeader(c.definitions), c.header);
  }
}

class ResourceManagerTest : public vorraktest::SpineResourceTest {
 protected:
  void writeShaders() {
    write("shaders/tint.vert", kVertexShader);
    write("shaders/tint.frag", kFragmentShader);
  }
  ResourceManager* manager() { return ResourceManager::getInstance(); }
};

TEST_F(ResourceManagerTest, SkeletonsComeWithTheAtlasOfTheirBaseName) {
  writeFigure("units/knight");
  spine::GxSpineSkeletonData* data = manager()->getSkeletonData("units/knight.json");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getAtlas()->getAtlas()->pages()[0].name, "knight.png");
  // The second request returns the same object, so the files were not loaded again.
  EXPECT_EQ(manager()->getSkeletonData("units/knight.json"), data);
  // Without "<base>.atlas" the atlas "<base>1.atlas" serves.
  write("gfx/units/archer.json", vorraktest::figureJson());
  write("gfx/units/archer1.atlas", vorraktest::figureAtlas("archer1.png"));
  write("gfx/units/archer1.png", vorraktest::solidPng(32, 16, 0, 255, 0));
  spine::GxSpineSkeletonData* archer = manager()->getSkeletonData("units/archer.json");
  ASSERT_NE(archer, nullptr);
  EXPECT_EQ(archer->getAtlas()->getAtlas()->pages()[0].name, "archer1.png");
  // A name without an extension keeps all of it as the base.
  write("gfx/plain", vorraktest::figureJson());
  write("gfx/plain.atlas", vorraktest::figureAtlas("plain.png"));
  EXPECT_NE(manager()->getSkeletonData("plain"), nullptr);
}

TEST_F(ResourceManagerTest, BadFilesAreLoggedAndNotCached) {
  // The bone "arm" names a parent that is not in the list, while the atlas is valid, so the error
  // has to come from the skeleton.
  write("gfx/broken.json", "{\"bones\": [{\"name\": \"root\"}, {\"name\": \"arm\", \"parent\": \"leg\"}]}");
  write("gfx/broken.atlas", vorraktest::figureAtlas("broken.png"));
  write("gfx/torn.json", vorraktest::figureJson());
  // The region starts at x 30 and is 16 wide, ending at 46 on a page 32 wide. Here the skeleton is
  // the valid half.
  write("gfx/torn.atlas", "torn.png\nsize: 32,16\nbody\n  xy: 30, 0\n  size: 16, 16\n");
  std::string out = gxtest::captureStdout([&] {
    EXPECT_EQ(manager()->getSkeletonData("broken.json"), nullptr);
    EXPECT_EQ(manager()->getSkeletonData("torn.json"), nullptr);
    EXPECT_EQ(manager()->getSkeletonData("absent.json"), nullptr);
  });
  EXPECT_NE(out.find("Gx: Error reading skeleton 'gfx/broken.json': bone 'arm': parent 'leg' not found\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Gx: Error reading skeleton 'gfx/torn.json': atlas '"), std::string::npos) << out;
  EXPECT_NE(out.find("gfx/torn.atlas': line 3: region 'body' lies outside its page\n"), std::string::npos) << out;
  // With both files absent the message is about the atlas, which shows that it is read before the
  // skeleton.
  EXPECT_NE(out.find("Gx: Error reading skeleton 'gfx/absent.json': cannot read atlas"), std::string::npos) << out;
}

TEST_F(ResourceManagerTest, PurgeKeepsOnlyWhatIsMarked) {
  writeFigure("kept");
  writeFigure("dropped");
  writeShaders();
  spine::GxSpineSkeletonData* kept = manager()->getSkeletonData("kept.json");
  spine::GxSpineSkeletonData* dropped = manager()->getSkeletonData("dropped.json");
  gx::GxGLProgram* program = manager()->getShaderProgram("tint#TINT=0.5;RED");
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(dropped, nullptr);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(manager()->getShaderProgram("tint#TINT=0.5;RED"), program);
  // The extra references keep both objects alive through the purge. Without them their memory
  // could be reused, and comparing addresses with the reloaded objects would prove nothing.
  dropped->retain();
  program->retain();
  const unsigned int droppedCount = dropped->retainCount();
  manager()->clearKeepFlags();
  manager()->setKeepFlag("kept.json", true);
  // A flag may name a skeleton that has not been loaded; the purge has to cope with it.
  manager()->setKeepFlag("later.json", true);
  manager()->purgeUnused();
  EXPECT_EQ(manager()->getSkeletonData("kept.json"), kept);
  // The purge gives up exactly the manager's own reference, leaving the one taken by the test.
  EXPECT_EQ(dropped->retainCount(), droppedCount - 1);
  // A different address means that the entry was gone and the skeleton was loaded afresh.
  EXPECT_NE(manager()->getSkeletonData("dropped.json"), dropped);
  // No program was marked, so this one was purged too and is built again, with a GL program of its
  // own.
  gx::GxGLProgram* rebuilt = manager()->getShaderProgram("tint#TINT=0.5;RED");
  EXPECT_NE(rebuilt, program);
  EXPECT_NE(rebuilt->getProgram(), 0u);
  dropped->release();
  program->release();
  const unsigned int keptCount = kept->retainCount();
  manager()->releaseSkeletonData("kept.json");
  // Releasing by name drops one reference, even though the skeleton is marked to be kept.
  EXPECT_EQ(kept->retainCount(), keptCount - 1);
}

TEST_F(ResourceManagerTest, ShadersThatDoNotCompileLeaveNoEntry) {
  write("shaders/tint.vert", kVertexShader);
  write("shaders/tint.frag", kFragmentShader);
  // Without TINT defined the vertex shader does not compile.
  gxtest::captureStdout([&] {
    EXPECT_EQ(manager()->getShaderProgram("tint#RED"), nullptr);
    // Asking twice shows that the first failure left nothing behind that a second request could
    // return.
    EXPECT_EQ(manager()->getShaderProgram("tint#RED"), nullptr);
    EXPECT_EQ(manager()->getShaderProgram("missing"), nullptr);
  });
  // The same two files compile once TINT is supplied, so the earlier failures came from the
  // definitions and not from the sources.
  EXPECT_NE(manager()->getShaderProgram("tint#TINT=1.0;RED"), nullptr);
}

TEST_F(ResourceManagerTest, OnlyProgramsPlacedByTheCombinedMatrixAloneJoinSharedDraws) {
  // All cases share this fragment shader, so the verdict depends on the vertex shader alone.
  // Shared draws place vertices beforehand, which works only if the combined matrix is the sole
  // use of the position.
  const char* const plainFragment =
      "varying vec4 v_color;\nuniform sampler2D GX_Texture0;\n"
      "void main() { gl_FragColor = v_color * texture2D(GX_Texture0, vec2(0.5)); }\n";
  struct Case {
    const char* name;
    const char* vertex;
    const char* fragment;
    bool batchable;
  };
  const Case cases[] = {
      {"plain", "attribute vec4 a_position;\nattribute vec4 a_color;\nvarying vec4 v_color;\n"
                "void main() { gl_Position = GX_MVPMatrix * a_position; v_color = a_color; }\n",
       plainFragment, true},
      // The position read again: pre-placed vertices would give it another value.
      {"world", "attribute vec4 a_position;\nattribute vec4 a_color;\nvarying vec4 v_color;\n"
                "void main() { gl_Position = GX_MVPMatrix * a_position; v_color = a_color * a_position.x; }\n",
       plainFragment, false},
      // A uniform of its own, which each node may set apart.
      {"tinted", "attribute vec4 a_position;\nattribute vec4 a_color;\nvarying vec4 v_color;\nuniform vec4 u_tint;\n"
                 "void main() { gl_Position = GX_MVPMatrix * a_position; v_color = a_color * u_tint; }\n",
       plainFragment, false},
      {"moving", "attribute vec4 a_position;\nattribute vec4 a_color;\nvarying vec4 v_color;\n"
                 "void main() { gl_Position = GX_MVMatrix * a_position; v_color = a_color; }\n",
       plainFragment, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(std::string("shaders/") + c.name + ".vert", c.vertex);
    write(std::string("shaders/") + c.name + ".frag", c.fragment);
    gx::GxGLProgram* program = manager()->getShaderProgram(c.name);
    // Every case has to compile, so that a false below is a verdict on the program and not the
    // result of a failed build.
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->isQuadBatchable(), c.batchable);
  }
}

}  // namespace
