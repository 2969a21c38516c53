#include "app/program_start.h"

#include <exception>
#include <iostream>

#include <QGuiApplication>
#include <QMessageBox>
#include <QString>

#include "app/dlg_temu.h"
#include "font/font_loader.h"

namespace sulam {
namespace {

// The offscreen and minimal platforms have no screen: a modal box there would wait forever for a
// click nobody can give.
bool CanShowMessageBox() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ReportStartFailure(const char* message) {
  std::cerr << "sulam32: " << message << '\n' << std::flush;
  if (CanShowMessageBox()) {
    QMessageBox::critical(nullptr, QString::fromLatin1(ProgramTitle),
                          QString::fromLocal8Bit(message));
  }
}

}  // namespace

bool StartCore() {
  try {
    LoadArabFont();
  } catch (const std::exception& error) {  // FontError, or a failure of the file system itself
    ReportStartFailure(error.what());
    return false;
  }
  return true;
}

}  // namespace sulam
