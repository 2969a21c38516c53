// Start-up of the window program, in the order the core needs: transliteration tables and search
// lists, the writer's character sets, then the font. No window exists yet.
#pragma once

#include <memory>

#include <QSize>
#include <QTemporaryDir>

class QScreen;

namespace sulam {

// Runs the core's start-up steps once. A font that cannot be loaded is reported on stderr and, for
// a program started from a desktop menu without a terminal, in a message box; the result is then
// false and the program must end without opening its window. Needs the QApplication.
bool StartCore();

// Where the settings (zoom, window size) are kept: $XDG_CONFIG_HOME when it is an absolute path,
// else $HOME/.config. With neither, the toolkit would write them to /.config; instead this says
// on stderr that they are not kept and points them at a folder of this run only, removed with the
// folder returned, which must live as long as the window. Nothing to do (null) when there is a
// place.
std::unique_ptr<QTemporaryDir> SettingsForThisRunOnly();

// A saved window size, made no larger than the screen's room for windows (a size saved on a larger
// screen, or edited by hand, would put the window's edges out of reach).
QSize FittedToScreen(QSize size, const QScreen* screen);

}  // namespace sulam
