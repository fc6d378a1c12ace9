/*
 * Reads the sandbox's offers and keeps the coins earned in small JSON files. Both kinds of file
 * take the same path: a size check, a parse that does not throw, then range checks on each value,
 * with the first failure described in `error`. A refused catalogue becomes an empty one, while a
 * refused ledger makes the operation fail, so that earned coins are not overwritten. A credit
 * reads the whole balance, adds to it and replaces the file.
 */
#include "framework/services/virtualcurrency/platform/OfferwallSandbox.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "files/GxAtomicFile.h"
#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/services/virtualcurrency/platform/OfferwallSettings.h"

namespace zqplatform {

namespace {

using Json = nlohmann::json;

// Far more than any sandbox needs; larger files are refused unread.
constexpr std::streamoff kMaxCatalogueBytes = 1 << 20;
constexpr std::streamoff kMaxLedgerBytes = 4096;
// The error texts in `readCatalogue` and `readOffer` spell out 200 and 256, so they have to change
// along with these limits.
constexpr size_t kMaxOffers = 200;
constexpr size_t kMaxTitleBytes = 256;
constexpr double kMaxOfferCoins = 1e6;
constexpr double kMaxBalanceCoins = 1e12;

// False, with the reason, for a file that is missing, unreadable or larger than `limit`.
bool readSmallFile(const std::string& path, std::streamoff limit, std::string& text, std::string& error) {
  // Opening at the end makes `tellg` return the file's size, so the limit is checked before any
  // content is read. The `seekg` further down goes back to the start for the copy.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    error = "it cannot be read";
    return false;
  }
  if (file.tellg() > limit) {
    error = "it is larger than " + std::to_string(static_cast<long long>(limit)) + " bytes";
    return false;
  }
  file.seekg(0);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  text = bytes.str();
  return true;
}

bool readNumber(const Json& object, const char* key, double limit, double& value, std::string& error) {
  auto found = object.find(key);
  // The order matters: `get<double>` throws on a value that is not a number, so the type is tested
  // first. Both ends of the range are allowed.
  if (found == object.end() || !found->is_number() || !std::isfinite(found->get<double>()) ||
      found->get<double>() < 0 || found->get<double>() > limit) {
    error = std::string("\"") + key + "\" must be a number from 0 to " + std::to_string(static_cast<long long>(limit));
    return false;
  }
  value = found->get<double>();
  return true;
}

bool readOffer(const Json& item, SandboxOffer& offer, std::string& error) {
  if (!item.is_object()) {
    error = "an offer is not an object";
    return false;
  }
  auto title = item.find("title");
  if (title == item.end() || !title->is_string() || title->get_ref<const std::string&>().empty() ||
      title->get_ref<const std::string&>().size() > kMaxTitleBytes) {
    error = "an offer's \"title\" must be a text of 1 to 256 bytes";
    return false;
  }
  offer.title = title->get<std::string>();
  if (!readNumber(item, "coins", kMaxOfferCoins, offer.coins, error)) return false;
  // `readNumber` lets 0 through because a balance may be 0, so an offer without worth has to be
  // refused here.
  if (offer.coins <= 0) {
    error = "offer \"" + offer.title + "\" is worth no coins";
    return false;
  }
  return true;
}

bool readCatalogue(const std::string& text, OfferCatalogue& catalogue, std::string& error) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of
  // throwing.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "not a JSON object";
    return false;
  }
  auto offers = root.find("offers");
  if (offers == root.end() || !offers->is_array()) {
    error = "\"offers\" must be a list";
    return false;
  }
  if (offers->size() > kMaxOffers) {
    error = "more than 200 offers";
    return false;
  }
  for (const Json& item : *offers) {
    SandboxOffer offer;
    if (!readOffer(item, offer, error)) return false;
    // Offers are added as they are read, so a bad third offer leaves two behind;
    // `parseOfferCatalogue` clears them when this fails.
    catalogue.offers.push_back(offer);
  }
  if (auto fails = root.find("supersonicInitFails"); fails != root.end()) {
    if (!fails->is_boolean()) {
      error = "\"supersonicInitFails\" must be true or false";
      return false;
    }
    catalogue.supersonicInitFails = fails->get<bool>();
  }
  return true;
}

// Application ids come from the configuration: only letters, digits, '-' and '_' stand in a
// file name as they are, so no id can reach outside the writable folder.
std::string fileNamePart(const std::string& text) {
  std::string name;
  // The unsigned type keeps bytes above 127 in the range `isalnum` accepts; a negative char would
  // be undefined behaviour.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_') {
      name += static_cast<char>(c);
    } else {
      // Room for '%', two hex digits and the terminator: '/' becomes "%2F" and '.' becomes "%2E".
      // '%' itself turns into "%25", so an escaped id cannot coincide with one that already
      // contained such a sequence.
      char escaped[4];
      std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
      name += escaped;
    }
  }
  return name;
}

}  // namespace

bool parseOfferCatalogue(const std::string& text, OfferCatalogue& catalogue, std::string& error) {
  catalogue = OfferCatalogue();
  if (readCatalogue(text, catalogue, error)) return true;
  catalogue = OfferCatalogue();
  return false;
}

OfferCatalogue loadOfferCatalogue() {
  OfferCatalogue catalogue;
  const std::string& path = offerwallSettings().catalogueFile;
  if (path.empty()) return catalogue;
  std::string text, error;
  // Parsing is tried only after a successful read, so `error` holds the reason of whichever step
  // failed.
  if (!readSmallFile(path, kMaxCatalogueBytes, text, error) || !parseOfferCatalogue(text, catalogue, error)) {
    systemLog("Offerwall: catalogue %s is refused (%s); it offers nothing", path.c_str(), error.c_str());
    return OfferCatalogue();
  }
  return catalogue;
}

bool parseOfferBalance(const std::string& text, OfferBalance& balance, std::string& error) {
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Filled separately so that the caller's balance stays untouched when a value is refused.
  OfferBalance read;
  if (!readNumber(root, "credited", kMaxBalanceCoins, read.credited, error) ||
      !readNumber(root, "reported", kMaxBalanceCoins, read.reported, error))
    return false;
  if (read.reported > read.credited) {
    error = "more coins reported than credited";
    return false;
  }
  balance = read;
  return true;
}

std::string formatOfferBalance(const OfferBalance& balance) {
  return Json{{"credited", balance.credited}, {"reported", balance.reported}}.dump() + "\n";
}

OfferLedger::OfferLedger(const std::string& network, const std::string& applicationId)
    : m_path(FrameworkWrapper::getExternalStorageDirectory() + "offerwall-" + fileNamePart(network) + "-" +
             fileNamePart(applicationId) + ".json") {}

bool OfferLedger::read(OfferBalance& balance) const {
  balance = OfferBalance();
  std::error_code missing;
  // Only a definite "not there" counts as an empty balance. If the check itself fails, the code
  // goes on to read the file, so an error is not mistaken for a player without coins.
  if (!std::filesystem::exists(m_path, missing) && !missing) return true;
  std::string text, error;
  if (!readSmallFile(m_path, kMaxLedgerBytes, text, error) || !parseOfferBalance(text, balance, error)) {
    systemLog("Offerwall: ledger %s is refused (%s)", m_path.c_str(), error.c_str());
    balance = OfferBalance();
    return false;
  }
  return true;
}

bool OfferLedger::write(const OfferBalance& balance) const {
  const std::string text = formatOfferBalance(balance);
  return gx::gxWriteFileAtomically(m_path, text.data(), text.size());
}

bool OfferLedger::credit(double coins) const {
  OfferBalance balance;
  // Stopping here keeps a damaged ledger from being replaced by one that holds just the new coins.
  if (!read(balance)) return false;
  balance.credited += coins;
  // `parseOfferBalance` refuses anything above this limit, so a larger balance, once written,
  // could not be read back.
  if (balance.credited > kMaxBalanceCoins) {
    systemLog("Offerwall: ledger %s is full", m_path.c_str());
    return false;
  }
  return write(balance);
}

}  // namespace zqplatform
