// Runs the built sulam program as a user runs it, through the shell, with standard input, output
// and error in files of a scratch folder that lives as long as the SulamProcess.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace sulam::testing_support {

// Whether this build runs under AddressSanitizer, which reserves terabytes of address space: a
// test that limits it (ulimit -v) cannot run then.
constexpr bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

struct ProgramRun {
  int status = -1;  // the exit status, -1 when the program did not exit normally
  std::string out;
  std::string err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One shell word holding exactly these bytes (any but NUL).
inline std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

class SulamProcess {
 public:
  SulamProcess() {
    static std::atomic<int> serial{0};
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("sulam_test_" + std::to_string(::getpid()) + "_" + (test ? test->name() : "") + "_" +
            std::to_string(serial++));
    std::filesystem::create_directories(dir_);
  }
  ~SulamProcess() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  SulamProcess(const SulamProcess&) = delete;
  SulamProcess& operator=(const SulamProcess&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // A file of the scratch folder as one shell word.
  std::string QuotedPath(std::string_view name) const {
    return ShellQuoted((dir_ / name).string());
  }

  // Runs "sulam ARGUMENTS" (ARGUMENTS in shell syntax) with `input` on standard input. Standard
  // output goes to a file and comes back in `out`, unless `redirect` says where it goes instead.
  ProgramRun Run(const std::string& arguments, std::string_view input = "",
                 const std::string& redirect = "") const {
    std::ofstream(dir_ / "in", std::ios::binary) << input;
    std::filesystem::remove(dir_ / "out");
    std::string command = ShellQuoted(SULAM_BINARY) + " " + arguments;
    command += " < " + QuotedPath("in");
    command += " " + (redirect.empty() ? "> " + QuotedPath("out") : redirect);
    command += " 2> " + QuotedPath("err");
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(dir_ / "out"),
            ReadWholeFile(dir_ / "err")};
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace sulam::testing_support
