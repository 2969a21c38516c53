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
    Command{"unicode", "[OPTIONS] [TEXT]",
            "the text as Unicode Arabic (UTF-8); --quranic[=a|b]: as the Uthmani editions of "
            "convention A or B write it, --digits=arabic|european|persian, "
            "--marks=full|light|none",
            RunUnicode},
    Command{"translit", "[--convention=a|b] [TEXT]",
            "Unicode Arabic (UTF-8) in canonical transliteration; U+0652 by each line's "
            "convention, or as told",
            RunTranslit},
    Command{"render", "[TEXT] -o FILE [--width W] [--height H|auto]",
            "the window's picture of TEXT, or of all of standard input, as 1-bit PNG (PBM: *.pbm)",
            RunRender},
};

}  // namespace

std::span<const Command> Commands() { return CommandTable; }

}  // namespace sulam::cli
