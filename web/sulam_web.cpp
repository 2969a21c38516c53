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
#include "image/png_encode.h"
#include "layout/document_layout.h"
#include "layout/line_layout.h"
#include "translit/abjad_tally.h"
#include "translit/codetext.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/pasted_text.h"
#include "translit/reference_rows.h"
#include "translit/table_at_start.h"
#include "translit/unicode_text.h"

#include "arabfont_text.h"

namespace sulam::web {
namespace {

constexpr std::uint32_t WhiteRgba = 0xFFFFFFFFu;
constexpr std::uint32_t BlackRgba = 0xFF000000u;  // little-endian: R, G, B = 0, A = 255

// The eight canvas pixels of each byte of a bitmap row, least significant bit first.
using PixelsOfByte = std::array<std::uint32_t, 8>;
constexpr std::array<PixelsOfByte, 256> MakePixelsOfBytes() {
  std::array<PixelsOfByte, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      table[byte][bit] = ((byte >> bit) & 1u) ? BlackRgba : WhiteRgba;
    }
  }
  return table;
}

std::int32_t PictureSide(std::int32_t side) { return std::clamp(side, 1, MaxPictureSide); }

// The 1-bit picture as the RGBA words a canvas's ImageData holds.
void ExpandToRgba(const Bitmap& picture, std::vector<std::uint32_t>& rgba) {
  const auto width = static_cast<std::size_t>(picture.Width());
  rgba.resize(width * static_cast<std::size_t>(picture.Height()));
  const std::size_t whole_bytes = width / 8;
  const auto& pixels_of_bytes = TableOf<MakePixelsOfBytes>();
  std::uint32_t* pixel = rgba.data();
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (std::size_t i = 0; i < whole_bytes; ++i, pixel += 8) {
      std::copy_n(pixels_of_bytes[row[i]].data(), 8, pixel);
    }
    const std::size_t rest = width % 8;  // the row's last, partly used byte
    if (rest > 0) pixel = std::copy_n(pixels_of_bytes[row[whole_bytes]].data(), rest, pixel);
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

// A document of lines, its width in columns, and what it last wrote or drew for the page.
struct WebDocument {
  std::string input;
  Document document;
  std::int32_t width = 1;
  std::string output;
  Bitmap picture;
  std::vector<std::uint32_t> rgba;
  std::size_t picture_lines = 0;  // lines in the last exported picture
};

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
// to 1..16384), the first line on row 0 from the last column left of the picture's margin.
// Returns the pixels as RGBA, Width() x Height() of them, row by row.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* sulam_view_draw(WebView* view, std::int32_t width,
                                                          std::int32_t height) {
  width = sulam::web::PictureSide(width);
  height = sulam::web::PictureSide(height);
  if (view->picture.Width() != width || view->picture.Height() != height) {
    view->picture = sulam::Bitmap(width, height);
  }
  sulam::ClearCanvas(view->picture);
  const std::int32_t line_width = sulam::TextWidth(width);
  sulam::DrawCodeText(view->picture, sulam::web::ModuleFont(), line_width - 1, 0, view->codes,
                      line_width);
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

// ---- The document ----

namespace sulam::web {
namespace {

// Each line of the document written by `write`, with a line break between lines.
template <typename Write>
std::size_t WriteLines(WebDocument* web, Write write) {
  const Document& document = web->document;
  web->output.clear();
  for (std::size_t i = 0; i < document.LineCount(); ++i) {
    if (i > 0) web->output += '\n';
    write(document.Codes(i), web->output);
  }
  return web->output.size();
}

// The picture as SVG: each run of black pixels in a row one rectangle of the path, each picture
// pixel zoom units of the drawing.
void WriteSvg(const Bitmap& picture, std::int32_t zoom, std::string& out) {
  out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "width=\"" +
      std::to_string(picture.Width() * zoom) + "\" height=\"" +
      std::to_string(picture.Height() * zoom) + "\" viewBox=\"0 0 " +
      std::to_string(picture.Width()) + " " + std::to_string(picture.Height()) +
      "\" shape-rendering=\"crispEdges\">\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n"
      "<path fill=\"#000\" d=\"";
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    for (std::int32_t x = 0; x < picture.Width();) {
      if (!picture.IsBlack(x, y)) {
        ++x;
        continue;
      }
      std::int32_t end = x + 1;
      while (end < picture.Width() && picture.IsBlack(end, y)) ++end;
      out += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(end - x) +
             "v1h-" + std::to_string(end - x) + "z";
      x = end;
    }
  }
  out += "\"/>\n</svg>\n";
}

// The picture with each pixel zoom x zoom.
Bitmap Scaled(const Bitmap& picture, std::int32_t zoom) {
  if (zoom == 1) return picture;
  Bitmap scaled(picture.Width() * zoom, picture.Height() * zoom);
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      if (!picture.IsBlack(x, y)) continue;
      for (std::int32_t dy = 0; dy < zoom; ++dy) {
        for (std::int32_t dx = 0; dx < zoom; ++dx) scaled.SetBlack(x * zoom + dx, y * zoom + dy);
      }
    }
  }
  return scaled;
}

}  // namespace
}  // namespace sulam::web

using sulam::web::WebDocument;

extern "C" {

EMSCRIPTEN_KEEPALIVE WebDocument* sulam_document_new() {
  return std::make_unique<WebDocument>().release();
}

EMSCRIPTEN_KEEPALIVE void sulam_document_delete(WebDocument* web) {
  std::unique_ptr<WebDocument> owned(web);
}

EMSCRIPTEN_KEEPALIVE char* sulam_document_input(WebDocument* web, std::size_t size) {
  web->input.resize(size);
  return web->input.data();
}

// Lines first .. first + removed - 1 become the lines of the input; the last keeps the end of
// the last line replaced.
EMSCRIPTEN_KEEPALIVE void sulam_document_replace_lines(WebDocument* web, std::size_t first,
                                                       std::size_t removed) {
  const std::size_t count = web->document.LineCount();
  first = std::min(first, count);
  removed = std::min(removed, count - first);
  web->document.ReplaceLines(first, removed, web->input);
}

EMSCRIPTEN_KEEPALIVE void sulam_document_set_width(WebDocument* web, std::int32_t width) {
  web->width = sulam::web::PictureSide(width);
}

EMSCRIPTEN_KEEPALIVE std::int32_t sulam_document_width(const WebDocument* web) {
  return web->width;
}

EMSCRIPTEN_KEEPALIVE std::size_t sulam_document_line_count(const WebDocument* web) {
  return web->document.LineCount();
}

// The first picture row of a line; of the line after the last, the whole document's height.
// (Doubles: a document may be taller than 2^31 rows.)
EMSCRIPTEN_KEEPALIVE double sulam_document_line_top(const WebDocument* web, std::size_t line) {
  const sulam::Document& document = web->document;
  return static_cast<double>(line < document.LineCount()
                                 ? document.LineTop(line, sulam::web::ModuleFont(), web->width)
                                 : document.PictureHeight(sulam::web::ModuleFont(), web->width));
}

// The top row of the picture line that shows the word holding character `offset` of the line:
// for keeping the caret in view, also in a line of many picture lines.
EMSCRIPTEN_KEEPALIVE double sulam_document_row_of(const WebDocument* web, std::size_t line,
                                                  std::size_t offset) {
  const sulam::Document& document = web->document;
  if (line >= document.LineCount())
    return static_cast<double>(document.PictureHeight(sulam::web::ModuleFont(), web->width));
  const sulam::TextPlace place{line, std::min(offset, document.Latin(line).size())};
  return static_cast<double>(document.RowOf(place, sulam::web::ModuleFont(), web->width));
}

// Where in the text (characters from its start, each line ended by one LF, as the page's text box
// holds it) the word drawn at (x, row) of the picture begins, or the one nearest it: for a click
// on the picture to put the caret there.
EMSCRIPTEN_KEEPALIVE double sulam_document_place_at(const WebDocument* web, std::int32_t x,
                                                    double row) {
  const sulam::Document& document = web->document;
  const sulam::TextPlace place =
      document.PlaceAt(x, static_cast<std::int64_t>(row), sulam::web::ModuleFont(), web->width);
  std::size_t offset = place.latin_offset;
  for (std::size_t i = 0; i < place.line; ++i) offset += document.Latin(i).size() + 1;
  return static_cast<double>(offset);
}

EMSCRIPTEN_KEEPALIVE std::int32_t sulam_line_pitch() { return sulam::LinePitch; }

// Rows first_row .. first_row + height - 1 of the document's picture at its width, as RGBA.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* sulam_document_draw(WebDocument* web, std::int32_t height,
                                                              double first_row) {
  height = sulam::web::PictureSide(height);
  if (web->picture.Width() != web->width || web->picture.Height() != height) {
    web->picture = sulam::Bitmap(web->width, height);
  }
  sulam::ClearCanvas(web->picture);
  sulam::DrawDocument(web->picture, sulam::web::ModuleFont(), web->document,
                      static_cast<std::int64_t>(first_row));
  sulam::web::ExpandToRgba(web->picture, web->rgba);
  return web->rgba.data();
}

EMSCRIPTEN_KEEPALIVE std::int32_t sulam_document_drawn_height(const WebDocument* web) {
  return web->picture.Height();
}

// The tally of all lines; its head alone, "(count)sum=sum(", costs nothing however long the text.
EMSCRIPTEN_KEEPALIVE std::size_t sulam_document_write_tally(WebDocument* web) {
  web->output = web->document.TallyText();
  return web->output.size();
}

EMSCRIPTEN_KEEPALIVE std::size_t sulam_document_write_tally_head(WebDocument* web) {
  web->output = sulam::AbjadTallyHead(web->document.Tally());
  return web->output.size();
}

// The document as Unicode Arabic, line by line, written as asked: each choice is its enum's
// value (quranic 0 none, 1 A, 2 B; digits 0 Arabic-Indic, 1 European, 2 Persian; marks 0 full,
// 1 light, 2 none), and a value out of range is the first.
EMSCRIPTEN_KEEPALIVE std::size_t sulam_document_write_unicode(WebDocument* web, int quranic,
                                                              int digits, int marks) {
  const auto choice = [](int value) {
    return static_cast<std::uint8_t>(value >= 0 && value <= 2 ? value : 0);
  };
  const sulam::UnicodeOptions options{static_cast<sulam::QuranicConvention>(choice(quranic)),
                                      static_cast<sulam::DigitSet>(choice(digits)),
                                      static_cast<sulam::Vocalisation>(choice(marks))};
  return sulam::web::WriteLines(web, [&options](sulam::CodeView codes, std::string& out) {
    out += sulam::CodesToUnicodeWith(codes, options);
  });
}

EMSCRIPTEN_KEEPALIVE std::size_t sulam_document_write_latin(WebDocument* web) {
  return sulam::web::WriteLines(
      web, [](sulam::CodeView codes, std::string& out) { out += sulam::CodesToLatin(codes); });
}

// The whole document as one picture (format 0 PNG, 1 SVG) at zoom: as many whole lines as
// max_rows rows hold at that zoom (at least the first line, cut to max_rows).
EMSCRIPTEN_KEEPALIVE std::size_t sulam_document_write_picture(WebDocument* web, int format,
                                                              std::int32_t zoom,
                                                              std::int32_t max_rows) {
  const sulam::Document& document = web->document;
  const sulam::Font& font = sulam::web::ModuleFont();
  zoom = std::clamp(zoom, 1, 16);
  const std::int64_t most = std::max(1, std::min(max_rows, sulam::MaxPictureSide) / zoom);
  std::size_t lines = 0;
  while (lines < document.LineCount() &&
         document.LineTop(lines, font, web->width) + document.LineHeight(lines, font, web->width) <=
             most) {
    ++lines;
  }
  const std::int64_t rows = lines == document.LineCount()
                                ? document.PictureHeight(sulam::web::ModuleFont(), web->width)
                            : lines == 0 ? most
                                         : document.LineTop(lines, font, web->width);
  web->picture_lines = std::max<std::size_t>(lines, 1);
  sulam::Bitmap picture(web->width, static_cast<std::int32_t>(std::max<std::int64_t>(rows, 1)));
  sulam::DrawDocument(picture, font, document, 0);
  if (format == 1) {
    sulam::web::WriteSvg(picture, zoom, web->output);
  } else {
    const std::vector<std::uint8_t> png = sulam::PngBytes(sulam::web::Scaled(picture, zoom));
    web->output.assign(png.begin(), png.end());
  }
  return web->output.size();
}

EMSCRIPTEN_KEEPALIVE std::size_t sulam_document_picture_lines(const WebDocument* web) {
  return web->picture_lines;
}

EMSCRIPTEN_KEEPALIVE const char* sulam_document_output(const WebDocument* web) {
  return web->output.data();
}

}  // extern "C"
