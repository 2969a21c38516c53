#include "app/command_line.h"

namespace sulam {

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string_view>& args) {
  using Action = WindowCommandLine::Action;
  WindowCommandLine line;
  std::vector<std::string_view> files;
  bool options_end = false;
  for (const std::string_view arg : args) {
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && (arg == "--help" || arg == "-h")) {
      return {Action::ShowHelp, {}, {}};
    } else if (!options_end && arg == "--version") {
      return {Action::ShowVersion, {}, {}};
    } else if (!options_end && arg.size() > 1 && arg.front() == '-') {
      if (line.error.empty()) line.error = "unknown option " + std::string(arg);
    } else {
      files.push_back(arg);
    }
  }
  if (line.error.empty() && files.size() > 1) line.error = "more than one file given";
  if (!line.error.empty()) {
    line.action = Action::UsageError;
  } else if (!files.empty()) {
    line.file = std::string(files.front());
  }
  return line;
}

std::string WindowUsage() {
  return "usage: sulam32 [FILE]\n"
         "Type Arabic in Latin transliteration and see it drawn in vocalised Arabic script.\n"
         "\n"
         "  FILE        a UTF-8 text file of transliteration to open (\"--\" before a name that\n"
         "              begins with \"-\")\n"
         "  --help      print this help and exit\n"
         "  --version   print the version and exit\n"
         "\n"
         "The toolkit's own options, such as -platform NAME or -style NAME, work too.\n";
}

std::string WindowVersion() { return "sulam32 " SULAM_VERSION "\n"; }

}  // namespace sulam
