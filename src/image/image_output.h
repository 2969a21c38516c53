// Writing a 1-bit picture to a file: PNG (our own, or through libpng in the native build), or raw
// PBM (P4).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "font/bitmap.h"
#include "image/png_encode.h"  // PngBytes: what WritePng writes with our own encoder

namespace sulam {

enum class ImageFormat { Png, Pbm };

// How PNG output deflates. A 1-bit page of text is blank lines, lines the same as the one above
// and long runs of white: our own encoder (picture_deflate.h) writes it about five times faster
// than zlib's fastest setting, in a file no larger. zlib at a level and strategy (through libpng,
// in the native build only) stays for bench_image to compare against.
// zlib's own numbers for the settings used here (Z_BEST_SPEED, Z_RLE, Z_DEFAULT_COMPRESSION,
// Z_DEFAULT_STRATEGY), so that this header needs no zlib.
inline constexpr int ZlibBestSpeed = 1;
inline constexpr int ZlibRle = 3;
inline constexpr int ZlibDefaultLevel = -1;
inline constexpr int ZlibDefaultStrategy = 0;

struct PngDeflate {
  enum class Encoder { Picture, Zlib };
  Encoder encoder;
  int level = 0;     // zlib's only
  int strategy = 0;  // zlib's only
};
extern const PngDeflate FastPngDeflate;  // what WritePng uses: our encoder
extern const PngDeflate ZlibRleDeflate;  // zlib's run lengths at level 1
extern const PngDeflate ZlibDefaultDeflate;

// PBM for a name ending in ".pbm" (any case), PNG for every other.
ImageFormat ImageFormatFor(const std::filesystem::path& file);

// Both write black as black and white as white, and report a failure (the file cannot be created,
// or writing or closing it fails) in `error`, naming the file and the reason. WriteImage chooses
// the format by the name and keeps an old file whole when writing fails.
[[nodiscard]] bool WritePng(const Bitmap& picture, const std::filesystem::path& file,
                            std::string& error, PngDeflate deflate = FastPngDeflate);
[[nodiscard]] bool WriteImage(const Bitmap& picture, const std::filesystem::path& file,
                              std::string& error);

}  // namespace sulam
