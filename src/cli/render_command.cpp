#include "cli/render_command.h"

#include <charconv>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/image_output.h"
#include "font/font_loader.h"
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

struct RenderOptions {
  std::optional<std::string_view> text;  // none, or "-": all of standard input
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
  if (status != std::errc{} || stop != end || side < 1 || side > MaxRenderSide) {
    throw BadArguments{"render: " + std::string(option) + " wants a whole number from 1 to " +
                       std::to_string(MaxRenderSide) + ", not '" + std::string(value) + "'"};
  }
  return side;
}

// "--width W" and "--width=W" alike; "--" ends the options, so that a TEXT may begin with "-".
RenderOptions ParseRenderArgs(Args args) {
  RenderOptions options;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      if (options.text) throw BadArguments{"render: more than one TEXT ('" + std::string(arg) + "')"};
      options.text = arg;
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
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (name != "-o" && name != "--output" && name != "--width" && name != "--height") {
      throw BadArguments{"render: unknown option '" + std::string(arg) + "'"};
    }
    if (!value) {
      if (i + 1 == args.size()) throw BadArguments{"render: " + std::string(name) + " needs a value"};
      value = args[++i];
    }
    if (name == "--width") {
      options.width = ParseSide(name, *value);
    } else if (name == "--height") {
      options.height = ParseSide(name, *value);
    } else if (value->empty()) {
      throw BadArguments{"render: " + std::string(name) + " needs a file name"};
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
  if (options.help) {
    PrintUsage(/*to_stderr=*/false);
    return ExitOk;
  }
  try {
    LoadArabFont();
  } catch (const FontError& e) {
    return Failure(Concat({"render: ", e.what()}));
  }
  std::string latin;
  if (!options.text || *options.text == "-") {
    if (!ReadAllInput(latin)) return ExitFailure;
  } else {
    latin = *options.text;
  }
  const Bitmap picture = RenderLatin(latin, options.width, options.height);
  std::string error;
  if (!WriteImage(picture, std::string(*options.output), error)) return Failure(Concat({"render: ", error}));
  return ExitOk;
}

}  // namespace cli
}  // namespace sulam
