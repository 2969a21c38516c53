#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "cli/cli.h"

namespace sulam::cli {
namespace {

constexpr std::size_t OutputBufferSize = 1 << 16;
constexpr std::size_t InputChunkSize = 1 << 18;

// Reads up to n bytes; returns the count, 0 at the end, -1 on an error (errno set).
ssize_t ReadSome(int fd, char* data, std::size_t n) {
  while (true) {
    ssize_t got = ::read(fd, data, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool ReportReadError() {
  Failure(Concat({"cannot read input: ", std::strerror(errno)}));
  return false;
}

}  // namespace

std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

ssize_t ReadInput(char* data, std::size_t n) { return ReadSome(0, data, n); }

bool ReportInputError() { return ReportReadError(); }

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

int Failure(std::string_view message) {
  std::string line = "sulam: ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  return ExitFailure;
}

Output::Output(int fd) : fd_(fd) { buffer_.reserve(2 * OutputBufferSize); }

void Output::Write(std::string_view text) {
  if (text.size() < OutputBufferSize) {
    buffer_ += text;
    FlushIfFull();
    return;
  }
  Flush();  // a large piece goes out as it is, without a copy
  WriteAll(text);
}

void Output::FlushIfFull() {
  if (buffer_.size() >= OutputBufferSize) Flush();
}

void Output::WriteAll(std::string_view text) {
  std::size_t done = 0;
  while (error_ == 0 && done < text.size()) {
    ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno != EINTR) error_ = errno;
    } else {
      done += static_cast<std::size_t>(written);
    }
  }
}

void Output::Flush() {
  WriteAll(buffer_);
  buffer_.clear();  // after an error, further output is dropped: Finish reports it
}

int Output::Finish() {
  Flush();
  if (error_ == 0) return ExitOk;
  return Failure(Concat({"cannot write output: ", std::strerror(error_)}));
}

bool ReadAllInput(std::string& text) {
  text.clear();
  std::size_t size = 0;
  while (true) {
    if (text.size() - size < InputChunkSize) text.resize(size + InputChunkSize);
    ssize_t got = ReadSome(0, text.data() + size, text.size() - size);
    if (got < 0) return ReportReadError();
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  text.resize(size);
  return true;
}

bool ForEachInputLine(const std::function<bool(std::string_view line)>& on_line) {
  std::string buffer(InputChunkSize, '\0');
  std::size_t begin = 0;    // first byte of the line being collected
  std::size_t scanned = 0;  // bytes from begin known to hold no LF
  std::size_t end = 0;      // bytes read so far
  while (true) {
    if (begin > 0) {  // keep the unfinished line at the front
      std::memmove(buffer.data(), buffer.data() + begin, end - begin);
      end -= begin;
      scanned -= begin;
      begin = 0;
    }
    if (end == buffer.size()) buffer.resize(2 * buffer.size());  // a line longer than a chunk
    ssize_t got = ReadSome(0, buffer.data() + end, buffer.size() - end);
    if (got < 0) return ReportReadError();
    if (got == 0) break;
    end += static_cast<std::size_t>(got);
    while (const void* found = std::memchr(buffer.data() + scanned, '\n', end - scanned)) {
      const auto lf = static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data());
      if (!on_line(WithoutCr(std::string_view(buffer.data() + begin, lf - begin)))) return true;
      begin = scanned = lf + 1;
    }
    scanned = end;
  }
  if (end > begin) on_line(WithoutCr(std::string_view(buffer.data() + begin, end - begin)));
  return true;
}

std::optional<int> ParseTextArgument(std::string_view command, Args args,
                                     std::optional<std::string_view>& text) {
  text.reset();
  bool from_stdin = false;
  bool options_ended = false;
  for (const std::string_view& arg : args) {
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (!options_ended && (arg == "-h" || arg == "--help")) {
      PrintUsage(false);
      return ExitOk;
    } else if (!options_ended && arg.size() > 1 && arg.front() == '-') {
      return UsageError(Concat({"unknown option '", arg, "' for '", command, "'"}));
    } else if (text || from_stdin) {
      return UsageError(Concat({"'", command, "' takes one TEXT at most"}));
    } else if (!options_ended && arg == "-") {
      from_stdin = true;
    } else {
      text = arg;
    }
  }
  return std::nullopt;
}

int ConvertText(std::string_view text, const LineConverter& convert) {
  Output out;
  convert(text, out.Buffer());
  out.Buffer() += '\n';
  return out.Finish();
}

int ConvertTextOrLines(std::string_view command, Args args, const LineConverter& convert) {
  std::optional<std::string_view> text;
  if (auto status = ParseTextArgument(command, args, text)) return *status;
  if (text) return ConvertText(*text, convert);

  Output out;
  const bool read_ok = ForEachInputLine([&](std::string_view line) {
    convert(line, out.Buffer());
    out.Buffer() += '\n';
    out.FlushIfFull();
    return !out.Failed();
  });
  const int status = out.Finish();
  return read_ok ? status : ExitFailure;
}

}  // namespace sulam::cli
