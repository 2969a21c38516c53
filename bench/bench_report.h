// Running the registered benchmarks with every output format of the library working.
//
// The library's CSV reporter writes its header from the first benchmark it is given and aborts
// when a later one brings a counter the header lacks. Here the CSV reporters (on the screen and in
// --benchmark_out) are given all runs at the end, in one batch, so the header covers every counter
// of every benchmark; console and JSON output are the library's own.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sulam::bench {

// The library marks its CSV reporter deprecated; it is still the one that writes the format.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// Keeps every run and hands them all to a CSV reporter when the benchmarks are done.
class WholeCsvReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override {
    csv_.SetOutputStream(&GetOutputStream());
    csv_.SetErrorStream(&GetErrorStream());
    return csv_.ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    runs_.insert(runs_.end(), runs.begin(), runs.end());
  }
  void Finalize() override {
    if (!runs_.empty()) csv_.ReportRuns(runs_);
    csv_.Finalize();
  }

 private:
  benchmark::CSVReporter csv_;
  std::vector<Run> runs_;
};

#pragma GCC diagnostic pop

// The value of --NAME=VALUE or --NAME VALUE in argv, or `otherwise`; the library removes its own
// flags in benchmark::Initialize, so this is read before.
inline std::string FlagValue(int argc, char** argv, std::string_view name, std::string otherwise) {
  const std::string prefix = "--" + std::string(name);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(prefix + "=")) return std::string(arg.substr(prefix.size() + 1));
    if (arg == prefix && i + 1 < argc) return argv[i + 1];
  }
  return otherwise;
}

// The reporter the library would choose for this format, with CSV made whole.
inline std::unique_ptr<benchmark::BenchmarkReporter> ReporterFor(const std::string& format) {
  if (format == "csv") return std::make_unique<WholeCsvReporter>();
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  return nullptr;  // the library's console reporter, with its colour and table settings
}

// benchmark::Initialize and RunSpecifiedBenchmarks with working CSV output; `console`, when given,
// takes the place of the console reporter (with --benchmark_format=console only). Returns the
// process's exit status.
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* console = nullptr) {
  const std::string format = FlagValue(argc, argv, "benchmark_format", "console");
  const std::string out = FlagValue(argc, argv, "benchmark_out", "");
  const std::string out_format = FlagValue(argc, argv, "benchmark_out_format", "json");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::unique_ptr<benchmark::BenchmarkReporter> display = ReporterFor(format);
  benchmark::BenchmarkReporter* shown = display ? display.get() : console;
  // The file reporter is the library's own unless the file is to be CSV.
  std::unique_ptr<benchmark::BenchmarkReporter> file;
  if (!out.empty() && out_format == "csv") file = std::make_unique<WholeCsvReporter>();
  if (shown == nullptr && file == nullptr) {
    benchmark::RunSpecifiedBenchmarks();
  } else if (file == nullptr) {
    benchmark::RunSpecifiedBenchmarks(shown);
  } else {
    // The library keeps its default display reporter for the whole run; it is not ours to free.
    if (shown == nullptr) shown = benchmark::CreateDefaultDisplayReporter();
    benchmark::RunSpecifiedBenchmarks(shown, file.get());
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace sulam::bench
