/*
 * Loads textures from files once and hands out the same object for later requests, holding a
 * reference to each in m_textures. A request looks its path up and on a miss decodes an image or
 * passes a compressed container to its reader. preloadImages does this for many images with the
 * decoding spread over threads, while GL and the dictionary stay on the calling thread. Deferred
 * uploads leave their keys in m_pendingKeys, which uploadPendingTextures works off up to a given
 * number per call. Textures stay cached until removed by name, by object or by a sweep of those
 * nobody else retains.
 */
#include "textures/GxTextureCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "files/GxFileUtils.h"
#include "images/GxImage.h"
#include "images/GxPixelFile.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureFileKind.h"

namespace gx {

namespace {

GxTextureCache* s_sharedTextureCache = nullptr;

std::string fullPathOf(const char* path) { return GxFileUtils::sharedFileUtils()->fullPathForFilename(path); }

// A positive GX_DECODE_THREADS wins, capped at 64; text that is not a number parses as 0 and falls
// through. Otherwise the core count is held to 1 to 8: 16 cores give 8, and 0, which the library
// returns when it cannot tell, gives 1.
unsigned int defaultDecodeThreads() {
  if (const char* text = std::getenv("GX_DECODE_THREADS")) {
    const long threads = std::strtol(text, nullptr, 10);
    if (threads > 0) return static_cast<unsigned int>(std::min(threads, 64L));
  }
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

unsigned int s_decodeThreads = 0;  // 0 until first asked: the default then

// The whole of a regular file; empty when it cannot be read. Safe on any thread, unlike the file
// utilities' lookups.
std::vector<unsigned char> readWholeFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  struct stat info {};
  // fopen can succeed on a directory, and a pipe has no size to read by, so both are turned away
  // here.
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.resize(static_cast<size_t>(info.st_size));
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
  }
  std::fclose(file);
  return bytes;
}

bool modifiedTime(const std::string& path, struct timespec* time) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  *time = info.st_mtim;
  return true;
}

// Decodes an image file, or reads the pixel file made from it at build time when there is one at
// least as new: the same picture without the decoding. An older one stands for a picture made
// again since, and is left alone. Safe on any thread.
bool loadImage(GxImage* image, const std::string& path, GxImage::EImageFormat kind) {
  const std::string pixelPath = gxPixelFilePathFor(path);
  struct timespec made {};
  struct timespec source {};
  // Equal times count as new enough; within the same second the nanoseconds decide. A pixel file
  // that fails to load does not end the attempt: the source is then decoded.
  if (!pixelPath.empty() && modifiedTime(pixelPath, &made) && modifiedTime(path, &source) &&
      (made.tv_sec > source.tv_sec || (made.tv_sec == source.tv_sec && made.tv_nsec >= source.tv_nsec)) &&
      image->initWithPixelFile(pixelPath.c_str())) {
    return true;
  }
  const std::vector<unsigned char> bytes = readWholeFile(path);
  return !bytes.empty() && image->initWithImageData(bytes.data(), static_cast<long>(bytes.size()), kind);
}

}  // namespace

GxTextureCache* GxTextureCache::sharedTextureCache() {
  // Made on first use without a lock, so the first call should not race with one from another
  // thread.
  if (!s_sharedTextureCache) s_sharedTextureCache = new GxTextureCache();
  return s_sharedTextureCache;
}

void GxTextureCache::purgeSharedTextureCache() { GX_SAFE_RELEASE_NULL(s_sharedTextureCache); }

GxTextureCache::GxTextureCache() {
  GX_ASSERT(!s_sharedTextureCache, "Attempted to allocate a second instance of a singleton.");
  m_textures = new GxDictionary();
}

GxTextureCache::~GxTextureCache() {
  GX_SAFE_RELEASE(m_textures);
  if (s_sharedTextureCache == this) s_sharedTextureCache = nullptr;
}

GxTexture2D* GxTextureCache::addImage(const char* path) {
  if (!path) {
    GX_ASSERT(false, "TextureCache: fileimage MUST not be NULL");
    return nullptr;
  }
  // The full path is the key, so different names for the same resolved file share one texture.
  const std::string fullPath = fullPathOf(path);
  if (fullPath.empty()) return nullptr;
  if (auto* cached = static_cast<GxTexture2D*>(m_textures->objectForKey(fullPath))) return cached;

  const GxTextureFileKind kind = gxTextureFileKindForPath(fullPath.c_str());
  switch (kind.loader) {
    case GxTextureFileKind::kPVR:
      return addPVRImage(fullPath.c_str());
    case GxTextureFileKind::kETC:
      return addETCImage(fullPath.c_str());
    case GxTextureFileKind::kDXT:
      return addDXTImage(fullPath.c_str());
    case GxTextureFileKind::kImage:
      break;
  }
  auto* image = new GxImage();
  GxTexture2D* result = nullptr;
  if (loadImage(image, fullPath, kind.imageKind)) {
    auto* texture = new GxTexture2D();
    if (texture->initWithImage(image)) {
      m_textures->setObject(texture, fullPath);
      result = texture;
    } else {
      engineLog("gx: Couldn't create texture for file:%s in GxTextureCache", path);
    }
    // Drops the local reference; after success the dictionary's own keeps the texture alive, so
    // the caller gets a borrowed pointer.
    texture->release();
  }
  image->release();
  return result;
}

void GxTextureCache::setDecodeThreads(unsigned int threads) { s_decodeThreads = threads; }

unsigned int GxTextureCache::getDecodeThreads() {
  if (s_decodeThreads == 0) s_decodeThreads = defaultDecodeThreads();
  return s_decodeThreads;
}

// Returns how many textures were added. Images already cached, repeated in the list, without a
// resolved path, or stored in compressed containers are passed over without a log line.
int GxTextureCache::preloadImages(const std::vector<GxImagePreload>& images, bool deferUpload,
                                  const std::function<void()>& meanwhile) {
  struct Job {
    std::string key;
    GxImage::EImageFormat kind = GxImage::kFmtPng;
    GxTexture2DPixelFormat pixelFormat = kGxTexture2DPixelFormat_RGBA8888;
    GxImage* image = nullptr;  // made here: engine objects are created on this thread only
    bool decoded = false;
    GxTexture2DPixelFormat format = kGxTexture2DPixelFormat_RGBA8888;
    std::vector<unsigned char> converted;  // the pixels in that format, unless the image's own
  };
  std::vector<Job> jobs;
  for (const GxImagePreload& preload : images) {
    std::string key = fullPathOf(preload.path.c_str());
    if (key.empty() || m_textures->objectForKey(key)) continue;
    const GxTextureFileKind kind = gxTextureFileKindForPath(key.c_str());
    if (kind.loader != GxTextureFileKind::kImage) continue;
    const bool repeated = std::any_of(jobs.begin(), jobs.end(), [&](const Job& job) { return job.key == key; });
    if (repeated) continue;
    Job job;
    job.key = std::move(key);
    job.kind = kind.imageKind;
    job.pixelFormat = preload.pixelFormat;
    job.image = new GxImage();
    // The list is complete before any thread starts: growing it later would move jobs that threads
    // refer to.
    jobs.push_back(std::move(job));
  }
  if (jobs.empty()) {
    if (meanwhile) meanwhile();
    return 0;
  }

  // Decoding and converting to the texture's format touch no GL and no shared engine state; each
  // job belongs to the thread that takes it. This thread makes each texture as soon as its image is decoded, in the given order, so
  // that the uploads overlap the decoding of the images after them; it decodes too whenever the
  // image it needs next is not decoded yet and some are not taken.
  std::atomic<size_t> next{0};
  // Guards `done`. A job's results are written before its flag is set under the lock, so whoever
  // sees the flag under the lock also sees the results.
  std::mutex mutex;
  std::condition_variable decodedOne;
  std::vector<char> done(jobs.size(), 0);
  const auto decodeNext = [&] {
    // The atomic increment gives each index to one thread. It runs on past the end, and every such
    // call returns false.
    const size_t i = next++;
    if (i >= jobs.size()) return false;
    Job& job = jobs[i];
    job.decoded = loadImage(job.image, job.key, job.kind);
    if (job.decoded) job.format = GxTexture2D::convertImage(job.image, job.pixelFormat, job.converted);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      // Set for a failed decode too; otherwise the loop below would wait forever.
      done[i] = 1;
    }
    decodedOne.notify_all();
    return true;
  };
  // Counts this thread as well: with 4 decode threads and 3 jobs, 2 threads are started. With 1,
  // none is, and the decoding happens in the loop below.
  const size_t workers = std::min<size_t>(getDecodeThreads(), jobs.size());
  std::vector<std::thread> threads;
  for (size_t i = 1; i < workers; ++i) {
    threads.emplace_back([&decodeNext] {
      while (decodeNext()) {
      }
    });
  }

  if (meanwhile) meanwhile();
  int added = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        if (done[i]) break;
      }
      // False means no job is left to take, so job i is in a worker's hands. The wait tests
      // done[i] under the lock, so a notification sent just before it is not missed.
      if (!decodeNext()) {
        std::unique_lock<std::mutex> lock(mutex);
        decodedOne.wait(lock, [&] { return done[i] != 0; });
        break;
      }
    }
    Job& job = jobs[i];
    auto* texture = new GxTexture2D();
    const bool made = job.decoded && (deferUpload ? texture->initDeferred(job.image, job.format, std::move(job.converted))
                                                  : texture->initWithConvertedImage(job.image, job.format, job.converted));
    if (made) {
      m_textures->setObject(texture, job.key);
      if (deferUpload) m_pendingKeys.push_back(job.key);
      ++added;
    } else {
      engineLog("gx: Couldn't create texture for file:%s in GxTextureCache", job.key.c_str());
    }
    texture->release();
    // A deferred texture holds its own reference, so its image outlives this release.
    job.image->release();
    job.image = nullptr;
    // Swapping with an empty vector frees the memory at once, where clear() would keep it until
    // the jobs themselves are gone.
    std::vector<unsigned char>().swap(job.converted);
  }
  // The threads use this function's locals, so they must end before it returns; destroying an
  // unjoined std::thread also ends the program.
  for (std::thread& thread : threads) thread.join();
  return added;
}

int GxTextureCache::uploadPendingTextures(int most) {
  int uploaded = 0;
  size_t taken = 0;
  while (taken < m_pendingKeys.size() && uploaded < most) {
    // Looked up by key, not kept as a pointer: a texture removed meanwhile simply gives null.
    auto* texture = static_cast<GxTexture2D*>(m_textures->objectForKey(m_pendingKeys[taken++]));
    // Keys without waiting pixels are used up but not counted. With A, B and C queued, B already
    // drawn and a limit of 2, A and C are uploaded and the queue is empty.
    if (!texture || !texture->isUploadPending()) continue;
    texture->uploadPending();
    ++uploaded;
  }
  m_pendingKeys.erase(m_pendingKeys.begin(), m_pendingKeys.begin() + static_cast<std::ptrdiff_t>(taken));
  return uploaded;
}

template <typename Load>
GxTexture2D* GxTextureCache::addContainer(const char* path, Load&& load, const char* kind) {
  if (!path) {
    GX_ASSERT(false, "TextureCache: fileimage MUST not be nil");
    return nullptr;
  }
  if (auto* cached = static_cast<GxTexture2D*>(m_textures->objectForKey(path))) return cached;
  const std::string fullPath = fullPathOf(path);
  auto* texture = new GxTexture2D();
  if (!load(texture, fullPath.c_str())) {
    engineLog("gx: Couldn't add %sImage:%s in GxTextureCache", kind, path);
    texture->release();
    return nullptr;
  }
  m_textures->setObject(texture, path);
  return gxAutorelease(texture);
}

GxTexture2D* GxTextureCache::addPVRImage(const char* path) {
  return addContainer(
      path, [](GxTexture2D* t, const char* p) { return t->initWithPVRFile(p); }, "PVR");
}

GxTexture2D* GxTextureCache::addETCImage(const char* path) {
  return addContainer(
      path, [](GxTexture2D* t, const char* p) { return t->initWithETCFile(p); }, "ETC");
}

GxTexture2D* GxTextureCache::addDXTImage(const char* path) {
  return addContainer(
      path, [](GxTexture2D* t, const char* p) { return t->initWithDXTFile(p); }, "DXT");
}

GxTexture2D* GxTextureCache::addUIImage(GxImage* image, const char* key) {
  if (!image) {
    GX_ASSERT(false, "TextureCache: image MUST not be nil");
    return nullptr;
  }
  std::string fullKey;
  if (key) {
    fullKey = fullPathOf(key);
    if (auto* cached = static_cast<GxTexture2D*>(m_textures->objectForKey(fullKey))) return cached;
  }
  auto* texture = new GxTexture2D();
  texture->initWithImage(image);
  if (key) {
    m_textures->setObject(texture, fullKey);
    return gxAutorelease(texture);
  }
  engineLog("gx: Couldn't add UIImage in GxTextureCache");
  return texture;
}

GxTexture2D* GxTextureCache::textureForKey(const char* key) {
  if (!key) return nullptr;
  return static_cast<GxTexture2D*>(m_textures->objectForKey(fullPathOf(key)));
}

void GxTextureCache::removeAllTextures() {
  // Textures retained elsewhere live on, and one with waiting pixels still uploads when its name
  // is asked for.
  m_textures->removeAllObjects();
  m_pendingKeys.clear();
}

void GxTextureCache::removeUnusedTextures() {
  if (m_textures->count() == 0) return;
  // Keys are collected first, because removing entries during the walk would disturb it.
  std::vector<std::string> unused;
  GxDictionaryEntry* entry = nullptr;
  GX_DICT_FOREACH(m_textures, entry) {
    if (m_logging) engineLog("gx: GxTextureCache: texture: %s", entry->getStrKey());
    // A count of 1 is the dictionary's own reference, so nobody else holds the texture.
    if (entry->getObject()->retainCount() == 1) unused.emplace_back(entry->getStrKey());
  }
  for (const std::string& key : unused) {
    if (m_logging) engineLog("gx: GxTextureCache: removing unused texture: %s", key.c_str());
    m_textures->removeObjectForKey(key);
  }
}

void GxTextureCache::removeTexture(GxTexture2D* texture) {
  if (!texture) return;
  // The same texture may sit under several keys; all of them go.
  if (GxArray* keys = m_textures->allKeysForObject(texture)) m_textures->removeObjectsForKeys(keys);
}

void GxTextureCache::removeTextureForKey(const char* key) {
  if (!key) return;
  m_textures->removeObjectForKey(fullPathOf(key));
}

GxDictionary* GxTextureCache::snapshotTextures() {
  GxDictionary* snapshot = GxDictionary::create();
  GxDictionaryEntry* entry = nullptr;
  // The snapshot is a separate dictionary: later additions and removals in the cache do not show
  // in it, and while it lives its textures count as used.
  GX_DICT_FOREACH(m_textures, entry) { snapshot->setObject(entry->getObject(), entry->getStrKey()); }
  return snapshot;
}

void GxTextureCache::dumpCachedTextureInfo() {
  unsigned long totalBytes = 0;
  GxDictionaryEntry* entry = nullptr;
  GX_DICT_FOREACH(m_textures, entry) {
    auto* texture = static_cast<GxTexture2D*>(entry->getObject());
    const unsigned int bpp = texture->bitsPerPixelForFormat();
    // Level 0 only, mipmaps left out: 1024 x 512 at 16 bits is 1048576 bytes, printed as 1024 KB.
    const unsigned long bytes = (unsigned long)texture->getPixelsWide() * texture->getPixelsHigh() * bpp / 8;
    totalBytes += bytes;
    engineLog("gx: \"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB", entry->getStrKey(),
              (unsigned long)texture->retainCount(),
              // 0 while the pixels wait: listing them should not upload them
              (unsigned long)(texture->isUploadPending() ? 0 : texture->getName()),
              (unsigned long)texture->getPixelsWide(), (unsigned long)texture->getPixelsHigh(), (long)bpp,
              bytes / 1024);
  }
  engineLog("gx: GxTextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)", (long)m_textures->count(),
            totalBytes / 1024, totalBytes / (1024.0 * 1024.0));
}

}  // namespace gx
