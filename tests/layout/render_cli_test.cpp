// `sulam render` run as a program: the picture it writes, its errors and exit statuses.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "font/bitmap.h"
#include "font/font_loader.h"
#include "layout/document_layout.h"
#include "layout/line_layout.h"
#include "translit/latin_reader.h"

#include "png_pictures.h"
#include "sulam_process.h"

namespace sulam {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view InitialText = "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi";

class RenderCliTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LoadArabFont();  // the same font file the program finds in the build directory
  }
  // Runs `sulam render ARGS` in a shell (with `input` on its standard input); returns the status.
  int Render(const std::string& args, const std::string& input = "") {
    last_ = process_.Run("render " + args, input);
    return last_.status;
  }
  std::string Slurp(const fs::path& file) { return testing_support::ReadWholeFile(file); }
  std::string Stderr() { return last_.err; }
  std::string Out(const char* name) { return process_.QuotedPath(name); }

  testing_support::SulamProcess process_;
  testing_support::ProgramRun last_;
};

// A text drawn as in every picture of it: from the last column left of the margin, new lines
// there too.
void DrawInPicture(Bitmap& picture, int top, CodeView codes) {
  const std::int32_t line_width = TextWidth(picture.Width());
  DrawCodeText(picture, DefaultFont(), line_width - 1, top, codes, line_width);
}

// The window's picture of the text.
Bitmap Expected(std::string_view latin, int width, int height) {
  Bitmap picture(width, height);
  ClearCanvas(picture);
  DrawInPicture(picture, 0, LatinToCodes(latin));
  return picture;
}

Bitmap FirstRows(const Bitmap& picture, int rows) {
  Bitmap cut(picture.Width(), rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.IsBlack(x, y)) cut.SetBlack(x, y);
  return cut;
}

// Reads a raw PBM; an empty bitmap when it is not one.
Bitmap ReadPbm(const std::string& bytes) {
  int width = 0, height = 0, consumed = 0;
  if (std::sscanf(bytes.c_str(), "P4\n%d %d\n%n", &width, &height, &consumed) != 2 || consumed == 0)
    return {};
  const std::size_t row_bytes = (static_cast<std::size_t>(width) + 7) / 8;
  if (bytes.size() != consumed + row_bytes * height) return {};
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (static_cast<unsigned char>(bytes[consumed + y * row_bytes + x / 8]) & (0x80 >> (x % 8)))
        picture.SetBlack(x, y);
  return picture;
}

bool HasInk(const Bitmap& picture) {
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.IsBlack(x, y)) return true;
  return false;
}

TEST_F(RenderCliTest, PbmIsTheWindowsPictureAtTheDefaultSize) {
  ASSERT_EQ(Render("'" + std::string(InitialText) + "' -o " + Out("a.pbm")), 0) << Stderr();
  const Bitmap written = ReadPbm(Slurp(process_.Dir() / "a.pbm"));
  EXPECT_EQ(written.Width(), 328);
  EXPECT_EQ(written.Height(), 174);
  EXPECT_TRUE(HasInk(written));
  EXPECT_TRUE(SamePixels(written, Expected(InitialText, 328, 174)));
  // The first letter ends at the margin: blank columns at the right edge, ink just left of them.
  const auto column_has_ink = [&written](int x) {
    for (int y = 0; y < written.Height(); ++y)
      if (written.IsBlack(x, y)) return true;
    return false;
  };
  for (int x = 328 - PictureRightMargin; x < 328; ++x) EXPECT_FALSE(column_has_ink(x)) << x;
  EXPECT_TRUE(column_has_ink(328 - PictureRightMargin - 1));
}

// The picture of lines that each fit on one picture line: line k drawn alone from row 30 k.
Bitmap ExpectedLines(std::initializer_list<std::string_view> lines, int width, int height) {
  Bitmap picture(width, height);
  int top = 0;
  for (const std::string_view line : lines) {
    DrawInPicture(picture, top, LatinToCodes(line));
    top += LinePitch;
  }
  return picture;
}

// Each line is read alone and starts a new picture line; an empty line leaves an empty one.
TEST_F(RenderCliTest, ALineBreakIsALineBreakInThePicture) {
  struct Case {
    std::string text;
    std::initializer_list<std::string_view> lines;
  };
  const Case cases[] = {
      {"kitaabun\nqalamun\n", {"kitaabun", "qalamun"}},
      {"bis#####mi [@l]llaAHi\r\n[@l]rrahmaAni", {"bis#####mi [@l]llaAHi", "[@l]rrahmaAni"}},
      {"kitaabun\n\nqalamun", {"kitaabun", "", "qalamun"}},
      {"[@l\nkitaabu\nbb\nba", {"[@l", "kitaabu", "bb", "ba"}},  // no state crosses a line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Bitmap expected = ExpectedLines(c.lines, 150, 130);
    ASSERT_EQ(Render("--width 150 --height=130 -o " + Out("b.pbm"), c.text), 0) << Stderr();
    EXPECT_TRUE(SamePixels(ReadPbm(Slurp(process_.Dir() / "b.pbm")), expected));
    // The same as a TEXT argument.
    ASSERT_EQ(Render("--width 150 --height=130 -o " + Out("b.pbm") + " -- " +
                     testing_support::ShellQuoted(c.text)),
              0)
        << Stderr();
    EXPECT_TRUE(SamePixels(ReadPbm(Slurp(process_.Dir() / "b.pbm")), expected));
  }
}

// --height auto: as tall as the lines need (a final line break adds none), up to 16384 rows;
// beyond, the rows that fit, a note on stderr, and success.
TEST_F(RenderCliTest, HeightAutoIsAsTallAsTheText) {
  struct Case {
    std::string input;
    int height;
    bool goes_on;
  };
  std::string lines_546, lines_547;
  for (int k = 0; k < 546; ++k) lines_546 += "kitaabun\n";
  lines_547 = lines_546 + "qalamun";
  const Case cases[] = {
      {"", 30, false},
      {"kitaabun", 30, false},
      {"kitaabun\nqalamun\n", 60, false},
      {"kitaabun\r\n\n", 60, false},
      {"\n\n\n", 90, false},
      {lines_546, 16380, false},
      {lines_547, 16384, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 40));
    for (const bool from_stdin : {true, false}) {
      const std::string args = "--width 120 --height auto -o " + Out("g.pbm");
      ASSERT_EQ(from_stdin ? Render(args, c.input)
                           : Render(args + " -- " + testing_support::ShellQuoted(c.input)),
                0)
          << Stderr();
      const Bitmap written = ReadPbm(Slurp(process_.Dir() / "g.pbm"));
      EXPECT_EQ(written.Height(), c.height) << from_stdin;
      EXPECT_EQ(Stderr().find("goes on") != std::string::npos, c.goes_on) << Stderr();
      if (c.height <= 90) {
        Bitmap expected(120, c.height);
        DrawDocument(expected, DefaultFont(), Document(c.input), 0);
        EXPECT_TRUE(SamePixels(written, expected));
      }
    }
  }
  // A line that wraps takes its picture lines: the same height as the Document's.
  const std::string long_line = std::string(InitialText) + " " + std::string(InitialText);
  ASSERT_EQ(Render("--width 100 --height auto -o " + Out("g.pbm"), long_line), 0) << Stderr();
  const Bitmap wrapped = ReadPbm(Slurp(process_.Dir() / "g.pbm"));
  EXPECT_EQ(wrapped.Height(), Document(long_line).PictureHeight(DefaultFont(), 100));
  EXPECT_GT(wrapped.Height(), 3 * LinePitch);
  EXPECT_TRUE(SamePixels(wrapped, Expected(long_line, 100, wrapped.Height())));
}

TEST_F(RenderCliTest, PngIsOneBitGreyWithTheSamePixels) {
  ASSERT_EQ(Render("-o " + Out("c.png") + " --width 200 --height 64 -- '-1 2 [@l]llaAHi'"), 0)
      << Stderr();
  const std::string bytes = Slurp(process_.Dir() / "c.png");
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_EQ(bytes[24], 1) << "bit depth";
  EXPECT_EQ(bytes[25], 0) << "colour type grey";
  const Bitmap written = ReadPng(process_.Dir() / "c.png");
  EXPECT_TRUE(HasInk(written));
  EXPECT_TRUE(SamePixels(written, Expected("-1 2 [@l]llaAHi", 200, 64)));
}

TEST_F(RenderCliTest, ErrorsAndExitStatuses) {
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"bi", 2, "no output file"},
      {"bi -o", 2, "-o needs a value"},
      {"bi -o " + Out("x.png") + " --colour red", 2, "unknown option '--colour'"},
      {"bi -o " + Out("x.png") + " --width 0", 2, "--width wants a whole number from 1 to 16384"},
      {"bi -o " + Out("x.png") + " --width 12px", 2, "not '12px'"},
      {"bi -o " + Out("x.png") + " --height 16385", 2, "--height wants"},
      {"bi -o " + Out("x.png") + " --height -5", 2, "--height wants"},
      {"bi mi -o " + Out("x.png"), 2, "more than one TEXT"},
      {"bi -o " + Out("no/such/dir/x.png"), 1, "cannot write"},
      {"bi -o " + Out("no/such/dir/x.pbm"), 1, "cannot write"},
      {"bi -o /dev/full", 1, "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Render(c.args), c.status);
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << Stderr();
  }
  EXPECT_FALSE(fs::exists(process_.Dir() / "x.png"));
}

// A font file that cannot be read to its end (reads fail with EIO at its start, or after its
// first kilobyte) is an error naming the file and the fault, never a font cut short: status 1,
// no picture.
TEST_F(RenderCliTest, AFontReadErrorNamesTheFile) {
  if (testing_support::UnderAddressSanitizer())
    GTEST_SKIP() << "the sanitizer's runtime must come first";
  fs::copy_file(FontFileName, process_.Dir() / FontFileName);
  const fs::path font = fs::canonical(process_.Dir() / FontFileName);
  for (const char* after : {"0", "1024"}) {
    SCOPED_TRACE(std::string("reads fail after ") + after + " bytes");
    const std::string line =
        "cd " + testing_support::ShellQuoted(process_.Dir().string()) +
        " && LD_PRELOAD=" + testing_support::ShellQuoted(SULAM_FAILING_READ) +
        " SULAM_READ_FAILS_PATH=" + testing_support::ShellQuoted(font.string()) +
        " SULAM_READ_FAILS_AFTER=" + after + " " + testing_support::ShellQuoted(SULAM_BINARY) +
        " render ba -o " + Out("f.png") + " 2> " + Out("err");
    const int raw = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(Slurp(process_.Dir() / "err"),
              "sulam: render: cannot read arabfont.txt: Input/output error\n");
    EXPECT_FALSE(fs::exists(process_.Dir() / "f.png"));
  }
}

// After "--", "-" is the text "-", as for every command; before it, standard input.
TEST_F(RenderCliTest, DoubleDashMakesADashTheText) {
  ASSERT_EQ(Render("-o " + Out("d.pbm") + " -- -", "kitaabun"), 0) << Stderr();
  EXPECT_TRUE(SamePixels(ReadPbm(Slurp(process_.Dir() / "d.pbm")), Expected("-", 328, 174)));
  ASSERT_EQ(Render("-o " + Out("d.pbm") + " -", "kitaabun"), 0) << Stderr();
  EXPECT_TRUE(SamePixels(ReadPbm(Slurp(process_.Dir() / "d.pbm")), Expected("kitaabun", 328, 174)));
}

// Input that never ends: reading stops once nothing more can reach the picture, which is that of
// the text's beginning, at a fixed height as at --height auto (which then says that the text goes
// on). A word of 50 MB is read in memory that does not grow with it.
TEST_F(RenderCliTest, EndlessInputIsReadOnlyAsFarAsThePictureShows) {
  if (testing_support::UnderAddressSanitizer())
    GTEST_SKIP() << "the address space is not limited under the sanitizer";
  std::string words, word;
  for (int k = 0; k < 20000; ++k) words += "kitaabun ";
  for (int k = 0; k < 20000; ++k) word += "ba";
  Bitmap lines(328, MaxPictureSide);
  for (int top = 0; top < MaxPictureSide; top += LinePitch)
    DrawInPicture(lines, top, LatinToCodes("kitaabun"));
  struct Case {
    const char* source;
    const char* args;
    Bitmap expected;
    bool goes_on;
  };
  const Case cases[] = {
      {"yes kitaabun | tr '\\n' ' '", "", Expected(words, 328, 174), false},
      {"yes kitaabun | tr '\\n' ' '", "--height auto", Expected(words, 328, MaxPictureSide), true},
      {"yes kitaabun", "", FirstRows(lines, 174), false},
      {"yes kitaabun", "--height auto", FirstRows(lines, MaxPictureSide), true},
      {"yes ba | tr -d '\\n' | head -c 50000000", "", Expected(word, 328, 174), false},
      // Wider than the line, the word starts on the second picture line, and ends there.
      {"yes ba | tr -d '\\n' | head -c 50000000", "--height auto", Expected(word, 328, 60), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.args);
    const std::string command = "ulimit -v 100000; " + std::string(c.source) + " | " +
                                testing_support::ShellQuoted(SULAM_BINARY) + " render " + c.args +
                                " -o " + Out("e.pbm") + " 2> " + Out("err");
    ASSERT_EQ(std::system(("timeout 60 bash -c " + testing_support::ShellQuoted(command)).c_str()),
              0)
        << Slurp(process_.Dir() / "err");
    EXPECT_TRUE(SamePixels(ReadPbm(Slurp(process_.Dir() / "e.pbm")), c.expected));
    EXPECT_EQ(Slurp(process_.Dir() / "err").find("goes on") != std::string::npos, c.goes_on)
        << Slurp(process_.Dir() / "err");
  }
}

// Written to a file beside the old picture and renamed over it: a write that fails (here the
// file size limit, as a full disk would) leaves the old picture whole and no file behind.
TEST_F(RenderCliTest, AFailedWriteKeepsTheOldPicture) {
  for (const char* name : {"f.png", "f.pbm"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Render("kitaabun -o " + Out(name)), 0) << Stderr();
    const std::string old = Slurp(process_.Dir() / name);
    const std::string command =
        "trap '' XFSZ; ulimit -f 4; " + testing_support::ShellQuoted(SULAM_BINARY) + " render " +
        Out("dummy") + " --width 9000 --height 2000 -o " + Out(name) + " 2> " + Out("err");
    const int raw = std::system(("bash -c " + testing_support::ShellQuoted(command)).c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(Slurp(process_.Dir() / "err").find("File too large"), std::string::npos)
        << Slurp(process_.Dir() / "err");
    EXPECT_EQ(Slurp(process_.Dir() / name), old);
    for (const auto& entry : fs::directory_iterator(process_.Dir())) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
    }
  }
}

}  // namespace
}  // namespace sulam
