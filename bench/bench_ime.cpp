// The input method's own share of a key's time: WordComposer reading the word again, drawing the
// preedit and deciding whether the word can be committed. The daemon's round trip comes on top.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench_report.h"
#include "ime/word_composer.h"

namespace {

using sulam::ime::Key;
using sulam::ime::KeyKind;
using sulam::ime::WordComposer;

constexpr std::string_view Sentence =
    "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi qaala, 12,345 [bism allah] kitaabuN. ";

Key Typed(char c) { return {.kind = KeyKind::Character, .character = c}; }

// Per key, over a sentence of words, brackets and numbers typed one key at a time.
void BM_TypeSentenceKeyByKey(benchmark::State& state) {
  WordComposer composer;
  for (auto _ : state) {
    for (char c : Sentence) benchmark::DoNotOptimize(composer.Press(Typed(c)));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Sentence.size()));
}
BENCHMARK(BM_TypeSentenceKeyByKey);

// The worst case: an unclosed bracket keeps every word in the preedit, so each key reads it all
// again, and each space tries whether it can be committed. Argument: typed characters in it.
void BM_KeyInLongOpenBracket(benchmark::State& state) {
  WordComposer composer;
  composer.Press(Typed('['));
  while (composer.Latin().size() + 3 < static_cast<std::size_t>(state.range(0))) {
    for (char c : std::string_view("ba ")) composer.Press(Typed(c));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(composer.Press(Typed(' ')));
    benchmark::DoNotOptimize(composer.Press({.kind = KeyKind::Backspace}));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyInLongOpenBracket)->Arg(16)->Arg(100)->Arg(990);

}  // namespace

int main(int argc, char** argv) { return sulam::bench::RunBenchmarks(argc, argv); }
