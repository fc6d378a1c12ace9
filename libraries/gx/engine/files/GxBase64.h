#ifndef GX_FILES_GXBASE64_H
#define GX_FILES_GXBASE64_H

namespace gx {

/// Decodes base64 text; characters outside the alphabet are skipped and "=" ends the data.
/// Returns the decoded length and a buffer the caller frees with delete[]; on malformed data
/// returns 0 with `out` null. Without "=", only complete 4-character groups are decoded.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

}  // namespace gx

#endif
