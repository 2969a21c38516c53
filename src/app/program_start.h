// Start-up of the window program, in the order the core needs: transliteration tables and search
// lists, the writer's character sets, then the font. No window exists yet.
#pragma once

namespace sulam {

// Runs the core's start-up steps once. A font that cannot be loaded is reported on stderr and, for
// a program started from a desktop menu without a terminal, in a message box; the result is then
// false and the program must end without opening its window. Needs the QApplication.
bool StartCore();

}  // namespace sulam
