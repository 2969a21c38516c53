// Test helpers: CodeTexts written as readable pairs, "8/3" for letter code 8 with field 3 and
// "S49" for the sign pair with sign code 49, separated by spaces.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "translit/codetext.h"

namespace sulam {

inline std::string Notation(CodeView codes) {
  std::string text;
  for (std::size_t i = 0; i < PairCount(codes); ++i) {
    const CodePair p = PairAt(codes, i);
    if (!text.empty()) text += ' ';
    if (IsSignPair(p)) {
      text += 'S';
      text += std::to_string(FieldOf(p));
    } else {
      text += std::to_string(LetterCodeOf(p));
      text += '/';
      text += std::to_string(FieldOf(p));
    }
  }
  return text;
}

inline CodeText FromNotation(std::string_view notation) {
  CodeText codes;
  std::istringstream in{std::string(notation)};
  std::string item;
  while (in >> item) {
    if (item[0] == 'S') {
      AppendPair(codes, MakePair(0, static_cast<std::uint8_t>(std::stoi(item.substr(1)))));
    } else {
      const auto slash = item.find('/');
      AppendPair(codes, MakePair(static_cast<std::uint8_t>(std::stoi(item.substr(0, slash))),
                                 static_cast<std::uint8_t>(std::stoi(item.substr(slash + 1)))));
    }
  }
  return codes;
}

inline constexpr std::string_view InitialText =
    "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi";

}  // namespace sulam
