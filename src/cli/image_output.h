// Writing a 1-bit picture to a file: PNG through libpng, or raw PBM (P4).
#pragma once

#include <filesystem>
#include <string>

#include "font/bitmap.h"

namespace sulam {

enum class ImageFormat { Png, Pbm };

// PBM for a name ending in ".pbm" (any case), PNG for every other.
ImageFormat ImageFormatFor(const std::filesystem::path& file);

// Both write black as black and white as white, and report a failure (the file cannot be created,
// or writing or closing it fails) in `error`, naming the file and the reason.
[[nodiscard]] bool WritePng(const Bitmap& picture, const std::filesystem::path& file,
                            std::string& error);
[[nodiscard]] bool WritePbm(const Bitmap& picture, const std::filesystem::path& file,
                            std::string& error);
[[nodiscard]] bool WriteImage(const Bitmap& picture, const std::filesystem::path& file,
                              std::string& error);

}  // namespace sulam
