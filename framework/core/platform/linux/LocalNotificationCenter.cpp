/*
 * Keeps the scheduled notifications in a property list and delivers them with timers on the main
 * queue. The FrameworkWrapper functions at the end go through shared(); each change to m_scheduled
 * is followed by save(), and arm() starts a timer that hands the entry's id back to deliver(). The
 * public methods that touch the list or the badge call load() first, so the file is read once, on
 * first need. removeAll() puts its write off through m_saveDue, and until that write happens
 * m_dropped lets schedule() give a returning notification its old id.
 */
#include "framework/core/platform/linux/LocalNotificationCenter.h"

#include <libnotify/notify.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "files/GxFileUtils.h"
#include "files/GxUserDirectories.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/PlatformSettings.h"
#include "framework/core/platform/linux/LinuxDesktop.h"

namespace zqplatform {

namespace {

// The most a phone keeps scheduled; a longer list in the file is cut.
constexpr size_t kMaxScheduled = 64;
// Fire times past this (about the year 141,000) are no time this program writes.
constexpr int64_t kLatestFireTime = int64_t{1} << 42;

// Numbers are stored as strings, and the whole text has to be one: "12x" fails because parsing
// stops at the x, "" because nothing was parsed. `*value` changes only on success, so a caller's
// default survives a missing, malformed or out-of-range entry.
bool readInteger(gx::GxDictionary* dictionary, const char* key, int64_t low, int64_t high, int64_t* value) {
  auto* text = dynamic_cast<gx::GxString*>(dictionary->objectForKey(key));
  if (!text) return false;
  const char* begin = text->getCString();
  char* end = nullptr;
  // strtoll reports an overflow through errno but does not reset it, so an older error would
  // otherwise make a good number fail.
  errno = 0;
  const long long parsed = std::strtoll(begin, &end, 10);
  if (errno != 0 || end == begin || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// A missing key and a value of another type both read as empty text, so they do not make an entry
// malformed as a bad number does.
std::string readText(gx::GxDictionary* dictionary, const char* key) {
  auto* text = dynamic_cast<gx::GxString*>(dictionary->objectForKey(key));
  return text ? text->getCString() : "";
}

void setText(gx::GxDictionary* dictionary, const char* key, const std::string& value) {
  dictionary->setObject(gx::GxString::create(value), key);
}

// False makes deliver() write a log line instead. The session bus and the window are checked
// before libnotify is started, so a headless run does not initialise it.
bool showOnDesktop(const StoredNotification& notification) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus || !hasDesktopWindow()) return false;
  // libnotify is set up once per process, by the first notification that gets this far.
  if (!notify_is_initted() && !notify_init(FrameworkWrapper::getPackageName().c_str())) return false;
  NotifyNotification* shown = notify_notification_new(notification.title.c_str(), notification.text.c_str(), nullptr);
  GError* error = nullptr;
  const bool ok = notify_notification_show(shown, &error);
  if (error) g_error_free(error);
  // The notification object belongs to the caller, so this reference is given up whether showing
  // it worked or not.
  g_object_unref(G_OBJECT(shown));
  return ok;
}

// The stores alive: a write left for the main queue finds its store only while it lives.
std::vector<LocalNotificationCenter*>& liveCenters() {
  static std::vector<LocalNotificationCenter*> centers;
  return centers;
}

}  // namespace

LocalNotificationCenter& LocalNotificationCenter::shared() {
  // Follows the writable folder, which tests move. Not destroyed at exit: its timers live in
  // the main queue, which may be gone by then.
  static LocalNotificationCenter* center = nullptr;
  // The path is built anew on every call and compared with the store's. When it differs, the old
  // store is deleted first, which writes its outstanding change to the old path. A reference from
  // an earlier call must therefore not be kept across a change of folder.
  const std::string path = gx::gxUserDataDirectory() + platformSettings().notificationFile;
  if (!center || center->m_path != path) {
    delete center;
    center = new LocalNotificationCenter(path);
  }
  return *center;
}

LocalNotificationCenter::LocalNotificationCenter(std::string path) : m_path(std::move(path)) {
  liveCenters().push_back(this);
}

// The store leaves the live list first, so a write still queued by removeAll() will not touch it;
// flush() does that write now. The timers capture `this` and have to go before the object does.
LocalNotificationCenter::~LocalNotificationCenter() {
  std::vector<LocalNotificationCenter*>& centers = liveCenters();
  centers.erase(std::remove(centers.begin(), centers.end(), this), centers.end());
  flush();
  cancelTimers();
}

void LocalNotificationCenter::load() {
  if (m_loaded) return;
  // Set before reading, so a missing or unreadable file is not tried again and the defaults stand.
  // m_fileKnown stays false on those early returns, which makes the next save() write in any case.
  m_loaded = true;
  if (!gx::GxFileUtils::sharedFileUtils()->fileExists(m_path)) return;
  gx::GxDictionary* root = gx::GxDictionary::createWithContentsOfFile(m_path.c_str());
  if (!root) {
    systemLog("FrameworkWrapper: notifications: %s is no property list, ignored", m_path.c_str());
    return;
  }
  int64_t value = 0;
  if (readInteger(root, "badge", 0, INT_MAX, &value)) m_applicationBadge = static_cast<int>(value);
  if (readInteger(root, "nextId", 1, INT_MAX, &value)) m_nextId = static_cast<int>(value);
  auto* list = dynamic_cast<gx::GxArray*>(root->objectForKey("notifications"));
  if (!list) return;
  if (list->count() > kMaxScheduled) {
    systemLog("FrameworkWrapper: notifications: %u scheduled, only the first %zu are kept", list->count(),
              kMaxScheduled);
  }
  // The limit counts accepted entries, not positions: of 70 entries whose first 6 are malformed,
  // the other 64 are all kept.
  for (unsigned int i = 0; i < list->count() && m_scheduled.size() < kMaxScheduled; ++i) {
    auto* entry = dynamic_cast<gx::GxDictionary*>(list->objectAtIndex(i));
    StoredNotification notification;
    int64_t id = 0;
    int64_t badge = 0;
    // Without a valid id, fire time and badge the entry is skipped alone; the rest of the list is
    // still read.
    if (!entry || !readInteger(entry, "id", 1, INT_MAX, &id) ||
        !readInteger(entry, "fire", 0, kLatestFireTime, &notification.fireTime) ||
        !readInteger(entry, "badge", 0, INT_MAX, &badge)) {
      systemLog("FrameworkWrapper: notifications: entry %u is malformed, skipped", i);
      continue;
    }
    notification.id = static_cast<int>(id);
    notification.badge = static_cast<int>(badge);
    notification.title = readText(entry, "title");
    notification.text = readText(entry, "text");
    notification.sound = readText(entry, "sound");
    notification.name = readText(entry, "name");
    notification.data = readText(entry, "data");
    // The next id has to lie above every loaded one, even if the file's own counter is behind:
    // nextId 5 with an entry 9 gives 10. INT_MAX is kept as it is because adding 1 would overflow.
    m_nextId = std::max(m_nextId, notification.id == INT_MAX ? INT_MAX : notification.id + 1);
    m_scheduled.push_back(std::move(notification));
  }
  noteWritten();
}

// A false result leaves the recorded state as it was, so a later save() still sees the difference
// and tries again. The due flag and the dropped entries are cleared in every case, even when
// nothing needs writing.
bool LocalNotificationCenter::save() {
  m_saveDue = false;
  m_dropped.clear();
  // Compares the lists entry by entry, ids and order included. This is why schedule() gives old
  // ids back: the same notifications under new ids would count as a change.
  if (m_fileKnown && m_scheduled == m_written && m_applicationBadge == m_writtenBadge && m_nextId == m_writtenNextId)
    return true;
  gx::GxDictionary* root = gx::GxDictionary::create();
  setText(root, "badge", std::to_string(m_applicationBadge));
  setText(root, "nextId", std::to_string(m_nextId));
  gx::GxArray* list = gx::GxArray::create();
  for (const StoredNotification& notification : m_scheduled) {
    gx::GxDictionary* entry = gx::GxDictionary::create();
    setText(entry, "id", std::to_string(notification.id));
    setText(entry, "fire", std::to_string(notification.fireTime));
    setText(entry, "badge", std::to_string(notification.badge));
    setText(entry, "title", notification.title);
    setText(entry, "text", notification.text);
    setText(entry, "sound", notification.sound);
    setText(entry, "name", notification.name);
    setText(entry, "data", notification.data);
    list->addObject(entry);
  }
  root->setObject(list, "notifications");
  const size_t slash = m_path.rfind('/');
  // Only the part before the last slash is created: "a/b/c.plist" needs "a/b". A bare file name
  // needs no folder.
  if (slash != std::string::npos) gx::gxCreateDirectories(m_path.substr(0, slash));
  if (!gx::GxFileUtils::sharedFileUtils()->writeDictionaryToFile(root, m_path)) return false;
  noteWritten();
  return true;
}

void LocalNotificationCenter::noteWritten() {
  m_fileKnown = true;
  m_written = m_scheduled;
  m_writtenBadge = m_applicationBadge;
  m_writtenNextId = m_nextId;
}

void LocalNotificationCenter::flush() {
  if (m_saveDue) save();
}

// With a window of 60 and `now` 1000, entries at 950, 990 and 1200 give the data of 990; 950 and
// 990 are dropped, and 1200 gets a timer of 200 seconds.
void LocalNotificationCenter::launch(int64_t now) {
  load();
  const double window = platformSettings().notificationLaunchWindowSeconds;
  const StoredNotification* latest = nullptr;
  for (const StoredNotification& notification : m_scheduled) {
    if (notification.fireTime > now || now - notification.fireTime > window) continue;
    // At equal fire times the entry later in the list wins.
    if (!latest || notification.fireTime >= latest->fireTime) latest = &notification;
  }
  if (latest) {
    m_startedFromNotification = true;
    // `latest` points into m_scheduled, so its data is copied before the erase below moves or
    // destroys the entry.
    m_launchData = latest->data;
  }
  const size_t before = m_scheduled.size();
  m_scheduled.erase(std::remove_if(m_scheduled.begin(), m_scheduled.end(),
                                   [now](const StoredNotification& n) { return n.fireTime <= now; }),
                    m_scheduled.end());
  if (m_scheduled.size() != before) save();
  for (const StoredNotification& notification : m_scheduled) arm(notification, now);
}

void LocalNotificationCenter::schedule(const std::string& title, const std::string& text, const std::string& sound,
                                       const std::string& name, bool badge, int delaySeconds, const std::string& data,
                                       int64_t now) {
  load();
  if (m_scheduled.size() >= kMaxScheduled) {
    systemLog("FrameworkWrapper: notifications: %zu already scheduled, this one is dropped", kMaxScheduled);
    return;
  }
  StoredNotification notification;
  // A negative delay gives a time in the past, which arm() treats as due at once.
  notification.fireTime = now + delaySeconds;
  notification.title = title;
  notification.text = text;
  notification.name = name;
  notification.data = data;
  // A sound name without a dot gets an extension: "bell" becomes "bell.aiff", "bell.wav" stays.
  if (!sound.empty()) notification.sound = sound.find('.') == std::string::npos ? sound + ".aiff" : sound;
  if (badge) {
    // Only pending entries that carry a badge count: with the application badge at 2 and three
    // such entries, the new one gets 6.
    const auto pending =
        std::count_if(m_scheduled.begin(), m_scheduled.end(), [](const StoredNotification& n) { return n.badge > 0; });
    notification.badge = m_applicationBadge + static_cast<int>(pending) + 1;
  }
  // Scheduled again right after a removal: it keeps its id, so an unchanged list is no change.
  const auto again = std::find_if(m_dropped.begin(), m_dropped.end(),
                                  [&notification](const StoredNotification& n) { return n.sameAs(notification); });
  if (again != m_dropped.end()) {
    notification.id = again->id;
    // Each dropped entry gives its id away once, so two equal notifications scheduled after a
    // removal do not end up sharing one.
    m_dropped.erase(again);
  } else {
    notification.id = m_nextId;
    if (m_nextId < INT_MAX) ++m_nextId;
  }
  m_scheduled.push_back(notification);
  // After a removal the list is written once, when it is complete.
  if (!m_saveDue) save();
  arm(notification, now);
}

void LocalNotificationCenter::removeAll() {
  load();
  cancelTimers();
  // Appended rather than replaced, since a second removal may come before the first one's write.
  m_dropped.insert(m_dropped.end(), m_scheduled.begin(), m_scheduled.end());
  m_scheduled.clear();
  m_applicationBadge = 0;
  // A write is already queued and will save whatever the list holds by then.
  if (m_saveDue) return;
  m_saveDue = true;
  // The lambda may outlive the store, so the pointer is only compared with the live ones until it
  // is found among them. If another save() came first, flush() finds nothing due.
  LocalNotificationCenter* self = this;
  MainDispatchQueue::async([self] {
    const std::vector<LocalNotificationCenter*>& centers = liveCenters();
    if (std::find(centers.begin(), centers.end(), self) != centers.end()) self->flush();
  });
}

void LocalNotificationCenter::deliver(int id) {
  load();
  auto found =
      std::find_if(m_scheduled.begin(), m_scheduled.end(), [id](const StoredNotification& n) { return n.id == id; });
  // The entry may be gone already, delivered or removed.
  if (found == m_scheduled.end()) return;
  // A copy, because the erase ends the entry's life while its text is still needed below.
  const StoredNotification notification = *found;
  m_scheduled.erase(found);
  // A notification without a badge leaves the present number alone.
  if (notification.badge > 0) m_applicationBadge = notification.badge;
  m_startedFromNotification = true;
  m_launchData = notification.data;
  // Saved before it is shown, so the entry is out of the list whatever becomes of the display.
  save();
  if (!showOnDesktop(notification)) {
    systemLog("FrameworkWrapper: notification: %s: %s", notification.title.c_str(), notification.text.c_str());
  }
}

void LocalNotificationCenter::clearLaunchData() {
  m_startedFromNotification = false;
  m_launchData.clear();
}

// Returns the live list, which later calls to schedule(), deliver() or removeAll() change.
const std::vector<StoredNotification>& LocalNotificationCenter::scheduled() {
  load();
  return m_scheduled;
}

int LocalNotificationCenter::getApplicationBadge() {
  load();
  return m_applicationBadge;
}

// The timer captures the id, not the entry, because entries move when the vector grows or shrinks.
// An entry already due gets a delay of 0 and still goes through the main queue.
void LocalNotificationCenter::arm(const StoredNotification& notification, int64_t now) {
  const double delay = notification.fireTime > now ? static_cast<double>(notification.fireTime - now) : 0.0;
  const int id = notification.id;
  m_timers.push_back(MainDispatchQueue::scheduleTimer(delay, false, [this, id] { deliver(id); }));
}

void LocalNotificationCenter::cancelTimers() {
  // The list also holds timers that have fired, as deliver() does not take them out.
  for (int timer : m_timers) MainDispatchQueue::cancelTimer(timer);
  m_timers.clear();
}

void FrameworkWrapper::scheduleSystemNotification(const std::string& title, const std::string& text,
                                                  const std::string& sound, const std::string& name, bool badge,
                                                  int delaySeconds, const std::string& data) {
  // std::time counts seconds since 1970, the unit of the stored fire times.
  LocalNotificationCenter::shared().schedule(title, text, sound, name, badge, delaySeconds, data, std::time(nullptr));
}

void FrameworkWrapper::removeAllSystemNotifications() { LocalNotificationCenter::shared().removeAll(); }

std::string FrameworkWrapper::getNotificationData() { return LocalNotificationCenter::shared().launchData(); }

// True from a launch by notification or a delivery until clearLaunchData(); entries still waiting
// for their time do not count.
bool FrameworkWrapper::hasPendingNotification() { return LocalNotificationCenter::shared().startedFromNotification(); }

}  // namespace zqplatform
