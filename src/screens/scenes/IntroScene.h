#ifndef VORRAK_SCENES_INTROSCENE_H
#define VORRAK_SCENES_INTROSCENE_H

#include <string>
#include <vector>

#include "core/IGameEventReceiver.h"
#include "input/GxKeypadDelegate.h"
#include "input/GxTouchDelegate.h"
#include "nodes/GxScene.h"
#include "scenes/IntroScript.h"

namespace gx {
class GxLabelTTF;
class GxSprite;
class GxSpriteFrame;
}  // namespace gx
namespace skeletal {
struct Event;
}
namespace spine {
class GxSpineSkeletonNode;
}
namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

class EffectOverlay;

/// A cutscene played from a script: timed entries switch skeleton-animated pictures, show text
/// pages, change the music and end it; the pictures' animation events bring dialogue boxes and
/// subtitles. At its end, or at a touch when skippable, it fades for a second into the scene
/// that follows.
class IntroScene : public gx::GxScene,
                   public gx::GxTargetedTouchDelegate,
                   public gx::GxKeypadDelegate,
                   public IGameEventReceiver {
 public:
  enum EntryState : int { kParsed = 0, kPrepared = 1, kStarted = 2, kFinished = 3 };

  /// One used script line and what it prepared.
  struct Entry {
    int timeMs = 0;
    int kind = kIntroEnd;
    int state = kParsed;
    std::string argument;
    spine::GxSpineSkeletonNode* sceneNode = nullptr;  ///< retained; a picture
    gx::GxLabelTTF* textLabel = nullptr;              ///< retained; a text page
    zqutil::AudioPlayer* musicPlayer = nullptr;       ///< retained; music
  };

  /// Autoreleased; null when init fails. A missing or empty script hands over at once.
  static IntroScene* create(const std::string& scriptFile, gx::GxScene* nextScene, bool skippable);
  ~IntroScene() override;

  void update(float dt) override;
  /// Starts the first entry at once, whatever its time.
  void onEnter() override;
  void onExit() override;
  /// Only registered when skippable: ends the cutscene.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void handleEvent(const Message& message) override {}

  using gx::GxScene::init;
  virtual bool init(const std::string& scriptFile, gx::GxScene* nextScene, bool skippable);
  /// "display_text1" shows a dialogue box, "display_subtitle" a subtitle, of the event's text key.
  virtual void onSpineEvent(int trackIndex, const skeletal::Event& event);
  virtual void onSpineTrackEnd(int trackIndex) {}

  /// The dialogue box (kind 1) or subtitle line (kind 2) of a text, after the shown ones fade.
  void showDialogue(int kind, const std::string& text);

  const std::vector<Entry>& getEntries() const { return m_entries; }
  /// Indexes into getEntries; -1 for none.
  int getCurrentIndex() const { return m_current; }
  int getNextIndex() const { return m_next; }
  unsigned int getElapsedMs() const { return m_elapsedMs; }
  bool isSkippable() const { return m_skippable; }
  /// True once the hand-over to the next scene has begun.
  bool hasEnded() const { return m_ended; }
  gx::GxScene* getNextScene() const { return m_nextScene; }
  gx::GxSprite* getPageBackground() const { return m_pageBackground; }
  EffectOverlay* getSparks() const { return m_sparks; }
  gx::GxNode* getDialogueBox() const { return m_dialogueBox; }
  gx::GxLabelTTF* getDialogueText() const { return m_dialogueText; }
  gx::GxNode* getSubtitle() const { return m_subtitle; }
  zqutil::AudioPlayer* getMusic() const { return m_music; }
  spine::GxSpineSkeletonNode* getSceneNode() const { return m_sceneNode; }

 private:
  void prepare(Entry& entry);
  void start(Entry& entry);
  void finish(int index);
  void advance();
  void endCutscene();
  /// Replaces the scene once it runs by itself (not inside a transition).
  void handOver();
  /// Fades the shown dialogue elements out; `wait` is how long a new one waits for them.
  void clearDialogue(float& wait);
  void fadeOutMusic();

  std::vector<Entry> m_entries;
  int m_current = -1;
  int m_next = -1;
  unsigned int m_elapsedMs = 0;
  long long m_prepareAtMs = 0;
  long long m_endCurrentAtMs = 0;
  bool m_skipFrame = true;
  bool m_skippable = false;
  bool m_ended = false;
  bool m_handOverPending = false;
  bool m_touchRegistered = false;
  bool m_multiTouchBefore = true;
  gx::GxScene* m_nextScene = nullptr;             ///< retained
  gx::GxSprite* m_pageBackground = nullptr;       ///< retained
  EffectOverlay* m_sparks = nullptr;              ///< retained
  gx::GxSpriteFrame* m_dialogueFrame = nullptr;   ///< retained
  gx::GxNode* m_dialogueBox = nullptr;        ///< child while shown
  gx::GxLabelTTF* m_dialogueText = nullptr;       ///< child of the box while shown
  gx::GxNode* m_subtitle = nullptr;           ///< child while shown
  zqutil::AudioPlayer* m_music = nullptr;         ///< retained
  /// Retained; music fading out, stopped at the latest when the scene leaves.
  std::vector<zqutil::AudioPlayer*> m_fadingMusic;
  spine::GxSpineSkeletonNode* m_sceneNode = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
