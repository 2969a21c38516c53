#include "cli/render_command.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "font/font_loader.h"
#include "image/image_output.h"
#include "layout/document_layout.h"
#include "layout/line_layout.h"
#include "translit/latin_reader.h"

namespace sulam {

Bitmap RenderLatin(const Font& font, std::string_view latin, std::int32_t width,
                   std::int32_t height) {
  Bitmap picture(width, height);
  ClearCanvas(picture);
  DrawDocument(picture, font, Document(latin), 0);
  return picture;
}

namespace cli {
namespace {

// Lays out a text of lines as it comes, a piece at a time: each line read alone (the reader's
// state ends at its LF; a CR before the LF is dropped with the rest the reader does not read) and
// started on a new picture line, as a Document draws it. Memory holds one piece and the word
// being read, however long the text and its lines.
class LineRenderer {
 public:
  LineRenderer(Bitmap& picture, const Font& font) : picture_(picture), font_(font) { StartLine(0); }

  // Reads what it can of text, which holds no LF, and returns how many bytes it used; the rest
  // must begin the next call's text.
  std::size_t Piece(std::string_view text) {
    if (!text.empty()) line_has_text_ = true;
    const std::size_t used = AppendLatinPiece(text, codes_, carry_);
    LaySettled();
    return used;
  }
  // Reads the last of a line (text holds no LF), and starts the next line below it.
  void LineEnd(std::string_view text) {
    EndLine(text);
    line_has_text_ = true;  // a line that a break ends takes its rows, empty or not
    after_break_ = true;
    StartLine(layout_->LineTop() + LinePitch);
  }
  // Reads the last of the text (after its last LF).
  void TextEnd(std::string_view text) {
    if (!text.empty()) line_has_text_ = true;
    EndLine(text);
  }
  bool OutOfSight() const { return layout_->OutOfSight(); }
  // The rows the text read so far needs, as a Document of it takes: down to the end of the last
  // line, but for an empty line after the last line break, which takes none.
  std::int64_t Height() const {
    return line_has_text_ || !after_break_ ? layout_->LineTop() + LinePitch : line_start_;
  }

 private:
  void StartLine(std::int64_t top) {
    line_start_ = top;
    line_has_text_ = false;
    codes_.clear();
    carry_ = {};
    // A line far below the largest picture is never seen, nor can its marks reach up into it:
    // it is laid out there, wherever it would be.
    const std::int32_t line_width = TextWidth(picture_.Width());
    layout_.emplace(
        picture_, font_, line_width - 1,
        static_cast<std::int32_t>(std::min<std::int64_t>(top, std::int64_t{4} * MaxPictureSide)),
        line_width);
  }
  void LaySettled() {
    const std::size_t laid = layout_->LayWords(CodeView(codes_).substr(0, carry_.Settled(codes_)));
    codes_.erase(0, laid);
    carry_.Dropped(laid);
  }
  void EndLine(std::string_view text) {
    AppendLatinEnd(text, codes_, carry_);
    LaySettled();
    layout_->LayLastWord(codes_);
  }

  Bitmap& picture_;
  const Font& font_;
  std::optional<LineLayout> layout_;
  CodeText codes_;
  LatinReaderCarry carry_;
  std::int64_t line_start_ = 0;
  bool line_has_text_ = false;
  bool after_break_ = false;  // a line break has been read
};

// The picture's first rows.
Bitmap FirstRows(const Bitmap& picture, std::int32_t rows) {
  Bitmap cut(picture.Width(), rows);
  std::memcpy(cut.Data(), picture.Data(), static_cast<std::size_t>(rows) * cut.Stride());
  return cut;
}

struct Rendered {
  std::int64_t height = 0;  // the rows the text needs, as far as it was read
  bool more = false;        // reading stopped with text still to come
};

// Draws all of standard input on the picture, read a piece at a time and laid out as it comes,
// and stops reading as soon as nothing more can be seen: memory and time do not grow with the
// input beyond what reaches the picture. Returns nothing after a read error, which it reports.
std::optional<Rendered> RenderInput(Bitmap& picture, const Font& font) {
  constexpr std::size_t PieceSize = 1 << 16;
  LineRenderer lines(picture, font);
  std::string input(PieceSize, '\0');
  std::size_t filled = 0;
  bool at_end = false;
  while (!at_end && !lines.OutOfSight()) {
    const ssize_t got = ReadInput(input.data() + filled, input.size() - filled);
    if (got < 0) {
      ReportInputError();
      return std::nullopt;
    }
    at_end = got == 0;
    filled += static_cast<std::size_t>(got);
    std::string_view text(input.data(), filled);
    for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos;) {
      lines.LineEnd(text.substr(0, lf));
      text.remove_prefix(lf + 1);
    }
    if (at_end) {
      lines.TextEnd(text);
      text = {};
    } else {
      text.remove_prefix(lines.Piece(text));
    }
    // What is left, the start of a line, goes to the front for the next read.
    if (!text.empty()) std::memmove(input.data(), text.data(), text.size());
    filled = text.size();
  }
  Rendered rendered{lines.Height(), false};
  if (!at_end) {
    // Out of sight: whatever comes next is text that the picture does not show.
    char next = 0;
    const ssize_t got = filled > 0 ? 1 : ReadInput(&next, 1);
    if (got < 0) {
      ReportInputError();
      return std::nullopt;
    }
    rendered.more = got > 0;
  }
  return rendered;
}

struct RenderOptions {
  std::optional<std::string_view> text;  // none: all of standard input
  std::optional<std::string_view> output;
  std::int32_t width = DefaultRenderWidth;
  std::int32_t height = DefaultRenderHeight;
  bool auto_height = false;  // --height auto: as tall as the text needs
  bool help = false;
};

struct BadArguments {
  std::string message;
};

// The whole value must be a number: "328px" stops before its end, an empty or overflowing value
// sets `status`, and "-5" parses but is below 1.
std::int32_t ParseSide(std::string_view option, std::string_view value) {
  std::int32_t side = 0;
  const char* end = value.data() + value.size();
  const auto [stop, status] = std::from_chars(value.data(), end, side);
  if (status != std::errc{} || stop != end || side < 1 || side > MaxPictureSide) {
    throw BadArguments{"render: " + std::string(option) + " wants a whole number from 1 to " +
                       std::to_string(MaxPictureSide) + ", not '" + std::string(value) + "'"};
  }
  return side;
}

// "--width W" and "--width=W" alike; "--" ends the options, so that a TEXT may begin with "-".
RenderOptions ParseRenderArgs(Args args) {
  RenderOptions options;
  bool options_ended = false;
  bool from_stdin = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      if (options.text || from_stdin) {
        throw BadArguments{"render: more than one TEXT ('" + std::string(arg) + "')"};
      }
      // "-" reads standard input, as for every command; after "--" it is the text "-".
      if (!options_ended && arg == "-") {
        from_stdin = true;
      } else {
        options.text = arg;
      }
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const std::size_t eq = arg.find('=');
        arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (name != "-o" && name != "--output" && name != "--width" && name != "--height") {
      throw BadArguments{"render: unknown option '" + std::string(arg) + "'"};
    }
    if (!value) {
      if (i + 1 == args.size())
        throw BadArguments{"render: " + std::string(name) + " needs a value"};
      value = args[++i];
    }
    if (name == "--width") {
      options.width = ParseSide(name, *value);
    } else if (name == "--height") {
      options.auto_height = *value == "auto";
      if (!options.auto_height) options.height = ParseSide(name, *value);
    } else if (value->empty()) {
      throw BadArguments{"render: " + std::string(name) + " needs a file name"};
    } else if (options.output) {
      throw BadArguments{"render: more than one output file ('" + std::string(*options.output) +
                         "', then '" + std::string(*value) + "')"};
    } else {
      options.output = *value;
    }
  }
  if (!options.output && !options.help) throw BadArguments{"render: no output file (-o FILE)"};
  return options;
}

}  // namespace

int RunRender(Args args) {
  RenderOptions options;
  try {
    options = ParseRenderArgs(args);
  } catch (const BadArguments& bad) {
    return UsageError(bad.message);
  }
  if (options.help) return PrintUsage(/*to_stderr=*/false);
  Font font;
  try {
    font = FindAndLoadFont();
  } catch (const FontError& e) {
    return Failure(Concat({"render: ", e.what()}));
  }
  // With --height auto the picture is drawn at the largest height and cut to what the text
  // needs: one pass, in memory bounded by the largest picture, reading no further than it shows.
  const std::int32_t drawn_height = options.auto_height ? MaxPictureSide : options.height;
  Bitmap picture(options.width, drawn_height);
  Rendered rendered;
  if (options.text) {
    const Document document(*options.text);
    DrawDocument(picture, font, document, 0);
    rendered.height = document.PictureHeight(font, options.width);
  } else {
    const std::optional<Rendered> read = RenderInput(picture, font);
    if (!read) return ExitFailure;
    rendered = *read;
  }
  if (options.auto_height) {
    if (rendered.more || rendered.height > MaxPictureSide) {
      Note(Concat({"render: the text goes on below the picture's ", std::to_string(MaxPictureSide),
                   " rows; the rest is not drawn"}));
    }
    picture = FirstRows(picture, static_cast<std::int32_t>(
                                     std::clamp<std::int64_t>(rendered.height, 1, MaxPictureSide)));
  }
  std::string error;
  if (!WriteImage(picture, std::string(*options.output), error))
    return Failure(Concat({"render: ", error}));
  return ExitOk;
}

}  // namespace cli
}  // namespace sulam
