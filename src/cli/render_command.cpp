#include "cli/render_command.h"

#include <charconv>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "font/font_loader.h"
#include "image/image_output.h"
#include "layout/line_layout.h"
#include "translit/latin_reader.h"

namespace sulam {

Bitmap RenderLatin(std::string_view latin, std::int32_t width, std::int32_t height) {
  Bitmap picture(width, height);
  ClearCanvas(picture);
  DrawCodeText(picture, width - 1, 0, LatinToCodes(latin));
  return picture;
}

namespace cli {
namespace {

// Draws all of standard input as one text, read a piece at a time and laid out as it comes, and
// stops reading as soon as nothing more can be seen: memory and time do not grow with the input
// beyond what reaches the picture. Returns false after a read error, which it reports.
bool RenderInput(Bitmap& picture) {
  constexpr std::size_t PieceSize = 1 << 16;
  LineLayout layout(picture, picture.Width() - 1, 0);
  std::string input(PieceSize, '\0');
  std::size_t filled = 0;
  CodeText codes;
  LatinReaderCarry carry;
  bool at_end = false;
  while (!at_end && !layout.OutOfSight()) {
    const ssize_t got = ReadInput(input.data() + filled, input.size() - filled);
    if (got < 0) return ReportInputError();
    at_end = got == 0;
    filled += static_cast<std::size_t>(got);
    const std::string_view text(input.data(), filled);
    if (at_end) {
      AppendLatinEnd(text, codes, carry);
      filled = 0;
    } else {
      const std::size_t used = AppendLatinPiece(text, codes, carry);
      input.erase(0, used);
      input.resize(PieceSize, '\0');
      filled -= used;
    }
    const std::size_t laid = layout.LayWords(CodeView(codes).substr(0, carry.Settled(codes)));
    codes.erase(0, laid);
    carry.Dropped(laid);
  }
  layout.LayLastWord(codes);
  return true;
}

struct RenderOptions {
  std::optional<std::string_view> text;  // none: all of standard input
  std::optional<std::string_view> output;
  std::int32_t width = DefaultRenderWidth;
  std::int32_t height = DefaultRenderHeight;
  bool help = false;
};

struct BadArguments {
  std::string message;
};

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
      options.height = ParseSide(name, *value);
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
  try {
    LoadArabFont();
  } catch (const FontError& e) {
    return Failure(Concat({"render: ", e.what()}));
  }
  Bitmap picture = options.text ? RenderLatin(*options.text, options.width, options.height)
                                : Bitmap(options.width, options.height);
  if (!options.text && !RenderInput(picture)) return ExitFailure;
  std::string error;
  if (!WriteImage(picture, std::string(*options.output), error))
    return Failure(Concat({"render: ", error}));
  return ExitOk;
}

}  // namespace cli
}  // namespace sulam
