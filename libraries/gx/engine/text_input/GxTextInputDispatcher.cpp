/*
 * Sends typed text and deletions to a single attached delegate and keyboard notices to the whole
 * list. Delegates enter the list when constructed and leave it when destroyed, and an unlisted one
 * cannot be attached. Attaching and detaching first ask the delegates, who can refuse (`can...`),
 * and notify them after the change (`did...`). The list and `m_attached` hold plain pointers, so
 * removal has to clear both.
 */
#include "text_input/GxTextInputDispatcher.h"

#include <algorithm>

namespace gx {

namespace {

// Delegates destroyed after the dispatcher at process exit have nothing left to leave.
bool s_dispatcherGone = false;

}  // namespace

GxIMEDelegate::GxIMEDelegate() { GxTextInputDispatcher::sharedDispatcher()->addDelegate(this); }

GxIMEDelegate::~GxIMEDelegate() {
  // Once the flag is set, `sharedDispatcher()` would return an already destroyed static, so the
  // list must not be touched.
  if (!s_dispatcherGone) GxTextInputDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool GxIMEDelegate::attachWithIME() { return GxTextInputDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool GxIMEDelegate::detachWithIME() { return GxTextInputDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }

GxTextInputDispatcher* GxTextInputDispatcher::sharedDispatcher() {
  static GxTextInputDispatcher dispatcher;
  return &dispatcher;
}

GxTextInputDispatcher::~GxTextInputDispatcher() { s_dispatcherGone = true; }

bool GxTextInputDispatcher::isListed(GxIMEDelegate* delegate) const {
  return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void GxTextInputDispatcher::addDelegate(GxIMEDelegate* delegate) {
  if (!delegate || isListed(delegate)) return;
  m_delegates.insert(m_delegates.begin(), delegate);
}

void GxTextInputDispatcher::removeDelegate(GxIMEDelegate* delegate) {
  auto found = std::find(m_delegates.begin(), m_delegates.end(), delegate);
  if (found == m_delegates.end()) return;
  // The base destructor gets here after the derived part of the delegate is gone, so the
  // attachment is dropped without a `didDetachWithIME()` call.
  if (m_attached == delegate) m_attached = nullptr;
  m_delegates.erase(found);
}

bool GxTextInputDispatcher::attachDelegateWithIME(GxIMEDelegate* delegate) {
  if (!delegate || !isListed(delegate)) return false;
  if (m_attached) {
    if (!m_attached->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
    GxIMEDelegate* old = m_attached;
    // Cleared before the callback, so `getAttachedDelegate()` already gives null inside
    // `didDetachWithIME()`.
    m_attached = nullptr;
    old->didDetachWithIME();
  } else if (!delegate->canAttachWithIME()) {
    return false;
  }
  m_attached = delegate;
  delegate->didAttachWithIME();
  return true;
}

bool GxTextInputDispatcher::detachDelegateWithIME(GxIMEDelegate* delegate) {
  if (!delegate || delegate != m_attached || !delegate->canDetachWithIME()) return false;
  m_attached = nullptr;
  delegate->didDetachWithIME();
  return true;
}

void GxTextInputDispatcher::dispatchInsertText(const char* text, int length) {
  if (length <= 0 || !text || !m_attached) return;
  m_attached->insertText(text, length);
}

void GxTextInputDispatcher::dispatchDeleteBackward() {
  if (m_attached) m_attached->deleteBackward();
}

// Walks a copy because a callback can change `m_delegates`, which would invalidate iterators over
// it. A delegate added during a round is not in the copy and misses that round. The newest is
// called first, since `addDelegate()` inserts at the front.
template <typename Notify>
void GxTextInputDispatcher::notifyAll(Notify notify) {
  // A delegate may leave (or destroy another) while notified: each is checked before its call.
  const std::vector<GxIMEDelegate*> snapshot = m_delegates;
  for (GxIMEDelegate* delegate : snapshot) {
    if (isListed(delegate)) notify(delegate);
  }
}

void GxTextInputDispatcher::dispatchKeyboardWillShow(GxKeyboardNotificationInfo& info) {
  notifyAll([&](GxIMEDelegate* delegate) { delegate->keyboardWillShow(info); });
}

void GxTextInputDispatcher::dispatchKeyboardDidShow(GxKeyboardNotificationInfo& info) {
  notifyAll([&](GxIMEDelegate* delegate) { delegate->keyboardDidShow(info); });
}

void GxTextInputDispatcher::dispatchKeyboardWillHide(GxKeyboardNotificationInfo& info) {
  notifyAll([&](GxIMEDelegate* delegate) { delegate->keyboardWillHide(info); });
}

void GxTextInputDispatcher::dispatchKeyboardDidHide(GxKeyboardNotificationInfo& info) {
  notifyAll([&](GxIMEDelegate* delegate) { delegate->keyboardDidHide(info); });
}

}  // namespace gx
