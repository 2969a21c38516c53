// What the commands of the command-line tool share: the command table's row, usage errors,
// checked output and the ways of reading input.
//
// A command is one function in its own source file plus one row in command_table.cpp.
#pragma once

#include <sys/types.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sulam::cli {

// The arguments after the command's name, byte for byte as given.
using Args = std::span<const std::string_view>;

// Exit statuses.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // input or output failed
inline constexpr int ExitUsage = 2;    // unknown command or option, wrong arguments

struct Command {
  std::string_view name;
  std::string_view synopsis;  // the arguments, as in "[TEXT]"
  std::string_view summary;   // one line
  int (*run)(Args args);
};

// All commands, in the order the usage text lists them.
std::span<const Command> Commands();

// Writes the usage text to stdout (on request) or stderr (after an error).
void PrintUsage(bool to_stderr);

// "sulam: " message and the usage on stderr; returns ExitUsage.
int UsageError(std::string_view message);

// The parts joined, for messages.
std::string Concat(std::initializer_list<std::string_view> parts);

// "sulam: " message on stderr; returns ExitFailure.
int Failure(std::string_view message);

// Buffered output to a file descriptor that remembers the first write error (a closed pipe, a
// full disk) and stops writing after it. Finish flushes and reports.
class Output {
 public:
  explicit Output(int fd = 1);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Commands may append to the buffer directly and then call FlushIfFull.
  std::string& Buffer() { return buffer_; }
  void Write(std::string_view text);
  void FlushIfFull();
  bool Failed() const { return error_ != 0; }

  // Flushes; on any write error prints "sulam: cannot write output: reason" and returns
  // ExitFailure, else ExitOk.
  int Finish();

 private:
  void Flush();
  void WriteAll(std::string_view text);

  std::string buffer_;
  int fd_;
  int error_ = 0;
};

// Appends the converted line (without its line end) to out.
using LineConverter = std::function<void(std::string_view line, std::string& out)>;

// The usual arguments of a converting command: [TEXT], "-" or nothing for standard input, "--"
// before a TEXT that begins with "-", "-h"/"--help". Converts TEXT to one line of output, or
// standard input line by line (a line ends at LF; a CR before it is removed), one output line
// per input line. Returns the exit status.
int ConvertTextOrLines(std::string_view command, Args args, const LineConverter& convert);

// As ConvertTextOrLines, for converters that keep nothing from one line to the next: standard
// input is converted in large batches of lines, each batch shared out among several threads,
// each with its own converter from make_converter (called once in each of those threads, so it
// must be safe to call at the same time); the output keeps the order of the input.
using LineConverterMaker = std::function<LineConverter()>;
int ConvertTextOrLinesInParallel(std::string_view command, Args args,
                                 const LineConverterMaker& make_converter);

// The argument parsing of ConvertTextOrLines: sets text when one is given; returns the exit
// status when the command is done already (help, or a usage error), else nothing.
std::optional<int> ParseTextArgument(std::string_view command, Args args,
                                     std::optional<std::string_view>& text);

// Converts text to one line of output.
int ConvertText(std::string_view text, const LineConverter& convert);

// A line without the CR that may end it.
std::string_view WithoutCr(std::string_view line);

// read(2) on standard input, retried when interrupted: the count, 0 at the end, -1 on an error.
ssize_t ReadInput(char* data, std::size_t n);

// Reports the error of the last ReadInput; returns false.
bool ReportInputError();

// Reads all of standard input into text. On failure prints why and returns false.
bool ReadAllInput(std::string& text);

// Calls on_line for every line of standard input, as ConvertTextOrLines does, until it returns
// false. On a read failure prints why and returns false.
bool ForEachInputLine(const std::function<bool(std::string_view line)>& on_line);

}  // namespace sulam::cli
