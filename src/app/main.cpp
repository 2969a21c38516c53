// sulam32: the window program.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QString>

#include "app/command_line.h"
#include "app/dlg_temu.h"
#include "app/program_start.h"
#include "app/text_files.h"

namespace {

// Leaves out the program's name. With an argc of zero there is no name to skip, and the range is
// empty.
std::vector<std::string_view> Arguments(int argc, char* argv[]) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

}  // namespace

int main(int argc, char* argv[]) {
  using Action = sulam::WindowCommandLine::Action;
  // Answered before the toolkit starts, so that help, version and a usage error need no display.
  const sulam::WindowCommandLine line = sulam::ParseWindowCommandLine(Arguments(argc, argv));
  if (line.action == Action::ShowHelp) {
    return sulam::PrintForExit(stdout, sulam::WindowUsage(), EXIT_SUCCESS);
  }
  if (line.action == Action::ShowVersion) {
    return sulam::PrintForExit(stdout, sulam::WindowVersion(), EXIT_SUCCESS);
  }
  if (line.action == Action::UsageError) {
    sulam::PrintForExit(stderr, "sulam32: " + line.error + "\n" + sulam::WindowUsage(), 2);
    return 2;
  }

  QApplication application(argc, argv);
  if (!sulam::StartCore()) return EXIT_FAILURE;
  const auto settings_for_this_run = sulam::SettingsForThisRunOnly();
  sulam::SetApplicationTitle();

  sulam::TdlgTemu dlgTemu;
  dlgTemu.show();
  if (!line.file.empty()) dlgTemu.OpenTextFile(sulam::FileNameFromBytes(line.file));
  return QApplication::exec();
}
