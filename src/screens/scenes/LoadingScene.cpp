/*
 * Works through three preload lists one entry per call, so that a subclass calling from its
 * per-frame update spreads the loading over many frames. Each list has an index that moves forward
 * by one, and the indexes summed against the list sizes give the progress. The purge reads the
 * texture and skeleton lists to decide what stays cached, so a subclass fills them before purging.
 * The step counter is left to the subclass.
 */
#include "scenes/LoadingScene.h"

#include <algorithm>

#include "GxDirector.h"
#include "base/GxDictionary.h"
#include "data/ResourceManager.h"
#include "data/TextureLookup.h"
#include "gxextensions/GxProgressSprite.h"
#include "framework/core/audio/SoundEngine.h"
#include "input/GxKeypadDispatcher.h"
#include "scheduling/GxScheduler.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sound/BackgroundMusicManager.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace vorrak {

LoadingScene::~LoadingScene() {
  GX_SAFE_RELEASE(m_label);
  GX_SAFE_RELEASE(m_background);
  GX_SAFE_RELEASE(m_art);
  GX_SAFE_RELEASE(m_progressBarBackground);
  GX_SAFE_RELEASE(m_progressBar);
}

bool LoadingScene::init() { return GxScene::init(); }

void LoadingScene::onEnter() {
  GxScene::onEnter();
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
  BackgroundMusicManager::getInstance()->stopAll();
}

void LoadingScene::onEnterTransitionFinish() {
  GxScene::onEnterTransitionFinish();
  scheduleUpdate();
}

void LoadingScene::onExit() {
  GxScene::onExit();
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
  unscheduleUpdate();
}

// Returns true in the same call that handles the last entry: with three entries the third call
// does. An empty list gives true at once, and further calls change nothing.
bool LoadingScene::loadNextTexture() {
  if (m_textureIndex < m_texturePreloads.size()) {
    const SheetPreloadEntry& entry = m_texturePreloads[m_textureIndex];
    // A texture without a sheet is a plain picture; a damaged sheet was logged by its reader.
    if (gx::GxTexture2D* texture = loadTextureByBaseName(entry.path, entry.pixelFormat))
      solvane::loadSpriteSheet(entry.path, texture, false);
    // Moves on after a failed load too, so a missing picture cannot stall the scene.
    ++m_textureIndex;
  }
  return m_textureIndex >= m_texturePreloads.size();
}

bool LoadingScene::loadNextSound() {
  if (m_soundIndex < m_soundPreloads.size()) {
    if (zqutil::SoundEngine* engine = zqutil::SoundEngine::existingInstance())
      engine->loadSound(m_soundPreloads[m_soundIndex].pool, m_soundPreloads[m_soundIndex].sound);
    ++m_soundIndex;
  }
  return m_soundIndex >= m_soundPreloads.size();
}

bool LoadingScene::loadNextSkeleton() {
  if (m_skeletonIndex < m_skeletonPreloads.size()) {
    // The result is dropped; the call is made so that the manager holds the data afterwards.
    ResourceManager::getInstance()->getSkeletonData(m_skeletonPreloads[m_skeletonIndex].name);
    ++m_skeletonIndex;
  }
  return m_skeletonIndex >= m_skeletonPreloads.size();
}

void LoadingScene::purgeCaches(int flags) {
  gx::GxTextureCache* textures = gx::GxTextureCache::sharedTextureCache();
  std::vector<gx::GxTexture2D*> keep;
  for (const SheetPreloadEntry& entry : m_texturePreloads) {
    gx::GxTexture2D* texture = findCachedTexture(entry.path);
    // A texture named by two entries is retained once, which matches the single release at the
    // end.
    if (!texture || std::find(keep.begin(), keep.end(), texture) != keep.end()) continue;
    // The extra reference makes the texture count as used, so removeUnusedTextures passes over it.
    texture->retain();
    keep.push_back(texture);
  }

  // Frames go before textures, because a frame holds its texture and would keep it in use.
  if (flags & kPurgeSpriteFrames) {
    gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
    gx::GxDictionary* snapshot = textures->snapshotTextures();
    gx::GxDictionaryEntry* element = nullptr;
    GX_DICT_FOREACH(snapshot, element) {
      auto* texture = static_cast<gx::GxTexture2D*>(element->getObject());
      if (std::find(keep.begin(), keep.end(), texture) == keep.end()) frames->removeSpriteFramesFromTexture(texture);
    }
  }

  if (flags & kPurgeSkeletons) {
    // The cache knows a skeleton by its file name, so that is the name kept.
    ResourceManager* resources = ResourceManager::getInstance();
    // Clears the marks of an earlier purge, so that only this scene's list counts.
    resources->clearKeepFlags();
    for (const SkeletonPreloadEntry& entry : m_skeletonPreloads) resources->setKeepFlag(entry.name, true);
    resources->purgeUnused();
  }

  if (flags & kPurgeTextures) {
    textures->removeUnusedTextures();
    // The sprites on screen still hold these two textures, so they are taken out of the cache by
    // hand; they keep drawing and are freed with their last holder.
    if (m_background && m_background->getTexture()) textures->removeTexture(m_background->getTexture());
    if (m_art && m_art->getTexture()) textures->removeTexture(m_art->getTexture());
  }

  for (gx::GxTexture2D* texture : keep) texture->release();
}

uint32_t LoadingScene::getTotalLoadCount() {
  return static_cast<uint32_t>(m_texturePreloads.size() + m_soundPreloads.size() + m_skeletonPreloads.size());
}

uint32_t LoadingScene::getLoadedCount() { return m_textureIndex + m_soundIndex + m_skeletonIndex; }

}  // namespace vorrak
