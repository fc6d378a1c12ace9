/*
 * Drives a headless UI for tests and fills the shared frame cache with frames that have no
 * texture. SetUp installs a UI clock held in the fixture and puts a scene on the director; step
 * then moves that clock and the engine's by the same amount before it runs one pass of the main
 * loop. The touch calls keep a map of the ids still down and reach the view as pixels. TearDown
 * works from these records, cancelling touches and unregistering the receiver before it purges the
 * shared instances, because the view, the bus and the caches are shared between tests.
 */
#include "tests/ui/UiTestSupport.h"

#include <chrono>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "core/GameEventDispatcher.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "input/GxKeypadDelegate.h"
#include "input/GxKeypadDispatcher.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxFrameClock.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTextureCache.h"
#include "battle/Utility.h"

namespace vorrak::test {

gx::GxSpriteFrame* registerFrame(const std::string& name, const gx::GxSize& rectSize, const gx::GxSize& untrimmedSize) {
  const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
  // One side above zero is enough for the given untrimmed size to count, so (40, 0) is taken as it
  // stands.
  const gx::GxSize untrimmed = untrimmedSize.width > 0 || untrimmedSize.height > 0 ? untrimmedSize : rectSize;
  // Sizes are handed over in pixels: at a content scale of 2, a 30 × 20 rectangle goes in as 60 ×
  // 40.
  gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(
      nullptr, gx::GxRect(0, 0, rectSize.width * scale, rectSize.height * scale), false, gx::GxPoint(0, 0),
      gx::GxSize(untrimmed.width * scale, untrimmed.height * scale));
  gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, name.c_str());
  return frame;
}

void registerFrameSequence(const std::string& base, int count, const gx::GxSize& size, bool twoDigits) {
  for (int n = 0; n < count; ++n) {
    const std::string number = std::to_string(n);
    // Only numbers below 10 get the extra zero: .09 is followed by .10.
    registerFrame(base + (twoDigits && n < 10 ? ".0" : ".") + number, size);
  }
}

void UiTest::SetUp() {
  // The build's resources: the game's shaders and sprite sheets.
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  // Dropped after the override is set, so that file utilities made from here on start with the new
  // root.
  gx::GxFileUtils::purgeFileUtils();
  gxtest::GxHeadlessTest::SetUp();
  m_uiTime = UiTimePoint(std::chrono::seconds(1000));
  // The clock reads a member of this fixture, so TearDown has to take it out before the fixture is
  // destroyed.
  setUiClock([this] { return m_uiTime; });
  scene = gx::GxScene::create();
  director->runWithScene(scene);
  step(0);
}

void UiTest::TearDown() {
  while (!m_down.empty()) touchCancel(m_down.begin()->second.x, m_down.begin()->second.y, m_down.begin()->first);
  // The bus was given a raw pointer, so the receiver is taken off before it is destroyed.
  if (m_receiver) GameEventDispatcher::getInstance()->removeReceiver(m_receiver.get());
  m_receiver.reset();
  while (Utility::isInputBlocked()) Utility::popInputBlock();
  setUiClock(nullptr);
  gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
  ResourceManager::purgeInstance();
  SoundSystem::purgeInstance();  // every button click went through it
  purgeNumberFont();
  gxtest::GxHeadlessTest::TearDown();
  gx::GxTextureCache::purgeSharedTextureCache();
  gx::GxFileUtils::purgeFileUtils();
  gx::GxFileUtilsLinux::setResourceRootOverride("");
}

void UiTest::step(double seconds) {
  advanceUiClock(seconds);
  gx::gxAdvanceFixedStepClock(seconds);
  director->setDrawingSkipped(m_logicOnly);
  director->mainLoop();
  // Frames run by other means (captures) are drawn.
  director->setDrawingSkipped(false);
}

void UiTest::stepFor(double seconds, double frameSeconds) {
  // Whole frames, with the remainder in the last one, so the clock lands on the total.
  const auto frames = static_cast<long>(seconds / frameSeconds + 1e-9);
  // The small addend in the count matters for quotients like 0.3 / 0.1, which comes out just below
  // 3 and would otherwise be cut to two frames.
  for (long i = 0; i < frames; ++i) step(frameSeconds);
  const double rest = seconds - static_cast<double>(frames) * frameSeconds;
  // 0.5 s in frames of 0.2 s leaves a last frame of 0.1 s; a remainder within rounding error runs
  // no extra frame.
  if (rest > 1e-9) step(rest);
}

void UiTest::advanceUiClock(double seconds) {
  // Rounded to the nearest tick, since cutting off a remainder such as 0.09999999999999998 would
  // leave the total a tick short.
  m_uiTime += std::chrono::round<UiTimePoint::duration>(std::chrono::duration<double>(seconds));
}

void UiTest::touch(TouchPhase phase, float x, float y, int id) {
  // The view takes pixels with the origin at the top left; design units are two pixels.
  intptr_t ids[] = {id};
  // With y flipped within a height of 320 units, the point (10, 300) becomes the pixel (20, 40).
  float xs[] = {x * 2};
  float ys[] = {(320 - y) * 2};
  (view->*phase)(1, ids, xs, ys);
}

void UiTest::touchDown(float x, float y, int id) {
  m_down[id] = gx::GxPoint(x, y);
  touch(&gx::GxEGLViewProtocol::handleTouchesBegin, x, y, id);
}

void UiTest::touchMove(float x, float y, int id) {
  m_down[id] = gx::GxPoint(x, y);
  touch(&gx::GxEGLViewProtocol::handleTouchesMove, x, y, id);
}

void UiTest::touchUp(float x, float y, int id) {
  m_down.erase(id);
  touch(&gx::GxEGLViewProtocol::handleTouchesEnd, x, y, id);
}

void UiTest::touchCancel(float x, float y, int id) {
  // Erasing the id is what ends the cancelling loop in TearDown.
  m_down.erase(id);
  touch(&gx::GxEGLViewProtocol::handleTouchesCancel, x, y, id);
}

void UiTest::tap(float x, float y, int id) {
  touchDown(x, y, id);
  touchUp(x, y, id);
}

void UiTest::pressBack() {
  // A copy: a delegate may leave the dispatcher while it handles the key.
  gx::GxArray* handlers = gx::GxArray::create();
  handlers->addObjectsFromArray(director->getKeypadDispatcher()->getDelegates());
  for (unsigned int i = 0; i < handlers->count(); ++i) {
    static_cast<gx::GxKeypadHandler*>(handlers->objectAtIndex(i))->getDelegate()->keyBackClicked();
  }
}

void UiTest::listen(std::initializer_list<int> types) {
  // One receiver serves every call, so further calls only add types and TearDown has a single
  // receiver to remove.
  if (!m_receiver) m_receiver = std::make_unique<RecordingReceiver>(&log, "ui");
  for (int type : types) GameEventDispatcher::getInstance()->addReceiver(m_receiver.get(), type, 0);
}

gx::GxPoint UiTest::onScreen(gx::GxNode* node, const gx::GxPoint& local) { return node->convertToWorldSpace(local); }

gx::GxPoint UiTest::centreOf(gx::GxNode* node) {
  const gx::GxSize& size = node->getContentSize();
  return onScreen(node, gx::GxPoint(size.width / 2, size.height / 2));
}

}  // namespace vorrak::test
