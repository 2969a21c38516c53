#include "app/program_start.h"

#include <exception>
#include <iostream>

#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QString>

#include "app/dlg_temu.h"
#include "font/font_loader.h"
#include "translit/message_text.h"

namespace sulam {
namespace {

// The offscreen and minimal platforms have no screen: a modal box there would wait forever for a
// click nobody can give.
bool CanShowMessageBox() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ReportStartFailure(const char* message) {
  std::cerr << "sulam32: " << EscapedForMessage(message) << '\n' << std::flush;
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

std::unique_ptr<QTemporaryDir> SettingsForThisRunOnly() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (QDir::isAbsolutePath(config) || !qEnvironmentVariableIsEmpty("HOME")) return nullptr;
  std::cerr << "sulam32: HOME is not set: the zoom and the window's size are not kept after this "
               "run\n"
            << std::flush;
  auto folder = std::make_unique<QTemporaryDir>();
  // Without even a temporary folder the toolkit's own place is used, as before.
  if (folder->isValid()) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
  }
  return folder;
}

QSize FittedToScreen(QSize size, const QScreen* screen) {
  if (screen == nullptr) return size;
  return size.boundedTo(screen->availableGeometry().size());
}

}  // namespace sulam
