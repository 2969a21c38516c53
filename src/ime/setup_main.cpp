// sulam-ime-setup: the preferences of the Sulam32 input method (the IBus component's setup
// program), written to the key file the engine reads.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "ime/ime_settings.h"
#include "ime/setup_dialog.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
    std::fputs(
        "usage: sulam-ime-setup\n"
        "  The preferences of the Sulam32 input method, kept in\n"
        "  $XDG_CONFIG_HOME/sulam32/ime.conf (~/.config/sulam32/ime.conf).\n",
        help ? stdout : stderr);
    return help ? 0 : 2;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("sulam-ime-setup"));
  QApplication::setDesktopFileName(QStringLiteral("sulam32"));
  sulam::ime::SetupDialog dialog(sulam::ime::SettingsPath());
  dialog.show();
  return QApplication::exec();
}
