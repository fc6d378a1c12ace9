#ifndef GX_LUA_GXLUAXXTEA_H
#define GX_LUA_GXLUAXXTEA_H

#include <cstddef>
#include <string>

namespace gx {

/// XXTEA (Corrected Block TEA) decryption of data whose last plain word holds the plain length.
/// `key` gives the first 16 bytes of the key, zero-padded. False when the length word is off.
bool gxXxteaDecrypt(const unsigned char* data, size_t length, const std::string& key, std::string& plain);

/// The inverse of gxXxteaDecrypt, for tools and tests.
std::string gxXxteaEncrypt(const std::string& plain, const std::string& key);

}  // namespace gx

#endif
