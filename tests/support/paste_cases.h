// The paste cases of tests/data/paste.tests, read for every test that runs them (the core's, the
// window's): pasted text, the text put in, the status line's notice, all UTF-8.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "utf8_text.h"

namespace sulam::testing_support {

struct PasteCase {
  int line = 0;  // in the file, from 1
  std::string pasted;
  std::string put_in;
  std::string notice;
};

// Reads the JSON string that begins at text[at] (its opening quote) and moves at past it.
inline std::string ReadJsonString(const std::string& text, std::size_t& at) {
  if (at >= text.size() || text[at] != '"') throw std::runtime_error("a field must be quoted");
  std::string value;
  for (++at; at < text.size() && text[at] != '"'; ++at) {
    if (text[at] != '\\') {
      value += text[at];
      continue;
    }
    if (++at == text.size()) break;
    switch (text[at]) {
      case 'n': value += '\n'; break;
      case 'r': value += '\r'; break;
      case 't': value += '\t'; break;
      case '"': value += '"'; break;
      case '\\': value += '\\'; break;
      case 'u':
        if (at + 4 >= text.size()) throw std::runtime_error("a short \\u escape");
        AppendUtf8(static_cast<char32_t>(std::stoul(text.substr(at + 1, 4), nullptr, 16)), value);
        at += 4;
        break;
      default:
        throw std::runtime_error("an unknown escape");
    }
  }
  if (at >= text.size()) throw std::runtime_error("a field is not closed");
  ++at;
  return value;
}

inline std::vector<PasteCase> ReadPasteCases(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::vector<PasteCase> cases;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos || text[first] == '#') continue;
    PasteCase c;
    c.line = number;
    std::string* fields[] = {&c.pasted, &c.put_in, &c.notice};
    std::size_t at = first;
    for (std::size_t k = 0; k < 3; ++k) {
      if (k > 0) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string::npos || text[at] != '|')
          throw std::runtime_error(file + ":" + std::to_string(number) + ": three fields");
        at = text.find_first_not_of(' ', at + 1);
      }
      *fields[k] = ReadJsonString(text, at);
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace sulam::testing_support
