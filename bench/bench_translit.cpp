// Throughput of the reader, the writer and the tally on a megabyte of realistic transliteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "app/abjad_tally.h"
#include "bench_report.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/tables.h"

namespace {

// Words of one to five syllables: a consonant, usually a vowel, now and then a doubling, a long
// vowel, nunation or a tilde; the article in brackets; spaces, punctuation and numbers between.
std::string RealisticText(std::size_t size) {
  std::mt19937 random(42);
  auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const char* vowels[] = {"a", "a", "a", "i", "i", "u", "u", "aa", "ii", "uu", "ai", "au", "aN", "iN", "aA"};
  std::string text;
  while (text.size() < size) {
    if (chance(15)) text += "[@l]";
    for (std::size_t syllables = 1 + pick(4); syllables > 0; --syllables) {
      const sulam::TSpelling& letter = sulam::LatinLetters[1 + pick(36)];
      text += letter.view();
      if (chance(10)) text += letter.view();
      if (chance(85)) text += vowels[pick(std::size(vowels))];
      if (chance(2)) text += '~';
    }
    if (chance(5)) text += chance(50) ? "," : ".";
    if (chance(3)) text.append(" ").append(std::to_string(random() % 100000));
    text += ' ';
  }
  text.resize(size);
  return text;
}

const std::string& Latin() {
  static const std::string text = RealisticText(1 << 20);
  return text;
}

void BM_LatinToCodes(benchmark::State& state) {
  const std::string& latin = Latin();
  for (auto _ : state) benchmark::DoNotOptimize(sulam::LatinToCodes(latin));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * latin.size()));
}

void BM_CodesToLatin(benchmark::State& state) {
  const sulam::CodeText codes = sulam::LatinToCodes(Latin());
  for (auto _ : state) benchmark::DoNotOptimize(sulam::CodesToLatin(codes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * codes.size()));
  state.counters["latin_bytes/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * Latin().size()), benchmark::Counter::kIsRate);
}

void BM_AbjadTally(benchmark::State& state) {
  const sulam::CodeText codes = sulam::LatinToCodes(Latin());
  for (auto _ : state) benchmark::DoNotOptimize(sulam::AbjadTally(codes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * codes.size()));
}

}  // namespace

BENCHMARK(BM_LatinToCodes);
BENCHMARK(BM_CodesToLatin);
BENCHMARK(BM_AbjadTally);

namespace {
// The same conversions into buffers kept from call to call, as the command-line tool does.
void BM_AppendLatinToCodes(benchmark::State& state) {
  const std::string& latin = Latin();
  sulam::CodeText codes;
  for (auto _ : state) {
    codes.clear();
    sulam::AppendLatinToCodes(latin, codes);
    benchmark::DoNotOptimize(codes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * latin.size()));
}
BENCHMARK(BM_AppendLatinToCodes);
}  // namespace

// "bench_translit --sample MB" writes that many megabytes of the same kind of text, one line per
// 80-odd characters, for timing the command-line tool.
int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--sample") {
    std::string text = RealisticText(static_cast<std::size_t>(std::atoi(argv[2])) << 20);
    for (std::size_t k = 80; k < text.size(); k += 81) text[k] = '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  return sulam::bench::RunBenchmarks(argc, argv);
}
