#include "image/image_output.h"

#include "image/file_replace.h"
#include "image/png_encode.h"

#ifdef SULAM_IMAGE_LIBPNG
#include <png.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace sulam {

const PngDeflate FastPngDeflate{PngDeflate::Encoder::Picture};
const PngDeflate ZlibRleDeflate{PngDeflate::Encoder::Zlib, ZlibBestSpeed, ZlibRle};
const PngDeflate ZlibDefaultDeflate{PngDeflate::Encoder::Zlib, ZlibDefaultLevel,
                                    ZlibDefaultStrategy};

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string Describe(const std::filesystem::path& file, const char* what, int error_number) {
  return FileWriteError(file, what, error_number);
}

File OpenForWriting(const std::filesystem::path& file, std::string& error) {
  File f(std::fopen(file.c_str(), "wb"));
  if (!f) error = Describe(file, "cannot create the file", errno);
  return f;
}

bool CloseFile(File f, const std::filesystem::path& file, std::string& error) {
  const bool written = std::ferror(f.get()) == 0;
  const int close_result = std::fclose(f.release());
  if (written && close_result == 0) return true;
  error = Describe(file, "writing failed", errno);
  return false;
}

#ifdef SULAM_IMAGE_LIBPNG
// libpng reports errors by longjmp; this keeps the message for us.
struct PngErrors {
  std::jmp_buf jump;
  std::string message;
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  errors->message = message;
  std::longjmp(errors->jump, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// Kept apart from WritePngTo, which owns everything with a destructor (the row buffer too), so that
// libpng's longjmp back to here skips no destructor and clobbers no live variable.
bool WritePngRows(const Bitmap& picture, std::FILE* out, PngDeflate deflate,
                  std::vector<std::uint8_t>& row, std::string& message) {
  PngErrors errors;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
  if (png == nullptr) {
    message = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (setjmp(errors.jump) != 0) {
    png_destroy_write_struct(&png, &info);
    message = errors.message;
    return false;
  }
  if (info == nullptr) png_error(png, "out of memory");
  png_init_io(png, out);
  png_set_compression_level(png, deflate.level);
  png_set_compression_strategy(png, deflate.strategy);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
               static_cast<png_uint_32>(picture.Height()), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    PackRow(picture, y, /*white_is_one=*/true, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

#endif  // SULAM_IMAGE_LIBPNG

bool EndsWithPbm(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".pbm";
}

}  // namespace

ImageFormat ImageFormatFor(const std::filesystem::path& file) {
  return EndsWithPbm(file.filename().string()) ? ImageFormat::Pbm : ImageFormat::Png;
}

namespace {

bool WriteBytes(std::FILE* out, const std::uint8_t* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, out) == count;
}

bool WriteOwnPng(const Bitmap& picture, std::FILE* out) {
  const std::vector<std::uint8_t> png = PngBytes(picture);
  return WriteBytes(out, png.data(), png.size());
}

// Write the picture to out and close it; `file` names it in errors.
bool WritePngTo(const Bitmap& picture, File out, const std::filesystem::path& file,
                PngDeflate deflate, std::string& error) {
  if (deflate.encoder == PngDeflate::Encoder::Picture) {
    if (!WriteOwnPng(picture, out.get())) {
      error = Describe(file, "writing failed", errno);
      return false;
    }
    return CloseFile(std::move(out), file, error);
  }
#ifdef SULAM_IMAGE_LIBPNG
  std::vector<std::uint8_t> row(PackedRowBytes(picture));
  std::string message;
  if (!WritePngRows(picture, out.get(), deflate, row, message)) {
    error = Describe(file, message.c_str(), errno);
    return false;
  }
  return CloseFile(std::move(out), file, error);
#else
  error = Describe(file, "this build writes PNG with its own encoder only", 0);
  return false;
#endif
}

bool WritePbmTo(const Bitmap& picture, File out, const std::filesystem::path& file,
                std::string& error) {
  std::fprintf(out.get(), "P4\n%d %d\n", picture.Width(), picture.Height());
  std::vector<std::uint8_t> row(PackedRowBytes(picture));
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    PackRow(picture, y, /*white_is_one=*/false, row);
    if (std::fwrite(row.data(), 1, row.size(), out.get()) != row.size()) break;
  }
  return CloseFile(std::move(out), file, error);
}

bool CheckPngSize(const Bitmap& picture, const std::filesystem::path& file, std::string& error) {
  // A PNG must be at least one pixel each way; the command line never asks for less.
  if (picture.Width() > 0 && picture.Height() > 0) return true;
  error = Describe(file, "a PNG cannot be empty", 0);
  return false;
}

bool WriteFormatTo(const Bitmap& picture, File out, const std::filesystem::path& file,
                   std::string& error) {
  return ImageFormatFor(file) == ImageFormat::Pbm
             ? WritePbmTo(picture, std::move(out), file, error)
             : WritePngTo(picture, std::move(out), file, FastPngDeflate, error);
}

// The picture's bytes in memory, in the format the name asks for.
bool EncodeImage(const Bitmap& picture, const std::filesystem::path& file, std::string& bytes,
                 std::string& error) {
  char* buffer = nullptr;
  std::size_t size = 0;
  File out(::open_memstream(&buffer, &size));
  if (!out) {
    error = Describe(file, "out of memory", errno);
    return false;
  }
  const bool encoded = WriteFormatTo(picture, std::move(out), file, error);
  if (encoded) bytes.assign(buffer, size);
  std::free(buffer);
  return encoded;
}

}  // namespace

bool WritePng(const Bitmap& picture, const std::filesystem::path& file, std::string& error,
              PngDeflate deflate) {
  if (!CheckPngSize(picture, file, error)) return false;
  File out = OpenForWriting(file, error);
  return out && WritePngTo(picture, std::move(out), file, deflate, error);
}

// Made whole in memory first: then the file is written in one go by ReplaceFileContents, which
// keeps the old picture whole when writing fails (file_replace.h).
bool WriteImage(const Bitmap& picture, const std::filesystem::path& file, std::string& error) {
  if (ImageFormatFor(file) == ImageFormat::Png && !CheckPngSize(picture, file, error)) return false;
  std::string bytes;
  return EncodeImage(picture, file, bytes, error) && ReplaceFileContents(file, bytes, error);
}

}  // namespace sulam
