#ifndef GX_FILES_GXPLISTLIMITS_H
#define GX_FILES_GXPLISTLIMITS_H

#include <cstddef>
#include <string>
#include <vector>

namespace gx {

// Checks of property-list bytes made before libplist sees them: its readers and its tree
// recurse without a limit, and its binary reader copies a shared value at every use.

/// Containers that may nest in a property list, the outermost one included.
constexpr int kGxPlistMaxDepth = 256;
/// Values a binary property list may expand to, a shared value counted at every use.
constexpr unsigned long kGxPlistMaxNodes = 1ul << 18;

/// Walks the object table of a binary property list from its root, without recursion. False,
/// with the reason in `why`, when it is malformed, nests deeper than kGxPlistMaxDepth, or
/// expands to more than kGxPlistMaxNodes values or kGxMaxPlistLength bytes of text and data.
/// A key holding a zero byte ends there, as every engine string does: then `cut` receives a
/// copy of the bytes with such keys shortened (libplist aborts on them); otherwise it is
/// left empty.
bool gxCheckBinaryPlist(const unsigned char* data, size_t size, std::vector<unsigned char>* cut, std::string* why);

/// False, with the reason in `why`, when the containers of an XML property list nest deeper
/// than kGxPlistMaxDepth, or its elements of any kind deeper than that plus two (the root
/// element and a leaf).
bool gxCheckXmlPlist(const unsigned char* data, size_t size, std::string* why);

}  // namespace gx

#endif
