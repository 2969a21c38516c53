// sulam32's command line: sulam32 [FILE], --help, --version.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sulam {

struct WindowCommandLine {
  enum class Action { OpenWindow, ShowHelp, ShowVersion, UsageError };
  Action action = Action::OpenWindow;
  std::string file;   // the text file to open, empty for none
  std::string error;  // for UsageError: what was wrong
};

// The arguments after the program's name, before the toolkit has seen them: its own options
// (-platform NAME, -style NAME, ...) are passed over. "--" ends the options, so that a file may
// begin with "-". --help and --version win over everything else before "--".
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string_view>& args);

std::string WindowUsage();
std::string WindowVersion();

// Writes the text to the stream and returns status, or 1 when it could not be written (a closed
// pipe, /dev/full), which the shell must hear of as it does from every tool.
int PrintForExit(std::FILE* stream, const std::string& text, int status);

}  // namespace sulam
