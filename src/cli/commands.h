// The commands of the command-line tool, each in its own source file.
#pragma once

#include "cli/cli.h"

namespace sulam::cli {

int RunCodes(Args args);     // translit_commands.cpp
int RunLatin(Args args);     // translit_commands.cpp
int RunTally(Args args);     // translit_commands.cpp
int RunUnicode(Args args);   // unicode_commands.cpp
int RunTranslit(Args args);  // unicode_commands.cpp
int RunRender(Args args);    // render_command.cpp

}  // namespace sulam::cli
