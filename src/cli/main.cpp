// sulam: the command-line tool. The first argument names the command; see command_table.cpp.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli.h"

namespace sulam::cli {
namespace {

std::string UsageText() {
  std::vector<std::pair<std::string, std::string_view>> rows;
  for (const Command& c : Commands()) {
    rows.emplace_back(c.synopsis.empty() ? std::string(c.name) : Concat({c.name, " ", c.synopsis}),
                      c.summary);
  }
  rows.emplace_back("help", "print this text");
  rows.emplace_back("--version", "print the version");
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());

  std::string text = "usage: sulam COMMAND [ARGUMENTS]\n\ncommands:\n";
  for (const auto& [head, summary] : rows) {
    text += Concat({"  ", head, std::string(width - head.size() + 2, ' '), summary, "\n"});
  }
  text +=
      "\n"
      "TEXT is taken byte for byte. Without TEXT, or with \"-\", standard input is converted\n"
      "line by line; render draws each line from a new picture line. Put \"--\" before a\n"
      "TEXT that begins with \"-\".\n"
      "Exit status: 0 done, 1 input or output failed, 2 wrong command or arguments.\n";
  return text;
}

int Run(int argc, char** argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) return UsageError("no command given");
  const std::string_view name = args.front();
  if (name == "help" || name == "--help" || name == "-h") return PrintUsage(false);
  if (name == "--version") {
    Output out;
    out.Write("sulam " SULAM_VERSION "\n");
    return out.Finish();
  }
  for (const Command& c : Commands()) {
    if (c.name == name) return c.run(Args(args).subspan(1));
  }
  if (name.size() > 1 && name.front() == '-')
    return UsageError(Concat({"unknown option '", name, "'"}));
  return UsageError(Concat({"unknown command '", name, "'"}));
}

}  // namespace

int PrintUsage(bool to_stderr) {
  if (to_stderr) {
    const std::string text = UsageText();
    std::fwrite(text.data(), 1, text.size(), stderr);
    return ExitOk;
  }
  Output out;
  out.Write(UsageText());
  return out.Finish();
}

int UsageError(std::string_view message) {
  Failure(message);
  PrintUsage(true);
  return ExitUsage;
}

}  // namespace sulam::cli

namespace {

// Wherever memory runs out, on whichever thread: one line and exit status 1, never an abort.
// Only async-signal-safe calls, since nothing else can be trusted to work now.
void OnOutOfMemory() {
  static constexpr char Message[] = "sulam: out of memory\n";
  [[maybe_unused]] const ssize_t ignored = ::write(2, Message, sizeof Message - 1);
  ::_exit(sulam::cli::ExitFailure);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe must show up as a write error that the command reports, not kill the tool.
  std::signal(SIGPIPE, SIG_IGN);
  std::set_new_handler(OnOutOfMemory);
  return sulam::cli::Run(argc, argv);
}
