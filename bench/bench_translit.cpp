// Throughput of the reader, the writer and the tally on a megabyte of realistic transliteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_report.h"
#include "sample_text.h"
#include "translit/abjad_tally.h"
#include "translit/latin_reader.h"
#include "translit/latin_rewriter.h"
#include "translit/latin_writer.h"
#include "translit/tables.h"
#include "translit/unicode_text.h"

namespace {

using sulam::bench::RealisticText;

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

// Lines of 80 characters read one at a time (0) and many at once (1).
void BM_LatinLinesToCodes(benchmark::State& state) {
  std::string text = Latin();
  for (std::size_t k = 80; k < text.size(); k += 81) text[k] = '\n';
  sulam::CodeText codes;
  std::vector<std::size_t> ends;
  for (auto _ : state) {
    codes.clear();
    ends.clear();
    if (state.range(0) == 1) {
      sulam::AppendLatinLinesToCodes(text, codes, ends);
    } else {
      for (std::size_t at = 0; at < text.size(); at += 81) {
        sulam::AppendLatinToCodes(std::string_view(text).substr(at, 80), codes);
        ends.push_back(codes.size());
      }
    }
    benchmark::DoNotOptimize(codes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetLabel(state.range(0) == 1 ? "at once" : "one at a time");
}
BENCHMARK(BM_LatinLinesToCodes)->Arg(0)->Arg(1);

// Whole lines of text in batches of about 64 KiB, as the command-line tool reads a file.
std::vector<std::string_view> Batches(std::string_view text) {
  std::vector<std::string_view> batches;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t lf = rest.find('\n', std::min<std::size_t>(rest.size(), 1 << 16) - 1);
    const std::size_t size = lf == std::string_view::npos ? rest.size() : lf + 1;
    batches.push_back(rest.substr(0, size));
    rest.remove_prefix(size);
  }
  return batches;
}

// Read and written again, lines of 80 characters: one line at a time (0), and in batches of
// 64 KiB of whole lines, each read and written at once, as `sulam latin` converts a file (1).
void BM_LatinLinesRewritten(benchmark::State& state) {
  std::string text = Latin();
  for (std::size_t k = 80; k < text.size(); k += 81) text[k] = '\n';
  const std::vector<std::string_view> batches = Batches(text);
  sulam::CodeText codes;
  std::vector<std::size_t> ends;
  std::string out;
  for (auto _ : state) {
    out.clear();
    if (state.range(0) == 1) {
      for (const std::string_view batch : batches) {
        codes.clear();
        ends.clear();
        sulam::AppendLatinLinesToCodes(batch, codes, ends);
        sulam::AppendCodeLinesToLatin(codes, ends, out);
      }
    } else {
      for (std::size_t at = 0; at < text.size(); at += 81) {
        codes.clear();
        sulam::AppendLatinToCodes(std::string_view(text).substr(at, 80), codes);
        sulam::AppendCodesToLatin(codes, out);
        out += '\n';
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetLabel(state.range(0) == 1 ? "at once" : "one at a time");
}
BENCHMARK(BM_LatinLinesRewritten)->Arg(0)->Arg(1);

// The realistic text in lines of 80 characters, read into codes once: each line's codes end at
// the matching entry of ends.
struct CodeLines {
  sulam::CodeText codes;
  std::vector<std::size_t> ends;
};
const CodeLines& RealisticCodeLines() {
  static const CodeLines lines = [] {
    constexpr std::size_t Line = 80;
    CodeLines read;
    const std::string_view latin = Latin();
    for (std::size_t at = 0; at < latin.size(); at += Line) {
      sulam::AppendLatinToCodes(latin.substr(at, Line), read.codes);
      read.ends.push_back(read.codes.size());
    }
    return read;
  }();
  return lines;
}

// Those lines written back in batches of state.range(0) KiB of Latin, each batch in one call, as
// `sulam latin` writes the lines it has read.
void BM_CodeLinesToLatin(benchmark::State& state) {
  const CodeLines& lines = RealisticCodeLines();
  const std::size_t lines_per_batch = (static_cast<std::size_t>(state.range(0)) << 10) / 80;
  std::vector<CodeLines> batches;
  for (std::size_t first = 0; first < lines.ends.size(); first += lines_per_batch) {
    const std::size_t last = std::min(first + lines_per_batch, lines.ends.size());
    const std::size_t begin = first == 0 ? 0 : lines.ends[first - 1];
    CodeLines& batch = batches.emplace_back();
    batch.codes = lines.codes.substr(begin, lines.ends[last - 1] - begin);
    for (std::size_t k = first; k < last; ++k) batch.ends.push_back(lines.ends[k] - begin);
  }
  std::string out;
  for (auto _ : state) {
    for (const CodeLines& batch : batches) {
      out.clear();
      sulam::AppendCodeLinesToLatin(batch.codes, batch.ends, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines.codes.size()));
}
BENCHMARK(BM_CodeLinesToLatin)->Arg(64)->Arg(1024);

// The same lines written one call each: what BM_CodeLinesToLatin saves.
void BM_CodeLinesToLatinOneByOne(benchmark::State& state) {
  const CodeLines& lines = RealisticCodeLines();
  const std::string_view codes = lines.codes;
  std::string out;
  for (auto _ : state) {
    out.clear();
    std::size_t begin = 0;
    for (const std::size_t end : lines.ends) {
      sulam::AppendCodesToLatin(codes.substr(begin, end - begin), out);
      out += '\n';
      begin = end;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines.codes.size()));
}
BENCHMARK(BM_CodeLinesToLatinOneByOne);

// Pasted Unicode read back: Arabic, and Latin letters, which are all dropped. Both should cost
// about as much per character.
void BM_UnicodeToCodes(benchmark::State& state) {
  const std::string text = state.range(0) == 0 ? sulam::CodesToUnicode(sulam::LatinToCodes(Latin()))
                                               : std::string(Latin().size(), 'q');
  for (auto _ : state) benchmark::DoNotOptimize(sulam::UnicodeToCodes(text).codes.data());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetLabel(state.range(0) == 0 ? "Arabic" : "dropped Latin letters");
}
BENCHMARK(BM_UnicodeToCodes)->Arg(0)->Arg(1);

// The codes of the megabyte written as Unicode Arabic: Naskh, and the Qur'anic convention A.
void BM_CodesToUnicode(benchmark::State& state) {
  const std::string codes = sulam::LatinToCodes(Latin());
  const bool quranic = state.range(0) == 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        (quranic ? sulam::CodesToQuranicUnicode(codes) : sulam::CodesToUnicode(codes)).data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * codes.size()));
  state.SetLabel(quranic ? "Quranic" : "Naskh");
}
BENCHMARK(BM_CodesToUnicode)->Arg(0)->Arg(1);

// The yardstick for the figures beside it: copying the megabyte of text into a new string.
void BM_CopyText(benchmark::State& state) {
  const std::string& latin = Latin();
  for (auto _ : state) {
    std::string copy(latin);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * latin.size()));
  state.SetLabel("memcpy");
}
BENCHMARK(BM_CopyText);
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

namespace {
// Lines of 80 characters to canonical Latin: the reader then the writer, as `sulam latin` did,
// and the one pass that it does now; memcpy of the same text as the yardstick.
std::string EightyCharacterLines() {
  std::string text = Latin();
  for (std::size_t k = 80; k < text.size(); k += 81) text[k] = '\n';
  return text;
}

void BM_LatinLinesThroughCodes(benchmark::State& state) {
  const std::string text = EightyCharacterLines();
  sulam::CodeText codes;
  std::vector<std::size_t> ends;
  std::string out;
  for (auto _ : state) {
    codes.clear();
    ends.clear();
    out.clear();
    sulam::AppendLatinLinesToCodes(text, codes, ends);
    sulam::AppendCodeLinesToLatin(codes, ends, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LatinLinesThroughCodes);

void BM_LatinLinesInOnePass(benchmark::State& state) {
  const std::string text = EightyCharacterLines();
  std::string out;
  for (auto _ : state) {
    out.clear();
    sulam::AppendCanonicalLatinLines(text, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LatinLinesInOnePass);

// The same lines once they are canonical (written by the pass above): the transducer copies them.
void BM_CanonicalLinesInOnePass(benchmark::State& state) {
  std::string text;
  sulam::AppendCanonicalLatinLines(EightyCharacterLines(), text);
  std::string out;
  for (auto _ : state) {
    out.clear();
    sulam::AppendCanonicalLatinLines(text, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CanonicalLinesInOnePass);

void BM_MemcpyYardstick(benchmark::State& state) {
  const std::string text = EightyCharacterLines();
  std::string out(text.size(), '\0');
  for (auto _ : state) {
    std::memcpy(out.data(), text.data(), text.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MemcpyYardstick);
}  // namespace

namespace {
// The Unicode writer on the codes of the 80-character lines, many lines at once into one buffer,
// as `sulam unicode` does; per byte of the Latin the codes were read from.
void BM_CodeLinesToUnicode(benchmark::State& state) {
  const std::string text = EightyCharacterLines();
  sulam::CodeText codes;
  std::vector<std::size_t> ends;
  sulam::AppendLatinLinesToCodes(text, codes, ends);
  std::string out;
  for (auto _ : state) {
    out.clear();
    sulam::AppendCodeLinesToUnicodeWith(codes, ends, {}, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CodeLinesToUnicode);
}  // namespace

namespace {
// The sample `sulam translit` is timed on: 10 MB of the realistic text in lines of 80 characters
// written as Unicode Arabic, as `make_sample 10000000 | sulam unicode` writes it (17 MB).
const std::string& UnicodeSampleLines() {
  static const std::string text = [] {
    std::string latin = sulam::bench::RealisticText(10'000'000);
    for (std::size_t k = 80; k < latin.size(); k += 81) latin[k] = '\n';
    latin.back() = '\n';
    sulam::CodeText codes;
    std::vector<std::size_t> ends;
    sulam::AppendLatinLinesToCodes(latin, codes, ends);
    std::string unicode;
    sulam::AppendCodeLinesToUnicodeWith(codes, ends, {}, unicode);
    return unicode;
  }();
  return text;
}

// Calls read(line) for each line of the text, without its line end.
template <typename Read>
void ForEachLine(std::string_view text, Read read) {
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    read(text.substr(0, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
}

// The Unicode reader on those lines, per byte of Unicode: by the general rules alone (0), with the
// quick step, a reading for each line (1), and all lines into one buffer, as `sulam translit`
// reads each batch (2).
void BM_UnicodeLinesToCodes(benchmark::State& state) {
  const std::string& text = UnicodeSampleLines();
  const auto way = state.range(0);
  sulam::UnicodeReading into;
  for (auto _ : state) {
    into.codes.clear();
    ForEachLine(text, [&](std::string_view line) {
      if (way == 0) {
        benchmark::DoNotOptimize(sulam::UnicodeToCodesStepByStep(line).codes.data());
      } else if (way == 1) {
        benchmark::DoNotOptimize(sulam::UnicodeToCodes(line).codes.data());
      } else {
        sulam::AppendUnicodeToCodes(line, sulam::QuranicConvention::None, into);
      }
    });
    benchmark::DoNotOptimize(into.codes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetLabel(way == 0 ? "general rules" : way == 1 ? "a reading a line" : "into one buffer");
}
BENCHMARK(BM_UnicodeLinesToCodes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Those lines to canonical Latin in batches of 64 KiB of whole lines, as `sulam translit` converts
// a file on one core: read into one buffer of codes, then written at once.
void BM_UnicodeLinesToLatin(benchmark::State& state) {
  const std::string& text = UnicodeSampleLines();
  const std::vector<std::string_view> batches = Batches(text);
  sulam::UnicodeReading reading;
  std::vector<std::size_t> ends;
  std::string out;
  for (auto _ : state) {
    for (const std::string_view batch : batches) {
      reading.codes.clear();
      ends.clear();
      out.clear();
      ForEachLine(batch, [&](std::string_view line) {
        sulam::AppendUnicodeToCodes(line, sulam::QuranicConvention::None, reading);
        ends.push_back(reading.codes.size());
      });
      sulam::AppendCodeLinesToLatin(reading.codes, ends, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_UnicodeLinesToLatin)->Unit(benchmark::kMillisecond);

// The yardstick beside them: the same 17 MB copied.
void BM_UnicodeLinesMemcpy(benchmark::State& state) {
  const std::string& text = UnicodeSampleLines();
  std::string out(text.size(), '\0');
  for (auto _ : state) {
    std::memcpy(out.data(), text.data(), text.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetLabel("memcpy");
}
BENCHMARK(BM_UnicodeLinesMemcpy)->Unit(benchmark::kMillisecond);
}  // namespace
