// The fcitx5 input method inside a real fcitx5 instance, headless: fcitx's test frontend makes the
// input contexts, the keys go through fcitx as a program's would, and what is committed must be
// what `sulam unicode` writes. Each check runs for a program that shows the preedit itself (GTK,
// Qt) and for one that leaves it to fcitx's panel (X11 programs over XIM).
//
// fcitx5_end_to_end --sulam PATH --addon-dir DIR --data-dir DIR
//   DIR of the addon's library, and the data folder holding addon/sulam.conf and
//   inputmethod/sulam.conf: the build tree's, or the installed ones.
#include <fcitx-utils/eventdispatcher.h>
#include <fcitx-utils/key.h>
#include <fcitx-utils/keysym.h>
#include <fcitx-utils/testing.h>
#include <fcitx-utils/utf8.h>
#include <fcitx/addonmanager.h>
#include <fcitx/event.h>
#include <fcitx/inputcontext.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputmethodgroup.h>
#include <fcitx/inputmethodmanager.h>
#include <fcitx/inputpanel.h>
#include <fcitx/instance.h>
#include <testfrontend_public.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The sentences of the IBus end-to-end test: every reading the engine's word ends must get right
// (brackets, numbers with separators, doubling, the signs).
constexpr std::array Sentences = {
    "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi",
    "qaala, [@l]kitaabu jadiidun.",
    "[bism allah] 12,345 wa 1.5 , 12 ,12",
    "yaa~ `ayyuhaa [@l]nnaasu! hal ta'lamuuna? rra~ ^N 7",
    "kitaabuN (jamiilun) - k_h b_a baa~ [b~] \"q\" x2",
};

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Check(bool condition, const std::string& message) {
  if (!condition) throw Failure(message);
}

std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Paths {
  std::string sulam;
  std::filesystem::path settings_file;
};

// What the command-line tool writes for the text, without the final newline.
std::string SulamUnicode(const Paths& paths, std::string_view text, std::string_view options = "") {
  const std::string command =
      ShellQuoted(paths.sulam) + " unicode " + std::string(options) + " " + ShellQuoted(text);
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  Check(pipe != nullptr, "cannot run " + command);
  std::string out;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
    out.append(buffer.data(), n);
  Check(pclose(pipe.release()) == 0, command + " failed");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// One input context of the test frontend with "sulam" as its input method; what is committed to
// it is collected from fcitx's commit events.
class Client {
 public:
  Client(fcitx::Instance& instance, fcitx::AddonInstance& frontend, fcitx::CapabilityFlags flags)
      : instance_(instance), frontend_(frontend) {
    uuid_ = frontend.call<fcitx::ITestFrontend::createInputContext>("sulam-end-to-end");
    ic_ = instance.inputContextManager().findByUUID(uuid_);
    Check(ic_ != nullptr, "the test frontend made no input context");
    ic_->setCapabilityFlags(flags);
    ic_->focusIn();
    instance.setCurrentInputMethod(ic_, "sulam", true);
    Check(instance.inputMethod(ic_) == "sulam", "the input method sulam could not be set");
    watcher_ =
        instance.watchEvent(fcitx::EventType::InputContextCommitString,
                            fcitx::EventWatcherPhase::PreInputMethod, [this](fcitx::Event& event) {
                              auto& commit = static_cast<fcitx::CommitStringEvent&>(event);
                              if (commit.inputContext() == ic_) commits_ += commit.text();
                            });
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() { frontend_.call<fcitx::ITestFrontend::destroyInputContext>(uuid_); }

  fcitx::Instance& instance() { return instance_; }
  fcitx::InputContext& ic() { return *ic_; }

  // True when the addon took the key; false when it goes on to the program.
  bool Press(const fcitx::Key& key) {
    fcitx::KeyEvent press(ic_, key, false);
    const bool taken = ic_->keyEvent(press);
    fcitx::KeyEvent release(ic_, key, true);
    ic_->keyEvent(release);
    return taken;
  }
  bool Press(fcitx::KeySym sym, fcitx::KeyStates states = fcitx::KeyStates()) {
    return Press(fcitx::Key(sym, states));
  }
  bool Press(const char* name) { return Press(fcitx::Key(name)); }

  void Type(std::string_view text) {
    for (const char c : text)
      Check(Press(static_cast<fcitx::KeySym>(c)),
            "the addon let '" + std::string(1, c) + "' through while typing " + std::string(text));
  }

  std::string TakeCommits() { return std::exchange(commits_, {}); }

  // The preedit as the program shows it, or as fcitx's own panel does for a program without one.
  const fcitx::Text& Preedit() {
    return ic_->capabilityFlags().test(fcitx::CapabilityFlag::Preedit)
               ? ic_->inputPanel().clientPreedit()
               : ic_->inputPanel().preedit();
  }
  std::string PreeditText() { return Preedit().toString(); }

  // The engine reads the preferences when the program gets the focus.
  void Settings(const Paths& paths, const std::string& text) {
    std::filesystem::create_directories(paths.settings_file.parent_path());
    std::ofstream(paths.settings_file) << text;
    ic_->focusOut();
    ic_->focusIn();
  }

 private:
  fcitx::Instance& instance_;
  fcitx::AddonInstance& frontend_;
  fcitx::ICUUID uuid_{};
  fcitx::InputContext* ic_ = nullptr;
  std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>> watcher_;
  std::string commits_;
};

void CheckSentences(Client& client, const Paths& paths) {
  for (const std::string_view sentence : Sentences) {
    client.Type(sentence);
    Check(!client.Press(FcitxKey_Return), "Return must go on to the program");
    const std::string got = client.TakeCommits();
    const std::string want = SulamUnicode(paths, sentence);
    Check(got == want, "typing " + std::string(sentence) + " committed\n  " + got +
                           "\nbut sulam unicode writes\n  " + want);
    Check(client.PreeditText().empty(), "a preedit is left after " + std::string(sentence));
  }
}

// The preferences' key file, shared with the IBus engine.
void CheckSettings(Client& client, const Paths& paths) {
  client.Settings(paths, "[Input method]\nvocalisation=none\ndigits=european\n");
  client.Type("kitaabun 12 ");
  Check(
      client.TakeCommits() == SulamUnicode(paths, "kitaabun 12 ", "--marks=none --digits=european"),
      "vocalisation none and European digits from the key file");
  client.Settings(paths, "[Input method]\nquranic=b\n");
  client.Type("[@l]rrahmaAni ");
  Check(client.TakeCommits() == SulamUnicode(paths, "[@l]rrahmaAni ", "--quranic=b"),
        "convention B");
  client.Settings(paths, "");
  client.TakeCommits();
}

void CheckWordKeys(Client& client, const Paths& paths) {
  // The preedit is the word so far, underlined, the cursor at its end; Backspace takes back one
  // typed character.
  client.Type("rahii");
  const std::string rahii = SulamUnicode(paths, "rahii");
  Check(client.PreeditText() == rahii, "preedit of rahii is " + client.PreeditText());
  Check(client.Preedit().cursor() == static_cast<int>(rahii.size()),
        "the cursor is not at the end");
  Check(client.Preedit().formatAt(0).test(fcitx::TextFormatFlag::Underline),
        "the preedit is not underlined");
  Check(client.Press(FcitxKey_BackSpace), "Backspace with a preedit belongs to the addon");
  Check(client.PreeditText() == SulamUnicode(paths, "rahi"),
        "preedit after Backspace is " + client.PreeditText());
  Check(client.TakeCommits().empty(), "nothing is committed inside a word");
  Check(client.Press(FcitxKey_Escape), "Escape with a preedit belongs to the addon");
  Check(client.TakeCommits().empty() && client.PreeditText().empty(),
        "Escape must drop the preedit");

  // The preedit shows what is held as typed.
  client.Type("ke");
  Check(client.PreeditText() == SulamUnicode(paths, "k") + "e",
        "'ke' shows " + client.PreeditText());
  client.Press(FcitxKey_Escape);

  // Ctrl+key commits the word and goes on.
  client.Type("qalam");
  Check(!client.Press(FcitxKey_c, fcitx::KeyState::Ctrl), "Ctrl+c must go on to the program");
  Check(client.TakeCommits() == SulamUnicode(paths, "qalam"), "Ctrl+c must commit the word first");

  // The keypad types what its keys show.
  for (const fcitx::KeySym sym :
       {FcitxKey_KP_1, FcitxKey_KP_Decimal, FcitxKey_KP_5, FcitxKey_KP_Space})
    client.Press(sym);
  Check(client.TakeCommits() == SulamUnicode(paths, "1.5 "), "the keypad must type its digits");

  // Keys that mean nothing to the addon neither crash it nor lose the word. (Left Shift alone is
  // fcitx's own switch to the first input method, so Control stands for the modifiers here.)
  client.Type("ba");
  for (const auto sym : {FcitxKey_F1, FcitxKey_eacute, static_cast<fcitx::KeySym>(0xFFFFFF),
                         static_cast<fcitx::KeySym>(0x1000627), FcitxKey_Control_L})
    client.Press(sym);
  client.Type("bi ");
  Check(client.TakeCommits() == SulamUnicode(paths, "ba") + SulamUnicode(paths, "bi "),
        "other keys must commit the word and leave the addon working");

  // Dead keys and Caps Lock.
  for (const char* key : {"r", "a", "dead_tilde", "space"}) client.Press(key);
  for (const fcitx::KeySym sym : {FcitxKey_K, FcitxKey_A})
    client.Press(sym, fcitx::KeyState::CapsLock);
  client.Press(FcitxKey_space);
  const std::string dead = client.TakeCommits();
  Check(dead == SulamUnicode(paths, "ra~ ka "), "dead keys and Caps Lock: " + dead);

  // Ctrl+Shift+U and its hex digits are the program's.
  Check(!client.Press("Control+Shift+U") && !client.Press("0") && !client.Press("6") &&
            !client.Press("space"),
        "Ctrl+Shift+U and the digits after it must go on to the program");
  Check(client.TakeCommits().empty(), "nothing is committed during code-point entry");

  // Shift+Escape commits the word as typed.
  client.Type("salaam");
  const bool latin = client.Press("Shift+Escape");
  const std::string typed = client.TakeCommits();
  Check(latin && typed == "salaam", "Shift+Escape commits the Latin: " + typed);
}

// Backspace after the last word reopens it where the program tells its text.
void CheckReopen(Client& client, const Paths& paths) {
  fcitx::InputContext& ic = client.ic();
  const fcitx::CapabilityFlags flags = ic.capabilityFlags();
  ic.setCapabilityFlags(flags | fcitx::CapabilityFlag::SurroundingText);
  client.Type("kitaabun ");
  const std::string word = client.TakeCommits();
  ic.surroundingText().setText(word, fcitx::utf8::length(word), fcitx::utf8::length(word));
  ic.updateSurroundingText();
  Check(client.Press(FcitxKey_BackSpace) && client.PreeditText() == SulamUnicode(paths, "kitaabun"),
        "Backspace after the word must reopen it, shows " + client.PreeditText());
  Check(client.Press(FcitxKey_Left) && client.Press(FcitxKey_Left), "Left inside the word");
  client.Type("i");
  const bool end = !client.Press(FcitxKey_End);
  const std::string edited = client.TakeCommits();
  Check(end && edited == SulamUnicode(paths, "kitaabiun"), "Left edits the word: " + edited);
  ic.setCapabilityFlags(flags);
}

// Focus out, a reset by the program and switching the input method away commit the open word,
// once: fcitx itself commits a preedit the program showed when the focus leaves, but drops one it
// drew in its own panel.
void CheckWordKept(Client& client, const Paths& paths) {
  const std::string kutub = SulamUnicode(paths, "kutub");
  const auto check_commit = [&](const char* what) {
    const std::string got = client.TakeCommits();
    Check(got == kutub, std::string(what) + " must commit the word once, committed " + got);
    Check(client.PreeditText().empty(), std::string(what) + " must clear the preedit");
  };
  client.Type("kutub");
  client.ic().focusOut();
  check_commit("focus out");
  client.ic().focusIn();
  client.Type("kutub");
  client.ic().reset();
  check_commit("a reset");
  client.Type("kutub");
  client.instance().setCurrentInputMethod(&client.ic(), "testim", true);
  check_commit("switching the input method");
  client.instance().setCurrentInputMethod(&client.ic(), "sulam", true);
  client.Type("b");
  Check(client.Press(FcitxKey_space) && client.TakeCommits() == SulamUnicode(paths, "b "),
        "the addon must type again after a switch");
}

// Two programs typing at once (each in a focus of its own, as on two seats): each word stays in
// its own program.
void CheckTwoPrograms(Client& first, Client& second, const Paths& paths) {
  first.Type("ka");
  second.Type("bi");
  first.Type("taabun ");
  second.Type("la ");
  const std::string in_first = first.TakeCommits(), in_second = second.TakeCommits();
  Check(in_first == SulamUnicode(paths, "kataabun ") && in_second == SulamUnicode(paths, "bila "),
        "two programs typing at once got " + in_first + " and " + in_second);
}

void RunChecks(fcitx::Instance& instance, const Paths& paths) {
  fcitx::AddonInstance* frontend = instance.addonManager().addon("testfrontend", true);
  Check(frontend != nullptr, "no test frontend");
  Check(instance.addonManager().addon("sulam", true) != nullptr, "the addon sulam did not load");
  fcitx::InputMethodGroup group = instance.inputMethodManager().currentGroup();
  group.inputMethodList().clear();
  group.inputMethodList().emplace_back("testim");
  group.inputMethodList().emplace_back("sulam");
  instance.inputMethodManager().setGroup(std::move(group));

  for (const auto flags :
       {fcitx::CapabilityFlags{fcitx::CapabilityFlag::Preedit}, fcitx::CapabilityFlags{}}) {
    const std::string kind = flags.test(fcitx::CapabilityFlag::Preedit)
                                 ? "a program with a preedit: "
                                 : "a program without one: ";
    try {
      Client client(instance, *frontend, flags);
      CheckSentences(client, paths);
      CheckSettings(client, paths);
      CheckWordKeys(client, paths);
      CheckReopen(client, paths);
      CheckWordKept(client, paths);
      Client other(instance, *frontend, flags);
      CheckTwoPrograms(client, other, paths);
    } catch (const Failure& failure) {
      throw Failure(kind + failure.what());
    }
  }
}

int Usage() {
  std::fputs("usage: fcitx5_end_to_end --sulam PATH --addon-dir DIR --data-dir DIR\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string addon_dir, data_dir;
  Paths paths;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option == "--sulam") {
      paths.sulam = argv[i + 1];
    } else if (option == "--addon-dir") {
      addon_dir = argv[i + 1];
    } else if (option == "--data-dir") {
      data_dir = argv[i + 1];
    } else {
      return Usage();
    }
  }
  if (argc % 2 == 0 || paths.sulam.empty() || addon_dir.empty() || data_dir.empty()) return Usage();

  // The preferences come from a folder of the test's own; fcitx5's own addon and data folders
  // (with its test frontend and test input method) come after the given ones, and nothing of the
  // user's fcitx configuration is read or written. fcitx reads relative folders as under its
  // first argument.
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("sulam_fcitx5_" + std::to_string(getpid()));
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  paths.settings_file = home / "config/sulam32/ime.conf";
  addon_dir = std::filesystem::absolute(addon_dir).string();
  data_dir = std::filesystem::absolute(data_dir).string();
  fcitx::setupTestingEnvironment(addon_dir, {addon_dir}, {data_dir});
  std::array<char*, 3> fcitx_argv = {argv[0], const_cast<char*>("--disable=all"),
                                     const_cast<char*>("--enable=testfrontend,testim,sulam")};
  fcitx::Instance instance(static_cast<int>(fcitx_argv.size()), fcitx_argv.data());
  instance.addonManager().registerDefaultLoader(nullptr);
  fcitx::EventDispatcher dispatcher;
  dispatcher.attach(&instance.eventLoop());
  int status = 1;
  dispatcher.schedule([&] {
    try {
      RunChecks(instance, paths);
      std::puts("fcitx5 end-to-end: all checks pass");
      status = 0;
    } catch (const Failure& failure) {
      std::fprintf(stderr, "FAILED: %s\n", failure.what());
    }
    dispatcher.detach();
    instance.exit();
  });
  instance.exec();
  std::filesystem::remove_all(home);
  return status;
}
