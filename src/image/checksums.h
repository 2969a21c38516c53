// The two checksums a PNG file needs: CRC-32 of each chunk (ISO 3309, as PNG and zlib compute it)
// and Adler-32 of the deflated data (RFC 1950). Written here so that the writer needs no zlib,
// which the page's WebAssembly build does not have.
#pragma once

#include <cstdint>
#include <span>

namespace sulam {

// The CRC-32 of `bytes` continued from `crc` (0 to start).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// The Adler-32 of `bytes` continued from `adler` (1 to start).
std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

}  // namespace sulam
