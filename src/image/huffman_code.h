// Huffman codes for deflate: lengths from counts, limited as the format limits them, and the
// canonical codes of RFC 1951, 3.2.2, given in the order deflate sends bits (first bit lowest).
#pragma once

#include <cstdint>
#include <span>

namespace sulam {

// Writes to `lengths` (as many as `counts`, at most 320) the code lengths of a Huffman code for
// `counts`, none longer than `limit`: a symbol counted 0 gets no code (length 0). At least two
// symbols get a code, so that the code is always complete: symbols 0 and 1 when fewer are counted.
void HuffmanLengths(std::span<const std::uint32_t> counts, std::uint32_t limit,
                    std::span<std::uint8_t> lengths);

// The canonical code of each symbol for `lengths` (at most 15 bits each), its bits reversed.
void CanonicalCodes(std::span<const std::uint8_t> lengths, std::span<std::uint32_t> codes);

}  // namespace sulam
