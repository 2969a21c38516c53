// Reading "arabfont.txt" into the glyph sets.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "font/glyphs.h"

namespace sulam {

inline constexpr std::string_view FontFileName = "arabfont.txt";

// A font that cannot be found, read or parsed; what() names the file, and for a malformed file the
// line, the glyph (set and index) and what is wrong.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Finds "arabfont.txt" (working directory, then the installed data directory, then the
// executable's directory) and fills the glyph sets. Throws FontError; on failure the sets are left
// as they were, never half-loaded.
void LoadArabFont();

// Loads the given file. Throws FontError.
void LoadArabFontFrom(const std::filesystem::path& file);

}  // namespace sulam
