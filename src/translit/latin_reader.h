// The Latin reader: transliteration typed by the user to a CodeText.
#pragma once

#include <string_view>

#include "translit/codetext.h"

namespace sulam {

// Never fails: characters that no rule reads are dropped; a vowel, long vowel or tilde that
// follows no letter goes on the carrier alif.
CodeText LatinToCodes(std::string_view text);

// The same, appended to out, so that a caller converting many lines can reuse one buffer.
void AppendLatinToCodes(std::string_view text, CodeText& out);

// The same as LatinToCodes, taking every step as the rules describe it, without the shortcut for
// the common steps; for tests that the two agree.
CodeText LatinToCodesStepByStep(std::string_view text);

// Reverses each number (digits, with a period or comma wherever one stands between two digits)
// in place, so that the right-to-left drawing shows it in the order in which it was typed. A
// period or comma before or after a number stays where it is, in reading order.
void ReverseDigitRuns(CodeText& codes);

}  // namespace sulam
