/*
 * Encrypts and decrypts byte strings as arrays of 32-bit words. Encryption appends the plain
 * length as a last word before mixing; decryption undoes the mixing and uses that word to check
 * the result and trim the padding. Both directions must share the same mixing function, key layout
 * and round count.
 */
#include "lua/GxLuaXxtea.h"

#include <cstdint>
#include <vector>

namespace gx {

namespace {

// Added to sum once per round, so decryption can start at rounds times this value, modulo 2^32,
// and subtract its way back.
constexpr uint32_t kDelta = 0x9e3779b9u;

// Combines both neighbours of word p with the running sum and one key word; p = 5 and e = 2 pick
// k[1 ^ 2], that is k[3].
uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, unsigned p, unsigned e, const uint32_t* k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

std::vector<uint32_t> toWords(const unsigned char* data, size_t length) {
  std::vector<uint32_t> words((length + 3) / 4, 0u);
  // Little-endian packing: byte 6 goes to word 1, shifted by 16. Unused bytes of the last word
  // stay zero.
  for (size_t i = 0; i < length; ++i) words[i >> 2] |= static_cast<uint32_t>(data[i]) << ((i & 3) << 3);
  return words;
}

void keyWords(const std::string& key, uint32_t k[4]) {
  unsigned char bytes[16] = {};
  for (size_t i = 0; i < key.size() && i < 16; ++i) bytes[i] = static_cast<unsigned char>(key[i]);
  for (int i = 0; i < 4; ++i) {
    k[i] = bytes[i * 4] | (bytes[i * 4 + 1] << 8) | (bytes[i * 4 + 2] << 16) |
           (static_cast<uint32_t>(bytes[i * 4 + 3]) << 24);
  }
}

void encryptWords(std::vector<uint32_t>& v, const uint32_t k[4]) {
  const unsigned n = static_cast<unsigned>(v.size());
  if (n < 2) return;
  // Short data gets more rounds: 32 for two words, 10 for thirteen, 6 from 53 words on.
  unsigned rounds = 6 + 52 / n;
  uint32_t sum = 0, z = v[n - 1], y;
  do {
    sum += kDelta;
    const unsigned e = (sum >> 2) & 3;
    unsigned p;
    for (p = 0; p < n - 1; ++p) {
      y = v[p + 1];
      z = v[p] += mx(sum, y, z, p, e, k);
    }
    // p has left the loop as n - 1, and the last word's right neighbour wraps round to v[0].
    y = v[0];
    z = v[n - 1] += mx(sum, y, z, p, e, k);
  } while (--rounds);
}

// Walks the words backwards, so the left neighbour is still encrypted and the right one already
// restored, just as encryptWords saw them. Needs at least two words.
void decryptWords(std::vector<uint32_t>& v, const uint32_t k[4]) {
  const unsigned n = static_cast<unsigned>(v.size());
  unsigned rounds = 6 + 52 / n;
  uint32_t sum = rounds * kDelta, y = v[0], z;
  do {
    const unsigned e = (sum >> 2) & 3;
    unsigned p;
    for (p = n - 1; p > 0; --p) {
      z = v[p - 1];
      y = v[p] -= mx(sum, y, z, p, e, k);
    }
    z = v[n - 1];
    y = v[0] -= mx(sum, y, z, p, e, k);
    sum -= kDelta;
  } while (--rounds);
}

}  // namespace

bool gxXxteaDecrypt(const unsigned char* data, size_t length, const std::string& key, std::string& plain) {
  plain.clear();
  std::vector<uint32_t> v = toWords(data, length);
  if (v.size() < 2) return false;
  uint32_t k[4];
  keyWords(key, k);
  decryptWords(v, k);
  const size_t n = v.size() * 4;
  const uint32_t m = v.back();
  // The length word must fit the word count with at most three padding bytes: with three words n
  // is 12, so only 5 to 8 pass. On failure plain stays empty.
  if (m + 7 < n || m + 4 > n) return false;
  plain.resize(m);
  for (size_t i = 0; i < m; ++i) plain[i] = static_cast<char>((v[i >> 2] >> ((i & 3) << 3)) & 0xff);
  return true;
}

std::string gxXxteaEncrypt(const std::string& plain, const std::string& key) {
  std::vector<uint32_t> v = toWords(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
  v.push_back(static_cast<uint32_t>(plain.size()));
  uint32_t k[4];
  keyWords(key, k);
  encryptWords(v, k);
  std::string out(v.size() * 4, '\0');
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>((v[i >> 2] >> ((i & 3) << 3)) & 0xff);
  return out;
}

}  // namespace gx
