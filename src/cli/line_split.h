// How standard input is cut into lines and lines shared out among threads: kept apart from the
// reading, so that the fuzz target can run it on any bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"

namespace sulam::cli {

// A line without the CR that may end it.
std::string_view WithoutCr(std::string_view line);

// Converts every line of text, a run of whole lines (the last one may lack its LF), into out,
// each followed by LF: all at once when the command converts many lines so, else line by line.
void ConvertLines(std::string_view text, const Converter& convert, std::string& out);

// How many LFs text holds; for the line numbers of every batch, so it should cost little.
std::size_t CountLineEnds(std::string_view text);

// Splits text, whole lines, into about equal parts at line ends; at most `parts` of them.
std::vector<std::string_view> SplitAtLineEnds(std::string_view text, unsigned parts);

}  // namespace sulam::cli
