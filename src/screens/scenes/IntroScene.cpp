/*
 * Plays a cutscene from a timed script: music, animated scenes and text pages follow each other
 * until an end entry or a touch fades to the next scene. init parses the script and prepares the
 * earliest entries, onEnter starts the first one, and update drives the rest from a millisecond
 * clock. Each entry carries a state from parsed through prepared and started to finished, which
 * keeps its steps from running twice. Dialogue and subtitles come from events inside the
 * animations, not from the script's clock. Players, nodes and labels are reference-counted by
 * hand, so a new retain needs a matching release.
 */
#include "scenes/IntroScene.h"

#include <algorithm>
#include <climits>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "data/Localization.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "data/TextureLookup.h"
#include "files/GxFileUtils.h"
#include "framework/core/Framework.h"
#include "framework/core/GxActionSuicide.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "hud/Subtitle.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouchDispatcher.h"
#include "labels/GxLabelTTF.h"
#include "map/EffectOverlay.h"
#include "services/GameAnalytics.h"
#include "solvane/gx/StretchBox.h"
#include "sound/SoundFadeAction.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTextureCache.h"
#include "transitions/GxTransitionFade.h"

namespace vorrak {

namespace {

constexpr const char* kIntroPageBackground = "gfx/menu/text_background";
constexpr const char* kIntroDialogueFrame = "UI_dialougebox_medium";
constexpr const char* kIntroMusicPool = "music";
constexpr const char* kIntroSceneAnimation = "play";
constexpr int kIntroSparksKind = 4;
constexpr float kIntroSparksIntensity = 0.25f;
constexpr int kIntroPageFontStyle = 0;
constexpr int kIntroPageSizeStyle = 14;
constexpr float kIntroFadeSeconds = 1.0f;
constexpr float kIntroDialogueFadeSeconds = 0.4f;
constexpr float kIntroDialogueRemoveDelay = 0.1f;
constexpr float kIntroSubtitleFontSize = 9;
// The first entries due within this time are prepared when the scene is made.
constexpr int kIntroPreparedAtCreation = 1000;
// Each entry is prepared this long before it is due.
constexpr long long kIntroPrepareAhead = 2000;
// A text page followed by another leaves this much earlier.
constexpr long long kIntroPageGap = 1000;

// The page background lies above scene and dialogue, so a text page covers both, and the sparks
// lie above the page text.
enum IntroZOrder : int { kZScene = 0, kZDialogue = 1, kZPageBackground = 2, kZPageText = 3, kZSparks = 4 };

gx::GxRect visibleRect() {
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  const gx::GxPoint origin = director->getVisibleOrigin();
  const gx::GxSize size = director->getVisibleSize();
  return gx::GxRect(origin.x, origin.y, size.width, size.height);
}

gx::GxPoint centreOf(const gx::GxRect& rect) { return gx::GxPoint(rect.getMidX(), rect.getMidY()); }

// A label of the page font, 0.8 of the visible width wide, centred.
gx::GxLabelTTF* createPageLabel(const std::string& text) {
  // Only the width is fixed: a height of 0 lets the wrapped text take as many lines as it needs.
  const float width = visibleRect().size.width * 0.8f;
  return gx::GxLabelTTF::create(text.c_str(), getFontForStyle(kIntroPageFontStyle),
                                static_cast<float>(getFontSize(kIntroPageSizeStyle)), gx::GxSize(width, 0),
                                gx::kGxTextAlignmentCenter);
}

std::string readIntroScript(const std::string& scriptFile) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  unsigned long size = 0;
  unsigned char* data = files->getFileData(files->fullPathForFilename(scriptFile.c_str()).c_str(), "rb", &size);
  // An unreadable file gives an empty script text, not an error.
  if (!data) return {};
  // Built with the size, because the buffer is raw file data without a terminating zero. The
  // caller owns the buffer and must free it with delete[].
  std::string text(reinterpret_cast<const char*>(data), size);
  delete[] data;
  return text;
}

// The wait lets an older dialogue fade out first. The node must already be at opacity 0, or it
// would show during the wait.
void fadeInLater(gx::GxNode* node, float wait) {
  node->runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(wait),
                                                      gx::GxFadeIn::create(kIntroDialogueFadeSeconds)));
}

}  // namespace

IntroScene* IntroScene::create(const std::string& scriptFile, gx::GxScene* nextScene, bool skippable) {
  auto* scene = new IntroScene();
  return gx::gxCreated(scene, scene->init(scriptFile, nextScene, skippable));
}

IntroScene::~IntroScene() {
  // The children go first, so that the textures only they held can be dropped below.
  removeAllChildrenWithCleanup(true);
  // An entry keeps its own reference beside those in m_sceneNode and m_music, so both sides are
  // released here.
  for (Entry& entry : m_entries) {
    GX_SAFE_RELEASE(entry.sceneNode);
    GX_SAFE_RELEASE(entry.textLabel);
    GX_SAFE_RELEASE(entry.musicPlayer);
  }
  // onExit empties this list after releasing its players, so none is released a second time here.
  for (zqutil::AudioPlayer* player : m_fadingMusic) player->release();
  GX_SAFE_RELEASE(m_nextScene);
  GX_SAFE_RELEASE(m_pageBackground);
  GX_SAFE_RELEASE(m_sparks);
  GX_SAFE_RELEASE(m_dialogueFrame);
  GX_SAFE_RELEASE(m_music);
  GX_SAFE_RELEASE(m_sceneNode);
  gx::GxTextureCache::sharedTextureCache()->removeUnusedTextures();
}

bool IntroScene::init(const std::string& scriptFile, gx::GxScene* nextScene, bool skippable) {
  if (!gx::GxScene::init()) return false;
  m_skippable = skippable;
  // Retained until the destructor, since it is needed only when the cutscene ends.
  m_nextScene = nextScene;
  GX_SAFE_RETAIN(m_nextScene);

  for (IntroScriptLine& line : parseIntroScript(readIntroScript(scriptFile))) {
    Entry entry;
    entry.timeMs = line.timeMs;
    entry.kind = line.kind;
    entry.argument = std::move(line.argument);
    m_entries.push_back(std::move(entry));
  }
  if (!m_entries.empty()) m_next = 0;
  for (Entry& entry : m_entries) {
    // Stopping at the first later entry relies on the entries being in ascending time order, as
    // does the stepping through m_next.
    if (entry.timeMs >= kIntroPreparedAtCreation) break;
    prepare(entry);
  }

  const gx::GxRect visible = visibleRect();
  const gx::GxRect stage = Utility::getVisibleRectWithoutBanner();
  if (gx::GxTexture2D* texture = loadTextureByBaseName(kIntroPageBackground, 0)) {
    m_pageBackground = gx::GxSprite::createWithTexture(texture);
    m_pageBackground->retain();
    const gx::GxSize size = m_pageBackground->getContentSize();
    // Takes the larger ratio so that the picture covers the whole visible area. A 480 x 320
    // picture on 960 x 540 gives 2 and about 1.69, so it is scaled by 2 and overlaps in height.
    // The size check avoids a division by zero.
    if (size.width > 0 && size.height > 0)
      m_pageBackground->setScale(std::max(visible.size.width / size.width, visible.size.height / size.height));
    m_pageBackground->setPosition(centreOf(stage));
    // Hidden until the first text page; start reads this visibility to decide whether background
    // and sparks must fade in.
    m_pageBackground->setVisible(false);
    addChild(m_pageBackground, kZPageBackground);
  }
  if ((m_sparks = EffectOverlay::create(kIntroSparksKind))) {
    m_sparks->retain();
    m_sparks->setIntensity(kIntroSparksIntensity);
    m_sparks->start(1.0f);
    m_sparks->setPosition(centreOf(stage));
    m_sparks->setViewPosition(centreOf(stage));
    m_sparks->setVisible(false);
    addChild(m_sparks, kZSparks);
  }
  m_dialogueFrame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kIntroDialogueFrame);
  // Kept for dialogues that come much later. It may be null, and showDialogue then shows the text
  // without a box.
  GX_SAFE_RETAIN(m_dialogueFrame);
  return true;
}

void IntroScene::onEnter() {
  gx::GxScene::onEnter();
  scheduleUpdate();
  zqutil::Framework::setKeepScreenOn(true);
  GameAnalytics::enterRootScreen("Cutscene");
  // Makes the first update return without adding its dt, so the clock starts at 0 with the frame
  // after it.
  m_skipFrame = true;
  if (m_skippable) {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    director->getKeypadDispatcher()->addDelegate(this);
    gx::GxTouchDispatcher* touches = director->getTouchDispatcher();
    // The last argument makes this delegate swallow the touches it claims, so nothing behind the
    // cutscene gets them.
    touches->addTargetedDelegate(this, 0, true);
    // Remembered so that onExit can restore the setting instead of assuming one.
    m_multiTouchBefore = touches->isMultiTouchEnabled();
    touches->setMultiTouchEnabled(false);
    m_touchRegistered = true;
  }
  // Starts the first entry right away, whatever time the script gives it.
  advance();
}

void IntroScene::onExit() {
  unscheduleUpdate();
  zqutil::Framework::setKeepScreenOn(false);
  gx::GxScene::onExit();
  // Tests the registration itself, so the delegates are removed and multi-touch is restored only
  // if onEnter changed them.
  if (m_touchRegistered) {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    director->getKeypadDispatcher()->removeDelegate(this);
    gx::GxTouchDispatcher* touches = director->getTouchDispatcher();
    touches->removeDelegate(this);
    touches->setMultiTouchEnabled(m_multiTouchBefore);
    m_touchRegistered = false;
  }
  // A leaving scene runs no more actions: the music it still plays stops here.
  fadeOutMusic();
  // fadeOutMusic has just moved the current player into this list, so the loop stops it along with
  // those already fading.
  for (zqutil::AudioPlayer* player : m_fadingMusic) {
    player->stop();
    player->release();
  }
  m_fadingMusic.clear();
}

// Any touch skips the cutscene, but touches arrive only when the scene was created as skippable.
bool IntroScene::gxTouchBegan(gx::GxTouch*, gx::GxEvent*) {
  endCutscene();
  return true;
}

void IntroScene::update(float dt) {
  // Must come before the m_ended test below: a pending hand-over is already ended and would
  // otherwise never be retried.
  if (m_handOverPending) {
    handOver();
    return;
  }
  if (m_skipFrame) {
    m_skipFrame = false;
    return;
  }
  // Once ended, nothing more starts while the scene fades away.
  if (m_ended) return;
  m_elapsedMs += static_cast<unsigned int>(dt * 1000);
  const long long elapsed = m_elapsedMs;
  // Preparing, finishing and advancing run in this order, so one long frame can do all three. The
  // state tests make the first two happen once per entry, although their times stay in the past
  // afterwards.
  if (elapsed >= m_prepareAtMs && m_next >= 0 && m_entries[m_next].state == kParsed) prepare(m_entries[m_next]);
  if (elapsed >= m_endCurrentAtMs && m_current >= 0 && m_entries[m_current].state == kStarted) finish(m_current);
  if (m_next >= 0 && elapsed >= m_entries[m_next].timeMs) advance();
}

// Makes the next entry the current one, starts it and works out when it must finish and when its
// follower must be prepared. With no entry left, or at an end entry, it ends the cutscene instead.
void IntroScene::advance() {
  m_current = m_next;
  if (m_current < 0 || m_entries[m_current].kind == kIntroEnd) {
    m_next = -1;
    endCutscene();
    return;
  }
  start(m_entries[m_current]);
  m_next = m_current + 1 < static_cast<int>(m_entries.size()) ? m_current + 1 : -1;
  if (m_next < 0) return;
  const Entry& following = m_entries[m_next];
  if (following.kind == kIntroEnd) {
    // The current entry stays until the end.
    m_prepareAtMs = INT_MAX;
    // INT_MAX is a time the clock does not reach in practice, so update neither prepares the end
    // entry nor finishes the current one.
    m_endCurrentAtMs = INT_MAX;
    return;
  }
  m_endCurrentAtMs = following.timeMs;
  // For a page followed by a page due at 10000, the current one ends at 9000 and the next is
  // prepared from 7000. With any other pair the current entry ends at 10000 and the next is
  // prepared from 8000. The one-second gap equals the fade, so the old page is gone when the new
  // one appears.
  if (m_entries[m_current].kind == kIntroText && following.kind == kIntroText) m_endCurrentAtMs -= kIntroPageGap;
  m_prepareAtMs = m_endCurrentAtMs - kIntroPrepareAhead;
}

void IntroScene::prepare(Entry& entry) {
  if (entry.state != kParsed) return;
  // Set before the work, so an entry whose resource fails to load is not tried again; start copes
  // with the null it leaves.
  entry.state = kPrepared;
  switch (entry.kind) {
    case kIntroMusic:
      // Without a running sound engine the entry has no player, and the cutscene goes on without
      // that music.
      if (zqutil::SoundEngine* engine = zqutil::SoundEngine::existingInstance()) {
        engine->loadSound(kIntroMusicPool, entry.argument);
        entry.musicPlayer = engine->createPlayer(kIntroMusicPool, entry.argument);
        GX_SAFE_RETAIN(entry.musicPlayer);
      }
      break;
    case kIntroScene: {
      ResourceManager* resources = ResourceManager::getInstance();
      spine::GxSpineSkeletonNode* node = spine::GxSpineSkeletonNode::create(resources->getSkeletonData(entry.argument));
      // The node holds on to its data: a cutscene's pictures are not kept in the cache.
      resources->releaseSkeletonData(entry.argument);
      // The entry then stays without a node; when it starts, the previous scene is still removed.
      if (!node) break;
      node->setScale(0.5f);
      node->setPosition(centreOf(Utility::getVisibleRectWithoutBanner()));
      if (skeletal::Animator::Entry* track = node->setAnimation(kIntroSceneAnimation, false)) {
        // Both listeners hold a plain pointer to this scene, so the node must not play on after
        // the scene is gone.
        track->setEventListener([this](int trackIndex, const skeletal::Event& event) { onSpineEvent(trackIndex, event); });
        track->setEndListener([this](int trackIndex) { onSpineTrackEnd(trackIndex); });
      }
      entry.sceneNode = node;
      // Nothing else holds the node until start adds it as a child, which may be seconds later.
      node->retain();
      break;
    }
    case kIntroText:
      if (gx::GxLabelTTF* label = createPageLabel(getLocalizedText(entry.argument.c_str()))) {
        label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
        label->setPosition(centreOf(visibleRect()));
        label->setColor(gx::gxColor3B{255, 255, 164});
        label->setOpacity(255);
        entry.textLabel = label;
        label->retain();
      }
      break;
    default:
      break;
  }
}

void IntroScene::start(Entry& entry) {
  // An entry due before anything could prepare it (the first, started on entering) is
  // prepared now.
  prepare(entry);
  entry.state = kStarted;
  switch (entry.kind) {
    case kIntroMusic:
      // Has to run before m_music is overwritten, because it passes the old player's reference on
      // to the fading list.
      fadeOutMusic();
      if (entry.musicPlayer) {
        m_music = entry.musicPlayer;
        // A second reference beside the entry's own, which fadeOutMusic later hands to the fading
        // list.
        m_music->retain();
        // Silent before the fade begins, so no full-volume start is heard.
        m_music->setVolume(0);
        runAction(SoundFadeAction::createFadeIn(m_music, true, kIntroFadeSeconds));
      }
      break;
    case kIntroScene:
      if (m_sceneNode) {
        m_sceneNode->removeFromParentAndCleanup(true);
        GX_SAFE_RELEASE_NULL(m_sceneNode);
        gx::GxTextureCache::sharedTextureCache()->removeUnusedTextures();
      }
      if (entry.sceneNode) {
        m_sceneNode = entry.sceneNode;
        m_sceneNode->retain();
        addChild(m_sceneNode, kZScene);
      }
      break;
    case kIntroText: {
      float wait = 0;
      // The wait is not used here: the page covers the old dialogue and can fade in while that one
      // fades out.
      clearDialogue(wait);
      if (entry.textLabel) {
        entry.textLabel->setOpacity(0);
        addChild(entry.textLabel, kZPageText);
        entry.textLabel->runAction(gx::GxFadeIn::create(kIntroFadeSeconds));
      }
      // Between consecutive pages the background stays visible, so only the first page of a run
      // fades it in.
      if (m_pageBackground && !m_pageBackground->isVisible()) {
        for (gx::GxNode* node : {static_cast<gx::GxNode*>(m_sparks), static_cast<gx::GxNode*>(m_pageBackground)}) {
          if (!node) continue;
          node->setVisible(true);
          // setOpacity belongs to the colour interface, not to the plain node, so both nodes must
          // implement it.
          dynamic_cast<gx::GxRGBAProtocol*>(node)->setOpacity(0);
          node->runAction(gx::GxFadeIn::create(kIntroFadeSeconds));
        }
      }
      break;
    }
    default:
      break;
  }
}

void IntroScene::finish(int index) {
  Entry& entry = m_entries[index];
  entry.state = kFinished;
  // Music and animated scenes keep running here; the next entry of their own kind replaces them in
  // start.
  if (entry.kind != kIntroText) return;
  // Removes the label from the scene after the fade. The entry's own reference keeps the object
  // itself until the destructor.
  if (entry.textLabel)
    entry.textLabel->runAction(
        gx::GxSequence::createWithTwoActions(gx::GxFadeOut::create(kIntroFadeSeconds), zqutil::GxActionSuicide::create()));
  // Background and sparks stay up for a following page and fade out only at the end of a run of
  // pages.
  const bool pageFollows = index + 1 < static_cast<int>(m_entries.size()) && m_entries[index + 1].kind == kIntroText;
  if (pageFollows) return;
  for (gx::GxNode* node : {static_cast<gx::GxNode*>(m_sparks), static_cast<gx::GxNode*>(m_pageBackground)}) {
    if (node)
      node->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeOut::create(kIntroFadeSeconds), gx::GxHide::create()));
  }
}

// Reached from a touch as well as from the script's end. The flag is set before the hand-over, so
// the next scene is requested by one caller only.
void IntroScene::endCutscene() {
  if (m_ended) return;  // a second touch during the fade
  m_ended = true;
  handOver();
}

void IntroScene::handOver() {
  // Entered through a transition, the scene waits until it runs by itself: a scene change in
  // the middle of another would leave the next scene never entered.
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  // While the flag is set, update does nothing but call this again each frame, until the scene is
  // the running one.
  m_handOverPending = director->getRunningScene() != this;
  if (m_handOverPending) return;
  fadeOutMusic();
  if (!m_nextScene) {
    gx::engineLog("IntroScene: no scene follows the cutscene; it stays");
    return;
  }
  // The transition takes over the next scene, while the reference from init remains until the
  // destructor.
  director->replaceScene(gx::GxTransitionFade::create(kIntroFadeSeconds, m_nextScene));
}

// Leaves m_music null, so calling it again, or without music, does nothing. A player can therefore
// enter the fading list only once per start.
void IntroScene::fadeOutMusic() {
  if (!m_music) return;
  runAction(SoundFadeAction::createFadeOut(m_music, true, kIntroFadeSeconds));
  m_fadingMusic.push_back(m_music);  // keeps our reference
  m_music = nullptr;
}

// Fades out whatever dialogue is shown and forgets it. The wait is set to the fade time if
// something was shown and to 0 otherwise, so that a new dialogue follows the old one without a
// needless pause.
void IntroScene::clearDialogue(float& wait) {
  bool shown = false;
  for (gx::GxNode* node : {m_dialogueBox, static_cast<gx::GxNode*>(m_dialogueText), m_subtitle}) {
    if (!node) continue;
    shown = true;
    // Stops a fade-in that is still waiting or running; it would otherwise work against the
    // fade-out.
    node->stopAllActions();
    node->runAction(gx::GxSequence::create(gx::GxFadeTo::create(kIntroDialogueFadeSeconds, 0),
                                           gx::GxDelayTime::create(kIntroDialogueRemoveDelay),
                                           zqutil::GxActionSuicide::create(), nullptr));
  }
  // These pointers hold no reference, and the nodes remove themselves 0.5 seconds later, so they
  // must not be kept.
  m_dialogueBox = nullptr;
  m_dialogueText = nullptr;
  m_subtitle = nullptr;
  wait = shown ? kIntroDialogueFadeSeconds : 0;
}

// Kind 2 shows a subtitle; any other kind shows a text in the dialogue box. The previous dialogue
// is cleared first in both cases, so it goes even when the new one cannot be created.
void IntroScene::showDialogue(int kind, const std::string& text) {
  float wait = 0;
  clearDialogue(wait);
  if (kind == 2) {
    Subtitle* subtitle = Subtitle::create(text, 0, 0, true, true, kIntroSubtitleFontSize, 0);
    if (!subtitle) return;
    subtitle->setCascadeColorEnabled(true);
    // Passes the opacity on to the subtitle's children, so one fade covers all its parts.
    subtitle->setCascadeOpacityEnabled(true);
    subtitle->setOpacity(0);
    fadeInLater(subtitle, wait);
    addChild(subtitle, kZDialogue);
    m_subtitle = subtitle;
    return;
  }
  gx::GxLabelTTF* label = createPageLabel(text);
  if (!label) return;
  label->setOpacity(0);
  const gx::GxSize window = visibleRect().size;
  const gx::GxPoint place(0.5f * window.width, 0.125f * window.height);
  if (!m_dialogueFrame) {
    // Without the frame the text shows alone.
    label->setPosition(place);
    fadeInLater(label, wait);
    addChild(label, kZDialogue);
    m_dialogueText = label;
    return;
  }
  const gx::GxSize frame = m_dialogueFrame->getOriginalSize();
  const gx::GxSize textSize = label->getContentSize();
  // Leaves a sixth of the frame's size as margin around the text but never goes below 0.7 of the
  // frame. With a frame 240 wide, a text of 300 gives max(340, 168) = 340, and a text of 60 gives
  // max(100, 168) = 168.
  const gx::GxSize size(std::max(textSize.width + frame.width / 6, 0.7f * frame.width),
                        std::max(textSize.height + frame.height / 6, 0.7f * frame.height));
  solvane::StretchBox* box = solvane::StretchBox::create(m_dialogueFrame, size);
  if (!box) return;
  box->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  box->setPosition(place);
  box->setOpacity(0);
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // Relative to the box, whose child the label becomes, so the text is centred inside it.
  label->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  box->addChild(label);
  fadeInLater(box, wait);
  // The label gets a fade of its own with the same wait, so box and text appear together.
  fadeInLater(label, wait);
  addChild(box, kZDialogue);
  m_dialogueBox = box;
  m_dialogueText = label;
}

// Called by the running animation. The event's string is a localization key; a null one is
// replaced by an empty key, and events with other names are ignored.
void IntroScene::onSpineEvent(int, const skeletal::Event& event) {
  const char* key = event.stringValue();
  if (event.name() == "display_text1")
    showDialogue(1, getLocalizedText(key ? key : ""));
  else if (event.name() == "display_subtitle")
    showDialogue(2, getLocalizedText(key ? key : ""));
}

}  // namespace vorrak
