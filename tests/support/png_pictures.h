// Pictures read back from PNG files through libpng, for the tests of what the tool writes.
#pragma once

#include <png.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "font/bitmap.h"

namespace sulam {

// Reads a PNG as 8-bit grey, black where a pixel is 0; an empty bitmap when it cannot. The
// file's own format goes to format_out.
inline Bitmap ReadPng(const std::filesystem::path& file, png_uint_32* format_out = nullptr) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  if (format_out) *format_out = image.format;
  image.format = PNG_FORMAT_GRAY;
  std::string grey(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return {};
  Bitmap picture(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      if (grey[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)] == 0) {
        picture.SetBlack(x, y);
      }
    }
  }
  return picture;
}

inline bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.IsBlack(x, y) != b.IsBlack(x, y)) return false;
    }
  }
  return true;
}

}  // namespace sulam
