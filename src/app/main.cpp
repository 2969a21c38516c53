// sulam32: the window program.
#include <cstdlib>

#include <QApplication>

#include "app/dlg_temu.h"
#include "app/program_start.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (!sulam::StartCore()) return EXIT_FAILURE;
  sulam::SetApplicationTitle();

  sulam::TdlgTemu dlgTemu;
  dlgTemu.show();
  return application.exec();
}
