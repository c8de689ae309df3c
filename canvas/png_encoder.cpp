/*
 * Turns a region of a PixelBuffer into an RGB PNG file, and adds text to PNG files. EncodePng lays
 * out the scanlines, ZlibDeflate packs them into one fixed-code deflate block inside a zlib
 * stream, and PutChunk frames each chunk with its length and CRC. WithPngText inserts an iTXt
 * chunk from PngTextChunk right after the header chunk. Base64 encodes any bytes with padding.
 * Nothing is kept between calls, so equal inputs give equal bytes.
 */
#include "canvas/png_encoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kansu {

namespace {

// The table-driven CRC-32 that PNG chunks carry, taken over bytes[from..end); the table is built
// on the first call and then reused.
std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

// Big-endian, as PNG stores its integers: 13 gives the bytes 00 00 00 0D.
void PutU32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and data but not the length, so it starts after the length is written.
  const std::size_t crcFrom = out.size();
  out += type;
  out += data;
  PutU32(out, Crc32(out, crcFrom));
}

// Deflate's bits, least significant first; a Huffman code goes in from its first bit.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // Appends the low `count` bits above those still pending, and whole bytes leave from the low
  // end, so at most 7 bits wait between calls; `bits` must be zero above `count`.
  void Put(std::uint32_t bits, int count) {
    acc_ |= static_cast<std::uint64_t>(bits) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_ += static_cast<char>(acc_ & 0xFF);
      acc_ >>= 8;
      filled_ -= 8;
    }
  }
  // Deflate sends Huffman codes most significant bit first, the reverse of Put, so the code is
  // mirrored: code 110 of length 3 goes in as 011.
  void PutCode(std::uint32_t code, int length) {
    std::uint32_t reversed = 0;
    for (int k = 0; k < length; ++k) reversed |= ((code >> k) & 1u) << (length - 1 - k);
    Put(reversed, length);
  }
  // Pads the last byte with zero bits; nothing is written when the output already ends on a byte
  // boundary.
  void Finish() {
    if (filled_ > 0) Put(0, 8 - filled_);
  }

 private:
  std::string& out_;
  std::uint64_t acc_ = 0;
  int filled_ = 0;
};

// The fixed Huffman code of a literal or length symbol (0..287).
void PutSymbol(BitWriter& bits, int symbol) {
  // Deflate's fixed code: 0..143 take 8 bits from 0x30, 144..255 take 9 bits, 256..279 take 7 bits
  // from 0, and 280..287 take 8 bits. Literal 65, for example, is 0x71 in 8 bits.
  if (symbol < 144) {
    bits.PutCode(0x30 + symbol, 8);
  } else if (symbol < 256) {
    bits.PutCode(0x190 + (symbol - 144), 9);
  } else if (symbol < 280) {
    bits.PutCode(symbol - 256, 7);
  } else {
    bits.PutCode(0xC0 + (symbol - 280), 8);
  }
}

// For each length symbol 257..285, the base length and the count of extra bits after it; the
// kDistance tables do the same for the 30 distance codes.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                             15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void PutMatch(BitWriter& bits, int length, int distance) {
  // Scans down to the largest base not above length. Length 12 stops at index 8 (base 11), giving
  // symbol 265 and the value 1 in one extra bit.
  int l = 28;
  while (kLengthBase[l] > length) --l;
  PutSymbol(bits, 257 + l);
  bits.Put(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  // Distance codes are fixed 5-bit codes, also sent first bit first. Distance 5 gives code 4 (base
  // 5) and one extra bit holding 0.
  bits.PutCode(static_cast<std::uint32_t>(d), 5);
  bits.Put(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// A zlib stream of one deflate block with the fixed codes. Each byte looks back for the longest
// match among the pixel before (3 bytes), the row above (`stride` bytes) and the last few places
// with the same three bytes; the pictures are mostly runs and rows repeated, which this makes a
// few bytes each. The output depends on nothing but `raw` and `stride`.
std::string ZlibDeflate(const std::string& raw, std::size_t stride) {
  // kWindow and kMaxLength are deflate's largest distance and longest match. kChain caps how many
  // earlier places with the same hash are tried.
  constexpr std::size_t kWindow = 32768, kMaxLength = 258, kMinLength = 3;
  constexpr int kHashBits = 15, kChain = 8;
  std::string z = "\x78\x01";
  BitWriter bits(z);
  bits.Put(1, 1);  // the last block
  bits.Put(1, 2);  // fixed codes
  const auto byte = [&raw](std::size_t i) { return static_cast<std::uint8_t>(raw[i]); };
  const auto hash = [&](std::size_t i) {
    const std::uint32_t v = byte(i) | byte(i + 1) << 8 | static_cast<std::uint32_t>(byte(i + 2)) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
  };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // head holds the newest position of each hash, and previous links each position to the one
  // before it with the same hash. A hash collision only costs a failed comparison, because tryAt
  // compares the bytes.
  std::vector<std::size_t> head(std::size_t{1} << kHashBits, kNone), previous(raw.size(), kNone);
  const auto insert = [&](std::size_t i) {
    if (i + kMinLength > raw.size()) return;
    const std::uint32_t h = hash(i);
    previous[i] = head[h];
    head[h] = i;
  };
  std::size_t pos = 0;
  while (pos < raw.size()) {
    const std::size_t limit = std::min(kMaxLength, raw.size() - pos);
    std::size_t bestLength = 0, bestDistance = 0;
    const auto tryAt = [&](std::size_t from) {
      // Rejects places at or after pos and places beyond the window. Overlapping copies are
      // allowed, as in deflate, so a run of one pixel colour matches at distance 3.
      if (from >= pos || pos - from > kWindow) return;
      std::size_t n = 0;
      while (n < limit && raw[from + n] == raw[pos + n]) ++n;
      // Only a strictly longer match replaces the best, so on a tie the first one tried wins: the
      // pixel before, then the row above, then the newest chain entry.
      if (n > bestLength) {
        bestLength = n;
        bestDistance = pos - from;
      }
    };
    if (limit >= kMinLength) {
      if (pos >= 3) tryAt(pos - 3);
      if (stride > 0 && pos >= stride) tryAt(pos - stride);
      // hash reads three bytes, which limit >= kMinLength guarantees are there.
      std::size_t candidate = head[hash(pos)];
      // Stops once a match reaches limit, since nothing longer can be found.
      for (int k = 0; k < kChain && candidate != kNone && bestLength < limit; ++k) {
        tryAt(candidate);
        candidate = previous[candidate];
      }
    }
    if (bestLength >= kMinLength) {
      PutMatch(bits, static_cast<int>(bestLength), static_cast<int>(bestDistance));
      // Every covered position enters the chains, so later bytes can match inside this run.
      for (std::size_t k = 0; k < bestLength; ++k) insert(pos + k);
      pos += bestLength;
    } else {
      PutSymbol(bits, byte(pos));
      insert(pos);
      ++pos;
    }
  }
  PutSymbol(bits, 256);  // end of block
  bits.Finish();
  // The Adler-32 of the uncompressed bytes, which ends a zlib stream, written big-endian.
  std::uint32_t a = 1, b = 0;
  for (char ch : raw) {
    a = (a + static_cast<std::uint8_t>(ch)) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, (b << 16) | a);
  return z;
}

}  // namespace

std::string EncodePng(const PixelBuffer& picture, int left, int top, int width, int height) {
  // Bounds the raw scanlines: at 4096 x 4096 they take 4096 * (1 + 3 * 4096) = 50,335,744 bytes.
  if (width < 1 || height < 1 || width > 4096 || height > 4096) {
    throw std::invalid_argument("PNG picture size out of range");
  }
  std::string raw;
  raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  for (int j = 0; j < height; ++j) {
    // With filter none, the same column of the row above lies stride = 1 + 3 * width bytes back,
    // which ZlibDeflate tries as a match.
    raw += '\0';  // filter: none
    for (int i = 0; i < width; ++i) {
      // At() reads white outside the picture; the sums cannot overflow for a clipped copy, and
      // are formed in 64 bits for any other caller.
      const std::int64_t x = static_cast<std::int64_t>(left) + i;
      const std::int64_t y = static_cast<std::int64_t>(top) + j;
      // Checked here in 64 bits, not only inside At, so that an offset beyond the int range is
      // never narrowed.
      const bool inside = x >= 0 && y >= 0 && x < picture.Width() && y < picture.Height();
      const Color c = inside ? picture.At(static_cast<int>(x), static_cast<int>(y)) : colors::White;
      raw += static_cast<char>(c.r);
      raw += static_cast<char>(c.g);
      raw += static_cast<char>(c.b);
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", ZlibDeflate(raw, 1 + 3 * static_cast<std::size_t>(width)));
  PutChunk(png, "IEND", {});
  return png;
}

std::string PngTextChunk(std::string_view keyword, std::string_view text) {
  // A keyword is 1 to 79 bytes; control bytes, 0x7F through 0xA0, and NUL all throw.
  if (keyword.empty() || keyword.size() > 79) throw std::invalid_argument("PNG text keyword length");
  for (const char c : keyword) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || (u > 0x7E && u < 0xA1)) throw std::invalid_argument("PNG text keyword character");
  }
  std::string data(keyword);
  data += '\0';
  data += '\0';  // not compressed
  data += '\0';  // compression method (none used)
  data += "ja";
  data += '\0';
  data += '\0';  // no translated keyword
  // NUL bytes are dropped from the text rather than rejected, so the text never holds a NUL.
  for (const char c : text) {
    if (c != '\0') data += c;
  }
  std::string chunk;
  PutChunk(chunk, "iTXt", data);
  return chunk;
}

std::string WithPngText(std::string png, std::string_view keyword, std::string_view text) {
  // The signature (8 bytes), then the header chunk: length 13, "IHDR", 13 bytes, CRC.
  constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;
  // Requires the signature followed by a 13-byte IHDR as the first chunk, which is the layout
  // EncodePng writes. Anything else throws.
  if (png.size() < kHeaderEnd || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(8, 8, std::string("\0\0\0\x0dIHDR", 8)) != 0) {
    throw std::invalid_argument("not a PNG file");
  }
  png.insert(kHeaderEnd, PngTextChunk(keyword, text));
  return png;
}

// Base64 with '=' padding: every 3 bytes give 4 digits, and a 1-byte tail gives 2 digits and "==",
// so "M" gives "TQ==". A 2-byte tail gives 3 digits and "=".
std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                            static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                            static_cast<std::uint8_t>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i + 1 == bytes.size()) {
    const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t v =
        static_cast<std::uint8_t>(bytes[i]) << 16 | static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace kansu
