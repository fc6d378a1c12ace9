/*
 * Keeps one current entry per track, moves its time forward and writes the entries into a pose in
 * track order. The frame order is update(), apply(), dispatch(): update() advances times and
 * promotes queued entries, apply() poses and queues notices, and dispatch() calls the listeners.
 * An apply() collects events over the span of the last update(), so the two belong in pairs.
 * Entries live in m_entries and pass through m_retired to m_free, which keeps pointers in
 * undelivered notices valid.
 */
#include "skeletal/Animator.h"

#include <algorithm>
#include <cmath>

#include "skeletal/Pose.h"

namespace skeletal {

float Animator::Entry::clipTime() const {
  const float duration = m_clip->duration();
  // At duration 2 and track time 5 a loop gives 1 and a single play holds 2; a zero-length loop
  // skips fmod, whose result would be NaN.
  if (m_loop && duration > 0) return std::fmod(m_trackTime, duration);
  return std::min(m_trackTime, duration);
}

Animator::Animator(const Rig& rig) : m_rig(&rig) {
  m_notices.reserve(16);
  m_retired.reserve(8);
}

Animator::~Animator() = default;

void Animator::setMix(const Clip& from, const Clip& to, float seconds) {
  for (Mix& mix : m_mixes) {
    if (mix.from == &from && mix.to == &to) {
      mix.seconds = seconds;
      return;
    }
  }
  m_mixes.push_back({&from, &to, seconds});
}

float Animator::mix(const Clip& from, const Clip& to) const {
  for (const Mix& mix : m_mixes) {
    if (mix.from == &from && mix.to == &to) return mix.seconds;
  }
  return 0;
}

Animator::Entry* Animator::obtain(int track, const Clip& clip, bool loop) {
  Entry* entry;
  if (m_free.empty()) {
    m_entries.push_back(std::make_unique<Entry>());
    entry = m_entries.back().get();
  } else {
    entry = m_free.back();
    m_free.pop_back();
  }
  *entry = Entry();
  entry->m_clip = &clip;
  entry->m_loop = loop;
  entry->m_track = track;
  entry->m_live = true;
  return entry;
}

void Animator::retire(Entry* entry) {
  // A second call for the same entry does nothing, so an entry cannot land in the free list twice.
  if (!entry || !entry->m_live) return;
  entry->m_live = false;
  m_retired.push_back(entry);
  // Entries are reused only once every notice that may name them is delivered.
  if (m_dispatchDepth == 0 && m_noticeCursor == m_notices.size()) {
    m_free.insert(m_free.end(), m_retired.begin(), m_retired.end());
    m_retired.clear();
  }
}

void Animator::retireChain(Entry* entry) {
  while (entry) {
    Entry* next = entry->m_next;
    retire(entry);
    entry = next;
  }
}

void Animator::makeCurrent(int track, Entry* entry) {
  Entry* old = m_tracks[static_cast<size_t>(track)];
  m_tracks[static_cast<size_t>(track)] = entry;
  if (!old) return;
  // The notice goes in before the retire() calls below: while it is pending, retire() holds the
  // old entry back until its end listener has run.
  m_notices.push_back({old, nullptr});
  // A replacement from outside the queue drops everything queued; promotion of the next entry
  // keeps the chain behind it.
  if (old->m_next != entry) retireChain(old->m_next);
  old->m_next = nullptr;
  entry->m_mixTime = 0;
  entry->m_mixDuration = mix(*old->m_clip, *entry->m_clip);
  if (!old->m_applied) {
    // Never shown: fade from what was showing before it instead.
    entry->m_from = old->m_from;
    old->m_from = nullptr;
    retire(old);
  } else {
    // Fades are one level deep: an entry the old one was still fading from is dropped here.
    retire(old->m_from);
    old->m_from = nullptr;
    // Even without a mix time the old clip is applied once more, so that what only it keyed
    // goes back to the setup pose.
    entry->m_from = old;
  }
}

Animator::Entry* Animator::setAnimation(int track, const Clip& clip, bool loop) {
  if (track < 0 || track >= kMaxTracks) return nullptr;
  if (m_tracks.size() <= static_cast<size_t>(track)) m_tracks.resize(static_cast<size_t>(track) + 1, nullptr);
  Entry* entry = obtain(track, clip, loop);
  makeCurrent(track, entry);
  dispatch();
  return entry;
}

Animator::Entry* Animator::addAnimation(int track, const Clip& clip, bool loop, float delay) {
  if (track < 0 || track >= kMaxTracks) return nullptr;
  Entry* last = current(track);
  if (!last) return setAnimation(track, clip, loop);
  while (last->m_next) last = last->m_next;
  Entry* entry = obtain(track, clip, loop);
  // With a 2 s clip, a 0.25 s mix and delay 0 the entry starts at 1.75, so the fade ends with the
  // clip; the result is not allowed below 0.
  if (delay <= 0) delay = std::max(0.0f, last->m_clip->duration() - mix(*last->m_clip, clip) + delay);
  entry->m_startAt = delay;
  last->m_next = entry;
  return entry;
}

Animator::Entry* Animator::current(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return nullptr;
  return m_tracks[static_cast<size_t>(track)];
}

void Animator::clearTrack(int track) {
  Entry* entry = current(track);
  if (!entry) return;
  m_tracks[static_cast<size_t>(track)] = nullptr;
  m_notices.push_back({entry, nullptr});
  retire(entry->m_from);
  retireChain(entry);
  dispatch();
}

void Animator::clearTracks() {
  for (size_t track = 0; track < m_tracks.size(); ++track) clearTrack(static_cast<int>(track));
}

void Animator::update(float seconds) {
  const float delta = seconds * m_timeScale;
  for (size_t track = 0; track < m_tracks.size(); ++track) {
    Entry* entry = m_tracks[track];
    if (!entry) continue;
    entry->m_previousTime = entry->m_trackTime;
    entry->m_trackTime += delta;
    if (entry->m_from) {
      entry->m_from->m_trackTime += delta;
      entry->m_mixTime += delta;
    }
    Entry* next = entry->m_next;
    if (next && entry->m_trackTime >= next->m_startAt) {
      // The overshoot carries over: a start at 1.75 and a track time of 1.8 put the new entry at
      // 0.05, not 0.
      next->m_trackTime = entry->m_trackTime - next->m_startAt;
      makeCurrent(static_cast<int>(track), next);
    } else if (!next && !entry->m_loop && entry->m_trackTime >= entry->m_clip->duration()) {
      // Only marked here; apply() still shows the final pose and collects the last events before
      // it removes the entry.
      entry->m_complete = true;
    }
  }
}

void Animator::apply(Pose& pose) {
  for (size_t track = 0; track < m_tracks.size(); ++track) {
    Entry* entry = m_tracks[track];
    if (!entry) continue;
    Entry* from = entry->m_from;
    if (from) {
      const float alpha = entry->m_mixDuration > 0 ? std::min(1.0f, entry->m_mixTime / entry->m_mixDuration) : 1.0f;
      // The old clip is written in full, what the new clip does not key then fades to setup, and
      // the new clip is blended over the result. At 0.05 s into a 0.2 s mix alpha is 0.25.
      from->m_clip->apply(pose, from->clipTime(), 1);
      from->m_clip->fadeToSetup(pose, alpha, *entry->m_clip);
      entry->m_clip->apply(pose, entry->clipTime(), alpha);
      if (alpha >= 1) {
        entry->m_from = nullptr;
        retire(from);
      }
    } else {
      entry->m_clip->apply(pose, entry->clipTime(), 1);
    }
    collectEvents(entry);
    entry->m_applied = true;
    if (entry->m_complete) {
      m_tracks[track] = nullptr;
      m_notices.push_back({entry, nullptr});
      retire(entry->m_from);
      retire(entry);
    }
  }
}

void Animator::collectEvents(Entry* entry) {
  const std::vector<EventKey>& keys = entry->m_clip->eventKeys();
  if (keys.empty()) return;
  const float duration = entry->m_clip->duration();
  // Keys at the very start fire on the first application.
  float from = entry->m_applied ? entry->m_previousTime : -1.0f;
  float to = entry->m_trackTime;
  const auto fire = [&](float after, float upTo) {
    // The span excludes `after` and includes `upTo`, so a key on the border of two steps fires
    // once.
    for (size_t i = entry->m_clip->firstEventAfter(after); i < keys.size() && keys[i].time <= upTo; ++i) {
      m_notices.push_back({entry, &keys[i]});
    }
  };
  if (!entry->m_loop || duration <= 0) {
    if (from < duration) fire(from, std::min(to, duration));
    return;
  }
  const float fromCycle = from < 0 ? 0 : std::floor(from / duration);
  const float toCycle = std::floor(to / duration);
  const float fromLocal = from < 0 ? from : from - fromCycle * duration;
  const float toLocal = to - toCycle * duration;
  if (toCycle == fromCycle) {
    fire(fromLocal, toLocal);
    return;
  }
  // Across the loop's end: the rest of this pass, then the start of the new one. Passes
  // skipped by one very long step are not replayed.
  fire(fromLocal, duration);
  // With duration 1, a step from 0.9 to 1.2 fires keys in (0.9, 1] and then in (-1, 0.2], which
  // takes in a key at 0.
  fire(-1.0f, toLocal);
}

void Animator::dispatch() {
  ++m_dispatchDepth;
  while (m_noticeCursor < m_notices.size()) {
    // Copied, because a listener may add notices and reallocate the vector. The cursor is shared,
    // so a nested dispatch() continues from here instead of repeating.
    const Notice notice = m_notices[m_noticeCursor++];
    Entry* entry = notice.entry;
    if (!notice.key) {
      if (entry->m_endListener) entry->m_endListener(entry->m_track);
    } else if (entry->m_eventListener) {
      const Event event{&m_rig->eventTypes()[static_cast<size_t>(notice.key->type)], notice.key};
      entry->m_eventListener(entry->m_track, event);
    }
  }
  // Only the outermost call clears and recycles, because outer loops may still be using their
  // entries.
  if (--m_dispatchDepth == 0) {
    m_notices.clear();
    m_noticeCursor = 0;
    m_free.insert(m_free.end(), m_retired.begin(), m_retired.end());
    m_retired.clear();
  }
}

}  // namespace skeletal
