// ibus-engine-sulam: the IBus engine "sulam", a thin shell over WordComposer. IBus gives it key
// events, focus changes and property clicks; it hands them on and shows what comes back as commits
// and an underlined preedit. The switches live in the preferences' key file, read again on every
// enable and focus, so that every engine and the preferences program agree and a restart keeps
// them.
#include <ibus.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "ime/ime_settings.h"
#include "ime/word_composer.h"
#include "translit/unicode_text.h"

namespace {

using sulam::QuranicConvention;
using sulam::ime::ImeSettings;
using sulam::ime::Key;
using sulam::ime::KeyKind;
using sulam::ime::KeyOutcome;
using sulam::ime::WordComposer;

constexpr const char* ComponentName = "org.freedesktop.IBus.Sulam";
constexpr const char* EngineName = "sulam";
constexpr const char* EngineLongName = "Arabic (Sulam32 transliteration)";
constexpr const char* LatinPreeditProperty = "latin-preedit";
constexpr const char* QuranicProperty = "quranic";
constexpr const char* SetupProperty = "setup";

struct QuranicChoice {
  QuranicConvention convention;
  const char* property;
  const char* label;
};
constexpr QuranicChoice QuranicChoices[] = {
    {QuranicConvention::None, "quranic-off", "Plain Arabic Unicode"},
    {QuranicConvention::A, "quranic-a", "Qur'anic Unicode, convention A"},
    {QuranicConvention::B, "quranic-b", "Qur'anic Unicode, convention B"},
};

// What one engine holds besides its GObject part; built in place when GObject makes the instance.
struct EngineState {
  WordComposer composer;
  ImeSettings settings;
  guint latin_commit_keyval = 0;
  guint latin_commit_modifiers = 0;
  IBusKeymap* us_keymap = nullptr;
  IBusPropList* properties = nullptr;
  IBusProperty* latin_preedit = nullptr;
  IBusProperty* quranic = nullptr;
  IBusProperty* quranic_choices[3] = {};
};

struct SulamEngine {
  IBusEngine parent;
  alignas(EngineState) unsigned char state_storage[sizeof(EngineState)];
};

struct SulamEngineClass {
  IBusEngineClass parent;
};

GType SulamEngineType();

IBusEngineClass* ParentClass() {
  return IBUS_ENGINE_CLASS(g_type_class_peek_parent(g_type_class_peek(SulamEngineType())));
}

EngineState& StateOf(IBusEngine* engine) {
  return *std::launder(
      reinterpret_cast<EngineState*>(reinterpret_cast<SulamEngine*>(engine)->state_storage));
}

constexpr guint ShortcutModifiers =
    IBUS_CONTROL_MASK | IBUS_SHIFT_MASK | IBUS_MOD1_MASK | IBUS_SUPER_MASK;

bool IsModifierKey(guint keyval) {
  return (keyval >= IBUS_KEY_Shift_L && keyval <= IBUS_KEY_Hyper_R) ||
         keyval == IBUS_KEY_ISO_Level3_Shift || keyval == IBUS_KEY_ISO_Level5_Shift ||
         keyval == IBUS_KEY_Mode_switch || keyval == IBUS_KEY_Num_Lock;
}

// On layouts where ^ ` ~ and ' are dead keys, the engine gets the dead keys; they stand for the
// characters, which the transliteration spells with.
guint WithoutDeadKey(guint keyval) {
  switch (keyval) {
    case IBUS_KEY_dead_circumflex:
      return IBUS_KEY_asciicircum;
    case IBUS_KEY_dead_grave:
      return IBUS_KEY_grave;
    case IBUS_KEY_dead_tilde:
      return IBUS_KEY_asciitilde;
    case IBUS_KEY_dead_acute:
      return IBUS_KEY_apostrophe;
    case IBUS_KEY_dead_diaeresis:
      return IBUS_KEY_quotedbl;
    default:
      return keyval;
  }
}

// Caps Lock would turn every letter into another (capitals spell other letters): letters are read
// by Shift alone.
guint WithoutCapsLock(guint keyval, guint modifiers) {
  if ((modifiers & IBUS_LOCK_MASK) == 0) return keyval;
  const bool shift = (modifiers & IBUS_SHIFT_MASK) != 0;
  return shift ? ibus_keyval_to_upper(keyval) : ibus_keyval_to_lower(keyval);
}

// The keysym the engine reads: the user's own layout's, or the US layout's for the same key when
// the preferences ask for it.
guint ReadKeyval(const EngineState& self, guint keyval, guint keycode, guint modifiers) {
  if (self.settings.us_layout && self.us_keymap != nullptr && keycode != 0) {
    const guint us = ibus_keymap_lookup_keysym(self.us_keymap, static_cast<guint16>(keycode),
                                               modifiers & IBUS_SHIFT_MASK);
    if (us != IBUS_KEY_VoidSymbol && us != 0) keyval = us;
  }
  return WithoutCapsLock(WithoutDeadKey(keyval), modifiers);
}

bool IsCodePointEntry(guint keyval, guint modifiers) {
  return (keyval == IBUS_KEY_U || keyval == IBUS_KEY_u) &&
         (modifiers & ShortcutModifiers) == (IBUS_CONTROL_MASK | IBUS_SHIFT_MASK);
}

Key KeyFromIBus(const EngineState& self, guint keyval, guint modifiers) {
  Key key;
  key.with_command = (modifiers & (IBUS_CONTROL_MASK | IBUS_MOD1_MASK | IBUS_SUPER_MASK |
                                   IBUS_META_MASK | IBUS_HYPER_MASK)) != 0;
  // The keypad's digits, point and signs read as the characters they type.
  const gunichar character = ibus_keyval_to_unicode(keyval);
  if (self.latin_commit_keyval != 0 && ibus_keyval_to_lower(keyval) == self.latin_commit_keyval &&
      (modifiers & ShortcutModifiers) == self.latin_commit_modifiers) {
    key.kind = KeyKind::LatinCommit;
    key.with_command = false;
  } else if (IsCodePointEntry(keyval, modifiers)) {
    key.kind = KeyKind::CodePointEntry;
  } else if (character >= 0x20 && character <= 0x7E) {
    key.kind = KeyKind::Character;
    key.character = static_cast<char>(character);
  } else if (keyval == IBUS_KEY_BackSpace) {
    key.kind = KeyKind::Backspace;
  } else if (keyval == IBUS_KEY_Escape) {
    key.kind = KeyKind::Escape;
  } else if (keyval == IBUS_KEY_Return || keyval == IBUS_KEY_KP_Enter ||
             keyval == IBUS_KEY_ISO_Enter) {
    key.kind = KeyKind::Return;
  } else if (keyval == IBUS_KEY_Tab || keyval == IBUS_KEY_KP_Tab ||
             keyval == IBUS_KEY_ISO_Left_Tab) {
    key.kind = KeyKind::Tab;
  } else if (keyval == IBUS_KEY_Left || keyval == IBUS_KEY_KP_Left) {
    key.kind = KeyKind::Left;
  } else if (keyval == IBUS_KEY_Right || keyval == IBUS_KEY_KP_Right) {
    key.kind = KeyKind::Right;
  } else if (IsModifierKey(keyval)) {
    key.kind = KeyKind::Modifier;
  }
  return key;
}

// "Shift+Escape" as a keysym and modifiers; nothing when it names no key.
void ReadLatinCommitKey(EngineState& self) {
  self.latin_commit_keyval = 0;
  self.latin_commit_modifiers = 0;
  std::string_view rest = self.settings.latin_commit_key;
  guint modifiers = 0;
  for (std::size_t plus = rest.find('+'); plus != std::string_view::npos && plus + 1 < rest.size();
       plus = rest.find('+')) {
    const std::string_view name = rest.substr(0, plus);
    if (name == "Ctrl" || name == "Control") {
      modifiers |= IBUS_CONTROL_MASK;
    } else if (name == "Shift") {
      modifiers |= IBUS_SHIFT_MASK;
    } else if (name == "Alt") {
      modifiers |= IBUS_MOD1_MASK;
    } else if (name == "Super") {
      modifiers |= IBUS_SUPER_MASK;
    } else {
      return;
    }
    rest.remove_prefix(plus + 1);
  }
  if (rest.empty()) return;
  const guint keyval = ibus_keyval_from_name(std::string(rest).c_str());
  if (keyval == IBUS_KEY_VoidSymbol) return;
  self.latin_commit_keyval = ibus_keyval_to_lower(keyval);
  self.latin_commit_modifiers = modifiers;
}

void Commit(IBusEngine* engine, const std::string& unicode) {
  if (!unicode.empty()) ibus_engine_commit_text(engine, ibus_text_new_from_string(unicode.c_str()));
}

// In commit mode IBus or the program commits the preedit on its own when the focus leaves, the
// input context is reset or the engine goes away, crashed or switched: the word is never lost.
// What the engine holds that writes nothing yet is shown as typed, in grey.
void ShowPreedit(IBusEngine* engine) {
  const WordComposer& composer = StateOf(engine).composer;
  IBusText* text = ibus_text_new_from_string(composer.Preedit().c_str());
  const auto length = static_cast<guint>(composer.PreeditCharacters());
  const auto held = static_cast<guint>(composer.HeldCharacters());
  if (length > 0)
    ibus_text_append_attribute(text, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0,
                               static_cast<gint>(length));
  if (held > 0)
    ibus_text_append_attribute(text, IBUS_ATTR_TYPE_FOREGROUND, 0x808080,
                               static_cast<gint>(length - held), static_cast<gint>(length));
  ibus_engine_update_preedit_text_with_mode(engine, text,
                                            static_cast<guint>(composer.CursorInCharacters()),
                                            length > 0, IBUS_ENGINE_PREEDIT_COMMIT);
}

// IBus itself commits a preedit shown in commit mode when the focus leaves, when the input context
// is reset (a click in the text) and when the engine is switched, so there the engine only forgets
// the word: committing it as well would write it twice after a reset.
void ForgetPreedit(IBusEngine* engine) noexcept {
  try {
    StateOf(engine).composer.CommitPreedit();
  } catch (...) {
    // Nothing to undo: the word is IBus's to commit.
  }
}

// A program without a preedit of its own (XIM, through ibus-x11) applies a key passed on before
// the commit that came with it; so does a program in sync mode, which IBus 1.5.28 and later tell
// apart by IBUS_CAP_SYNC_PROCESS_KEY (before, GTK set it outside sync mode as well, and a key
// forwarded to GTK 4 is lost where it is Return). For those the engine commits, then hands the
// key on itself, in that order.
bool ForwardsKeysItself(IBusEngine* engine) {
  const guint capabilities = engine->client_capabilities;
  bool forwards = (capabilities & IBUS_CAP_PREEDIT_TEXT) == 0;
#if IBUS_CHECK_VERSION(1, 5, 28)
  forwards = forwards || (capabilities & IBUS_CAP_SYNC_PROCESS_KEY) != 0;
#endif
  return forwards;
}

std::size_t Utf8Characters(std::string_view s) {
  std::size_t count = 0;
  for (const char c : s) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// Backspace right after the last word the engine committed takes it back into the preedit, where
// the program tells the text before the cursor and that text still ends with the word.
void ReopenLastWord(IBusEngine* engine) {
  EngineState& self = StateOf(engine);
  const std::string& word = self.composer.LastCommit();
  if (word.empty() || (engine->client_capabilities & IBUS_CAP_SURROUNDING_TEXT) == 0) return;
  IBusText* text = nullptr;
  guint cursor = 0, anchor = 0;
  ibus_engine_get_surrounding_text(engine, &text, &cursor, &anchor);
  if (text == nullptr || cursor != anchor) return;
  const char* all = ibus_text_get_text(text);
  if (all == nullptr || cursor > g_utf8_strlen(all, -1)) return;
  const char* at_cursor = g_utf8_offset_to_pointer(all, cursor);
  const std::string_view before(all, static_cast<std::size_t>(at_cursor - all));
  if (before.size() < word.size() || before.substr(before.size() - word.size()) != word) return;
  const auto characters = static_cast<guint>(Utf8Characters(word));
  ibus_engine_delete_surrounding_text(engine, -static_cast<gint>(characters), characters);
  self.composer.Reopen();
}

void UpdateProperties(IBusEngine* engine) {
  EngineState& self = StateOf(engine);
  ibus_property_set_state(self.latin_preedit,
                          self.settings.latin_preedit ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED);
  ibus_engine_update_property(engine, self.latin_preedit);
  for (std::size_t i = 0; i < std::size(QuranicChoices); ++i) {
    const bool chosen = QuranicChoices[i].convention == self.settings.unicode.quranic;
    ibus_property_set_state(self.quranic_choices[i],
                            chosen ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED);
    ibus_engine_update_property(engine, self.quranic_choices[i]);
    if (chosen) {
      ibus_property_set_label(self.quranic,
                              ibus_text_new_from_static_string(QuranicChoices[i].label));
      ibus_engine_update_property(engine, self.quranic);
    }
  }
}

void ApplySettings(IBusEngine* engine, const ImeSettings& settings) {
  EngineState& self = StateOf(engine);
  self.settings = settings;
  self.composer.SetOptions(settings.unicode);
  self.composer.SetLatinPreedit(settings.latin_preedit);
  ReadLatinCommitKey(self);
  UpdateProperties(engine);
  if (!self.composer.Latin().empty()) ShowPreedit(engine);
}

void LoadSettings(IBusEngine* engine) noexcept {
  try {
    ApplySettings(engine, sulam::ime::LoadSettings(sulam::ime::SettingsPath()));
  } catch (...) {
    // Out of memory: the settings stay as they were.
  }
}

void ChangeSettings(IBusEngine* engine, const ImeSettings& settings) {
  ApplySettings(engine, settings);
  sulam::ime::SaveSettings(sulam::ime::SettingsPath(), settings);
}

// Ctrl+Alt+L switches Latin preedit, Ctrl+Alt+Q goes through plain, convention A and B.
bool Shortcut(IBusEngine* engine, guint keyval, guint modifiers) {
  if ((modifiers & ShortcutModifiers) != (IBUS_CONTROL_MASK | IBUS_MOD1_MASK)) return false;
  ImeSettings settings = StateOf(engine).settings;
  switch (ibus_keyval_to_lower(keyval)) {
    case IBUS_KEY_l:
      settings.latin_preedit = !settings.latin_preedit;
      break;
    case IBUS_KEY_q:
      settings.unicode.quranic =
          static_cast<QuranicConvention>((static_cast<int>(settings.unicode.quranic) + 1) % 3);
      break;
    default:
      return false;
  }
  ChangeSettings(engine, settings);
  return true;
}

gboolean ProcessKeyEvent(IBusEngine* engine, guint keyval, guint keycode, guint modifiers) {
  if ((modifiers & IBUS_RELEASE_MASK) != 0) return FALSE;
  try {
    EngineState& self = StateOf(engine);
    if (Shortcut(engine, keyval, modifiers)) return TRUE;
    const Key key = KeyFromIBus(self, ReadKeyval(self, keyval, keycode, modifiers), modifiers);
    if (key.kind == KeyKind::Backspace && self.composer.Latin().empty()) ReopenLastWord(engine);
    const KeyOutcome outcome = self.composer.Press(key);
    // The preedit goes first, so that the program never shows a word twice, once committed and
    // once still in the preedit.
    if (outcome.preedit_changed) ShowPreedit(engine);
    Commit(engine, outcome.commit);
    if (!outcome.consumed && !outcome.commit.empty() && ForwardsKeysItself(engine)) {
      ibus_engine_forward_key_event(engine, keyval, keycode, modifiers);
      return TRUE;
    }
    return outcome.consumed ? TRUE : FALSE;
  } catch (...) {
    // Out of memory is the only way here; the key goes on to the program untouched.
    return FALSE;
  }
}

void FocusIn(IBusEngine* engine) {
  ibus_engine_register_properties(engine, StateOf(engine).properties);
  LoadSettings(engine);
  ParentClass()->focus_in(engine);
}

void FocusOut(IBusEngine* engine) {
  ForgetPreedit(engine);
  ParentClass()->focus_out(engine);
}

void Reset(IBusEngine* engine) {
  ForgetPreedit(engine);
  ParentClass()->reset(engine);
}

void Enable(IBusEngine* engine) {
  // Asking once makes the program send its surrounding text from now on.
  ibus_engine_get_surrounding_text(engine, nullptr, nullptr, nullptr);
  LoadSettings(engine);
  ParentClass()->enable(engine);
}

void Disable(IBusEngine* engine) {
  ForgetPreedit(engine);
  ParentClass()->disable(engine);
}

// The preferences program is installed beside the engine, and built beside it.
void StartSetup() {
  gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  if (self == nullptr) return;
  gchar* folder = g_path_get_dirname(self);
  gchar* program = g_build_filename(folder, "sulam-ime-setup", nullptr);
  gchar* argv[] = {program, nullptr};
  g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr);
  g_free(program);
  g_free(folder);
  g_free(self);
}

// The switches change only what is shown and committed from now on; the open word is redrawn.
void PropertyActivate(IBusEngine* engine, const gchar* name, guint state) {
  try {
    ImeSettings settings = StateOf(engine).settings;
    const std::string_view property = name;
    bool changed = false;
    if (property == LatinPreeditProperty) {
      settings.latin_preedit = state == PROP_STATE_CHECKED;
      changed = true;
    } else if (property == SetupProperty) {
      StartSetup();
    }
    for (const QuranicChoice& choice : QuranicChoices) {
      if (property == choice.property && state == PROP_STATE_CHECKED) {
        settings.unicode.quranic = choice.convention;
        changed = true;
      }
    }
    if (changed) ChangeSettings(engine, settings);
  } catch (...) {
    // Out of memory: the switch stays as it was.
  }
  ParentClass()->property_activate(engine, name, state);
}

IBusProperty* NewProperty(const char* name, IBusPropType type, const char* label, const char* icon,
                          const char* tooltip, IBusPropList* submenu = nullptr) {
  IBusProperty* property = ibus_property_new(name, type, ibus_text_new_from_static_string(label),
                                             icon, ibus_text_new_from_static_string(tooltip), TRUE,
                                             TRUE, PROP_STATE_UNCHECKED, submenu);
  g_object_ref_sink(property);
  return property;
}

void InitInstance(GTypeInstance* instance, gpointer /*klass*/) {
  auto* engine = reinterpret_cast<SulamEngine*>(instance);
  EngineState& self = *::new (static_cast<void*>(engine->state_storage)) EngineState();
  self.us_keymap = ibus_keymap_get("us");
  self.properties = ibus_prop_list_new();
  g_object_ref_sink(self.properties);
  self.latin_preedit =
      NewProperty(LatinPreeditProperty, PROP_TYPE_TOGGLE, "Latin preedit (Ctrl+Alt+L)",
                  "input-keyboard", "Show the Latin letters as typed while a word is open");
  ibus_prop_list_append(self.properties, self.latin_preedit);
  IBusPropList* choices = ibus_prop_list_new();
  for (std::size_t i = 0; i < std::size(QuranicChoices); ++i) {
    self.quranic_choices[i] =
        NewProperty(QuranicChoices[i].property, PROP_TYPE_RADIO, QuranicChoices[i].label, nullptr,
                    QuranicChoices[i].label);
    ibus_prop_list_append(choices, self.quranic_choices[i]);
  }
  self.quranic = NewProperty(
      QuranicProperty, PROP_TYPE_MENU, QuranicChoices[0].label, "accessories-dictionary",
      "Plain Unicode, or as the Uthmani editions write (Ctrl+Alt+Q)", choices);
  ibus_prop_list_append(self.properties, self.quranic);
  IBusProperty* setup = NewProperty(SetupProperty, PROP_TYPE_NORMAL, "Preferences…",
                                    "preferences-system", "Vocalisation, digits, layout and keys");
  ibus_prop_list_append(self.properties, setup);
  g_object_unref(setup);  // the list holds it
  sulam::ime::ImeSettings settings = sulam::ime::LoadSettings(sulam::ime::SettingsPath());
  self.settings = settings;
  self.composer.SetOptions(settings.unicode);
  self.composer.SetLatinPreedit(settings.latin_preedit);
  ReadLatinCommitKey(self);
}

void Finalize(GObject* object) {
  EngineState& self = StateOf(IBUS_ENGINE(object));
  for (IBusProperty* choice : self.quranic_choices) g_object_unref(choice);
  g_object_unref(self.quranic);
  g_object_unref(self.latin_preedit);
  g_object_unref(self.properties);
  if (self.us_keymap != nullptr) g_object_unref(self.us_keymap);
  self.~EngineState();
  G_OBJECT_CLASS(ParentClass())->finalize(object);
}

void InitClass(gpointer klass, gpointer /*data*/) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  auto* engine_class = IBUS_ENGINE_CLASS(klass);
  engine_class->process_key_event = ProcessKeyEvent;
  engine_class->focus_in = FocusIn;
  engine_class->focus_out = FocusOut;
  engine_class->reset = Reset;
  engine_class->enable = Enable;
  engine_class->disable = Disable;
  engine_class->property_activate = PropertyActivate;
}

GType SulamEngineType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(SulamEngineClass);
    info.class_init = InitClass;
    info.instance_size = sizeof(SulamEngine);
    info.instance_init = InitInstance;
    return g_type_register_static(IBUS_TYPE_ENGINE, "SulamEngine", &info, GTypeFlags{});
  }();
  return type;
}

// Started by hand (without --ibus) the engine registers its own component, which is how it is run
// from the build tree against a running daemon.
void RegisterComponent(IBusBus* bus, const char* program) {
  IBusComponent* component = ibus_component_new(ComponentName, EngineLongName, SULAM_VERSION, "",
                                                "Sulam32", "", program, "sulam");
  ibus_component_add_engine(
      component, ibus_engine_desc_new(EngineName, EngineLongName,
                                      "Vocalised Arabic typed in Latin transliteration", "ar", "",
                                      "Sulam32", "", "default"));
  ibus_bus_register_component(bus, component);
}

int Usage(std::FILE* to, int status) {
  // clang-format off
  std::fputs("usage: ibus-engine-sulam [--ibus]\n"
             "  The IBus engine \"sulam\": vocalised Arabic typed in Latin transliteration.\n"
             "  --ibus  started by ibus-daemon from the component file\n", to);
  // clang-format on
  // Help asked for that could not be written (a closed pipe, /dev/full) is a failure the shell
  // must see; after a wrong argument, status 2 says more.
  const bool written = std::fflush(to) == 0 && std::ferror(to) == 0;
  return written || status != 0 ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool started_by_daemon = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--ibus") {
      started_by_daemon = true;
    } else if (argument == "--help" || argument == "-h") {
      return Usage(stdout, 0);
    } else {
      return Usage(stderr, 2);
    }
  }
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (!ibus_bus_is_connected(bus)) {
    std::fputs("ibus-engine-sulam: cannot connect to the IBus daemon\n", stderr);
    return 1;
  }
  g_signal_connect(bus, "disconnected", G_CALLBACK(+[](IBusBus*, gpointer) { ibus_quit(); }),
                   nullptr);
  IBusFactory* factory = ibus_factory_new(ibus_bus_get_connection(bus));
  ibus_factory_add_engine(factory, EngineName, SulamEngineType());
  if (started_by_daemon) {
    ibus_bus_request_name(bus, ComponentName, 0);
  } else {
    RegisterComponent(bus, argv[0]);
  }
  ibus_main();
  return 0;
}
