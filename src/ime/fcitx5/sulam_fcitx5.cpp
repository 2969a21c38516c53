// The fcitx5 input method "sulam": a thin shell over WordComposer, as the IBus engine is. It
// reads the same preferences' key file on every activation, so both frameworks write alike. Each
// input context has a composer of its own: a word open in one program never goes on in another.
#include <fcitx-utils/key.h>
#include <fcitx-utils/keysym.h>
#include <fcitx-utils/utf8.h>
#include <fcitx/addonfactory.h>
#include <fcitx/addoninstance.h>
#include <fcitx/addonmanager.h>
#include <fcitx/event.h>
#include <fcitx/inputcontext.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputcontextproperty.h>
#include <fcitx/inputmethodengine.h>
#include <fcitx/inputpanel.h>
#include <fcitx/instance.h>
#include <fcitx/text.h>

#include <memory>
#include <string>

#include "ime/ime_settings.h"
#include "ime/word_composer.h"

namespace {

using sulam::ime::Key;
using sulam::ime::KeyKind;
using sulam::ime::KeyOutcome;
using sulam::ime::WordComposer;

bool IsModifier(fcitx::KeySym sym) {
  return fcitx::Key(sym).isModifier() || sym == FcitxKey_Num_Lock || sym == FcitxKey_Caps_Lock;
}

// On layouts where ^ ` ~ and ' are dead keys the engine gets the dead keys.
fcitx::KeySym WithoutDeadKey(fcitx::KeySym sym) {
  switch (sym) {
    case FcitxKey_dead_circumflex:
      return FcitxKey_asciicircum;
    case FcitxKey_dead_grave:
      return FcitxKey_grave;
    case FcitxKey_dead_tilde:
      return FcitxKey_asciitilde;
    case FcitxKey_dead_acute:
      return FcitxKey_apostrophe;
    case FcitxKey_dead_diaeresis:
      return FcitxKey_quotedbl;
    default:
      return sym;
  }
}

Key KeyFrom(const fcitx::Key& pressed, const fcitx::Key& latin_commit) {
  Key key;
  const fcitx::KeyStates states = pressed.states();
  key.with_command = states.testAny(
      fcitx::KeyStates{fcitx::KeyState::Ctrl, fcitx::KeyState::Alt, fcitx::KeyState::Super});
  fcitx::KeySym sym = WithoutDeadKey(pressed.sym());
  // Caps Lock would turn letters into other letters; Shift alone says which is meant.
  if (states.test(fcitx::KeyState::CapsLock) && sym >= FcitxKey_A && sym <= FcitxKey_z) {
    const bool shift = states.test(fcitx::KeyState::Shift);
    const char c = static_cast<char>(sym);
    if (c >= 'a' && c <= 'z' && shift) sym = static_cast<fcitx::KeySym>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z' && !shift) sym = static_cast<fcitx::KeySym>(c - 'A' + 'a');
  }
  const uint32_t character = fcitx::Key::keySymToUnicode(sym);
  const fcitx::KeyStates shortcut_states =
      states & fcitx::KeyStates{fcitx::KeyState::Ctrl, fcitx::KeyState::Alt, fcitx::KeyState::Shift,
                                fcitx::KeyState::Super};
  const auto lower = [](fcitx::KeySym k) {
    return k >= FcitxKey_A && k <= FcitxKey_Z
               ? static_cast<fcitx::KeySym>(k - FcitxKey_A + FcitxKey_a)
               : k;
  };
  if (latin_commit.isValid() && lower(latin_commit.sym()) == lower(sym) &&
      latin_commit.states() == shortcut_states) {
    key.kind = KeyKind::LatinCommit;
    key.with_command = false;
  } else if ((sym == FcitxKey_U || sym == FcitxKey_u) &&
             shortcut_states == fcitx::KeyStates{fcitx::KeyState::Ctrl, fcitx::KeyState::Shift}) {
    key.kind = KeyKind::CodePointEntry;
  } else if (character >= 0x20 && character <= 0x7E) {
    key.kind = KeyKind::Character;
    key.character = static_cast<char>(character);
  } else if (sym == FcitxKey_BackSpace) {
    key.kind = KeyKind::Backspace;
  } else if (sym == FcitxKey_Escape) {
    key.kind = KeyKind::Escape;
  } else if (sym == FcitxKey_Return || sym == FcitxKey_KP_Enter || sym == FcitxKey_ISO_Enter) {
    key.kind = KeyKind::Return;
  } else if (sym == FcitxKey_Tab || sym == FcitxKey_KP_Tab || sym == FcitxKey_ISO_Left_Tab) {
    key.kind = KeyKind::Tab;
  } else if (sym == FcitxKey_Left || sym == FcitxKey_KP_Left) {
    key.kind = KeyKind::Left;
  } else if (sym == FcitxKey_Right || sym == FcitxKey_KP_Right) {
    key.kind = KeyKind::Right;
  } else if (IsModifier(sym)) {
    key.kind = KeyKind::Modifier;
  }
  return key;
}

struct SulamState final : public fcitx::InputContextProperty {
  WordComposer composer;
  fcitx::Key latin_commit;
  // The word went to the program's own preedit, which fcitx (or the program) commits when the
  // focus leaves; a preedit in fcitx's panel, as for programs without one, fcitx drops.
  bool shown_by_program = false;
};

// "Shift+Escape" in the key file is fcitx's own key syntax as well.
fcitx::Key LatinCommitKey(const std::string& name) {
  return name.empty() ? fcitx::Key() : fcitx::Key(name);
}

class SulamEngine final : public fcitx::InputMethodEngineV2 {
 public:
  explicit SulamEngine(fcitx::Instance& instance)
      // fcitx owns each input context's state and deletes it with the context.
      : states_(
            [](fcitx::InputContext& /*ic*/) { return std::make_unique<SulamState>().release(); }) {
    instance.inputContextManager().registerProperty("sulamState", &states_);
  }

  void activate(const fcitx::InputMethodEntry& /*entry*/,
                fcitx::InputContextEvent& event) override {
    SulamState& state = State(*event.inputContext());
    const sulam::ime::ImeSettings settings = sulam::ime::LoadSettings(sulam::ime::SettingsPath());
    state.composer.SetOptions(settings.unicode);
    state.composer.SetLatinPreedit(settings.latin_preedit);
    state.latin_commit = LatinCommitKey(settings.latin_commit_key);
  }

  void deactivate(const fcitx::InputMethodEntry& /*entry*/,
                  fcitx::InputContextEvent& event) override {
    Finish(event);
  }

  void reset(const fcitx::InputMethodEntry& /*entry*/, fcitx::InputContextEvent& event) override {
    Finish(event);
  }

  void keyEvent(const fcitx::InputMethodEntry& /*entry*/, fcitx::KeyEvent& event) override {
    if (event.isRelease()) return;
    fcitx::InputContext& ic = *event.inputContext();
    SulamState& state = State(ic);
    // The raw key: the normalized one has Shift added to capitals, which Caps Lock makes too.
    const Key key = KeyFrom(event.rawKey(), state.latin_commit);
    if (key.kind == KeyKind::Backspace && state.composer.Latin().empty()) Reopen(ic, state);
    const KeyOutcome outcome = state.composer.Press(key);
    // The preedit goes first, so that the word is never shown twice.
    if (outcome.preedit_changed) ShowPreedit(ic, state);
    if (!outcome.commit.empty()) ic.commitString(outcome.commit);
    if (outcome.consumed) event.filterAndAccept();
  }

 private:
  SulamState& State(fcitx::InputContext& ic) { return *ic.propertyFor(&states_); }

  // Switching away, a reset and the focus leaving commit the word as it stands, once: when the
  // focus leaves, fcitx has committed a preedit the program showed itself (all but what writes
  // nothing yet), so that word is only forgotten.
  void Finish(fcitx::InputContextEvent& event) {
    fcitx::InputContext& ic = *event.inputContext();
    SulamState& state = State(ic);
    WordComposer& composer = state.composer;
    if (composer.Latin().empty() && composer.LastCommit().empty()) return;
    const bool committed_by_fcitx =
        event.type() == fcitx::EventType::InputContextFocusOut && state.shown_by_program;
    const std::string unicode = composer.CommitPreedit();
    if (!committed_by_fcitx && !unicode.empty()) ic.commitString(unicode);
    ShowPreedit(ic, state);
  }

  // Backspace right after the last word committed takes it back into the preedit, where the
  // program tells the text before the cursor and it still ends with the word.
  static void Reopen(fcitx::InputContext& ic, SulamState& state) {
    const std::string& word = state.composer.LastCommit();
    if (word.empty() || !ic.capabilityFlags().test(fcitx::CapabilityFlag::SurroundingText)) return;
    const fcitx::SurroundingText& surrounding = ic.surroundingText();
    if (!surrounding.isValid() || surrounding.cursor() != surrounding.anchor()) return;
    const std::string& text = surrounding.text();
    const auto cursor = static_cast<int>(surrounding.cursor());
    const auto end = fcitx::utf8::ncharByteLength(text.begin(), cursor);
    const std::string before = text.substr(0, end);
    if (before.size() < word.size() ||
        before.compare(before.size() - word.size(), word.size(), word) != 0)
      return;
    const auto characters = static_cast<int>(fcitx::utf8::length(word));
    ic.deleteSurroundingText(-characters, static_cast<unsigned int>(characters));
    state.composer.Reopen();
  }

  static void ShowPreedit(fcitx::InputContext& ic, SulamState& state) {
    const WordComposer& composer = state.composer;
    fcitx::Text preedit;
    const std::string& shown = composer.Preedit();
    const std::size_t held_bytes = composer.HeldCharacters();  // held characters are ASCII
    preedit.append(shown.substr(0, shown.size() - held_bytes), fcitx::TextFormatFlag::Underline);
    if (held_bytes > 0)
      preedit.append(shown.substr(shown.size() - held_bytes),
                     fcitx::TextFormatFlags{fcitx::TextFormatFlag::Underline,
                                            fcitx::TextFormatFlag::DontCommit});
    preedit.setCursor(static_cast<int>(fcitx::utf8::ncharByteLength(
        shown.begin(), static_cast<int>(composer.CursorInCharacters()))));
    const bool client = ic.capabilityFlags().test(fcitx::CapabilityFlag::Preedit);
    state.shown_by_program = client && !shown.empty();
    if (client) {
      ic.inputPanel().setClientPreedit(preedit);
    } else {
      ic.inputPanel().setPreedit(preedit);
    }
    ic.updatePreedit();
    ic.updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
  }

  fcitx::FactoryFor<SulamState> states_;
};

class SulamEngineFactory final : public fcitx::AddonFactory {
  // fcitx takes the addon it is given and deletes it itself.
  fcitx::AddonInstance* create(fcitx::AddonManager* manager) override {
    return std::make_unique<SulamEngine>(*manager->instance()).release();
  }
};

}  // namespace

FCITX_ADDON_FACTORY(SulamEngineFactory)
