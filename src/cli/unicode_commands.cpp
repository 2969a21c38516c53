// translit: pasted Unicode Arabic back to canonical transliteration, for a text or for each line
// of standard input.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/line_split.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

namespace sulam::cli {
namespace {

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
  return Concat({std::to_string(n), " ", n == 1 ? one : many});
}

std::string Hex(std::uint32_t value, int digits) {
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int k = digits - 1; k >= 0; --k, value >>= 4)
    text[static_cast<std::size_t>(k)] = HexDigits[value & 15];
  return text;
}

// A dropped character with the line it was on.
struct PlacedDrop {
  std::size_t line;
  DroppedCharacter drop;
  friend bool operator<(const PlacedDrop& a, const PlacedDrop& b) {
    return a.line != b.line ? a.line < b.line : a.drop.column < b.drop.column;
  }
};

std::string DropLine(const PlacedDrop& placed) {
  const DroppedCharacter& drop = placed.drop;
  const std::string what = drop.invalid_byte ? "byte 0x" + Hex(drop.value, 2) + " (not UTF-8)"
                                             : "U+" + Hex(drop.value, drop.value > 0xFFFF ? 6 : 4);
  return Concat({"sulam: translit: line ", std::to_string(placed.line), ", column ",
                 std::to_string(drop.column), ": dropped ", what, "\n"});
}

// "3,367": a count as a person reads it.
std::string Grouped(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) grouped += ',';
    grouped += digits[k];
  }
  return grouped;
}

// Nothing is said when nothing was dropped, so that a clean conversion stays quiet. Else the first
// DropsNamed dropped characters by place, then the totals. Invisible direction marks and joiners,
// which texts shared on the web hold on every line, are only counted.
void ReportDropped(std::vector<PlacedDrop> named, std::size_t characters, std::size_t invalid_bytes,
                   std::size_t invisible) {
  if (invisible > 0) {
    const std::string line = Concat({"sulam: translit: dropped ", Grouped(invisible), " invisible ",
                                     invisible == 1 ? "direction mark" : "direction marks", "\n"});
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  if (characters == 0 && invalid_bytes == 0) return;
  std::sort(named.begin(), named.end());
  std::string message;
  for (std::size_t k = 0; k < std::min(named.size(), DropsNamed); ++k)
    message += DropLine(named[k]);
  message += "sulam: translit: dropped ";
  if (characters > 0) {
    message += Counted(characters, "character", "characters") + " without a letter, mark or sign";
  }
  if (characters > 0 && invalid_bytes > 0) message += " and ";
  if (invalid_bytes > 0) message += Counted(invalid_bytes, "byte", "bytes") + " of invalid UTF-8";
  message += '\n';
  std::fwrite(message.data(), 1, message.size(), stderr);
}

// Counted by every converter, on whichever thread it runs; the first dropped characters of each
// line are kept with their line, and of those the first DropsNamed of the input are named.
struct DroppedCounts {
  std::atomic<std::size_t> characters{0};
  std::atomic<std::size_t> invalid_bytes{0};
  std::atomic<std::size_t> invisible{0};
  std::mutex named_lock;
  std::vector<PlacedDrop> named;
  // Once DropsNamed are kept, the line of the last of them: nothing on a later line can be named,
  // and such lines need not take the lock (on a text where every line drops something, the
  // threads would otherwise queue for it at every line).
  std::atomic<std::size_t> last_line_named{SIZE_MAX};

  void Add(const UnicodeReading& reading, std::string_view line) {
    if (reading.dropped_characters != 0) characters += reading.dropped_characters;
    if (reading.invalid_bytes != 0) invalid_bytes += reading.invalid_bytes;
    if (reading.invisible_marks != 0) invisible += reading.invisible_marks;
    if (reading.first_drops.empty()) return;
    const std::size_t line_number = InputLineNumberOf(line);
    if (line_number > last_line_named.load(std::memory_order_relaxed)) return;
    const std::lock_guard lock(named_lock);
    for (const DroppedCharacter& drop : reading.first_drops) named.push_back({line_number, drop});
    if (named.size() > 4 * DropsNamed) {  // keep only what may yet be named
      std::sort(named.begin(), named.end());
      named.resize(DropsNamed);
      last_line_named.store(named.back().line, std::memory_order_relaxed);
    }
  }
};

// "--convention=a|b", which may stand anywhere before "--", taken out of the arguments.
std::optional<int> TakeConvention(Args args, QuranicConvention& convention,
                                  std::vector<std::string_view>& rest) {
  bool options_ended = false;
  for (std::string_view arg : args) {
    if (!options_ended && arg == "--convention=a") {
      convention = QuranicConvention::A;
    } else if (!options_ended && arg == "--convention=b") {
      convention = QuranicConvention::B;
    } else if (!options_ended && arg.starts_with("--convention")) {
      return UsageError(Concat({"'", arg, "': --convention=a or --convention=b"}));
    } else {
      options_ended = options_ended || arg == "--";
      rest.push_back(arg);
    }
  }
  return std::nullopt;
}

// Many whole lines read into one buffer of codes, line after line, and written at once; each
// line's counts are taken as it is read, for the line its dropped characters are named with.
LinesConverter TranslitLines(DroppedCounts& dropped, QuranicConvention convention) {
  return [&dropped, convention, reading = UnicodeReading(), ends = std::vector<std::size_t>()](
             std::string_view text, std::string& out) mutable {
    reading.codes.clear();
    ends.clear();
    while (!text.empty()) {
      const std::size_t lf = text.find('\n');
      const std::string_view line = WithoutCr(text.substr(0, lf));
      AppendUnicodeToCodes(line, convention, reading);
      ends.push_back(reading.codes.size());
      if (reading.dropped_characters + reading.invalid_bytes + reading.invisible_marks != 0) {
        dropped.Add(reading, line);
        reading.dropped_characters = reading.invalid_bytes = reading.invisible_marks = 0;
        reading.first_drops.clear();
      }
      text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    }
    AppendCodeLinesToLatin(reading.codes, ends, out);
  };
}

}  // namespace

int RunTranslit(Args all_args) {
  QuranicConvention convention = QuranicConvention::None;
  std::vector<std::string_view> args;
  if (const std::optional<int> status = TakeConvention(all_args, convention, args)) return *status;
  DroppedCounts dropped;
  const int status = ConvertTextOrLines("translit", args, [&dropped, convention] {
    return Converter{
        [&dropped, convention, reader = UnicodePieceReader(convention), carry = LatinWriterCarry(),
         in_line = false](std::string_view text, bool line_ends,
                          std::string& out) mutable -> std::size_t {
          if (line_ends && !in_line) {  // a whole line
            const UnicodeReading reading = UnicodeToCodes(text, convention);
            dropped.Add(reading, text);
            AppendCodesToLatin(reading.codes, out);
            return 0;
          }
          in_line = true;
          std::size_t used = 0;
          if (line_ends) {
            reader.End(text);
          } else {
            used = reader.Read(text);
          }
          AppendCodesToLatin(reader.TakeSettled(), out, carry);
          if (!line_ends) return used;
          dropped.Add(reader.Counts(), text);
          reader = UnicodePieceReader(convention);
          carry = {};
          in_line = false;
          return 0;
        },
        TranslitLines(dropped, convention)};
  });
  ReportDropped(std::move(dropped.named), dropped.characters, dropped.invalid_bytes,
                dropped.invisible);
  return status;
}

}  // namespace sulam::cli
