#ifndef SKELETAL_ANIMATOR_H
#define SKELETAL_ANIMATOR_H

#include <functional>
#include <memory>
#include <vector>

#include "skeletal/Clip.h"
#include "skeletal/Rig.h"

namespace skeletal {

class Pose;

/// An event an animation fired while playing; valid during the listener call.
struct Event {
  const EventType* type;
  const EventKey* key;

  const std::string& name() const { return type->name; }
  int intValue() const { return key->intValue; }
  float floatValue() const { return key->floatValue; }
  /// Null when neither the key nor the event's definition carries a string.
  const char* stringValue() const { return key->hasString ? key->stringValue.c_str() : nullptr; }
  float time() const { return key->time; }
};

/// Plays clips on numbered tracks (higher tracks are applied over lower ones), with queued
/// clips, cross-fades between clips and listeners. Listeners are called after the state has
/// changed, from dispatch() (or from inside the set, add and clear calls); they may set and
/// queue clips, but must not replace the listener that is running.
class Animator {
 public:
  using EndListener = std::function<void(int trackIndex)>;
  using EventListener = std::function<void(int trackIndex, const Event& event)>;

  /// One clip playing or queued on a track; owned by the animator and reused once it has ended
  /// and its notices are delivered.
  class Entry {
   public:
    const Clip& clip() const { return *m_clip; }
    bool loop() const { return m_loop; }
    int trackIndex() const { return m_track; }
    /// Seconds since the entry became current.
    float trackTime() const { return m_trackTime; }
    /// The position on the clip: wrapped when looping, held at the end otherwise.
    float clipTime() const;
    float mixDuration() const { return m_mixDuration; }
    /// Called once, when the entry stops being current: replaced, cleared, or (not looping)
    /// past its end with nothing queued after it.
    void setEndListener(EndListener listener) { m_endListener = std::move(listener); }
    /// Called for each event key the playback passes while the entry is current.
    void setEventListener(EventListener listener) { m_eventListener = std::move(listener); }

   private:
    friend class Animator;

    const Clip* m_clip = nullptr;
    bool m_loop = false;
    int m_track = 0;
    float m_trackTime = 0;
    float m_previousTime = 0;
    bool m_live = false;  ///< handed out and not yet retired
    bool m_applied = false;
    bool m_complete = false;
    float m_startAt = 0;  ///< queued: the previous entry's track time at which this one starts
    Entry* m_next = nullptr;
    Entry* m_from = nullptr;  ///< the entry this one fades in over
    float m_mixTime = 0;
    float m_mixDuration = 0;
    EndListener m_endListener;
    EventListener m_eventListener;
  };

  /// The rig must outlive the animator.
  explicit Animator(const Rig& rig);
  Animator(const Animator&) = delete;
  Animator& operator=(const Animator&) = delete;
  ~Animator();

  /// Cross-fade time from one clip to another; 0 unless set.
  void setMix(const Clip& from, const Clip& to, float seconds);
  float mix(const Clip& from, const Clip& to) const;

  /// Makes the clip current on the track at once; the entry it replaces gets its end notice
  /// during this call. Null for a track index out of range.
  Entry* setAnimation(int track, const Clip& clip, bool loop);
  /// Queues the clip after the last one on the track. A delay above 0 is counted from the start
  /// of the entry before it; 0 or less from that entry's end, less the mix time, plus the delay.
  /// On an empty track the clip starts at once.
  Entry* addAnimation(int track, const Clip& clip, bool loop, float delay);
  /// The current entry of the track, or null.
  Entry* current(int track) const;
  void clearTrack(int track);
  void clearTracks();

  /// Advances every track; entries whose time has come replace their predecessors.
  void update(float seconds);
  /// Poses the skeleton from the current entries and their fades, and collects events.
  void apply(Pose& pose);
  /// Delivers the notices collected since the last delivery.
  void dispatch();

  void setTimeScale(float scale) { m_timeScale = scale; }
  float timeScale() const { return m_timeScale; }

  /// Most tracks an animator has.
  static constexpr int kMaxTracks = 16;

 private:
  struct Notice {
    Entry* entry;
    const EventKey* key;  ///< null: the entry ended
  };
  struct Mix {
    const Clip* from;
    const Clip* to;
    float seconds;
  };

  Entry* obtain(int track, const Clip& clip, bool loop);
  void retire(Entry* entry);
  void retireChain(Entry* entry);
  void makeCurrent(int track, Entry* entry);
  void collectEvents(Entry* entry);

  const Rig* m_rig;
  std::vector<Entry*> m_tracks;
  std::vector<Mix> m_mixes;
  std::vector<std::unique_ptr<Entry>> m_entries;
  std::vector<Entry*> m_free;
  std::vector<Entry*> m_retired;
  std::vector<Notice> m_notices;
  size_t m_noticeCursor = 0;
  int m_dispatchDepth = 0;
  float m_timeScale = 1;
};

}  // namespace skeletal

#endif
