#include "image/checksums.h"

#include <array>
#include <cstddef>

#include "translit/table_at_start.h"

namespace sulam {
namespace {

// Slicing by eight: table k gives the CRC of a byte followed by k zero bytes, so that eight bytes
// are folded in at once.
constexpr std::uint32_t Polynomial = 0xEDB88320u;  // the reflected polynomial of ISO 3309
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? Polynomial ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t n = 0; n < 256; ++n)
      tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFFu];
  return tables;
}

// Adler-32 keeps its sums modulo 65521, the largest prime below 2^16; 5552 bytes is the most that
// can be added up before the larger sum could pass 2^32 (RFC 1950's NMAX).
constexpr std::uint32_t AdlerBase = 65521;
constexpr std::size_t AdlerBlock = 5552;
constexpr std::size_t AdlerStep = 32;

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  crc = ~crc;
  const CrcTables& table = TableOf<MakeCrcTables>();
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  for (; n >= 8; n -= 8, p += 8) {
    const std::uint32_t low = crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                     std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    crc = table[7][low & 0xFFu] ^ table[6][(low >> 8) & 0xFFu] ^ table[5][(low >> 16) & 0xFFu] ^
          table[4][low >> 24] ^ table[3][p[4]] ^ table[2][p[5]] ^ table[1][p[6]] ^ table[0][p[7]];
  }
  for (; n > 0; --n, ++p) crc = table[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
  std::uint32_t a = adler & 0xFFFFu;
  std::uint32_t b = adler >> 16;
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    std::size_t block = n < AdlerBlock ? n : AdlerBlock;
    n -= block;
    // 32 bytes at a time without the chain of one sum on the other: over the 32, b grows by 32
    // times a as it was, plus byte i weighted 32 - i, and a by the bytes' sum. Plain sums of a
    // fixed length, which the compiler turns into vector code.
    for (; block >= AdlerStep; block -= AdlerStep, p += AdlerStep) {
      std::uint32_t sum = 0;
      std::uint32_t weighted = 0;
      for (std::size_t i = 0; i < AdlerStep; ++i) {
        sum += p[i];
        weighted += static_cast<std::uint32_t>(AdlerStep - i) * p[i];
      }
      b += static_cast<std::uint32_t>(AdlerStep) * a + weighted;
      a += sum;
    }
    for (; block > 0; --block, ++p) {
      a += *p;
      b += a;
    }
    a %= AdlerBase;
    b %= AdlerBase;
  }
  return b << 16 | a;
}

}  // namespace sulam
