// The core's conversions and drawing for the web page, as plain C functions over one WebView.
//
// JavaScript writes its bytes into the view's input, asks for one conversion, and reads the
// result from the view's output or its picture. The view owns every buffer it hands out, so the
// page allocates nothing in the module's memory and cannot leak there. Pointers stay valid until
// the next call on the same view.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/emscripten.h>

#include "font/font.h"
#include "font/font_loader.h"
#include "font/glyphs.h"
#include "layout/line_layout.h"
#include "translit/abjad_tally.h"
#include "translit/codetext.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/pasted_text.h"
#include "translit/reference_rows.h"
#include "translit/unicode_text.h"

#include "arabfont_text.h"

namespace sulam::web {
namespace {

constexpr std::uint32_t WhiteRgba = 0xFFFFFFFFu;
constexpr std::uint32_t BlackRgba = 0xFF000000u;  // little-endian: R, G, B = 0, A = 255

// The eight canvas pixels of each byte of a bitmap row, least significant bit first.
using PixelsOfByte = std::array<std::uint32_t, 8>;
constexpr std::array<PixelsOfByte, 256> PixelsOfBytes = [] {
  std::array<PixelsOfByte, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      table[byte][bit] = ((byte >> bit) & 1u) ? BlackRgba : WhiteRgba;
    }
  }
  return table;
}();

std::int32_t PictureSide(std::int32_t side) { return std::clamp(side, 1, MaxPictureSide); }

// The 1-bit picture as the RGBA words a canvas's ImageData holds.
void ExpandToRgba(const Bitmap& picture, std::vector<std::uint32_t>& rgba) {
  const auto width = static_cast<std::size_t>(picture.Width());
  rgba.resize(width * static_cast<std::size_t>(picture.Height()));
  const std::size_t whole_bytes = width / 8;
  std::uint32_t* pixel = rgba.data();
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (std::size_t i = 0; i < whole_bytes; ++i, pixel += 8) {
      std::copy_n(PixelsOfBytes[row[i]].data(), 8, pixel);
    }
    const std::size_t rest = width % 8;  // the row's last, partly used byte
    if (rest > 0) pixel = std::copy_n(PixelsOfBytes[row[whole_bytes]].data(), rest, pixel);
  }
}

// The font built into the module, parsed when first asked for (by sulam_start).
const Font& ModuleFont() {
  static const Font font = [] {
    GlyphFont glyphs;
    ParseArabFont(ArabFontText, FontFileName, glyphs);
    return Font(glyphs);
  }();
  return font;
}

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
void AppendJsonString(std::string_view text, std::string& json) {
  static constexpr char Hex[] = "0123456789abcdef";
  json += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      json += "\\u00";
      json += Hex[byte >> 4];
      json += Hex[byte & 15];
    } else {
      json += c;
    }
  }
  json += '"';
}

void AppendJsonBytes(std::string_view bytes, std::string& json) {
  json += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) json += ',';
    json += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
  json += ']';
}

constexpr std::string_view KindNames[] = {"letter", "mark", "sign", "digit"};

// The transliteration reference as a JSON array of rows: kind, code, spelling, sample, codes (the
// bytes to draw), unicode, codePoints, name, abjad, forms (a letter's isolated, initial, medial and
// final codes, [] where it has none).
std::string ReferenceJson() {
  std::string json = "[";
  for (const ReferenceRow& row : TransliterationReference()) {
    if (json.size() > 1) json += ',';
    json += "{\"kind\":";
    AppendJsonString(KindNames[static_cast<std::size_t>(row.kind)], json);
    json += ",\"code\":" + std::to_string(row.code) + ",\"spelling\":";
    AppendJsonString(row.spelling, json);
    json += ",\"sample\":";
    AppendJsonString(row.sample, json);
    json += ",\"codes\":";
    AppendJsonBytes(row.codes, json);
    json += ",\"unicode\":";
    AppendJsonString(row.unicode, json);
    json += ",\"codePoints\":";
    AppendJsonString(row.code_points, json);
    json += ",\"name\":";
    AppendJsonString(row.name, json);
    json += ",\"abjad\":" + std::to_string(row.abjad) + ",\"forms\":[";
    for (std::size_t k = 0; k < row.forms.size(); ++k) {
      if (k > 0) json += ',';
      AppendJsonBytes(row.forms[k], json);
    }
    json += "]}";
  }
  return json + "]";
}

}  // namespace

struct WebView {
  std::string input;   // bytes written by the page
  CodeText codes;      // the text last read
  std::string output;  // the text last written
  std::string notice;  // what the last paste converted
  Bitmap picture;
  std::vector<std::uint32_t> rgba;  // the picture as canvas pixels, one word per pixel
};

}  // namespace sulam::web

using sulam::web::WebView;

extern "C" {

// Loads the font built into the module. The font is the shipped one, checked when the module is
// built and tested, so a failure here is a broken build: it aborts, and the page says that the
// module could not start.
EMSCRIPTEN_KEEPALIVE void sulam_start() { sulam::web::ModuleFont(); }

// The highest letter and sign codes, for the transliteration reference.
EMSCRIPTEN_KEEPALIVE int sulam_last_letter_code() { return sulam::LastLetterCode; }
EMSCRIPTEN_KEEPALIVE int sulam_last_sign_code() { return sulam::LastSignCode; }

EMSCRIPTEN_KEEPALIVE WebView* sulam_view_new() { return std::make_unique<WebView>().release(); }

EMSCRIPTEN_KEEPALIVE void sulam_view_delete(WebView* view) { std::unique_ptr<WebView> owned(view); }

// Room for `size` bytes of input, to be filled before the next call.
EMSCRIPTEN_KEEPALIVE char* sulam_view_input(WebView* view, std::size_t size) {
  view->input.resize(size);
  return view->input.data();
}

// The input, read as typed transliteration (each byte one Latin-1 character).
EMSCRIPTEN_KEEPALIVE void sulam_view_read_latin(WebView* view) {
  view->codes = sulam::LatinToCodes(view->input);
}

// The input, read as Unicode text in UTF-8; returns how many characters were dropped.
EMSCRIPTEN_KEEPALIVE std::size_t sulam_view_read_unicode(WebView* view) {
  sulam::UnicodeReading reading = sulam::UnicodeToCodes(view->input);
  view->codes = std::move(reading.codes);
  return reading.dropped_characters + reading.invalid_bytes;
}

// The input, taken as letter codes as they stand (for the transliteration reference).
EMSCRIPTEN_KEEPALIVE void sulam_view_take_codes(WebView* view) { view->codes = view->input; }

EMSCRIPTEN_KEEPALIVE std::size_t sulam_view_code_size(const WebView* view) {
  return view->codes.size();
}

// Each writes the codes last read into the output and returns its size.
EMSCRIPTEN_KEEPALIVE std::size_t sulam_view_write_tally(WebView* view) {
  view->output = sulam::AbjadTally(view->codes);
  return view->output.size();
}

EMSCRIPTEN_KEEPALIVE std::size_t sulam_view_write_unicode(WebView* view) {
  view->output = sulam::CodesToUnicode(view->codes);
  return view->output.size();
}

EMSCRIPTEN_KEEPALIVE std::size_t sulam_view_write_latin(WebView* view) {
  view->output = sulam::CodesToLatin(view->codes);
  return view->output.size();
}

// The input, taken as pasted text (UTF-8), made what the document takes in: line breaks to LF,
// other spaces to spaces, Unicode Arabic read into transliteration and the Latin words of a mixed
// paste kept. The text goes to the output, whose size is returned; what the status line says of
// it is kept for sulam_view_write_paste_notice.
EMSCRIPTEN_KEEPALIVE std::size_t sulam_view_paste(WebView* view) {
  sulam::PastedText pasted = sulam::NormalisePastedText(view->input);
  view->notice = sulam::PasteNotice(pasted);
  view->output = std::move(pasted.text);
  return view->output.size();
}

EMSCRIPTEN_KEEPALIVE std::size_t sulam_view_write_paste_notice(WebView* view) {
  view->output = view->notice;
  return view->output.size();
}

// The transliteration reference (sulam::TransliterationReference) as JSON.
EMSCRIPTEN_KEEPALIVE std::size_t sulam_view_write_reference(WebView* view) {
  view->output = sulam::web::ReferenceJson();
  return view->output.size();
}

EMSCRIPTEN_KEEPALIVE const char* sulam_view_output(const WebView* view) {
  return view->output.data();
}

// Draws the codes last read as the window does: a white picture of the given size (each side held
// to 1..16384), the first line from its rightmost column on row 0. Returns the pixels as RGBA,
// Width() x Height() of them, row by row.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* sulam_view_draw(WebView* view, std::int32_t width,
                                                          std::int32_t height) {
  width = sulam::web::PictureSide(width);
  height = sulam::web::PictureSide(height);
  if (view->picture.Width() != width || view->picture.Height() != height) {
    view->picture = sulam::Bitmap(width, height);
  }
  sulam::ClearCanvas(view->picture);
  sulam::DrawCodeText(view->picture, sulam::web::ModuleFont(), width - 1, 0, view->codes);
  sulam::web::ExpandToRgba(view->picture, view->rgba);
  return view->rgba.data();
}

EMSCRIPTEN_KEEPALIVE std::int32_t sulam_view_width(const WebView* view) {
  return view->picture.Width();
}

EMSCRIPTEN_KEEPALIVE std::int32_t sulam_view_height(const WebView* view) {
  return view->picture.Height();
}

}  // extern "C"
