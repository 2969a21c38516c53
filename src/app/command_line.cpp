#include "app/command_line.h"

#include <algorithm>

#include "translit/message_text.h"

namespace sulam {
namespace {

// The toolkit's own options, which QApplication takes out of the arguments when it starts (some
// only on X11). Knowing them, an unknown option is refused before the toolkit starts, so that it
// needs no display. The toolkit also takes each of them with two dashes.
constexpr std::string_view ToolkitOptionsWithValue[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-session",       "-style",  "-stylesheet",
    "-display",     "-geometry",           "-icon",          "-name",   "-title",
    "-visual"};
constexpr std::string_view ToolkitFlags[] = {"-reverse", "-testability", "-widgetcount", "-qdevel",
                                             "-qdebug",  "-nograb",      "-dograb"};
constexpr std::string_view ToolkitOptionsWithJoinedValue[] = {
    "-style=", "-stylesheet=", "-qmljsdebugger="};

// How many arguments a toolkit option takes up, itself included; 0 if it is none of the toolkit's.
int ToolkitOptionLength(std::string_view arg) {
  if (arg.starts_with("--")) arg.remove_prefix(1);
  const auto is = [arg](std::string_view option) { return arg == option; };
  const auto begins = [arg](std::string_view option) { return arg.starts_with(option); };
  if (std::ranges::any_of(ToolkitOptionsWithValue, is)) return 2;
  if (std::ranges::any_of(ToolkitFlags, is) ||
      std::ranges::any_of(ToolkitOptionsWithJoinedValue, begins)) {
    return 1;
  }
  return 0;
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string_view>& args) {
  using Action = WindowCommandLine::Action;
  WindowCommandLine line;
  std::vector<std::string_view> files;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && (arg == "--help" || arg == "-h")) {
      return {Action::ShowHelp, {}, {}};
    } else if (!options_end && arg == "--version") {
      return {Action::ShowVersion, {}, {}};
    } else if (const int length = options_end ? 0 : ToolkitOptionLength(arg); length > 0) {
      i += static_cast<std::size_t>(length - 1);  // the toolkit's: QApplication takes it
    } else if (!options_end && arg.size() > 1 && arg.front() == '-') {
      if (line.error.empty()) line.error = "unknown option " + EscapedForMessage(arg);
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

int PrintForExit(std::FILE* stream, const std::string& text, int status) {
  const bool written = std::fputs(text.c_str(), stream) >= 0;
  return written && std::fflush(stream) == 0 && std::ferror(stream) == 0 ? status : 1;
}

}  // namespace sulam
