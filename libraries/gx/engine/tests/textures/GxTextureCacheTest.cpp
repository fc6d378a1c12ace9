/*
 * Runs the texture cache against a live GL context and small files in a temporary folder. Tests
 * ask the cache for textures by name or path and compare pointers, retain counts, sizes, formats
 * and log text. The cache, file utilities and GPU configuration are shared singletons, so the
 * fixture prepares and purges them around each test, and tests that change the decode thread count
 * end by setting it to 0. The later tests cover preloading, where images are decoded on workers
 * and uploads can be put off.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <string>
#include <thread>

#include "../images/ImageFixtures.h"
#include "GxConfiguration.h"
#include "GxGLTest.h"
#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxDictionary.h"
#include "files/GxFileUtils.h"
#include "images/GxImage.h"
#include "images/GxPixelFile.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace {

using namespace gx;

/// A current GL context, a temporary folder on the search paths and a fresh cache.
class GxTextureCacheTest : public gxtest::GxGLTest {
 protected:
  // The base class comes first because gathering GPU info needs a current context. Cached file
  // lookups are dropped once the folder is added, so a name such as a.png is resolved in this
  // test's folder and not from an earlier test.
  void SetUp() override {
    GxGLTest::SetUp();
    GxConfiguration::sharedConfiguration()->gatherGPUInfo();
    GxFileUtils::sharedFileUtils()->addSearchPath((folder.path() + "/").c_str());
    GxFileUtils::sharedFileUtils()->purgeCachedEntries();
    cache = GxTextureCache::sharedTextureCache();
  }
  // Undoes SetUp while the GL context is still there: the cache goes, the pool lets go of
  // autoreleased objects, and the base class ends last. The search path is spelled as it was
  // added, closing slash included.
  void TearDown() override {
    GxTextureCache::purgeSharedTextureCache();
    GxAutoreleasePoolStack::sharedStack()->clearAll();
    GxFileUtils::sharedFileUtils()->removeSearchPath((folder.path() + "/").c_str());
    GxFileUtils::sharedFileUtils()->purgeCachedEntries();
    GxShaderCache::purgeSharedShaderCache();
    GxConfiguration::purgeConfiguration();
    GxGLTest::TearDown();
  }
  std::string writePng(const std::string& name) {
    const std::string path = folder.file(name);
    gxtest::writeBytes(path, gxtest::makePng(2, 2, 4, gxtest::Bytes(16, 128)));
    return path;
  }

  gxtest::TempFolder folder;
  GxTextureCache* cache = nullptr;
};

TEST_F(GxTextureCacheTest, SameFileGivesTheSameTextureUnderItsFullPath) {
  const std::string path = writePng("HERO.PNG");
  GxTexture2D* first = cache->addImage("HERO.PNG");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache->addImage("HERO.PNG"), first);
  EXPECT_EQ(cache->addImage(path.c_str()), first);
  EXPECT_EQ(cache->textureForKey("HERO.PNG"), first);
  // The one reference is the cache's own: addImage hands out a borrowed pointer and does not raise
  // the count on repeated calls. A caller that keeps the texture has to retain it.
  EXPECT_EQ(first->retainCount(), 1u);
  EXPECT_TRUE(first->hasPremultipliedAlpha());
  GxDictionary* snapshot = cache->snapshotTextures();
  EXPECT_EQ(snapshot->objectForKey(path), first);
  gxtest::captureStdout([&] { EXPECT_EQ(cache->addImage("missing.png"), nullptr); });
}

TEST_F(GxTextureCacheTest, UnusedTexturesGoAndAreLoggedOnlyWhileLogging) {
  writePng("a.png");
  writePng("b.png");
  GxTexture2D* held = cache->addImage("a.png");
  held->retain();  // as a sprite would
  cache->addImage("b.png");
  // Unused means that only the cache holds the texture. Here a.png has two references, the cache's
  // and the one taken above, and stays; b.png has one and goes.
  const std::string log = gxtest::captureStdout([&] { cache->removeUnusedTextures(); });
  EXPECT_NE(log.find("gx: GxTextureCache: removing unused texture: " + folder.file("b.png")), std::string::npos);
  EXPECT_EQ(log.find("removing unused texture: " + folder.file("a.png")), std::string::npos);
  EXPECT_EQ(cache->textureForKey("a.png"), held);
  EXPECT_EQ(cache->textureForKey("b.png"), nullptr);

  // Giving up the extra reference leaves a.png with the cache's alone, so the next pass removes
  // it, this time printing nothing. The pointer must not be used after that pass.
  held->release();
  cache->setLogging(false);
  EXPECT_EQ(gxtest::captureStdout([&] { cache->removeUnusedTextures(); }), "");
  EXPECT_EQ(cache->textureForKey("a.png"), nullptr);
}

TEST_F(GxTextureCacheTest, ImagesWithoutKeyStayUncached) {
  auto* image = new GxImage();
  const gxtest::Bytes pixels(16, 9);
  ASSERT_TRUE(image->initWithImageData(pixels.data(), 16, GxImage::kFmtRawData, 2, 2, 8));
  GxTexture2D* texture = nullptr;
  // Without a key there is nothing to store the texture under, so the cache logs that and still
  // returns it. Its one reference then belongs to the caller, hence the release below.
  EXPECT_EQ(gxtest::captureStdout([&] { texture = cache->addUIImage(image, nullptr); }),
            "Gx: gx: Couldn't add UIImage in GxTextureCache\n");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->retainCount(), 1u);
  texture->release();

  GxTexture2D* keyed = cache->addUIImage(image, "generated");
  EXPECT_EQ(cache->textureForKey("generated"), keyed);
  cache->removeTexture(keyed);
  EXPECT_EQ(cache->textureForKey("generated"), nullptr);
  image->release();
}

TEST_F(GxTextureCacheTest, ContainersAreKeyedByThePathAsPassed) {
  // The container is built by hand: a 52-byte header and 16 bytes for 2 x 2 pixels of 32 bits. The
  // eleven values fill bytes 0 to 43, low byte first, the tag takes 44 to 47, and the rest keeps
  // the 0x30 fill.
  gxtest::Bytes pvr(52 + 16, 0x30);
  const uint32_t header[] = {52, 2, 2, 0, 0x12, 16, 32, 0, 0, 0, 0xFF};
  for (size_t i = 0; i < 11; ++i)
    for (int b = 0; b < 4; ++b) pvr[i * 4 + size_t(b)] = static_cast<unsigned char>(header[i] >> (8 * b));
  std::memcpy(pvr.data() + 44, "PVR!", 4);
  gxtest::writeBytes(folder.file("map.pvr"), pvr);

  GxTexture2D* texture = cache->addPVRImage("map.pvr");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(cache->addPVRImage("map.pvr"), texture);
  // textureForKey resolves its argument to a full path, while addPVRImage stored the texture under
  // the bare name. The lookup misses although the texture is cached, as the second addPVRImage
  // above shows.
  EXPECT_EQ(cache->textureForKey("map.pvr"), nullptr);
  // Through addImage the key is the full path, even for a name going on after ".pvr".
  gxtest::writeBytes(folder.file("odd.pvr.png"), pvr);
  GxTexture2D* odd = cache->addImage("odd.pvr.png");
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->getPixelFormat(), kGxTexture2DPixelFormat_RGBA8888);
  EXPECT_EQ(cache->textureForKey("odd.pvr.png"), odd);

  const std::string log = gxtest::captureStdout([&] { EXPECT_EQ(cache->addETCImage("tiles.pkm"), nullptr); });
  EXPECT_EQ(log, "Gx: gx: Couldn't load ETC image " + folder.file("tiles.pkm").substr(0, 0) +
                     GxFileUtils::sharedFileUtils()->fullPathForFilename("tiles.pkm") +
                     "\nGx: gx: Couldn't add ETCImage:tiles.pkm in GxTextureCache\n");
}

// One 2 x 2 texture at 32 bits per pixel is 16 bytes, so the figures in whole kilobytes come out
// as 0. The rc=1 is the cache's own reference.
TEST_F(GxTextureCacheTest, DumpListsEveryTextureAndTheTotal) {
  writePng("a.png");
  cache->addImage("a.png");
  const std::string log = gxtest::captureStdout([&] { cache->dumpCachedTextureInfo(); });
  EXPECT_NE(log.find("\" rc=1 id="), std::string::npos) << log;
  EXPECT_NE(log.find(" 2 x 2 @ 32 bpp => 0 KB"), std::string::npos) << log;
  EXPECT_NE(log.find("gx: GxTextureCache dumpDebugInfo: 1 textures, for 0 KB (0.00 MB)"), std::string::npos);
}

}  // namespace

// Ahead of the battle, images are decoded on worker threads; what comes out is what addImage
// makes one file at a time, on one worker or several.
TEST_F(GxTextureCacheTest, PreloadedImagesAreTheTexturesAddImageMakes) {
  for (const unsigned int threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    GxTextureCache::setDecodeThreads(threads);
    std::vector<GxImagePreload> preloads;
    for (int i = 0; i < 9; ++i) {
      const std::string name = "sheet" + std::to_string(i) + ".png";
      // Widths run from 3 to 11, a different one for each sheet, so a texture filed under the
      // wrong name fails the width check below.
      gxtest::writeBytes(folder.file(name), gxtest::makePng(3 + i, 2, 4, gxtest::Bytes(size_t(3 + i) * 2 * 4, 40)));
      preloads.push_back({name, i == 4 ? kGxTexture2DPixelFormat_RGBA4444 : kGxTexture2DPixelFormat_RGBA8888});
    }
    GxTexture2D* cached = cache->addImage("sheet0.png");
    preloads.push_back({"sheet1.png", kGxTexture2DPixelFormat_RGBA8888});  // named twice
    preloads.push_back({"missing.png", kGxTexture2DPixelFormat_RGBA8888});
    writePng("kept.pvr");  // not a decoded image: left to addImage
    preloads.push_back({"kept.pvr", kGxTexture2DPixelFormat_RGBA8888});

    int added = 0;
    const std::string log = gxtest::captureStdout([&] { added = cache->preloadImages(preloads); });
    // Twelve entries were passed: nine sheets, sheet1 again, a missing file and a .pvr. Taking off
    // sheet0, the repeat and the last two leaves 8.
    EXPECT_EQ(added, 8) << "sheet0 was cached already, sheet1 is made once";
    EXPECT_NE(log.find("Couldn't create texture for file:missing.png"), std::string::npos) << log;
    EXPECT_EQ(cache->textureForKey("sheet0.png"), cached);
    EXPECT_EQ(cache->textureForKey("kept.pvr"), nullptr);
    for (int i = 1; i < 9; ++i) {
      const std::string name = "sheet" + std::to_string(i) + ".png";
      GxTexture2D* texture = cache->textureForKey(name.c_str());
      ASSERT_NE(texture, nullptr) << name;
      EXPECT_EQ(cache->addImage(name.c_str()), texture) << "later lookups find it";
      EXPECT_EQ(texture->getPixelsWide(), unsigned(3 + i));
      EXPECT_TRUE(texture->hasPremultipliedAlpha());
      EXPECT_EQ(texture->getPixelFormat(),
                i == 4 ? kGxTexture2DPixelFormat_RGBA4444 : kGxTexture2DPixelFormat_RGBA8888);
    }
    // The default alpha format is static and outlives the call, so the RGBA4444 asked for by
    // sheet4 must not stay behind as the default.
    EXPECT_EQ(GxTexture2D::defaultAlphaPixelFormat(), kGxTexture2DPixelFormat_RGBA8888) << "restored";
    cache->removeAllTextures();
  }
  GxTextureCache::setDecodeThreads(0);
}

// A pixel file beside a PNG is read in its place while it is at least as new; one older than the
// PNG is from before the picture was made again, and the PNG is decoded. The pixel file here is
// wider than the PNG, so the texture's width tells which was read.
TEST_F(GxTextureCacheTest, CurrentPixelFilesStandForTheirPng) {
  struct Case {
    bool preload;
    bool pixelFileNewer;
    unsigned width;
  };
  gxtest::Bytes pixelFile;
  gx::gxWritePixelFile(gxtest::Bytes(6 * 2 * 4, 70).data(), 6, 2, true, pixelFile);
  for (const Case& test : {Case{false, true, 6}, Case{true, true, 6}, Case{false, false, 2}, Case{true, false, 2}}) {
    SCOPED_TRACE(testing::Message() << "preload " << test.preload << ", pixel file newer " << test.pixelFileNewer);
    const std::string png = writePng("page.png");
    gxtest::writeBytes(folder.file("page.pixels"), pixelFile);
    // Both files were just written again, so the backdating of the round before is gone. Only the
    // one meant to be older is set to 1000 seconds after the epoch, which gives a clear order
    // without waiting between the writes.
    const std::string older = test.pixelFileNewer ? png : folder.file("page.pixels");
    const struct timespec times[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, older.c_str(), times, 0), 0);
    GxTexture2D* texture = nullptr;
    if (test.preload) {
      GxTextureCache::setDecodeThreads(2);
      ASSERT_EQ(cache->preloadImages({{"page.png", kGxTexture2DPixelFormat_RGBA8888}}), 1);
      texture = cache->textureForKey("page.png");
    } else {
      texture = cache->addImage("page.png");
    }
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), test.width);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    cache->removeAllTextures();
  }
  GxTextureCache::setDecodeThreads(0);
}

namespace {

// Level 0 of a texture as the GPU holds it, read through a framebuffer: the first pixel's RGBA.
std::array<unsigned char, 4> firstTexel(GLuint name) {
  // Attaching the texture to a framebuffer reads it without binding it, so the texture binding
  // that the test checks is left alone. The array starts at zero, and a failed read leaves it so.
  // Framebuffer 0 is bound afterwards, whatever was bound before.
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
  std::array<unsigned char, 4> rgba{};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  return rgba;
}

}  // namespace

// A deferred preload makes textures whose size and format are known at once and whose pixels go
// up the first time anything asks for the name (drawing, binding, comparing), without taking
// the binding of what is being drawn; the ones never asked for go up in preload order, a removed
// one is skipped. The caller's own work meanwhile runs on its thread before any texture is made.
TEST_F(GxTextureCacheTest, DeferredPreloadsGoUpOnFirstUseOrInPreloadOrder) {
  GxTextureCache::setDecodeThreads(2);
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<GxImagePreload> preloads;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "late" + std::to_string(i) + ".png";
    gxtest::Bytes rgba;
    // Red tells the files apart: 10, 60, 110 and 160 for late0 to late3. Alpha is 255, so
    // premultiplying changes none of the values read back later.
    for (int p = 0; p < (4 + i) * 2; ++p) rgba.insert(rgba.end(), {static_cast<unsigned char>(50 * i + 10), 20, 30, 255});
    gxtest::writeBytes(folder.file(name), gxtest::makePng(4 + i, 2, 4, rgba));
    preloads.push_back({name, i == 3 ? kGxTexture2DPixelFormat_RGBA4444 : kGxTexture2DPixelFormat_RGBA8888});
  }
  int meanwhileRuns = 0;
  const auto meanwhile = [&] {
    ++meanwhileRuns;
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_EQ(cache->textureForKey("late0.png"), nullptr) << "before any texture is made";
  };
  ASSERT_EQ(cache->preloadImages(preloads, true, meanwhile), 4);
  EXPECT_EQ(meanwhileRuns, 1);
  std::vector<GxTexture2D*> textures;
  for (const GxImagePreload& preload : preloads) {
    textures.push_back(cache->textureForKey(preload.path.c_str()));
    ASSERT_NE(textures.back(), nullptr) << preload.path;
    EXPECT_TRUE(textures.back()->isUploadPending()) << preload.path;
  }
  EXPECT_EQ(textures[2]->getPixelsWide(), 6u) << "known before the upload";
  EXPECT_EQ(textures[3]->getPixelFormat(), kGxTexture2DPixelFormat_RGBA4444);

  GxTexture2D* drawn = cache->addImage(writePng("drawn.png").c_str());
  ASSERT_NE(drawn, nullptr);
  glStateBindTexture2D(drawn->getName());
  // Asking for the name is what sends the pixels up, here for late1 ahead of late0. Uploading
  // means binding late1, so the binding of the drawn texture has to be put back afterwards.
  const GLuint first = textures[1]->getName();
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, drawn->getName());
  EXPECT_FALSE(textures[1]->isUploadPending());
  EXPECT_EQ(glStateBoundTexture2D(), GLint(drawn->getName())) << "the texture being drawn stays bound";
  EXPECT_EQ(firstTexel(first), (std::array<unsigned char, 4>{60, 20, 30, 255}));

  // late2 is removed while its upload is still pending, so textures[2] is not touched from here on
  // and the queue has to pass over it.
  cache->removeTextureForKey("late2.png");
  // The argument limits how many textures go up and the result tells how many did. late1 is done
  // and doesn't count, so a limit of 1 reaches late0, the first still waiting.
  EXPECT_EQ(cache->uploadPendingTextures(1), 1) << "late0; late1 went up already";
  EXPECT_FALSE(textures[0]->isUploadPending());
  EXPECT_TRUE(textures[3]->isUploadPending());
  EXPECT_EQ(firstTexel(textures[0]->getName()), (std::array<unsigned char, 4>{10, 20, 30, 255}));
  EXPECT_EQ(cache->uploadPendingTextures(5), 1) << "late3; late2 was removed";
  EXPECT_FALSE(textures[3]->isUploadPending());
  EXPECT_EQ(cache->uploadPendingTextures(5), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GxTextureCache::setDecodeThreads(0);
}
