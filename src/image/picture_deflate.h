// A zlib stream for the lines of a 1-bit picture, written without searching: a line the same as
// the one above is a copy of it, a run of one byte is a copy of its first, the rest is literals;
// one deflate block, in codes made for the picture (or the fixed codes, where those come out
// shorter). A page of text is blank lines, repeated lines and long runs of white: this writes it
// several times faster than zlib's fastest setting, in a file no larger than zlib's run lengths.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sulam {

// The zlib stream (RFC 1950, deflate of RFC 1951) of `lines`: lines of `line_bytes` bytes each
// (line_bytes > 0), back to back.
std::vector<std::uint8_t> DeflatePictureLines(std::span<const std::uint8_t> lines,
                                              std::size_t line_bytes);

}  // namespace sulam
