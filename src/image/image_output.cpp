#include "image/image_output.h"

#include "image/file_replace.h"
#include "image/picture_deflate.h"

#include <png.h>
#include <zlib.h>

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
const PngDeflate ZlibRleDeflate{PngDeflate::Encoder::Zlib, Z_BEST_SPEED, Z_RLE};
const PngDeflate ZlibDefaultDeflate{PngDeflate::Encoder::Zlib, Z_DEFAULT_COMPRESSION,
                                    Z_DEFAULT_STRATEGY};

namespace {

// Our bitmap keeps pixel x in bit x % 8 counted from the lowest bit; PNG and PBM count from the
// highest.
constexpr std::array<std::uint8_t, 256> ReversedBits = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned r = 0;
    for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
    table[b] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

std::size_t PackedRowBytes(const Bitmap& picture) {
  return (static_cast<std::size_t>(picture.Width()) + 7) / 8;
}

// The ReversedBits of each of eight bytes at once.
std::uint64_t ReversedBitsOfEachByte(std::uint64_t bytes) {
  bytes = (bytes >> 1 & 0x5555555555555555u) | (bytes & 0x5555555555555555u) << 1;
  bytes = (bytes >> 2 & 0x3333333333333333u) | (bytes & 0x3333333333333333u) << 2;
  return (bytes >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (bytes & 0x0F0F0F0F0F0F0F0Fu) << 4;
}

// One row, highest bit first; 1 = black as in PBM, or with `white_is_one` 1 = white as in a PNG
// greyscale.
void PackRow(const Bitmap& picture, std::int32_t y, bool white_is_one,
             std::span<std::uint8_t> out) {
  const std::uint8_t* row = picture.Row(y);
  const std::uint8_t flip = white_is_one ? 0xFF : 0x00;
  const std::uint64_t flip_all = white_is_one ? ~std::uint64_t{0} : 0;
  std::size_t i = 0;
  for (; i + 8 <= out.size(); i += 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, row + i, sizeof bytes);
    bytes = ReversedBitsOfEachByte(bytes) ^ flip_all;
    std::memcpy(out.data() + i, &bytes, sizeof bytes);
  }
  for (; i < out.size(); ++i) out[i] = ReversedBits[row[i]] ^ flip;
}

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

void PutBigEndian32(std::uint32_t value, std::uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

bool WriteBytes(std::FILE* out, const std::uint8_t* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, out) == count;
}

// A chunk: the data's length, the type, the data and the CRC of type and data.
bool WriteChunk(std::FILE* out, const char* type, std::span<const std::uint8_t> data) {
  std::uint8_t head[8];
  PutBigEndian32(static_cast<std::uint32_t>(data.size()), head);
  std::memcpy(head + 4, type, 4);
  unsigned long sum = crc32_z(0, head + 4, 4);
  if (!data.empty()) sum = crc32_z(sum, data.data(), data.size());  // of no bytes, 0, not sum
  std::uint8_t crc[4];
  PutBigEndian32(static_cast<std::uint32_t>(sum), crc);
  return WriteBytes(out, head, sizeof head) && WriteBytes(out, data.data(), data.size()) &&
         WriteBytes(out, crc, sizeof crc);
}

// Each line is filter byte 0 (none) and the row, white as 1.
std::vector<std::uint8_t> PngLines(const Bitmap& picture) {
  const std::size_t row_bytes = PackedRowBytes(picture);
  std::vector<std::uint8_t> lines((row_bytes + 1) * static_cast<std::size_t>(picture.Height()));
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    const std::span<std::uint8_t> line(lines.data() + (row_bytes + 1) * static_cast<std::size_t>(y),
                                       row_bytes + 1);
    line[0] = 0;
    PackRow(picture, y, /*white_is_one=*/true, line.subspan(1));
  }
  return lines;
}

// A 1-bit greyscale PNG without libpng: the signature, the header, the deflated lines as image
// data (in chunks below the format's 2^31 bytes), the end.
bool WriteOwnPng(const Bitmap& picture, std::FILE* out) {
  static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::uint8_t header[13] = {};
  PutBigEndian32(static_cast<std::uint32_t>(picture.Width()), header);
  PutBigEndian32(static_cast<std::uint32_t>(picture.Height()), header + 4);
  header[8] = 1;  // bit depth; colour type 0 (grey), compression, filter and interlace all 0
  const std::vector<std::uint8_t> stream =
      DeflatePictureLines(PngLines(picture), PackedRowBytes(picture) + 1);
  if (!WriteBytes(out, Signature, sizeof Signature) || !WriteChunk(out, "IHDR", header))
    return false;
  constexpr std::size_t MaxChunk = std::size_t{1} << 30;
  for (std::size_t at = 0; at < stream.size(); at += MaxChunk) {
    const std::span<const std::uint8_t> data(stream.data() + at,
                                             std::min(MaxChunk, stream.size() - at));
    if (!WriteChunk(out, "IDAT", data)) return false;
  }
  return WriteChunk(out, "IEND", {});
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
  std::vector<std::uint8_t> row(PackedRowBytes(picture));
  std::string message;
  if (!WritePngRows(picture, out.get(), deflate, row, message)) {
    error = Describe(file, message.c_str(), errno);
    return false;
  }
  return CloseFile(std::move(out), file, error);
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
