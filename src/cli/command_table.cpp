// The command table: one row per command, in the order the usage text lists them.
#include <array>

#include "cli/commands.h"

namespace sulam::cli {
namespace {

constexpr std::array CommandTable = {
    //       name     synopsis  summary
    Command{"codes", "[TEXT]", "the letter codes: one 4-hex-digit pair (letter, mark) each",
            RunCodes},
    Command{"latin", "[TEXT]", "the text rewritten in canonical transliteration", RunLatin},
    Command{"tally", "[TEXT]", "the abjad tally: (count)sum=sum(values )", RunTally},
    Command{"unicode", "[--quranic] [TEXT]",
            "the text as Unicode Arabic (UTF-8); --quranic: as the Uthmani editions write it",
            RunUnicode},
    Command{"translit", "[TEXT]", "Unicode Arabic (UTF-8) in canonical transliteration",
            RunTranslit},
    Command{"render", "[TEXT] -o FILE [--width W] [--height H|auto]",
            "the window's picture of TEXT, or of all of standard input, as 1-bit PNG (PBM: *.pbm)",
            RunRender},
};

}  // namespace

std::span<const Command> Commands() { return CommandTable; }

}  // namespace sulam::cli
