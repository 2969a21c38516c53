// The transliteration reference, built once from the code tables for every face that shows it
// (the window's help, the page): one row for each letter, mark and sign there is to type.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "translit/codetext.h"

namespace sulam {

enum class ReferenceKind : std::uint8_t { Letter, Mark, Sign, Digit };

struct ReferenceRow {
  ReferenceKind kind = ReferenceKind::Letter;
  // The letter code, the mark field (mark code, DoubledBit, TildeBit) or the sign code.
  std::uint8_t code = 0;
  // What is typed for it ("b", "a", "^M"); for a mark, the letter written with it is in sample.
  std::string spelling;
  // A text that shows it as the writer writes it: a letter alone ("b", which reads with a sukun),
  // a mark on beh ("ba", "bba"), a sign after beh with fatha where it sits on the word ("ba^M").
  std::string sample;
  CodeText codes;  // the codes of what is drawn for it: the letter alone and bare, the sample else
  // What it writes in Unicode (UTF-8), without the beh it is shown on, and its characters named.
  std::string unicode;
  std::string code_points;  // "U+064E U+06E2"
  std::string name;         // "FATHA, SMALL HIGH MEEM ISOLATED FORM"
  std::int32_t abjad = 0;   // a letter's value in the tally
  // A letter's joined forms, each as codes with elongation strokes beside it: isolated,
  // initial, medial, final; empty where the letter has no such form (it joins no letter after it,
  // or none before).
  std::array<CodeText, 4> forms{};
};

// Letters (code 1 on), marks (each vowel, tanwin and the rest, then sukun, doubling and tilde),
// signs (codes with a spelling, the digits apart), in the tables' order.
std::vector<ReferenceRow> TransliterationReference();

// The Unicode name of a character the tables write as a mark or sign, or "" for another (the
// letters' rows carry their own names).
std::string_view UnicodeNameOf(char32_t c);

}  // namespace sulam
