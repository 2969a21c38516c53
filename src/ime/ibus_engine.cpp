// ibus-engine-sulam: the IBus engine "sulam", a thin shell over WordComposer. IBus gives it key
// events, focus changes and property clicks; it hands them on and shows what comes back as commits
// and an underlined preedit.
#include <ibus.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "ime/word_composer.h"
#include "translit/unicode_text.h"

namespace {

using sulam::ime::Key;
using sulam::ime::KeyKind;
using sulam::ime::KeyOutcome;
using sulam::ime::WordComposer;

constexpr const char* ComponentName = "org.freedesktop.IBus.Sulam";
constexpr const char* EngineName = "sulam";
constexpr const char* EngineLongName = "Arabic (Sulam32 transliteration)";
constexpr const char* LatinPreeditProperty = "latin-preedit";
constexpr const char* QuranicProperty = "quranic";

// What one engine holds besides its GObject part; built in place when GObject makes the instance.
struct EngineState {
  WordComposer composer;
  IBusPropList* properties = nullptr;
  IBusProperty* latin_preedit = nullptr;
  IBusProperty* quranic = nullptr;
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

bool IsModifierKey(guint keyval) {
  return (keyval >= IBUS_KEY_Shift_L && keyval <= IBUS_KEY_Hyper_R) ||
         keyval == IBUS_KEY_ISO_Level3_Shift || keyval == IBUS_KEY_ISO_Level5_Shift ||
         keyval == IBUS_KEY_Mode_switch || keyval == IBUS_KEY_Num_Lock;
}

Key KeyFromIBus(guint keyval, guint modifiers) {
  Key key;
  key.with_command = (modifiers & (IBUS_CONTROL_MASK | IBUS_MOD1_MASK | IBUS_SUPER_MASK |
                                   IBUS_META_MASK | IBUS_HYPER_MASK)) != 0;
  // The keypad's digits, point and signs read as the characters they type.
  const gunichar character = ibus_keyval_to_unicode(keyval);
  if (character >= 0x20 && character <= 0x7E) {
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
  } else if (IsModifierKey(keyval)) {
    key.kind = KeyKind::Modifier;
  }
  return key;
}

void Commit(IBusEngine* engine, const std::string& unicode) {
  if (!unicode.empty()) ibus_engine_commit_text(engine, ibus_text_new_from_string(unicode.c_str()));
}

// In commit mode IBus or the program commits the preedit on its own when the focus leaves, the
// input context is reset or the engine goes away, crashed or switched: the word is never lost.
void ShowPreedit(IBusEngine* engine) {
  const WordComposer& composer = StateOf(engine).composer;
  IBusText* text = ibus_text_new_from_string(composer.Preedit().c_str());
  const auto length = static_cast<guint>(composer.CursorInCharacters());
  if (length > 0)
    ibus_text_append_attribute(text, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0,
                               static_cast<gint>(length));
  ibus_engine_update_preedit_text_with_mode(engine, text, length, length > 0,
                                            IBUS_ENGINE_PREEDIT_COMMIT);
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

gboolean ProcessKeyEvent(IBusEngine* engine, guint keyval, guint /*keycode*/, guint modifiers) {
  if ((modifiers & IBUS_RELEASE_MASK) != 0) return FALSE;
  try {
    const KeyOutcome outcome = StateOf(engine).composer.Press(KeyFromIBus(keyval, modifiers));
    // The preedit goes first, so that the program never shows a word twice, once committed and
    // once still in the preedit.
    if (outcome.preedit_changed) ShowPreedit(engine);
    Commit(engine, outcome.commit);
    return outcome.consumed ? TRUE : FALSE;
  } catch (...) {
    // Out of memory is the only way here; the key goes on to the program untouched.
    return FALSE;
  }
}

void FocusIn(IBusEngine* engine) {
  ibus_engine_register_properties(engine, StateOf(engine).properties);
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

void Disable(IBusEngine* engine) {
  ForgetPreedit(engine);
  ParentClass()->disable(engine);
}

// Both switches change only what is shown and committed from now on; the open word is redrawn.
void PropertyActivate(IBusEngine* engine, const gchar* name, guint state) {
  EngineState& self = StateOf(engine);
  const bool on = state == PROP_STATE_CHECKED;
  IBusProperty* property = nullptr;
  try {
    if (std::strcmp(name, LatinPreeditProperty) == 0) {
      self.composer.SetLatinPreedit(on);
      property = self.latin_preedit;
    } else if (std::strcmp(name, QuranicProperty) == 0) {
      self.composer.SetWriter(on ? &sulam::CodesToQuranicUnicode : &sulam::CodesToUnicode);
      property = self.quranic;
    }
  } catch (...) {
    property = nullptr;  // out of memory: the switch stays as it was
  }
  if (property != nullptr) {
    ibus_property_set_state(property, on ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED);
    ibus_engine_update_property(engine, property);
    if (!self.composer.Latin().empty()) ShowPreedit(engine);
  }
  ParentClass()->property_activate(engine, name, state);
}

IBusProperty* ToggleProperty(const char* name, const char* label, const char* tooltip) {
  return ibus_property_new(name, PROP_TYPE_TOGGLE, ibus_text_new_from_static_string(label), nullptr,
                           ibus_text_new_from_static_string(tooltip), TRUE, TRUE,
                           PROP_STATE_UNCHECKED, nullptr);
}

void InitInstance(GTypeInstance* instance, gpointer /*klass*/) {
  auto* engine = reinterpret_cast<SulamEngine*>(instance);
  EngineState& self = *::new (static_cast<void*>(engine->state_storage)) EngineState();
  self.properties = ibus_prop_list_new();
  g_object_ref_sink(self.properties);
  self.latin_preedit = ToggleProperty(LatinPreeditProperty, "Latin preedit",
                                      "Show the Latin letters as typed while a word is open");
  g_object_ref_sink(self.latin_preedit);
  ibus_prop_list_append(self.properties, self.latin_preedit);
  self.quranic = ToggleProperty(QuranicProperty, "Qur'anic Unicode",
                                "Write as the Uthmani editions do: small high sukun, alef wasla, "
                                "open tanwin and the small letters");
  g_object_ref_sink(self.quranic);
  ibus_prop_list_append(self.properties, self.quranic);
}

void Finalize(GObject* object) {
  EngineState& self = StateOf(IBUS_ENGINE(object));
  g_object_unref(self.quranic);
  g_object_unref(self.latin_preedit);
  g_object_unref(self.properties);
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
                                      "Sulam32", "", "us"));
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
