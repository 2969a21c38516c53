// Writing a 1-bit picture to a file: PNG through libpng, or raw PBM (P4).
#pragma once

#include <filesystem>
#include <string>

#include "font/bitmap.h"

namespace sulam {

enum class ImageFormat { Png, Pbm };

// How PNG output deflates (zlib's level and strategy). A 1-bit page of text is long runs of white
// bytes: run-length deflate writes it several times faster than the default level, for a file
// somewhat larger (bench_image measures both), and the picture is far more often looked at once
// than kept.
struct PngDeflate {
  int level;
  int strategy;
};
extern const PngDeflate FastPngDeflate;  // what WritePng uses: run lengths only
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
