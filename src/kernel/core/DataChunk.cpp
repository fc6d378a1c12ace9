/*
 * Turns chunk trees into byte records and back. Writing builds the whole record in memory by
 * recursion and touches the sink only afterwards, so a refused tree leaves nothing there. Reading
 * alternates between parse, which checks the frame and inflates, and parseBody, which builds the
 * chunk and calls parse for its children; one ReadState carries the inflate budget, skipped-child
 * count and failure reason through the recursion. The codec hands out chunks holding one
 * reference, which the public read functions turn into an autoreleased one.
 */
#include "core/DataChunk.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/GxLog.h"
#include "core/DataChunkBytes.h"
#include "core/DataChunkCodec.h"

namespace vorrak {

namespace {

// Flags, type and version at 2 bytes each plus a 4-byte body length, which therefore sits at
// offset 6.
constexpr size_t kHeaderLength = 10;
constexpr size_t kCrcLength = 4;
constexpr char kMagic[4] = {'Z', 'Q', 'S', 'V'};
constexpr uLong kCrcSeed = 0xEDB88320;

// Every record's checksum: zlib's CRC-32 started from the polynomial instead of 0. Stored
// files depend on this exact value.
uint32_t recordCrc(const unsigned char* body, size_t length) {
  return static_cast<uint32_t>(crc32_z(kCrcSeed, body, length));
}

const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

enum class Inflated { Ok, Damaged, TooLarge };

// Inflates a zlib stream into `out`, giving up as soon as it would pass `limit` bytes: a small
// record must not cost gigabytes before it is refused.
Inflated inflateWithin(const unsigned char* in, size_t length, uint64_t limit, std::string& out) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return Inflated::Damaged;
  stream.next_in = const_cast<unsigned char*>(in);
  // zlib counts input in 32 bits, so the length is clamped before the narrowing cast.
  stream.avail_in = static_cast<uInt>(std::min<size_t>(length, UINT32_MAX));
  unsigned char buffer[64 * 1024];
  Inflated result = Inflated::Damaged;
  for (;;) {
    stream.next_out = buffer;
    stream.avail_out = sizeof(buffer);
    const int status = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = sizeof(buffer) - stream.avail_out;
    // Tested before appending, so the output never grows past the limit. With a limit of 100,000,
    // a first full buffer of 65,536 is kept and a second one, making 131,072, is refused.
    if (out.size() + produced > limit) {
      result = Inflated::TooLarge;
      break;
    }
    out.append(reinterpret_cast<const char*>(buffer), produced);
    if (status == Z_STREAM_END) {
      result = Inflated::Ok;
      break;
    }
    // A stream that stops making progress before its end is cut short.
    if (status != Z_OK || (produced == 0 && stream.avail_in == 0)) break;
  }
  inflateEnd(&stream);
  return result;
}

}  // namespace

DataChunk::DataChunk(uint16_t type, uint16_t version) : m_type(type), m_version(version) {}

DataChunk::~DataChunk() {
  // Drops the one reference held per child, whether addChild took it or parseBody handed it over.
  for (DataChunk* child : m_children) child->release();
}

DataChunk* DataChunk::create(uint16_t type, uint16_t version) {
  return gx::gxAutorelease(new DataChunk(type, version));
}

void DataChunk::setCompressed(bool compressed) {
  m_flags = compressed ? (m_flags | kCompressedFlag) : (m_flags & ~kCompressedFlag);
}

DataChunkOutputStream* DataChunk::getOutputStream() { return DataChunkOutputStream::create(&m_payload); }

DataChunkInputStream* DataChunk::getInputStream() {
  // The read position belongs to the buffer, so it must be rewound for a new stream to start at
  // the first byte.
  m_payload.pubseekpos(0, std::ios::in);
  return DataChunkInputStream::create(&m_payload);
}

std::string DataChunk::getPayload() const { return m_payload.str(); }

void DataChunk::setPayload(const std::string& text) {
  m_payload.str(text);
  // Replacing the text leaves the write position at the start; without this seek the next write
  // would overwrite the new payload.
  m_payload.pubseekoff(0, std::ios::end, std::ios::out);
}

void DataChunk::addChild(DataChunk* child) {
  if (!child) return;
  child->retain();
  m_children.push_back(child);
}

DataChunk* DataChunk::getChild(uint16_t type) const {
  const auto found =
      std::find_if(m_children.begin(), m_children.end(), [type](DataChunk* c) { return c->m_type == type; });
  return found == m_children.end() ? nullptr : *found;
}

// The list adds no references; the pointers stay owned by this chunk.
DataChunk::Children DataChunk::getChildren(uint16_t type) const {
  Children matching;
  for (DataChunk* child : m_children) {
    if (child->m_type == type) matching.push_back(child);
  }
  return matching;
}

// Appends one record, with its children's records nested inside its body. On failure `out` keeps a
// partial record, which the caller must discard. An empty uncompressed chunk takes 28 bytes: 10 of
// header, 14 of body and 4 of CRC.
bool DataChunkCodec::append(DataChunk* chunk, std::string& out, int depth, std::string& reason) {
  // The root has depth 0, so with a limit of 64 a chain of 65 chunks passes and one more is
  // refused.
  if (depth > DataChunk::kMaxDepth) {
    reason = "the tree is nested too deeply";
    return false;
  }
  if (chunk->m_children.size() > DataChunk::kMaxChildren) {
    reason = "a chunk has more than 65535 children";
    return false;
  }
  const size_t header = out.size();
  // Reserves the header, because the body length and the final flags are known only after the body
  // is built.
  out.append(kHeaderLength, '\0');
  const size_t bodyStart = out.size();
  const std::string payload = chunk->getPayload();
  if (payload.size() > UINT32_MAX) {
    reason = "a payload is larger than 4 GiB";
    return false;
  }
  out += "CONT";
  chunkbytes::appendLittle(out, payload.size(), 4);
  out += payload;
  out += "CHLD";
  chunkbytes::appendLittle(out, chunk->m_children.size(), 2);
  for (DataChunk* child : chunk->m_children) {
    if (!append(child, out, depth + 1, reason)) return false;
  }

  if (chunk->isCompressed()) {
    const size_t plainLength = out.size() - bodyStart;
    // The worst-case size, so compress has room enough; it then sets packedLength to the bytes
    // really used.
    uLongf packedLength = compressBound(plainLength);
    std::string packed(packedLength, '\0');
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &packedLength, bytesOf(out) + bodyStart, plainLength) == Z_OK) {
      out.resize(bodyStart);
      out.append(packed, 0, packedLength);
    } else {
      // The plain body stays in place, so the flag must go before the header is written, or a
      // reader would try to inflate it.
      chunk->setCompressed(false);
    }
  }
  const size_t bodyLength = out.size() - bodyStart;
  if (bodyLength > UINT32_MAX) {
    reason = "a record is larger than 4 GiB";
    return false;
  }
  // Taken over the stored bytes, after compression, so a reader can check them before inflating
  // anything.
  const uint32_t crc = recordCrc(bytesOf(out) + bodyStart, bodyLength);
  std::string head;
  chunkbytes::appendLittle(head, chunk->m_flags, 2);
  chunkbytes::appendLittle(head, chunk->m_type, 2);
  chunkbytes::appendLittle(head, chunk->m_version, 2);
  chunkbytes::appendLittle(head, bodyLength, 4);
  // The replacement has the same length as the placeholder, so the body does not move.
  out.replace(header, kHeaderLength, head);
  chunkbytes::appendLittle(out, crc, 4);
  return true;
}

// Reads one record. Unframed means its extent is unknown and `used` stays 0; Damaged comes after
// `used` is set, so a caller can step over the record to the next sibling.
DataChunkCodec::Result DataChunkCodec::parse(const unsigned char* data, size_t size, int depth, ReadState& state,
                                             size_t& used, DataChunk*& chunk) {
  chunk = nullptr;
  used = 0;
  if (size < kHeaderLength) return fail(state, Result::Unframed, "a record header is cut short");
  const uint16_t flags = static_cast<uint16_t>(chunkbytes::readLittle(data, 2));
  const uint16_t type = static_cast<uint16_t>(chunkbytes::readLittle(data + 2, 2));
  const uint16_t version = static_cast<uint16_t>(chunkbytes::readLittle(data + 4, 2));
  const uint64_t bodyLength = chunkbytes::readLittle(data + 6, 4);
  // The first test keeps the subtraction in the second from wrapping. With 28 bytes and a body of
  // 14, exactly the 4 CRC bytes remain and the record fits.
  if (bodyLength > size - kHeaderLength || size - kHeaderLength - bodyLength < kCrcLength) {
    return fail(state, Result::Unframed, "a record runs past the end of the data");
  }
  used = kHeaderLength + bodyLength + kCrcLength;
  const unsigned char* body = data + kHeaderLength;
  // The outermost checksum covers every byte below it, so inner records need no check of their own.
  if (depth == 0 && recordCrc(body, bodyLength) != chunkbytes::readLittle(body + bodyLength, 4)) {
    return fail(state, Result::Damaged, "a record fails its CRC");
  }
  if (depth > DataChunk::kMaxDepth) return fail(state, Result::Damaged, "records are nested too deeply");
  if (!(flags & DataChunk::kCompressedFlag)) {
    return parseBody(body, bodyLength, flags, type, version, depth, state, chunk);
  }

  std::string inflated;
  const Inflated outcome = inflateWithin(body, bodyLength, state.inflateBudget, inflated);
  if (outcome != Inflated::Ok) {
    // Nothing more inflates once the budget is spent.
    if (outcome == Inflated::TooLarge) state.inflateBudget = 0;
    return fail(state, Result::Damaged,
                outcome == Inflated::TooLarge ? "compressed records inflate too far" : "a record does not inflate");
  }
  // The budget is shared by the whole tree, nested compressed records included: with 64 MiB left,
  // a body of 40 MiB leaves 24 for the rest. It cannot wrap, as inflateWithin stops at the limit.
  state.inflateBudget -= inflated.size();
  // The inflated bytes may vanish after this call, since setPayload copies what the chunks keep.
  return parseBody(bytesOf(inflated), inflated.size(), flags, type, version, depth, state, chunk);
}

DataChunkCodec::Result DataChunkCodec::parseBody(const unsigned char* body, size_t size, uint16_t flags, uint16_t type,
                                                 uint16_t version, int depth, ReadState& state, DataChunk*& chunk) {
  // Eight bytes hold the tag and the payload length; checking them first keeps `size - 8` below
  // from wrapping.
  if (size < 8 || std::memcmp(body, "CONT", 4) != 0) return fail(state, Result::Damaged, "a record lacks CONT");
  const uint64_t payloadLength = chunkbytes::readLittle(body + 4, 4);
  if (payloadLength > size - 8) return fail(state, Result::Damaged, "a payload runs past its record");
  size_t position = 8 + payloadLength;
  if (size - position < 6 || std::memcmp(body + position, "CHLD", 4) != 0) {
    return fail(state, Result::Damaged, "a record lacks CHLD");
  }
  const size_t childCount = chunkbytes::readLittle(body + position + 4, 2);
  position += 6;

  DataChunk* built = new DataChunk(type, version);
  built->m_flags = flags;
  built->setPayload(std::string(reinterpret_cast<const char*>(body + 8), payloadLength));
  for (size_t i = 0; i < childCount; ++i) {
    size_t used = 0;
    DataChunk* child = nullptr;
    const Result result = parse(body + position, size - position, depth + 1, state, used, child);
    // Without the child's extent the later siblings cannot be found, so this record is given up.
    // It reports Damaged, not Unframed, because its own frame was sound and its parent can still
    // skip it.
    if (result == Result::Unframed) {
      built->release();
      return Result::Damaged;
    }
    // Advances before the damage check, so that a skipped child does not stall the loop on its own
    // bytes.
    position += used;
    if (result == Result::Damaged) {
      ++state.skippedChildren;
      continue;
    }
    // Takes over the reference from parse; addChild would retain a second one and leak the child.
    built->m_children.push_back(child);
  }
  chunk = built;
  return Result::Ok;
}

bool DataChunk::write(DataChunk* chunk, std::ostream& sink) {
  std::string record;
  std::string reason = "no chunk";
  if (!chunk || !DataChunkCodec::append(chunk, record, 0, reason)) {
    gx::engineLog("DataChunk: cannot store the tree: %s", reason.c_str());
    return false;
  }
  sink.write(record.data(), static_cast<std::streamsize>(record.size()));
  // Flushed before the state is tested, so that an error in writing out buffered bytes also counts
  // as failure.
  sink.flush();
  return sink.good();
}

DataChunk* DataChunk::read(std::istream& source) {
  std::string record;
  std::streambuf* buffer = source.rdbuf();
  DataChunkCodec::ReadState state;
  DataChunk* chunk = nullptr;
  // Reads the header first, then as many bytes as its length field asks for plus the CRC, so the
  // source is left right after the record.
  if (!buffer || !chunkbytes::readExactly(buffer, record, kHeaderLength) ||
      !chunkbytes::readExactly(buffer, record, chunkbytes::readLittle(bytesOf(record) + 6, 4) + kCrcLength)) {
    state.reason = "the record is cut short";
  } else {
    size_t used = 0;
    DataChunkCodec::parse(bytesOf(record), record.size(), 0, state, used, chunk);
  }
  if (!chunk) {
    // Reading through the buffer directly sets no state on the stream, so the failure is flagged
    // by hand.
    source.setstate(std::ios::failbit);
    gx::engineLog("DataChunk: refused a record: %s", state.reason.c_str());
    return nullptr;
  }
  if (state.skippedChildren > 0) {
    gx::engineLog("DataChunk: skipped %d damaged child records: %s", state.skippedChildren, state.reason.c_str());
  }
  return gx::gxAutorelease(chunk);
}

DataChunk* DataChunkCodec::parseFile(const void* data, size_t size, std::string& reason) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  if (!bytes || size < sizeof(kMagic) || std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0) {
    reason = "no save file magic";
    return nullptr;
  }
  ReadState state;
  DataChunk* chunk = nullptr;
  size_t used = 0;
  parse(bytes + sizeof(kMagic), size - sizeof(kMagic), 0, state, used, chunk);
  // Unlike read, a file must be used up exactly; the finished tree is released because nobody else
  // holds it yet.
  if (chunk && used != size - sizeof(kMagic)) {
    chunk->release();
    chunk = nullptr;
    state.reason = "bytes follow the root record";
  }
  if (!chunk) {
    reason = state.reason;
    return nullptr;
  }
  if (state.skippedChildren > 0) {
    gx::engineLog("DataChunk: skipped %d damaged child records: %s", state.skippedChildren, state.reason.c_str());
  }
  return chunk;
}

DataChunk* DataChunk::parseFile(const void* data, size_t size, std::string* reason) {
  std::string why;
  DataChunk* chunk = DataChunkCodec::parseFile(data, size, why);
  // On success this clears the caller's string, as `why` is then still empty.
  if (reason) *reason = why;
  return gx::gxAutorelease(chunk);
}

}  // namespace vorrak
