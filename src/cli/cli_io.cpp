#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/cli.h"
#include "translit/message_text.h"

namespace sulam::cli {
namespace {

constexpr std::size_t OutputBufferSize = 1 << 16;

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

ssize_t ReadInput(char* data, std::size_t n) { return ReadSome(0, data, n); }

ssize_t ReadInputAt(char* data, std::size_t n, off_t offset) {
  while (true) {
    const ssize_t got = ::pread(0, data, n, offset);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool ReportInputError() { return ReportReadError(); }

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

void Note(std::string_view message) {
  std::string line = "sulam: ";
  line += EscapedForMessage(message);  // it may echo an argument, a file name or a file's bytes
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int Failure(std::string_view message) {
  Note(message);
  return ExitFailure;
}

// Write adds less than OutputBufferSize to a buffer that it leaves below that size, so twice the
// size avoids reallocation.
Output::Output(int fd) : fd_(fd) { buffer_.reserve(2 * OutputBufferSize); }

void Output::Write(std::string_view text) {
  if (text.size() < OutputBufferSize) {
    buffer_ += text;
    FlushIfFull();
    return;
  }
  // What is buffered came earlier and must go out first to keep the order.
  Flush();  // a large piece goes out as it is, without a copy
  WriteAll(text);
}

void Output::WriteEach(std::span<const std::string_view> pieces) {
  Flush();
  constexpr std::size_t AtOnce = 64;  // well under any system's IOV_MAX
  std::array<iovec, AtOnce> vectors{};
  while (error_ == 0 && !pieces.empty()) {
    const std::size_t count = std::min(pieces.size(), AtOnce);
    for (std::size_t k = 0; k < count; ++k)
      vectors.at(k) = {const_cast<char*>(pieces[k].data()), pieces[k].size()};
    const ssize_t written = ::writev(fd_, vectors.data(), static_cast<int>(count));
    if (written < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    auto left = static_cast<std::size_t>(written);
    while (!pieces.empty() && left >= pieces.front().size()) {
      left -= pieces.front().size();
      pieces = pieces.subspan(1);
    }
    if (left > 0) {  // a piece written in part: its rest goes on alone
      WriteAll(pieces.front().substr(left));
      pieces = pieces.subspan(1);
    }
  }
}

void Output::FlushIfFull() {
  if (buffer_.size() >= OutputBufferSize) Flush();
}

void Output::WriteAll(std::string_view text) {
  std::size_t done = 0;
  while (error_ == 0 && done < text.size()) {
    // write may take only a part: if 60 of 100 bytes go, the next turn offers the remaining 40. An
    // interrupted call leaves done as it was and is tried again.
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

namespace {

// The folder temporary files go in: $TMPDIR, as every tool takes it, else /tmp.
std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A file of no name (removed as soon as it is made) in the folder, read and written.
std::shared_ptr<std::FILE> NamelessFile(const std::string& folder) {
  std::string name = folder + "/sulam-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  const auto fail = [&](int error) {
    return std::runtime_error(
        Concat({"cannot make a temporary file in '", folder, "': ", std::strerror(error)}));
  };
  if (fd < 0) throw fail(errno);
  ::unlink(name.c_str());
  std::shared_ptr<std::FILE> file(::fdopen(fd, "w+b"), &std::fclose);
  if (!file) {
    const int error = errno;
    ::close(fd);
    throw fail(error);
  }
  return file;
}

}  // namespace

void SpilledText::Append(std::string_view text) {
  constexpr std::size_t HeldInMemory = 4 << 20;
  memory_ += text;
  if (memory_.size() < HeldInMemory) return;
  if (in_file_ + memory_.size() > limit_) {
    throw std::runtime_error(Concat({"the line is too long: more than ",
                                     std::to_string(limit_ >> 20), " MiB to keep until it ends"}));
  }
  if (!file_) {
    folder_ = TemporaryFolder();
    file_ = NamelessFile(folder_);
  }
  // Stopped before the folder's file system is full, which would fail every other program too.
  struct statvfs room {};
  if (::fstatvfs(::fileno(file_.get()), &room) == 0 &&
      static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize < memory_.size()) {
    throw std::runtime_error(Concat({"the line is too long: no more room in the temporary folder '",
                                     folder_, "' (TMPDIR) to keep it until it ends"}));
  }
  if (std::fwrite(memory_.data(), 1, memory_.size(), file_.get()) != memory_.size()) {
    throw std::runtime_error(
        Concat({"cannot write a temporary file in '", folder_, "': ", std::strerror(errno)}));
  }
  in_file_ += memory_.size();
  memory_.clear();
}

bool SpilledText::MoveSome(std::string& out, std::size_t n) {
  if (read_back_ < in_file_) {
    if (read_back_ == 0 &&
        (std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0)) {
      throw std::runtime_error(Concat({"cannot read a temporary file: ", std::strerror(errno)}));
    }
    const std::size_t start = out.size();
    const std::size_t want = std::min(n, in_file_ - read_back_);
    out.resize(start + want);
    if (std::fread(out.data() + start, 1, want, file_.get()) != want) {
      throw std::runtime_error(Concat({"cannot read a temporary file: ", std::strerror(errno)}));
    }
    read_back_ += want;
    return true;
  }
  const std::size_t take = std::min(n, memory_.size());
  out.append(memory_, 0, take);
  memory_.erase(0, take);
  return !memory_.empty();
}

std::optional<int> ParseTextArgument(std::string_view command, Args args,
                                     std::optional<std::string_view>& text) {
  text.reset();
  // Serves only to refuse a second argument after "-"; the caller sees standard input as an unset
  // text.
  bool from_stdin = false;
  bool options_ended = false;
  for (const std::string_view& arg : args) {
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (!options_ended && (arg == "-h" || arg == "--help")) {
      return PrintUsage(false);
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

}  // namespace sulam::cli
