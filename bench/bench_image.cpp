// Writing the picture of `sulam render` as PNG with our own encoder and at several zlib settings:
// the time, to /dev/null, and the file's size ("file_bytes"), for a page with a few lines of varied
// text and for a full page.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_report.h"
#include "image/image_output.h"
#include "font/font_loader.h"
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
  return sulam::bench::RunBenchmarks(argc, argv);
}
