// Any bytes as pasted UTF-8, and as a CodeText: neither direction may crash or misbehave, what is
// read is a well-formed CodeText, and writing it out and reading it again gives the same codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "translit/unicode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const sulam::UnicodeReading read = sulam::UnicodeToCodes(bytes);
  // The quick step reads as the rules do, by every convention: codes, counts and what is named.
  for (const auto convention :
       {sulam::QuranicConvention::None, sulam::QuranicConvention::A, sulam::QuranicConvention::B}) {
    const sulam::UnicodeReading quick = sulam::UnicodeToCodes(bytes, convention);
    const sulam::UnicodeReading rules = sulam::UnicodeToCodesStepByStep(bytes, convention);
    if (quick.codes != rules.codes || quick.dropped_characters != rules.dropped_characters ||
        quick.invalid_bytes != rules.invalid_bytes ||
        quick.invisible_marks != rules.invisible_marks ||
        quick.first_drops.size() != rules.first_drops.size())
      std::abort();
    for (std::size_t k = 0; k < quick.first_drops.size(); ++k) {
      const sulam::DroppedCharacter &a = quick.first_drops[k], &b = rules.first_drops[k];
      if (a.value != b.value || a.invalid_byte != b.invalid_byte || a.column != b.column)
        std::abort();
    }
  }
  if (read.codes.size() % 2 != 0) std::abort();
  for (std::size_t i = 0; i < read.codes.size(); i += 2) {
    if (!sulam::IsLetterByte(static_cast<std::uint8_t>(read.codes[i])) ||
        !sulam::IsMarkByte(static_cast<std::uint8_t>(read.codes[i + 1]))) {
      std::abort();
    }
  }
  // Written the Qur'anic way, which keeps all that was read (the Naskh way writes a wasla as alif),
  // and read as that convention.
  const sulam::UnicodeReading again =
      sulam::UnicodeToCodes(sulam::CodesToQuranicUnicode(read.codes), sulam::QuranicConvention::A);
  if (again.codes != read.codes || again.dropped_characters != 0 || again.invalid_bytes != 0)
    std::abort();

  // The same bytes taken as codes: whatever they hold, the text written is well-formed UTF-8,
  // and the writer's table writes what its pair-by-pair rules write.
  const std::string naskh = sulam::CodesToUnicode(bytes);
  if (sulam::UnicodeToCodes(naskh).invalid_bytes != 0) std::abort();
  const sulam::UnicodeOptions quranic{sulam::QuranicConvention::A, {}, {}};
  const sulam::UnicodeOptions other{sulam::QuranicConvention::B, sulam::DigitSet::Persian,
                                    sulam::Vocalisation::Light};
  if (naskh != sulam::CodesToUnicodeStepByStep(bytes, {}) ||
      sulam::CodesToQuranicUnicode(bytes) != sulam::CodesToUnicodeStepByStep(bytes, quranic) ||
      sulam::CodesToUnicodeWith(bytes, other) != sulam::CodesToUnicodeStepByStep(bytes, other))
    std::abort();
  return 0;
}
