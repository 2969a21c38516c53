// unicode and translit: Latin transliteration to Unicode Arabic, and pasted Unicode Arabic back to
// canonical transliteration, for a text or for each line of standard input.
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "translit/latin_reader.h"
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
  for (int k = digits - 1; k >= 0; --k, value >>= 4) text[static_cast<std::size_t>(k)] = HexDigits[value & 15];
  return text;
}

// What translit could not read: the first DropsNamed characters by place, then the totals. Nothing
// is said when nothing was dropped, so that a clean conversion stays quiet.
class DropReport {
 public:
  void Add(const UnicodeReading& reading, std::size_t line) {
    characters_ += reading.dropped_characters;
    invalid_bytes_ += reading.invalid_bytes;
    for (const DroppedCharacter& drop : reading.first_drops) {
      if (named_ == DropsNamed) break;
      ++named_;
      const std::string what = drop.invalid_byte ? "byte 0x" + Hex(drop.value, 2) + " (not UTF-8)"
                                                 : "U+" + Hex(drop.value, drop.value > 0xFFFF ? 6 : 4);
      lines_ += Concat({"sulam: translit: line ", std::to_string(line), ", column ",
                        std::to_string(drop.column), ": dropped ", what, "\n"});
    }
  }

  void Print() const {
    if (characters_ == 0 && invalid_bytes_ == 0) return;
    std::string message = lines_ + "sulam: translit: dropped ";
    if (characters_ > 0) {
      message += Counted(characters_, "character", "characters") + " without a letter, mark or sign";
    }
    if (characters_ > 0 && invalid_bytes_ > 0) message += " and ";
    if (invalid_bytes_ > 0) message += Counted(invalid_bytes_, "byte", "bytes") + " of invalid UTF-8";
    message += '\n';
    std::fwrite(message.data(), 1, message.size(), stderr);
  }

 private:
  std::size_t characters_ = 0;
  std::size_t invalid_bytes_ = 0;
  std::size_t named_ = 0;
  std::string lines_;
};

// The arguments without "--quranic" (which may stand anywhere before "--"), and whether it was there.
std::vector<std::string_view> WithoutQuranicFlag(Args args, bool& quranic) {
  std::vector<std::string_view> rest;
  bool options_ended = false;
  for (std::string_view arg : args) {
    if (!options_ended && arg == "--quranic") {
      quranic = true;
      continue;
    }
    if (arg == "--") options_ended = true;
    rest.push_back(arg);
  }
  return rest;
}

}  // namespace

int RunUnicode(Args args) {
  bool quranic = false;
  const std::vector<std::string_view> rest = WithoutQuranicFlag(args, quranic);
  const UnicodeStyle style = quranic ? UnicodeStyle::Quranic : UnicodeStyle::Naskh;
  CodeText codes;
  return ConvertTextOrLines("unicode", rest, [&](std::string_view line, std::string& out) {
    codes.clear();
    AppendLatinToCodes(line, codes);
    out += CodesToUnicodeAs(codes, style);
  });
}

int RunTranslit(Args args) {
  DropReport report;
  std::size_t line_number = 0;
  const int status = ConvertTextOrLines("translit", args, [&](std::string_view line, std::string& out) {
    const UnicodeReading reading = UnicodeToCodes(line);
    report.Add(reading, ++line_number);
    AppendCodesToLatin(reading.codes, out);
  });
  report.Print();
  return status;
}

}  // namespace sulam::cli
