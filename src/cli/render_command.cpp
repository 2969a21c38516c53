#include "cli/render_command.h"

#include <charconv>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>

#include "cli/image_output.h"
#include "layout/line_layout.h"
#include "translit/latin_reader.h"

namespace sulam {
namespace {

struct RenderOptions {
  std::optional<std::string_view> text;  // none, or "-": standard input
  std::string_view output;
  std::int32_t width = DefaultRenderWidth;
  std::int32_t height = DefaultRenderHeight;
};

struct UsageError {
  std::string message;
};

std::int32_t ParseSide(std::string_view option, std::string_view value) {
  std::int32_t side = 0;
  const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), side);
  if (status != std::errc{} || end != value.data() + value.size() || side < 1 || side > MaxRenderSide) {
    throw UsageError{std::string(option) + " wants a whole number of pixels from 1 to " +
                     std::to_string(MaxRenderSide) + ", not '" + std::string(value) + "'"};
  }
  return side;
}

// Accepts "--width W" and "--width=W" alike; "--" ends the options, so a text may start with "-".
RenderOptions ParseRenderArgs(std::span<const std::string_view> args) {
  RenderOptions options;
  bool have_output = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    const bool is_option = !options_ended && arg.size() > 1 && arg[0] == '-';
    if (!is_option) {
      if (options.text) throw UsageError{"more than one TEXT: '" + std::string(arg) + "'"};
      options.text = arg;
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const bool known = name == "-o" || name == "--output" || name == "--width" || name == "--height";
    if (!known) throw UsageError{"unknown option '" + std::string(arg) + "'"};
    if (!value) {
      if (i + 1 == args.size()) throw UsageError{std::string(name) + " needs a value"};
      value = args[++i];
    }
    if (name == "--width") {
      options.width = ParseSide(name, *value);
    } else if (name == "--height") {
      options.height = ParseSide(name, *value);
    } else {
      if (value->empty()) throw UsageError{std::string(name) + " needs a file name"};
      options.output = *value;
      have_output = true;
    }
  }
  if (!have_output) throw UsageError{"no output file: give -o FILE"};
  return options;
}

std::string ReadWhole(std::istream& in) {
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Bitmap RenderLatin(std::string_view latin, std::int32_t width, std::int32_t height) {
  Bitmap picture(width, height);
  ClearCanvas(picture);
  DrawCodeText(picture, width - 1, 0, LatinToCodes(latin));
  return picture;
}

int RunRenderCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& err) {
  RenderOptions options;
  try {
    options = ParseRenderArgs(args);
  } catch (const UsageError& e) {
    err << "sulam render: " << e.message << "\n" << RenderUsage;
    return 2;
  }
  std::string latin;
  if (!options.text || *options.text == "-") {
    latin = ReadWhole(in);
    if (in.bad()) {
      err << "sulam render: cannot read standard input\n";
      return 1;
    }
  } else {
    latin = *options.text;
  }
  const Bitmap picture = RenderLatin(latin, options.width, options.height);
  std::string error;
  if (!WriteImage(picture, std::string(options.output), error)) {
    err << "sulam render: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace sulam
