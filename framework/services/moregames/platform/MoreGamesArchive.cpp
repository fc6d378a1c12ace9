/*
 * Unpacks a zip archive into a folder in two passes over its entries. The first pass checks names,
 * count and total stated size against the limits and writes nothing; the second creates folders
 * and extracts files in the same order, using the sizes noted before. Reasons for a refusal go to
 * the system log, and the result tells a damaged archive from a refused one or a failed write.
 */
#include "framework/services/moregames/platform/MoreGamesArchive.h"

#include <unzip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "framework/core/SystemLog.h"

namespace zqplatform {

namespace {

struct Entry {
  std::string name;
  uint64_t size = 0;
};

struct ZipCloser {
  void operator()(void* file) const { unzClose(file); }
};
using ZipFile = std::unique_ptr<void, ZipCloser>;

constexpr size_t kMaxNameBytes = 1024;

bool readEntryInfo(unzFile zip, Entry& entry) {
  unz_file_info64 info{};
  char name[kMaxNameBytes + 1] = {};
  if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  // A name longer than the buffer would arrive cut off, so the entry is rejected instead of being
  // checked and written under a partial name.
  if (info.size_filename > kMaxNameBytes) return false;
  entry.name.assign(name, info.size_filename);
  entry.size = info.uncompressed_size;
  return true;
}

void refuse(const char* reason, const std::string& name) {
  systemLog("Refusing the more-games archive: %s%s", reason, name.c_str());
}

// Writes the current entry to `path`: damaged when the entry is broken or grows past its
// stated size, a write failure when the file cannot be written.
MoreGamesArchive::Result extractCurrent(unzFile zip, const std::string& path, uint64_t statedSize) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return MoreGamesArchive::kDamaged;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> buffer(64 * 1024);
  uint64_t written = 0;
  bool intact = true;
  bool writable = static_cast<bool>(out);
  while (intact && writable) {
    const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (read == 0) break;
    written += read < 0 ? 0 : static_cast<uint64_t>(read);
    // Tested before the write, so bytes beyond the stated size never reach the file.
    if (read < 0 || written > statedSize) {
      intact = false;
      break;
    }
    out.write(buffer.data(), read);
    writable = static_cast<bool>(out);
  }
  // Closing checks the entry's CRC once it was read to its end.
  const bool checked = unzCloseCurrentFile(zip) == UNZ_OK;
  out.close();
  if (!writable || out.fail()) return MoreGamesArchive::kWriteFailed;
  // The size comparison also catches an entry that ends early.
  return intact && checked && written == statedSize ? MoreGamesArchive::kUnpacked : MoreGamesArchive::kDamaged;
}

}  // namespace

// Looks at each part between slashes: "a/../b" is rejected, while "a..b" passes because no part is
// exactly "..". Empty parts, as after the slash of "a/", are accepted.
bool MoreGamesArchive::isSafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

MoreGamesArchive::Result MoreGamesArchive::unpack(const std::string& zipPath, const std::string& destination,
                                                  const Limits& limits) {
  ZipFile zip(unzOpen64(zipPath.c_str()));
  if (!zip) return kOpenFailed;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) return kOpenFailed;
  if (global.number_entry > limits.maxEntries) {
    refuse("too many entries", "");
    return kRefused;
  }

  // Everything is checked before anything is written.
  std::vector<Entry> entries;
  uint64_t total = 0;
  for (int status = unzGoToFirstFile(zip.get()); status != UNZ_END_OF_LIST_OF_FILE;
       status = unzGoToNextFile(zip.get())) {
    Entry entry;
    if (status != UNZ_OK || !readEntryInfo(zip.get(), entry)) return kDamaged;
    if (!isSafeEntryName(entry.name)) {
      refuse("an entry would be written outside its folder: ", entry.name);
      return kRefused;
    }
    total += entry.size;
    // Entries are counted again here, so the limit does not depend on the count the archive states
    // about itself.
    if (total > limits.maxUnpackedBytes || entries.size() >= limits.maxEntries) {
      refuse("it unpacks to more than its limit", "");
      return kRefused;
    }
    entries.push_back(std::move(entry));
  }

  namespace fs = std::filesystem;
  const fs::path root(destination);
  size_t index = 0;
  for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK && index < entries.size();
       status = unzGoToNextFile(zip.get()), ++index) {
    const Entry& entry = entries[index];
    const fs::path target = root / entry.name;
    std::error_code error;
    // A name ending in a slash is a folder and has no content to extract; back() is valid because
    // empty names were refused in the first pass.
    if (entry.name.back() == '/') {
      fs::create_directories(target, error);
      if (error) return kWriteFailed;
      continue;
    }
    // A file's folder may have no entry of its own or may come later, so it is created here.
    fs::create_directories(target.parent_path(), error);
    if (error) return kWriteFailed;
    const Result extracted = extractCurrent(zip.get(), target.string(), entry.size);
    // Stops at the first failure; files written before it stay in the destination.
    if (extracted != kUnpacked) return extracted;
  }
  // If the second walk ends before reaching all the entries noted in the first, the archive counts
  // as damaged.
  return index == entries.size() ? kUnpacked : kDamaged;
}

}  // namespace zqplatform
