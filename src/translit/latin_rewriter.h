// Typed Latin rewritten in its canonical spelling in one pass, without letter codes in between.
//
// The result is exactly CodesToLatin(LatinToCodes(text)): the pass is made of the reader's index
// and the writer's decision table, and the tests hold it to the reader then the writer.
#pragma once

#include <string>
#include <string_view>

namespace sulam {

// Appends the canonical spelling of text to out.
void AppendCanonicalLatin(std::string_view text, std::string& out);
std::string CanonicalLatin(std::string_view text);

// Rewrites each line of a run of lines (each ends at an LF, the last one may lack it; a CR before
// the LF is no part of its line) as AppendCanonicalLatin rewrites it alone, each followed by "\n".
// Many short lines go faster so than one at a time, and canonical lines fastest: they are copied.
void AppendCanonicalLatinLines(std::string_view lines, std::string& out);

}  // namespace sulam
