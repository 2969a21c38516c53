// Any bytes as a sequence of keys for the input method: no key sequence may crash it, the preedit
// is always the Latin typed so far as Unicode (with what writes nothing yet as typed), and what is
// committed, put together, is what `sulam unicode` writes for each stretch of typing between the
// keys that end a reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ime/word_composer.h"
#include "translit/latin_reader.h"
#include "translit/unicode_text.h"

namespace {

using sulam::ime::Key;
using sulam::ime::KeyKind;
using sulam::ime::WordComposer;

std::string Unicode(std::string_view latin) {
  return sulam::CodesToUnicode(sulam::LatinToCodes(latin));
}

// Printable bytes are typed; the rest pick another key, with Ctrl held when the top bit is set, or
// the focus leaving, or the Latin preedit switch.
enum class Event { Press, FocusOut, ToggleLatin };

Event EventFor(std::uint8_t byte, Key& key) {
  key = {};
  if (byte >= 0x20 && byte < 0x7F) {
    key.kind = KeyKind::Character;
    key.character = static_cast<char>(byte);
    return Event::Press;
  }
  key.with_command = (byte & 0x80) != 0 && (byte & 0x07) == 0;
  switch (byte & 0x07) {
    case 0:
      key.kind = KeyKind::Character;
      key.character = 'c';
      return Event::Press;
    case 1:
      key.kind = KeyKind::Backspace;
      return Event::Press;
    case 2:
      key.kind = KeyKind::Escape;
      return Event::Press;
    case 3:
      key.kind = KeyKind::Return;
      return Event::Press;
    case 4:
      key.kind = KeyKind::Tab;
      return Event::Press;
    case 5:
      key.kind = (byte & 0x80) != 0 ? KeyKind::Other : KeyKind::Modifier;
      return Event::Press;
    case 6:
      return Event::FocusOut;
    default:
      return Event::ToggleLatin;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WordComposer composer;
  std::string committed;
  std::vector<std::string> stretches(1);
  for (std::size_t i = 0; i < size; ++i) {
    Key key;
    const Event event = EventFor(data[i], key);
    if (event == Event::FocusOut) {
      committed += composer.CommitPreedit();
      stretches.emplace_back();
    } else if (event == Event::ToggleLatin) {
      composer.SetLatinPreedit(!composer.LatinPreedit());
    } else {
      const std::size_t open = composer.Latin().size();
      const auto outcome = composer.Press(key);
      committed += outcome.commit;
      std::string& stretch = stretches.back();
      if (key.with_command || key.kind == KeyKind::Return || key.kind == KeyKind::Tab ||
          key.kind == KeyKind::Other) {
        stretches.emplace_back();
      } else if (key.kind == KeyKind::Character) {
        stretch.push_back(key.character);
      } else if (key.kind == KeyKind::Backspace && outcome.consumed) {
        stretch.pop_back();
      } else if (key.kind == KeyKind::Escape) {
        stretch.resize(stretch.size() - open);  // the open word is dropped, the rest stays
      }
    }
    // The Arabic, then what it holds that writes nothing yet, as typed.
    const std::string& latin = composer.Latin();
    const std::string held = latin.substr(latin.size() - composer.HeldCharacters());
    if (composer.Preedit() != (composer.LatinPreedit() ? latin : Unicode(latin) + held))
      std::abort();
  }
  committed += composer.CommitPreedit();

  std::string expected;
  for (const std::string& stretch : stretches) {
    // Past this length an unclosed bracket is committed where it stands.
    if (stretch.size() >= WordComposer::LongestPreedit) return 0;
    expected += Unicode(stretch);
  }
  if (committed != expected) std::abort();
  return 0;
}
