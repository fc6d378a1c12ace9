/*
 * Checks the loading machinery that loading scenes build on: lists of textures, sounds and
 * skeletons worked off one entry per call, cache purges selected by flags, and updates that run
 * only while the scene is on the stage. A test fills the lists through a subclass, calls the
 * loading steps directly and then looks into the shared caches. Those caches are process-wide, so
 * the fixture purges them around the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GxHeadlessTest.h"
#include "GxTempDir.h"
#include "base/GxAutoreleasePool.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "framework/core/audio/SoundEngine.h"
#include "gxextensions/GxProgressSprite.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "platform/linux/GxPNGWriter.h"
#include "scenes/LoadingScene.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTextureCache.h"

namespace {

using vorrak::LoadingScene;

// A loading scene whose lists the test fills, counting its per-frame updates.
class TestLoadingScene : public LoadingScene {
 public:
  static TestLoadingScene* create() {
    auto* scene = new TestLoadingScene();
    scene->init();
    return gx::gxAutorelease(scene);
  }
  // Counts without calling the base class, so running frames advances no loading step by itself.
  void update(float dt) override { ++updates; }
  // Replaces only the list and leaves the scene's loading position as it is. A test can thus load
  // three sheets and then shorten the list to the one that a purge has to keep.
  void setTextures(const vorrak::SheetPreloadList& list) { m_texturePreloads = list; }
  void setSounds(const std::vector<vorrak::SoundPreload>& list) { m_soundPreloads = list; }
  void setSkeletons(const std::vector<std::string>& files) {
    m_skeletonPreloads.clear();
    for (const std::string& file : files) m_skeletonPreloads.emplace_back(file);
  }
  void setArt(gx::GxSprite* art) {
    art->retain();
    m_art = art;
  }
  // The scene gets a retain of its own on both sprites and gives it back when it is destroyed.
  // Without these retains that release would take away a reference belonging to someone else.
  void setProgressBar(gx::GxSprite* background, vorrak::GxProgressSprite* bar) {
    background->retain();
    m_progressBarBackground = background;
    bar->retain();
    m_progressBar = bar;
  }

  int updates = 0;
};

// Sheets written to a temporary folder: a 4 × 4 picture and a text atlas with one frame each.
class LoadingSceneTest : public gxtest::GxHeadlessTest {
 protected:
  // The resource root is set before the file utilities are purged, so the instance made next
  // starts from the overridden root. The sheets have to be on disk before a test names them in a
  // list.
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    GxHeadlessTest::SetUp();
    director->startAnimation();  // frames run without a scene too
    for (const char* name : {"kept", "other", "art"}) writeSheet(name);
    scene = TestLoadingScene::create();
    scene->retain();
  }
  // The scene goes first, while the caches and the director still stand. The texture cache is
  // purged only after the base class has torn down.
  void TearDown() override {
    scene->release();
    vorrak::ResourceManager::purgeInstance();
    zqutil::SoundEngine::purgeInstance();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    GxHeadlessTest::TearDown();
    gx::GxTextureCache::purgeSharedTextureCache();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }
  void writeSheet(const std::string& name) {
    // Four pixels by four with four bytes each make 64 bytes, all of value 200.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    gx::gxWritePNG(folder.file(name + ".png"), pixels.data(), 4, 4);
    // The atlas names its picture and one frame of 2 by 2 pixels, so "kept" gives kept.png and the
    // frame kept_frame. The picture's name has to match the file written above.
    folder.write(name + ".atlas", name + ".png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" +
                                      name +
                                      "_frame\n  rotate: false\n  xy: 0, 0\n  size: 2, 2\n  orig: 2, 2\n"
                                      "  offset: 0, 0\n  index: -1\n");
  }
  // The path has no extension, the form in which the preload lists name a sheet; cached() adds
  // ".png" to get the texture's key.
  std::string base(const std::string& name) const { return folder.file(name); }
  gx::GxSpriteFrame* frame(const std::string& name) {
    return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName((name + "_frame").c_str());
  }
  gx::GxTexture2D* cached(const std::string& name) {
    return gx::GxTextureCache::sharedTextureCache()->textureForKey((base(name) + ".png").c_str());
  }

  gxtest::TempDir folder;
  TestLoadingScene* scene = nullptr;
};

TEST_F(LoadingSceneTest, EmptyListsAreDoneAtOnceAndTheSceneNeverPauses) {
  EXPECT_EQ(scene->getTotalLoadCount(), 0u);
  EXPECT_TRUE(scene->loadNextTexture());
  EXPECT_TRUE(scene->loadNextSound());
  EXPECT_TRUE(scene->loadNextSkeleton());
  EXPECT_EQ(scene->getLoadedCount(), 0u);
  EXPECT_FALSE(scene->isPauseAllowed());
  EXPECT_FALSE(scene->isBusy());
  EXPECT_EQ(scene->getStep(), 0);
}

TEST_F(LoadingSceneTest, TheSceneReleasesItsProgressBarWithItsOtherElements) {
  scene->setTextures({{base("art"), 0}});
  scene->loadNextTexture();
  gx::GxSprite* background = gx::GxSprite::createWithSpriteFrame(frame("art"));
  vorrak::GxProgressSprite* bar = vorrak::GxProgressSprite::createWithFrame("art_frame");
  ASSERT_NE(bar, nullptr);
  // The test's own retains let the sprites outlive the scene. Each goes from 1 to 2 here, back to
  // 1 when the pool is cleared, to 2 in setProgressBar() and to 1 again once the scene is
  // destroyed.
  background->retain();
  bar->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();  // only the fixture holds the scene
  scene->setProgressBar(background, bar);
  scene->release();
  scene = TestLoadingScene::create();
  scene->retain();
  EXPECT_EQ(background->retainCount(), 1u);
  EXPECT_EQ(bar->retainCount(), 1u);
  background->release();
  bar->release();
}

// The result tells whether the list is finished. Three entries give false, false and true, the
// last one already on the call that loads the final entry; a fourth call gives true again and
// leaves the count at 3.
TEST_F(LoadingSceneTest, TexturesLoadOnePerCallWithTheirSheetsAndMissingOnesAreSkipped) {
  scene->setTextures({{base("kept"), 0}, {base("missing"), 0}, {base("other"), 0}});
  EXPECT_FALSE(scene->loadNextTexture());
  EXPECT_NE(cached("kept"), nullptr);
  EXPECT_NE(frame("kept"), nullptr);
  EXPECT_EQ(frame("other"), nullptr);
  EXPECT_FALSE(scene->loadNextTexture()) << "the missing one counts as done";
  EXPECT_EQ(scene->getLoadedCount(), 2u);
  EXPECT_TRUE(scene->loadNextTexture());
  EXPECT_NE(frame("other"), nullptr);
  EXPECT_TRUE(scene->loadNextTexture());
  EXPECT_EQ(scene->getLoadedCount(), 3u) << "the index stops at the list's end";
  EXPECT_EQ(scene->getTotalLoadCount(), 3u);
}

TEST_F(LoadingSceneTest, SoundsNeedTheEngineAndSkeletonsGoToTheResourceManager) {
  zqutil::SoundEngine::purgeInstance();  // whatever an earlier test left
  scene->setSounds({{"ui", "menu/sfx_button_big"}, {"ui", "menu/sfx_button_small"}});
  EXPECT_FALSE(scene->loadNextSound());
  EXPECT_EQ(zqutil::SoundEngine::existingInstance(), nullptr) << "skipped without making the engine";

  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  engine->initialize();
  engine->createPool("ui", 3, zqutil::kEffectsChannel, 22050, 1);
  // The skipped first sound has already moved the position on, so this call loads the second one
  // and finishes the list. That is why the pool holds only the small button's sound.
  EXPECT_TRUE(scene->loadNextSound());
  EXPECT_EQ(engine->getLoadedSoundNames("ui"), (std::set<std::string>{"menu/sfx_button_small"}));

  scene->setSkeletons({"units/sample/swordsman.json"});
  EXPECT_TRUE(scene->loadNextSkeleton());
  spine::GxSpineSkeletonData* data =
      vorrak::ResourceManager::getInstance()->getSkeletonData("units/sample/swordsman.json");
  ASSERT_NE(data, nullptr);
  EXPECT_GT(data->retainCount(), 1u) << "held by the cache since the loading step";
  // Two sounds and one skeleton make 3. The skipped sound counts as loaded too, so the loaded
  // count still reaches the total.
  EXPECT_EQ(scene->getTotalLoadCount(), 3u);
  EXPECT_EQ(scene->getLoadedCount(), 3u);
}

TEST_F(LoadingSceneTest, APurgeDropsWhatTheListsDoNotKeepInTwoSteps) {
  scene->setTextures({{base("kept"), 0}, {base("other"), 0}, {base("art"), 0}});
  while (!scene->loadNextTexture()) {
  }
  scene->setArt(gx::GxSprite::createWithTexture(cached("art")));
  scene->setTextures({{base("kept"), 0}});

  // 247 is 255 less 8, the texture flag, so this call and the one below cover separate work: first
  // the frames go, then the textures.
  scene->purgeCaches(247);
  EXPECT_NE(frame("kept"), nullptr) << "a listed texture keeps its frames";
  EXPECT_EQ(frame("other"), nullptr);
  EXPECT_NE(cached("other"), nullptr) << "247 never removes textures";
  runFrames(1);  // the dropped frames leave with the frame's pool, as between two loading steps

  scene->purgeCaches(LoadingScene::kPurgeTextures);
  EXPECT_NE(frame("kept"), nullptr) << "8 never touches frames";
  EXPECT_NE(cached("kept"), nullptr) << "a listed texture stays cached";
  EXPECT_EQ(cached("other"), nullptr);
  EXPECT_EQ(cached("art"), nullptr) << "the art's texture leaves the cache; the sprite still holds it";
}

TEST_F(LoadingSceneTest, ASkeletonPurgeKeepsTheListedSkeletons) {
  vorrak::ResourceManager* resources = vorrak::ResourceManager::getInstance();
  spine::GxSpineSkeletonData* listed = resources->getSkeletonData("units/sample/swordsman.json");
  ASSERT_NE(listed, nullptr);
  runFrames(1);
  scene->setSkeletons({"units/sample/swordsman.json"});
  scene->purgeCaches(LoadingScene::kPurgeSkeletons);
  EXPECT_EQ(resources->getSkeletonData("units/sample/swordsman.json"), listed);

  // This retain keeps the data readable after the purge. The cache's share and this one make at
  // least 2, and the count of 1 afterwards shows that the cache gave its share back.
  listed->retain();
  scene->setSkeletons({});
  scene->purgeCaches(LoadingScene::kPurgeSkeletons);
  EXPECT_EQ(listed->retainCount(), 1u) << "the cache let it go";
  listed->release();
}

TEST_F(LoadingSceneTest, UpdatesRunFromTheEndOfTheEnterTransitionUntilTheExit) {
  director->runWithScene(scene);
  runFrames(1);
  EXPECT_TRUE(scene->isRunning());
  runFrames(3);
  EXPECT_EQ(scene->updates, 3) << "one update per frame after the frame that entered it";
  // The replacement takes effect at the end of the next frame, after that frame's update. One more
  // update therefore arrives, 3 + 1 = 4, and the two frames after it add none.
  director->replaceScene(gx::GxScene::create());
  runFrames(3);
  EXPECT_FALSE(scene->isRunning());
  EXPECT_EQ(scene->updates, 4);
}

}  // namespace
