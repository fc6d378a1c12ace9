#ifndef GX_FILES_GXPLIST_H
#define GX_FILES_GXPLIST_H

#include <string>
#include <vector>

namespace gx {

class GxArray;
class GxDictionary;

// Property lists (XML or binary) to engine containers and back. Numbers arrive as their text,
// booleans as "1" and "0"; data and dates are skipped. Readers return containers the caller
// owns (reference count 1).

/// Null when the file cannot be read or does not hold a dictionary.
GxDictionary* gxPlistReadDictionaryFile(const std::string& fullPath);
/// Never null: bytes that are not a dictionary property list give an empty dictionary.
GxDictionary* gxPlistDictionaryFromData(const unsigned char* data, unsigned long size);
/// Never null: a missing or unreadable file gives an empty array.
GxArray* gxPlistReadArrayFile(const std::string& fullPath);
/// Writes an XML property list atomically (a null dictionary writes an empty one).
bool gxPlistWriteDictionaryFile(GxDictionary* dictionary, const std::string& fullPath);

/// Parses XML or binary property-list bytes into a libplist tree (plist_t) the caller frees
/// with plist_free; null when they do not parse. Bytes longer than kGxMaxPlistLength, or
/// beyond the limits of GxPlistLimits.h, are refused with one log line and `refused` set.
void* gxPlistParseTree(const unsigned char* data, unsigned long size, bool* refused = nullptr);

/// Appends a whole property-list file to `bytes`; false when it cannot be opened or is longer
/// than kGxMaxPlistLength (logged).
bool gxPlistReadFileBytes(const std::string& path, std::vector<char>* bytes);

/// A number's text as a property list shows it: shortest form that reads back the same.
std::string gxRealText(double value);

/// Longest property-list file read; longer files are refused.
constexpr unsigned long kGxMaxPlistLength = 64ul * 1024 * 1024;

}  // namespace gx

#endif
