// Text for the benchmarks that reads like real transliteration.
#pragma once

#include <random>
#include <string>

#include "translit/tables.h"

namespace sulam::bench {

// Words of one to five syllables: a consonant, usually a vowel, now and then a doubling, a long
// vowel, nunation or a tilde; the article in brackets; spaces, punctuation and numbers between.
inline std::string RealisticText(std::size_t size) {
  std::mt19937 random(42);
  auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const char* vowels[] = {"a",  "a",  "a",  "i",  "i",  "u",  "u", "aa",
                          "ii", "uu", "ai", "au", "aN", "iN", "aA"};
  std::string text;
  while (text.size() < size) {
    if (chance(15)) text += "[@l]";
    for (std::size_t syllables = 1 + pick(4); syllables > 0; --syllables) {
      const sulam::TSpelling& letter = sulam::LatinLetters[1 + pick(36)];
      text += letter.view();
      if (chance(10)) text += letter.view();
      if (chance(85)) text += vowels[pick(std::size(vowels))];
      if (chance(2)) text += '~';
    }
    if (chance(5)) text += chance(50) ? "," : ".";
    if (chance(3)) text.append(" ").append(std::to_string(random() % 100000));
    text += ' ';
  }
  text.resize(size);
  return text;
}

}  // namespace sulam::bench
