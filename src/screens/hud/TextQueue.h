#ifndef VORRAK_HUD_TEXTQUEUE_H
#define VORRAK_HUD_TEXTQUEUE_H

#include <map>
#include <string>
#include <vector>

#include "framework/core/ListenerSupport.h"

namespace vorrak {

/// One queued text: how long it stays once shown, how long it waits before it may be shown, the
/// caller's category and flags (bit 0: stays until removed or replaced; bit 1: shown in red).
class TextQueueEntry {
 public:
  enum Flag { kStays = 1, kRed = 2 };

  TextQueueEntry(int type, std::string text, int flags, float time, float delay)
      : text(std::move(text)), time(time), delay(delay), type(type), flags(flags) {}
  virtual ~TextQueueEntry() = default;

  std::string text;
  float time;
  float delay;
  int type;
  int flags;
};

/// Told when the queue's current text changes (possibly to none) and before an entry is deleted.
class TextQueueListener {
 public:
  virtual ~TextQueueListener() = default;
  virtual void onTextChanged(TextQueueEntry* entry) = 0;
  virtual void onTextDeleted(TextQueueEntry* entry) = 0;
};

/// Texts waiting under keys, one of them current at a time. A due text with a higher key than
/// the current one replaces it at once; a lower key waits until the current text is done. The
/// queue owns its entries and deletes each when it leaves.
class TextQueue : public zqutil::ListenerSupport<TextQueueListener> {
 public:
  /// The key of texts added through addText.
  static constexpr int kDefaultKey = 3;

  TextQueue() = default;
  virtual ~TextQueue();
  TextQueue(const TextQueue&) = delete;
  TextQueue& operator=(const TextQueue&) = delete;

  virtual void update(float dt) { advance(dt); }
  /// Shown for 1 s.
  virtual void addText(int type, const std::string& text) { addEntry(type, text, 0, kDefaultKey, 1.0f, 0); }
  virtual void addText(int type, const std::string& text, float time) { addEntry(type, text, 0, kDefaultKey, time, 0); }
  virtual void addText(int type, const std::string& text, float time, float delay) {
    addEntry(type, text, 0, kDefaultKey, time, delay);
  }
  virtual void addText(int type, const std::string& text, int flags, float time, float delay) {
    addEntry(type, text, flags, kDefaultKey, time, delay);
  }
  /// Appends to the key's list; the queue owns the entry.
  virtual TextQueueEntry* addEntry(int type, const std::string& text, int flags, int key, float time, float delay);
  /// The current entry is cleared, a waiting one deleted; false for an entry the queue does not
  /// hold.
  virtual bool removeEntry(TextQueueEntry* entry);
  /// Counts the current text's time and the waiting delays down and picks the next current text.
  virtual void advance(float dt);
  /// Deletes the current entry (telling the listeners first), then makes `entry` current under
  /// `key` and tells the listeners.
  virtual void setCurrent(TextQueueEntry* entry, int key);

  TextQueueEntry* getCurrent() const { return m_current; }
  int getCurrentKey() const { return m_currentKey; }
  /// Waiting entries across all keys.
  size_t getWaitingCount() const;

 private:
  std::map<int, std::vector<TextQueueEntry*>> m_waiting;
  TextQueueEntry* m_current = nullptr;
  int m_currentKey = 0;
};

}  // namespace vorrak

#endif
