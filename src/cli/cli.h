// What the commands of the command-line tool share: the command table's row, usage errors,
// checked output and the ways of reading input.
//
// A command is one function in its own source file plus one row in command_table.cpp.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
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

// Writes the usage text to stdout (on request) or stderr (after an error). Returns ExitOk, or
// ExitFailure when stdout cannot take it.
int PrintUsage(bool to_stderr);

// "sulam: " message and the usage on stderr; returns ExitUsage.
int UsageError(std::string_view message);

// The parts joined, for messages.
std::string Concat(std::initializer_list<std::string_view> parts);

// "sulam: " message on stderr; returns ExitFailure.
int Failure(std::string_view message);
// "sulam: " message on stderr, for a command that goes on.
void Note(std::string_view message);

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
  // Writes what is buffered, then the pieces in their order, without copying them.
  void WriteEach(std::span<const std::string_view> pieces);
  void FlushIfFull();
  void Flush();
  bool Failed() const { return error_ != 0; }

  // Flushes; on any write error prints "sulam: cannot write output: reason" and returns
  // ExitFailure, else ExitOk.
  int Finish();

 private:
  void WriteAll(std::string_view text);

  std::string buffer_;
  int fd_;
  int error_ = 0;
};

// Converts one line into out, without its line end. A line longer than the tool holds at once
// comes in pieces: with line_ends false, the converter converts what it can of text and returns
// how many bytes it used (at least all but the last few hundred), and the rest comes again at the
// front of the next call; with line_ends true, text is all that is left of the line, and the
// converter ends it. Between the pieces of a line the converter carries what it must, so that the
// output is that of the whole line; it carries nothing from one line to the next. With line_ends
// true it returns 0, or, when the end of a long line has more output than should be held at
// once, something else: the caller then writes out what is in out and calls again with line_ends
// true and no text for more, until 0.
using LineConverter =
    std::function<std::size_t(std::string_view text, bool line_ends, std::string& out)>;

// Converts a run of whole lines (each ends at LF, the last one may lack it; a CR before the LF is
// no part of its line) into out, each followed by LF, with the output that the line converter
// gives line by line: for converters that convert many short lines faster at once.
using LinesConverter = std::function<void(std::string_view lines, std::string& out)>;

// A command's converters: of a line, and of many whole lines at once (none: line by line).
struct Converter {
  LineConverter line;
  LinesConverter lines;
};

// The usual arguments of a converting command: [TEXT], "-" or nothing for standard input, "--"
// before a TEXT that begins with "-" (after it, "-" too is a TEXT), "-h"/"--help". Converts TEXT
// to one line of output, or standard input line by line (a line ends at LF; a CR before it is
// removed), one output line per input line, in memory that does not grow with the input. The
// lines are shared out among several threads, each with its own converters from make_converter
// (called once in each of those threads, so it must be safe to call at the same time); the
// output keeps the order of the input. What has been converted is written as soon as no more
// input is waiting, so that a line typed in is answered at once. Returns the exit status.
using LineConverterMaker = std::function<Converter()>;
int ConvertTextOrLines(std::string_view command, Args args,
                       const LineConverterMaker& make_converter);

// The argument parsing of ConvertTextOrLines: sets text when one is given; returns the exit
// status when the command is done already (help, or a usage error), else nothing.
std::optional<int> ParseTextArgument(std::string_view command, Args args,
                                     std::optional<std::string_view>& text);

// Converts text to one line of output.
int ConvertText(std::string_view text, const LineConverter& convert);

// For messages about the input: the number, from 1, of the input line that `line` (the text a
// converter was given, or a part of it) lies in. Call it only from a converter, while it converts;
// it counts the line ends before `line` in the batch being converted, so it is for the rare case.
std::size_t InputLineNumberOf(std::string_view line);

// Text kept for later that may grow larger than should be held in memory: beyond a few
// megabytes it goes on in a nameless temporary file in $TMPDIR (else /tmp). Throws
// std::runtime_error when that cannot be written or read back, and rather than grow beyond
// `limit` bytes or fill the temporary folder's file system.
inline constexpr std::uint64_t DefaultSpillLimit = std::uint64_t{4} << 30;
class SpilledText {
 public:
  explicit SpilledText(std::uint64_t limit = DefaultSpillLimit) : limit_(limit) {}
  void Append(std::string_view text);
  // Moves up to n bytes from the front of the text to the end of out; returns whether any remain.
  bool MoveSome(std::string& out, std::size_t n);

 private:
  std::uint64_t limit_;
  std::string memory_;  // the end of the text, after what is in the file
  std::string folder_;  // where the file is
  std::shared_ptr<std::FILE> file_;
  std::size_t in_file_ = 0;
  std::size_t read_back_ = 0;
};

// read(2) on standard input, retried when interrupted: the count, 0 at the end, -1 on an error.
ssize_t ReadInput(char* data, std::size_t n);
// pread(2) on standard input at offset, retried when interrupted; as ReadInput.
ssize_t ReadInputAt(char* data, std::size_t n, off_t offset);

// Reports the error of the last ReadInput; returns false.
bool ReportInputError();

}  // namespace sulam::cli
