/*
 * Prepares the rate-me dialog's items and then leaves the work to an inner platform connector.
 * init fills in missing texts and, where the rated state is not configured, turns the old binary
 * state file into items. The platform backend takes these up when it has no stored state of its
 * own, so both steps must come before the inner init.
 */
#include "framework/services/dialog/RateMeDialog.h"

#include <cstdio>
#include <fstream>

#include "files/GxFileUtils.h"
#include "framework/core/LocalizedTextSource.h"
#include "framework/services/dialog/DialogManager.h"

namespace zqinternal {

namespace {

constexpr size_t kLegacyFileBytes = 17;

struct DefaultTextsRateMeDialog {
  std::string title;
  std::string message;
  std::string rateButton;
  std::string laterButton;
};

// Filled once; again only while the title is still empty.
const DefaultTextsRateMeDialog& defaultsRateMeDialog() {
  static DefaultTextsRateMeDialog texts;
  if (texts.title.empty()) {
    texts.title = zqutil::localizedText("T_RATING_HEADER");
    texts.message = zqutil::localizedText("T_RATING_TEXT");
    texts.rateButton = zqutil::localizedText("T_RATING_YES");
    texts.laterButton = zqutil::localizedText("T_RATING_LATER");
  }
  return texts;
}

// Puts the lowest byte first: 0x84 0x03 gives 0x84 + (0x03 << 8) = 900. The cast to unsigned char
// keeps bytes from 0x80 up from being sign-extended into the higher ones. The caller must make
// sure that offset + count lies within the string.
uint64_t littleEndian(const std::string& bytes, size_t offset, size_t count) {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i)
    value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  return value;
}

}  // namespace

RateMeDialog::RateMeDialog(const std::string& moduleId, const std::string& backendId)
    : DialogConnector(moduleId, backendId, "", BackendBridge()),
      m_innerConnector(std::make_unique<DialogConnectorPlatform>(moduleId, backendId, "DialogBackendRateMe")) {}

bool RateMeDialog::init() {
  const DefaultTextsRateMeDialog& texts = defaultsRateMeDialog();
  zqutil::DialogManager* manager = zqutil::DialogManager::getInstance();
  const auto items = manager->getModuleItemData(m_moduleId);
  auto fill = [&](const char* key, const std::string& value) {
    if (!items.count(key)) manager->setItemData(m_moduleId, key, value, managerdetail::kAllPlatforms);
  };
  fill("rateme.title", texts.title);
  fill("rateme.message", texts.message);
  fill("rateme.rate.button", texts.rateButton);
  fill("rateme.later.button", texts.laterButton);
  if (!items.count("rateme.has.rated")) importLegacyState();
  return m_innerConnector->init();
}

// Cutting and padding to 17 bytes first keeps the fixed offsets valid for input of any length. A
// 5-byte input, for example, still yields the flag at offset 4, while time and index become 0.
// Index bytes FF FF FF FF come out as -1.
RateMeDialog::LegacyState RateMeDialog::readLegacyState(const std::string& bytes) {
  std::string padded = bytes.substr(0, kLegacyFileBytes);
  padded.resize(kLegacyFileBytes, '\0');
  LegacyState state;
  state.rated = padded[4] != 0;
  state.nextNotificationTime = static_cast<int64_t>(littleEndian(padded, 5, 8));
  state.timeoutIndex = static_cast<int32_t>(static_cast<uint32_t>(littleEndian(padded, 13, 4)));
  return state;
}

// Drops one trailing slash so that the joined path has a single one: "data/" gives
// "data/rateme.cfg".
std::string RateMeDialog::legacyStatePath() {
  std::string folder = gx::GxFileUtils::sharedFileUtils()->getWritablePath();
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/rateme.cfg";
}

void RateMeDialog::importLegacyState() {
  const std::string path = legacyStatePath();
  std::ifstream file(path, std::ios::binary);
  if (!file) return;
  char bytes[kLegacyFileBytes] = {};
  file.read(bytes, sizeof bytes);
  // gcount passes on just the bytes really read, so a short file is padded by readLegacyState.
  const LegacyState state = readLegacyState(std::string(bytes, static_cast<size_t>(file.gcount())));
  // Closed before the removal, since some platforms refuse to delete an open file.
  file.close();
  std::remove(path.c_str());
  // An all-zero state carries nothing over; the file is gone by now, but no items are written.
  if (!state.rated && state.nextNotificationTime == 0 && state.timeoutIndex == 0) return;
  zqutil::DialogManager* manager = zqutil::DialogManager::getInstance();
  const int all = managerdetail::kAllPlatforms;
  manager->setItemData(m_moduleId, "rateme.has.rated", state.rated ? "1" : "0", all);
  manager->setItemData(m_moduleId, "rateme.next.notification.time", std::to_string(state.nextNotificationTime), all);
  manager->setItemData(m_moduleId, "rateme.timeout.index", std::to_string(state.timeoutIndex), all);
}

}  // namespace zqinternal
