// A document made of arbitrary bytes and edited by them: after every edit it must be the document
// read afresh from its text (lines, codes, tallies, picture lines), and a view of it drawn from any
// row must be the rows of the whole picture drawn line by line. The paste normalisation takes the
// same bytes and must keep a text without Arabic letters whole but for its line breaks and spaces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "font/bitmap.h"
#include "font/font_loader.h"
#include "layout/document_layout.h"
#include "layout/line_layout.h"
#include "translit/pasted_text.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckSameAsRead(const sulam::Document& document, const sulam::Font& font, int width) {
  const sulam::Document fresh(document.Text());
  Check(fresh.LineCount() == document.LineCount());
  Check(fresh.Tally() == document.Tally());
  for (std::size_t i = 0; i < document.LineCount(); ++i) {
    Check(fresh.Latin(i) == document.Latin(i) && fresh.Codes(i) == document.Codes(i));
    Check(fresh.End(i) == document.End(i) && fresh.LineTally(i) == document.LineTally(i));
    Check(fresh.LineTop(i, font, width) == document.LineTop(i, font, width));
  }
  Check(fresh.PictureHeight(font, width) == document.PictureHeight(font, width));
}

void CheckView(const sulam::Document& document, const sulam::Font& font, int width,
               std::int64_t first_row) {
  constexpr int Margin = 64;
  constexpr int Height = 40;
  const std::int64_t picture = document.PictureHeight(font, width);
  if (picture > 3000) return;
  sulam::Bitmap whole(width, static_cast<int>(picture) + 2 * Margin + Height);
  std::int64_t top = Margin;
  const std::size_t shown = document.LineCount() - (document.EndsWithLineBreak() ? 1 : 0);
  for (std::size_t i = 0; i < shown; ++i) {
    const std::int32_t line_width = sulam::TextWidth(width);
    sulam::LineLayout layout(whole, font, line_width - 1, static_cast<std::int32_t>(top),
                             line_width);
    const std::size_t used = layout.LayWords(document.Codes(i));
    layout.LayLastWord(document.Codes(i).substr(used));
    top = layout.LineTop() + sulam::LinePitch;
  }
  Check(top - Margin == picture);
  first_row = first_row % (picture + Margin) - Margin / 2;
  sulam::Bitmap view(width, Height);
  sulam::DrawDocument(view, font, document, first_row);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < width; ++x)
      Check(view.IsBlack(x, y) ==
            whole.IsBlack(x, static_cast<std::int32_t>(Margin + first_row + y)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const sulam::Font font = sulam::FindAndLoadFont();
  if (size < 4) return 0;
  const int width = 1 + data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);

  // Paste: without an Arabic letter only line breaks and spaces change, so a text of ASCII but
  // for CR, VT, FF and tab comes back as it went in.
  const sulam::PastedText pasted = sulam::NormalisePastedText(bytes);
  if (pasted.arabic_words == 0 && pasted.line_breaks == 0 && pasted.spaces == 0)
    Check(pasted.text == bytes);

  // The text is the bytes up to the first 0xFF; each edit after it is a byte of where, one of
  // how many lines, and text up to the next 0xFF.
  const std::size_t cut = bytes.find('\xFF');
  sulam::Document document(bytes.substr(0, cut));
  CheckSameAsRead(document, font, width);
  for (std::size_t at = cut; at != std::string_view::npos && at + 3 <= bytes.size();) {
    const std::size_t first =
        static_cast<unsigned char>(bytes[at + 1]) % (document.LineCount() + 1);
    const std::size_t count = static_cast<unsigned char>(bytes[at + 2]) % 4;
    const std::size_t next = bytes.find('\xFF', at + 3);
    document.ReplaceLines(first, count, bytes.substr(at + 3, next - (at + 3)));
    CheckSameAsRead(document, font, width);
    at = next;
  }
  CheckView(document, font, width, data[1] | (data[2] << 8) | (data[3] << 16));
  return 0;
}
