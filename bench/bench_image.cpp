// Writing the picture of `sulam render` as PNG with our own encoder and at several zlib settings:
// the time, to /dev/null, and the file's size ("file_bytes"), for a page with a few lines of varied
// text and for a full page. Then the deflate alone, of the same PNG lines in memory: our own coder,
// zlib's compress2 and, where it is installed, libdeflate, beside a memcpy of the lines.
#include <benchmark/benchmark.h>

#include <zlib.h>
#ifdef SULAM_BENCH_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_report.h"
#include "font/font_loader.h"
#include "image/checksums.h"
#include "image/image_output.h"
#include "image/picture_deflate.h"
#include "image/png_encode.h"
#include "layout/line_layout.h"
#include "sample_text.h"
#include "translit/latin_reader.h"

namespace sulam {
namespace {

Bitmap Page(std::size_t text_bytes) {
  Bitmap page(1920, 1080);
  ClearCanvas(page);
  DrawCodeText(page, page.Width() - 1, 0, LatinToCodes(bench::RealisticText(text_bytes)));
  return page;
}

void WritePage(benchmark::State& state, std::size_t text_bytes, PngDeflate deflate) {
  const Bitmap page = Page(text_bytes);
  std::string error;
  for (auto _ : state) {
    if (!WritePng(page, "/dev/null", error, deflate)) state.SkipWithError(error.c_str());
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("bench_image_" + std::to_string(getpid()) + ".png");
  if (WritePng(page, file, error, deflate)) {
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
  }
  std::filesystem::remove(file);
}

// The zlib stream of a full page's PNG lines, by the coder given: what each would put in a PNG.
enum class Coder { Own, Zlib1, ZlibRle, Libdeflate1, Libdeflate6, Memcpy };

void DeflateLines(benchmark::State& state, Coder coder) {
  const Bitmap page = Page(std::size_t{100} << 10);
  const std::vector<std::uint8_t> lines = PngLines(page);
  const std::size_t line_bytes = PackedRowBytes(page) + 1;
  std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(lines.size())) + 64);
  std::size_t size = 0;
#ifdef SULAM_BENCH_LIBDEFLATE
  struct Free {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
  };
  const std::unique_ptr<libdeflate_compressor, Free> libdeflate(
      libdeflate_alloc_compressor(coder == Coder::Libdeflate1 ? 1 : 6));
#endif
  for (auto _ : state) {
    switch (coder) {
      case Coder::Own:
        size = DeflatePictureLines(lines, line_bytes).size();
        break;
      case Coder::Zlib1:
      case Coder::ZlibRle: {
        z_stream z{};
        deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8,
                     coder == Coder::ZlibRle ? Z_RLE : Z_DEFAULT_STRATEGY);
        z.next_in = const_cast<Bytef*>(lines.data());
        z.avail_in = static_cast<uInt>(lines.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        size = z.total_out;
        deflateEnd(&z);
        break;
      }
      case Coder::Libdeflate1:
      case Coder::Libdeflate6:
#ifdef SULAM_BENCH_LIBDEFLATE
        size = libdeflate_zlib_compress(libdeflate.get(), lines.data(), lines.size(), out.data(),
                                        out.size());
#endif
        break;
      case Coder::Memcpy:
        std::memcpy(out.data(), lines.data(), lines.size());
        size = lines.size();
        break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["stream_bytes"] = static_cast<double>(size);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}

// The checksums of the PNG lines of a full page: ours (which the WebAssembly build needs, having
// no zlib) against zlib's.
void Checksum(benchmark::State& state, bool adler, bool own) {
  const std::vector<std::uint8_t> lines = PngLines(Page(std::size_t{100} << 10));
  for (auto _ : state) {
    std::uint32_t sum = 0;
    if (adler) {
      sum = own ? Adler32(lines)
                : static_cast<std::uint32_t>(adler32_z(1, lines.data(), lines.size()));
    } else {
      sum = own ? Crc32(lines) : static_cast<std::uint32_t>(crc32_z(0, lines.data(), lines.size()));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}

struct Setting {
  const char* name;
  PngDeflate deflate;
};

const Setting Settings[] = {
    {"fast(own_deflate)", FastPngDeflate},
    {"zlib_rle(level1)", ZlibRleDeflate},
    {"zlib_level1", {PngDeflate::Encoder::Zlib, Z_BEST_SPEED, Z_DEFAULT_STRATEGY}},
    {"zlib_default(level6)", ZlibDefaultDeflate},
    {"zlib_level9", {PngDeflate::Encoder::Zlib, Z_BEST_COMPRESSION, Z_DEFAULT_STRATEGY}},
};

}  // namespace
}  // namespace sulam

int main(int argc, char** argv) {
  try {
    sulam::LoadArabFont();
  } catch (const sulam::FontError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return EXIT_FAILURE;
  }
  for (const std::size_t bytes : {std::size_t{1} << 10, std::size_t{100} << 10}) {
    for (const sulam::Setting& setting : sulam::Settings) {
      const std::string name =
          std::string("BM_WritePng1920x1080/") + std::to_string(bytes) + "B_text/" + setting.name;
      benchmark::RegisterBenchmark(name.c_str(), sulam::WritePage, bytes, setting.deflate)
          ->Unit(benchmark::kMillisecond);
    }
  }
  using sulam::Coder;
  const std::pair<const char*, Coder> coders[] = {
      {"own", Coder::Own},
      {"zlib_level1", Coder::Zlib1},
      {"zlib_rle(level1)", Coder::ZlibRle},
#ifdef SULAM_BENCH_LIBDEFLATE
      {"libdeflate_level1", Coder::Libdeflate1},
      {"libdeflate_level6", Coder::Libdeflate6},
#endif
      {"yardstick_memcpy", Coder::Memcpy},
  };
  for (const auto& [name, coder] : coders) {
    benchmark::RegisterBenchmark(
        (std::string("BM_DeflatePngLines1920x1080/102400B_text/") + name).c_str(),
        sulam::DeflateLines, coder)
        ->Unit(benchmark::kMicrosecond);
  }
  for (const bool adler : {true, false}) {
    for (const bool own : {true, false}) {
      const std::string name = std::string("BM_") + (adler ? "Adler32" : "Crc32") +
                               "PngLines1920x1080/" + (own ? "own" : "zlib");
      benchmark::RegisterBenchmark(name.c_str(), sulam::Checksum, adler, own)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return sulam::bench::RunBenchmarks(argc, argv);
}
