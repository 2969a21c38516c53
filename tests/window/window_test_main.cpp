// The window tests need a QApplication and the loaded core, but listing the tests (which CTest
// does at build time, without a display) must need neither.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>

#include "app/dlg_temu.h"
#include "app/program_start.h"

int main(int argc, char* argv[]) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The zoom, the window's size and the recent files are kept in a folder of the test's own, never
  // the user's.
  const QTemporaryDir settings;
  if (!settings.isValid()) return 1;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  // The text kept when not saved, likewise.
  qputenv("XDG_DATA_HOME", settings.filePath(QStringLiteral("data")).toLocal8Bit());
  QApplication application(argc, argv);
  if (!sulam::StartCore()) return 1;
  sulam::SetApplicationTitle();
  return RUN_ALL_TESTS();
}
