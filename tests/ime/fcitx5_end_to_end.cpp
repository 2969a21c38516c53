// The fcitx5 input method inside a real fcitx5 instance, headless: fcitx's test frontend makes the
// input context, the keys go through fcitx as a program's would, and what is committed must be
// what `sulam unicode` writes.
#include <fcitx-utils/eventdispatcher.h>
#include <fcitx-utils/key.h>
#include <fcitx-utils/testing.h>
#include <fcitx-utils/utf8.h>
#include <fcitx/addonmanager.h>
#include <fcitx/inputcontext.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputmethodgroup.h>
#include <fcitx/inputmethodmanager.h>
#include <fcitx/inputpanel.h>
#include <fcitx/instance.h>
#include <testfrontend_public.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Run {
  fcitx::Instance* instance = nullptr;
  fcitx::InputContext* ic = nullptr;
  std::string committed;
  std::vector<std::string> failures;
  std::filesystem::path settings_file;

  void Check(bool ok, const std::string& what) {
    if (!ok) failures.push_back(what);
  }

  bool Press(const fcitx::Key& key) {
    fcitx::KeyEvent event(ic, key);
    const bool accepted = ic->keyEvent(event);
    fcitx::KeyEvent release(ic, key, true);
    ic->keyEvent(release);
    return accepted;
  }
  bool Press(const std::string& name) { return Press(fcitx::Key(name)); }

  void Type(const std::string& text) {
    for (const char c : text) {
      const std::string name = c == ' ' ? std::string("space")
                                        : fcitx::Key::keySymToString(fcitx::Key::keySymFromUnicode(
                                              static_cast<unsigned char>(c)));
      Check(Press(name), "the engine let '" + std::string(1, c) + "' through");
    }
  }

  std::string Take() { return std::exchange(committed, std::string()); }

  std::string Preedit() const { return ic->inputPanel().clientPreedit().toString(); }

  // The engine reads the preferences when the program gets the focus.
  void Settings(const std::string& text) {
    std::filesystem::create_directories(settings_file.parent_path());
    std::ofstream(settings_file) << text;
    ic->focusOut();
    ic->focusIn();
  }
};

std::string SulamUnicode(const std::string& text, const std::string& options = "") {
  std::string quoted;
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const std::string command = SULAM_BINARY " unicode " + options + " '" + quoted + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void Checks(Run& run) {
  const char* sentences[] = {
      "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi",
      "qaala, [@l]kitaabu jadiidun.",
      "[bism allah] 12,345 wa 1.5 , 12 ,12",
      "yaa~ `ayyuhaa [@l]nnaasu! hal ta'lamuuna? rra~ ^N 7",
  };
  for (const char* sentence : sentences) {
    run.Type(sentence);
    run.Check(!run.Press("Return"), "Return must go on to the program");
    const std::string got = run.Take(), want = SulamUnicode(sentence);
    run.Check(got == want,
              std::string("typing ") + sentence + " committed " + got + ", want " + want);
  }

  // The preferences' key file, shared with the IBus engine.
  run.Settings("[Input method]\nvocalisation=none\ndigits=european\n");
  run.Type("kitaabun 12 ");
  run.Check(run.Take() == SulamUnicode("kitaabun 12 ", "--marks=none --digits=european"),
            "vocalisation none and European digits from the key file");
  run.Settings("[Input method]\nquranic=b\n");
  run.Type("[@l]rrahmaAni ");
  run.Check(run.Take() == SulamUnicode("[@l]rrahmaAni ", "--quranic=b"), "convention B");
  run.Settings("");

  // The preedit shows what is held; Backspace and Escape take it back visibly.
  run.Type("ke");
  run.Check(run.Preedit() == SulamUnicode("k") + "e", "'ke' shows " + run.Preedit());
  const bool escape = run.Press("Escape");
  run.Check(escape && run.Preedit().empty(), "Escape drops it, shows " + run.Preedit());
  const std::string after_escape = run.Take();
  run.Check(after_escape.empty(), "Escape commits nothing: " + after_escape);
  // Dead keys and Caps Lock.
  for (const char* key : {"r", "a", "dead_tilde", "space"}) run.Press(key);
  for (const fcitx::KeySym sym : {FcitxKey_K, FcitxKey_A})
    run.Press(fcitx::Key(sym, fcitx::KeyState::CapsLock));
  run.Press("space");
  const std::string dead = run.Take();
  run.Check(dead == SulamUnicode("ra~ ka "), "dead keys and Caps Lock: " + dead);
  // Ctrl+Shift+U and its hex digits are the program's.
  run.Check(
      !run.Press("Control+Shift+U") && !run.Press("0") && !run.Press("6") && !run.Press("space"),
      "Ctrl+Shift+U and the digits after it must go on to the program");
  run.Check(run.Take().empty(), "nothing is committed during code-point entry");

  // Backspace after the last word reopens it where the program tells its text.
  run.ic->setCapabilityFlags(run.ic->capabilityFlags() | fcitx::CapabilityFlag::SurroundingText);
  run.Type("kitaabun ");
  const std::string word = run.Take();
  run.ic->surroundingText().setText(word, fcitx::utf8::length(word), fcitx::utf8::length(word));
  run.ic->updateSurroundingText();
  run.Check(run.Press("BackSpace") && run.Preedit() == SulamUnicode("kitaabun"),
            "Backspace after the word must reopen it, shows " + run.Preedit());
  run.Check(run.Press("Left") && run.Press("Left"), "Left inside the word");
  run.Type("i");
  const bool end = !run.Press("End");
  const std::string edited = run.Take();
  run.Check(end && edited == SulamUnicode("kitaabiun"), "Left edits the word: " + edited);

  // Shift+Escape commits the word as typed.
  run.Type("salaam");
  const bool latin = run.Press("Shift+Escape");
  const std::string typed = run.Take();
  run.Check(latin && typed == "salaam", "Shift+Escape commits the Latin: " + typed);
}

}  // namespace

int main() {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("sulam_fcitx5_" + std::to_string(getpid()));
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  fcitx::setupTestingEnvironment(SULAM_BUILD_DIR, {SULAM_BUILD_DIR "/fcitx5/lib", FCITX_ADDON_DIR},
                                 {SULAM_BUILD_DIR "/fcitx5/data", SULAM_TEST_DATA_DIR});
  char arg0[] = "fcitx5_end_to_end";
  char arg1[] = "--disable=all";
  char arg2[] = "--enable=testim,testfrontend,sulam";
  char* argv[] = {arg0, arg1, arg2};
  fcitx::Instance instance(3, argv);
  instance.addonManager().registerDefaultLoader(nullptr);
  fcitx::EventDispatcher dispatcher;
  dispatcher.attach(&instance.eventLoop());
  Run run;
  run.instance = &instance;
  run.settings_file = home / "config/sulam32/ime.conf";
  auto watcher =
      instance.watchEvent(fcitx::EventType::InputContextCommitString,
                          fcitx::EventWatcherPhase::PreInputMethod, [&run](fcitx::Event& event) {
                            auto& commit = static_cast<fcitx::CommitStringEvent&>(event);
                            run.committed += commit.text();
                            commit.accept();
                          });
  dispatcher.schedule([&] {
    fcitx::AddonInstance* engine = instance.addonManager().addon("sulam", true);
    if (engine == nullptr) {
      run.failures.emplace_back("the addon sulam did not load");
    } else {
      auto group = instance.inputMethodManager().currentGroup();
      group.inputMethodList().clear();
      group.inputMethodList().emplace_back("keyboard-us");
      group.inputMethodList().emplace_back("sulam");
      group.setDefaultInputMethod("");
      instance.inputMethodManager().setGroup(group);
      fcitx::AddonInstance* frontend = instance.addonManager().addon("testfrontend");
      const fcitx::ICUUID uuid = frontend->call<fcitx::ITestFrontend::createInputContext>("test");
      run.ic = instance.inputContextManager().findByUUID(uuid);
      run.ic->setCapabilityFlags(fcitx::CapabilityFlag::Preedit);
      run.ic->focusIn();
      instance.activate();
      if (instance.inputMethod(run.ic) != "sulam") {
        run.failures.emplace_back(
            "sulam is not the input context's input method but " + instance.inputMethod(run.ic) +
            (instance.inputMethodManager().entry("sulam") ? "" : "; no entry"));
      } else {
        Checks(run);
      }
    }
    dispatcher.schedule([&] {
      dispatcher.detach();
      instance.exit();
    });
  });
  instance.exec();
  std::filesystem::remove_all(home);
  for (const std::string& failure : run.failures)
    std::fprintf(stderr, "FAILED: %s\n", failure.c_str());
  if (run.failures.empty()) std::puts("fcitx5 end-to-end: all checks pass");
  return run.failures.empty() ? 0 : 1;
}
