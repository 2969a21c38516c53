#include "layout/document_layout.h"

#include <algorithm>
#include <limits>

#include "layout/line_layout.h"
#include "translit/latin_reader.h"

namespace sulam {
namespace {

// A line that wraps onto more picture lines than this keeps where each begins, so that a picture
// of its middle is laid out from there: a line of a megabyte is then drawn at the cost of what
// shows. Shorter lines are laid out whole, which costs less than keeping their starts.
constexpr std::int64_t LinesWithStarts = 16;

// Lines of more are read with the reader's many-line path; fewer, one by one.
constexpr std::size_t ManyLines = 8;

struct SplitLine {
  std::string_view latin;
  LineEnd end;
};

// The text's lines: split at each LF, a CR before it taken into the line end; the last line, after
// the last LF, ends with last_end.
std::vector<SplitLine> SplitLines(std::string_view text, LineEnd last_end) {
  std::vector<SplitLine> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) break;
    const bool cr = lf > start && text[lf - 1] == '\r';
    lines.push_back(
        {text.substr(start, lf - start - (cr ? 1 : 0)), cr ? LineEnd::CrLf : LineEnd::Lf});
    start = lf + 1;
  }
  lines.push_back({text.substr(start), last_end});
  return lines;
}

std::size_t EndSize(LineEnd end) {
  switch (end) {
    case LineEnd::None:
      return 0;
    case LineEnd::Lf:
      return 1;
    case LineEnd::CrLf:
      return 2;
  }
  return 0;
}

std::string_view EndText(LineEnd end) {
  switch (end) {
    case LineEnd::None:
      return {};
    case LineEnd::Lf:
      return "\n";
    case LineEnd::CrLf:
      return "\r\n";
  }
  return {};
}

// How many words come before byte `begin` of the codes: the space pairs before it.
std::size_t WordsBefore(CodeView codes, std::size_t begin) {
  std::size_t words = 0;
  for (std::size_t k = 0; k + 1 < begin; k += 2) {
    words += codes[k] == SpacePair[0] && codes[k + 1] == SpacePair[1];
  }
  return words;
}

// Where word number `word` begins in the codes: after as many space pairs (or at their end).
std::size_t CodeOfWord(CodeView codes, std::size_t word) {
  std::size_t at = 0;
  for (; word > 0; --word) {
    const std::size_t space = codes.find(SpacePair, at);
    if (space == CodeView::npos) return codes.size();
    at = space + SpacePair.size();
  }
  return at;
}

// Where word number `word` begins in the Latin: each space typed is the space pair that ends a
// word.
std::size_t LatinOffsetOfWord(std::string_view latin, std::size_t word) {
  std::size_t offset = 0;
  for (; word > 0; --word) {
    const std::size_t space = latin.find(' ', offset);
    if (space == std::string_view::npos) return offset;
    offset = space + 1;
  }
  return offset;
}

// Puts items in place of the count elements of v from first on.
template <typename T>
void Splice(std::vector<T>& v, std::size_t first, std::size_t count, std::vector<T>& items) {
  const auto at = v.begin() + static_cast<std::ptrdiff_t>(first);
  const std::size_t common = std::min(count, items.size());
  std::move(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(common), at);
  if (items.size() > count) {
    v.insert(at + static_cast<std::ptrdiff_t>(common),
             std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(common)),
             std::make_move_iterator(items.end()));
  } else if (items.size() < count) {
    v.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(count));
  }
}

std::int64_t CeilDivide(std::int64_t a, std::int64_t b) {
  return a >= 0 ? (a + b - 1) / b : -(-a / b);
}

}  // namespace

Document::Document() : picture_lines_(1, 0) { lines_.push_back(std::make_unique<Line>()); }

Document::Document(std::string_view text) {
  lines_ = ReadLines(text, LineEnd::None);
  picture_lines_.assign(lines_.size(), 0);
  for (const auto& line : lines_) {
    tally_ += line->tally;
    text_size_ += line->latin.size() + EndSize(line->end);
  }
}

Document::Document(const Document& other)
    : tally_(other.tally_),
      text_size_(other.text_size_),
      lines_read_(other.lines_read_),
      font_(other.font_),
      width_(other.width_),
      picture_lines_(other.picture_lines_),
      tops_(other.tops_),
      tops_kept_(other.tops_kept_) {
  lines_.reserve(other.lines_.size());
  for (const auto& line : other.lines_) lines_.push_back(std::make_unique<Line>(*line));
}

Document& Document::operator=(const Document& other) {
  if (this != &other) *this = Document(other);
  return *this;
}

Document::~Document() = default;

std::vector<std::unique_ptr<Document::Line>> Document::ReadLines(std::string_view text,
                                                                 LineEnd last_end) {
  const std::vector<SplitLine> split = SplitLines(text, last_end);
  std::vector<std::unique_ptr<Line>> lines(split.size());
  CodeText codes;
  std::vector<std::size_t> ends;
  if (split.size() >= ManyLines) {
    codes.reserve(2 * text.size());
    AppendLatinLinesToCodes(text, codes, ends);
  }
  for (std::size_t i = 0; i < split.size(); ++i) {
    lines[i] = std::make_unique<Line>();
    Line& line = *lines[i];
    line.latin = split[i].latin;
    line.end = split[i].end;
    // A last line that ends with a CR and takes an LF for its end: the CR is part of the end, as
    // it would be in the text.
    const bool cr_end = line.end == LineEnd::Lf && line.latin.ends_with('\r');
    if (cr_end) {
      line.latin.pop_back();
      line.end = LineEnd::CrLf;
    }
    // Read alone when few, and for a last line that the many-line reader left out.
    if (i < ends.size() && !cr_end) {
      const std::size_t begin = i == 0 ? 0 : ends[i - 1];
      line.codes.assign(codes, begin, ends[i] - begin);
    } else {
      line.codes = LatinToCodes(line.latin);
    }
    line.tally = AbjadTotalsOf(line.codes);
  }
  lines_read_ += lines.size();
  return lines;
}

std::string Document::Text() const {
  std::string text;
  text.reserve(text_size_);
  for (const auto& line : lines_) {
    text += line->latin;
    text += EndText(line->end);
  }
  return text;
}

bool Document::EndsWithLineBreak() const {
  return lines_.size() > 1 && lines_.back()->latin.empty();
}

std::string_view Document::LineBreak() const {
  return lines_.size() > 1 ? EndText(lines_.front()->end) : EndText(LineEnd::Lf);
}

void Document::ReplaceLines(std::size_t first, std::size_t count, std::string_view text) {
  first = std::min(first, lines_.size());
  count = std::min(count, lines_.size() - first);
  const LineEnd convention = lines_.size() > 1 ? lines_.front()->end : LineEnd::Lf;
  std::string after_last;
  if (count == 0 && first == lines_.size()) {
    // Lines after the last: the last line is replaced by itself, ended with a line break, and
    // the new lines, so that it is split again as a text of these lines would be (a CR it ends
    // with becomes part of its line end).
    after_last.append(lines_.back()->latin).append(EndText(convention)).append(text);
    text = after_last;
    first = lines_.size() - 1;
    count = 1;
  }
  const bool touches_last = first + count == lines_.size();
  const LineEnd last_end = count > 0 ? lines_[first + count - 1]->end : convention;
  std::vector<std::unique_ptr<Line>> added = ReadLines(text, last_end);
  std::vector<std::int64_t> added_lines(added.size(), 0);
  if (font_) {
    const LineWalk walk(*font_);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < added.size(); ++i)
      added_lines[i] = MeasureLine(walk, *added[i], starts);
  }
  // The picture lines before the first changed one stay where they are; those after it only
  // when as many lines take as many picture lines as before.
  bool same_lines = added.size() == count && !touches_last;
  for (std::size_t i = 0; i < count; ++i) {
    const Line& old = *lines_[first + i];
    tally_ -= old.tally;
    text_size_ -= old.latin.size() + EndSize(old.end);
    same_lines = same_lines && picture_lines_[first + i] == added_lines[i];
  }
  for (const auto& line : added) {
    tally_ += line->tally;
    text_size_ += line->latin.size() + EndSize(line->end);
  }
  Splice(lines_, first, count, added);
  Splice(picture_lines_, first, count, added_lines);
  // Whether the last line is the empty one after a final break, which takes no room, can change
  // only with an edit at the end, and changes the height of the line before first.
  if (!same_lines) tops_kept_ = std::min(tops_kept_, touches_last ? first : first + 1);
}

std::string Document::TallyText() const {
  std::string text = AbjadTallyHead(tally_);
  std::size_t codes = 0;
  for (const auto& line : lines_) codes += line->codes.size();
  text.reserve(text.size() + 5 * codes / 2 + 1);
  for (const auto& line : lines_) AppendAbjadValues(line->codes, text);
  text += ')';
  return text;
}

std::string Document::TallyStart(std::size_t bytes) const {
  std::string text = AbjadTallyHead(tally_);
  for (std::size_t i = 0; i < lines_.size() && text.size() < bytes; ++i) {
    AppendAbjadValues(lines_[i]->codes, text);
  }
  if (text.size() < bytes) text += ')';
  if (text.size() > bytes) text.resize(bytes);
  return text;
}

std::int64_t Document::MeasureLine(const LineWalk& walk, const Line& line,
                                   std::vector<std::size_t>& starts) const {
  starts.clear();
  const std::int64_t picture_lines = walk.CountLines(line.codes, TextWidth(width_), &starts);
  if (picture_lines > LinesWithStarts) {
    line.starts = starts;
  } else {
    line.starts.clear();
    line.starts.shrink_to_fit();
  }
  return picture_lines;
}

void Document::Measure(const Font& font, std::int32_t width) const {
  width = std::max(width, 1);
  if (font_ && width == width_ && &font.Prepared() == &font_->Prepared()) return;
  width_ = width;
  font_ = font;
  const LineWalk walk(*font_);
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    picture_lines_[i] = MeasureLine(walk, *lines_[i], starts);
  tops_kept_ = 0;
}

void Document::KeepTops() const {
  tops_.resize(lines_.size() + 1);
  if (tops_kept_ == 0) {
    tops_[0] = 0;
    tops_kept_ = 1;
  }
  for (std::size_t i = tops_kept_ - 1; i < lines_.size(); ++i) {
    // The empty line after a final line break shows nothing and takes no room.
    const bool after_final_break = i + 1 == lines_.size() && EndsWithLineBreak();
    tops_[i + 1] = tops_[i] + (after_final_break ? 0 : picture_lines_[i]);
  }
  tops_kept_ = tops_.size();
}

std::int64_t Document::TopOf(std::size_t line) const { return tops_[line] * LinePitch; }

std::int64_t Document::PictureHeight(const Font& font, std::int32_t width) const {
  Measure(font, width);
  KeepTops();
  return TopOf(lines_.size());
}

std::int64_t Document::LineTop(std::size_t line, const Font& font, std::int32_t width) const {
  Measure(font, width);
  KeepTops();
  return TopOf(std::min(line, lines_.size()));
}

std::int64_t Document::LineHeight(std::size_t line, const Font& font, std::int32_t width) const {
  Measure(font, width);
  KeepTops();
  if (line >= lines_.size()) return 0;
  return TopOf(line + 1) - TopOf(line);
}

std::size_t Document::LineAtRow(std::int64_t row, const Font& font, std::int32_t width) const {
  Measure(font, width);
  KeepTops();
  if (row < 0) return 0;
  // The first line whose end lies below row; lines that take no rows are passed over.
  const std::int64_t picture_line = row / LinePitch;
  const auto after = std::upper_bound(tops_.begin() + 1, tops_.end(), picture_line);
  const auto line = static_cast<std::size_t>(after - tops_.begin()) - 1;
  return std::min(line, lines_.size() - 1);
}

TextPlace Document::PlaceAt(std::int32_t x, std::int64_t row, const Font& font,
                            std::int32_t width) const {
  const std::size_t index = LineAtRow(row, font, width);
  const Line& line = *lines_[index];
  const std::int64_t wanted =
      std::clamp<std::int64_t>((row - TopOf(index)) / LinePitch, 0, picture_lines_[index] - 1);
  // Walked from the start of the picture line when its start is kept.
  std::size_t begin = 0;
  std::int64_t first_line = 0;
  if (wanted > 0 && !line.starts.empty()) {
    begin = line.starts[static_cast<std::size_t>(wanted) - 1];
    first_line = wanted;
  }
  std::size_t word_begin = begin;
  const LineWalk walk(*font_);
  walk.Walk(
      CodeView(line.codes).substr(begin), TextWidth(width_),
      [&](const LineWalk::Word& word) {
        const std::int64_t on = first_line + word.line;
        if (on > wanted) return false;
        if (on < wanted) return true;
        word_begin = begin + word.begin;
        // Words run leftwards: the first whose left edge is left of x holds it, or the space
        // after it.
        return x < word.column - word.width + 1;
      },
      /*after_wrap=*/begin > 0);
  return {index, LatinOffsetOfWord(line.latin, WordsBefore(line.codes, word_begin))};
}

std::int64_t Document::RowOf(TextPlace place, const Font& font, std::int32_t width) const {
  Measure(font, width);
  KeepTops();
  const std::size_t index = std::min(place.line, lines_.size() - 1);
  const Line& line = *lines_[index];
  const std::string_view latin = line.latin;
  const auto words = static_cast<std::size_t>(std::count(
      latin.begin(),
      latin.begin() + static_cast<std::ptrdiff_t>(std::min(place.latin_offset, latin.size())),
      ' '));
  const std::size_t begin = CodeOfWord(line.codes, words);
  std::int64_t picture_line = 0;
  if (!line.starts.empty()) {
    picture_line =
        std::upper_bound(line.starts.begin(), line.starts.end(), begin) - line.starts.begin();
  } else {
    const LineWalk walk(*font_);
    walk.Walk(line.codes, TextWidth(width_), [&](const LineWalk::Word& word) {
      picture_line = word.line;
      return word.begin < begin;
    });
  }
  return TopOf(index) + picture_line * LinePitch;
}

void DrawDocument(Bitmap& canvas, const Font& font, const Document& document,
                  std::int64_t first_row) {
  const std::int32_t width = canvas.Width();
  const std::int32_t height = canvas.Height();
  if (width <= 0 || height <= 0) return;
  document.Measure(font, width);
  document.KeepTops();
  const std::int32_t line_width = TextWidth(width);
  const InkReach reach = font.Reach();
  // The first line whose lowest ink, reach.bottom below the top of its last picture line, reaches
  // first_row: its picture lines end at or below this one.
  const std::int64_t end_at_least = CeilDivide(first_row - reach.bottom + LinePitch, LinePitch);
  auto index = static_cast<std::size_t>(
      std::lower_bound(document.tops_.begin() + 1, document.tops_.end(), end_at_least) -
      (document.tops_.begin() + 1));
  for (; index < document.lines_.size(); ++index) {
    const Document::Line& line = *document.lines_[index];
    std::int64_t top = document.TopOf(index) - first_row;
    if (top + reach.top >= height) break;
    CodeView codes = line.codes;
    std::int32_t x = line_width - 1;
    // Of a line of many picture lines, those whose ink ends above the canvas are not laid out:
    // the layout starts from column -1 of the line above the first that can show, so that its
    // first word wraps onto it as it did when the line was laid out whole, however wide.
    if (!line.starts.empty() && top + reach.bottom < 0) {
      const std::int64_t skipped = std::min<std::int64_t>(
          (-reach.bottom - top) / LinePitch, static_cast<std::int64_t>(line.starts.size()));
      if (skipped > 0) {
        codes = codes.substr(line.starts[static_cast<std::size_t>(skipped) - 1]);
        top += (skipped - 1) * LinePitch;
        x = -1;
      }
    }
    LineLayout layout(canvas, font, x, static_cast<std::int32_t>(top), line_width);
    const std::size_t used = layout.LayWords(codes);
    layout.LayLastWord(codes.substr(used));
  }
}

}  // namespace sulam
