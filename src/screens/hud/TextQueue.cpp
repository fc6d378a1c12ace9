/*
 * Schedules short texts by key and reports the current one to listeners. addEntry only files an
 * entry in m_waiting; advance, driven by update, moves one due entry at a time from there to
 * m_current. Changes of the current entry go through setCurrent, which tells the listeners and
 * frees the old entry.
 */
#include "hud/TextQueue.h"

#include <algorithm>

namespace vorrak {

TextQueue::~TextQueue() {
  delete m_current;
  for (auto& waiting : m_waiting) {
    for (TextQueueEntry* entry : waiting.second) delete entry;
  }
}

TextQueueEntry* TextQueue::addEntry(int type, const std::string& text, int flags, int key, float time, float delay) {
  auto* entry = new TextQueueEntry(type, text, flags, time, delay);
  m_waiting[key].push_back(entry);
  return entry;
}

bool TextQueue::removeEntry(TextQueueEntry* entry) {
  if (!entry) return false;
  if (entry == m_current) {
    // The slot stays empty until the next advance picks a successor.
    setCurrent(nullptr, 0);
    return true;
  }
  for (auto& waiting : m_waiting) {
    auto found = std::find(waiting.second.begin(), waiting.second.end(), entry);
    if (found == waiting.second.end()) continue;
    waiting.second.erase(found);
    delete entry;
    return true;
  }
  return false;
}

void TextQueue::advance(float dt) {
  if (m_current) {
    m_current->time -= dt;
    // The test is strict: a 1 s text with steps of 0.25 s is at 0 after four steps and leaves on
    // the fifth. The slot is then free for a candidate in this same pass.
    if (m_current->time < 0 && !(m_current->flags & TextQueueEntry::kStays)) setCurrent(nullptr, kDefaultKey);
  }
  TextQueueEntry* candidate = nullptr;
  int candidateKey = 0;
  std::vector<TextQueueEntry*>* candidateList = nullptr;
  for (auto& waiting : m_waiting) {
    for (TextQueueEntry* entry : waiting.second) {
      // The loop runs on after a candidate is found so that the other delays keep counting. A
      // delay of 0.5 with steps of 0.2 is due on the third pass. Key 0 is never picked.
      if (entry->delay > 0) entry->delay -= dt;
      if (!candidate && entry->delay <= 0 && waiting.first != 0) {
        candidate = entry;
        candidateKey = waiting.first;
        candidateList = &waiting.second;
      }
    }
  }
  if (candidate && (!m_current || m_currentKey < candidateKey)) {
    // Must leave the waiting list before becoming current, or the entry would be held twice and
    // deleted twice.
    candidateList->erase(std::find(candidateList->begin(), candidateList->end(), candidate));
    setCurrent(candidate, candidateKey);
  }
  // While idle, this sends onTextChanged(nullptr) on every advance, so listeners must cope with
  // repeats.
  if (!m_current) setCurrent(nullptr, 0);
}

void TextQueue::setCurrent(TextQueueEntry* entry, int key) {
  if (m_current) {
    TextQueueEntry* leaving = m_current;
    // Listeners are told before the delete, while the entry can still be read.
    notifyListeners([leaving](TextQueueListener* listener) { listener->onTextDeleted(leaving); });
    delete leaving;
  }
  m_current = entry;
  m_currentKey = entry ? key : 0;
  notifyListeners([entry](TextQueueListener* listener) { listener->onTextChanged(entry); });
}

size_t TextQueue::getWaitingCount() const {
  size_t count = 0;
  for (const auto& waiting : m_waiting) count += waiting.second.size();
  return count;
}

}  // namespace vorrak
