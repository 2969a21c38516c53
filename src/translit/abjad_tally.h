// The abjad tally: count and letter-numeral sum of the letters of a CodeText.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "translit/codetext.h"
#include "translit/tables.h"  // AbjadValues

namespace sulam {

// "(" count ")" sum "=sum(" each value followed by a space ")". Count and sum are 64-bit, so a
// tally over a large file never wraps.
std::string AbjadTally(CodeView codes);

// The count and sum of a tally, which add up over the pieces of a text: the tally of a text is the
// sum of its lines' tallies (64-bit, wrapping as AbjadTally's own counts would).
struct AbjadTotals {
  std::uint64_t count = 0;
  std::uint64_t sum = 0;

  AbjadTotals& operator+=(const AbjadTotals& other) {
    count += other.count;
    sum += other.sum;
    return *this;
  }
  AbjadTotals& operator-=(const AbjadTotals& other) {
    count -= other.count;
    sum -= other.sum;
    return *this;
  }
  friend bool operator==(const AbjadTotals&, const AbjadTotals&) = default;
};

AbjadTotals AbjadTotalsOf(CodeView codes);
// The tally's head, "(" count ")" sum "=sum(".
std::string AbjadTallyHead(const AbjadTotals& totals);
// The tally's list for codes, each value followed by a space, appended to out: a tally is the
// head of the totals, the lists of its pieces one after another, and ")".
void AppendAbjadValues(CodeView codes, std::string& out);

}  // namespace sulam
