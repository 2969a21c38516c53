// Writing a 1-bit picture to a file: PNG (our own or through libpng), or raw PBM (P4).
#pragma once

#include <filesystem>
#include <string>

#include "font/bitmap.h"

namespace sulam {

enum class ImageFormat { Png, Pbm };

// How PNG output deflates. A 1-bit page of text is blank lines, lines the same as the one above
// and long runs of white: our own encoder (picture_deflate.h) writes it about five times faster
// than zlib's fastest setting, in a file no larger. zlib at a level and strategy stays for
// bench_image to compare against.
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
