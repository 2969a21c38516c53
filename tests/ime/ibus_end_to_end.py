#!/usr/bin/env python3
"""The engine under a real ibus-daemon: keys go in through an input context, and what the engine
commits must be what `sulam unicode` writes for the whole sentence.

Run inside a private session bus:
  dbus-run-session -- python3 ibus_end_to_end.py --components BUILD/ibus/component --sulam BUILD/sulam
With --measure it prints the time from a key to its preedit instead of testing.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("IBus", "1.0")
from gi.repository import Gio, GLib, IBus  # noqa: E402

SENTENCES = [
    "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi",
    "qaala, [@l]kitaabu jadiidun.",
    "[bism allah] 12,345 wa 1.5 , 12 ,12",
    "yaa~ `ayyuhaa [@l]nnaasu! hal ta'lamuuna? rra~ ^N 7",
    "kitaabuN (jamiilun) - k_h b_a baa~ [b~] \"q\" x2",
]

QURANIC_SENTENCES = [
    "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi",
    "ma^aliki yaumi [@l]ddiini [^@l]hamdu lillaAHi biHi^y laHu^w 'aliimuN^m ^N 1",
]

RETURN, BACKSPACE, ESCAPE = IBus.KEY_Return, IBus.KEY_BackSpace, IBus.KEY_Escape
LEFT, RIGHT = IBus.KEY_Left, IBus.KEY_Right
FULL_CAPABILITIES = (IBus.Capabilite.PREEDIT_TEXT | IBus.Capabilite.FOCUS | IBus.Capabilite.PROPERTY |
                     IBus.Capabilite.SURROUNDING_TEXT)
# What ibus-x11 gives an XIM program such as xterm.
XIM_CAPABILITIES = IBus.Capabilite.FOCUS


class Failure(Exception):
    pass


def sulam_unicode(sulam, text, *options):
    out = subprocess.run([sulam, "unicode", *options, text], check=True, capture_output=True,
                         timeout=30).stdout
    return out.decode("utf-8").rstrip("\n")


class Client:
    """One input context with the engine "sulam" set, recording what the engine sends back."""

    def __init__(self, bus, capabilities=FULL_CAPABILITIES):
        self.commits = []
        self.events = []  # commits and forwarded keys, in the order they came
        self.properties = {}  # name -> state, as the engine last told
        self.text = ""  # the program's text before the cursor, when it tells the engine
        self.preedit = ""
        self.preedit_visible = False
        self.preedit_updates = 0
        self.surrounding = bool(capabilities & IBus.Capabilite.SURROUNDING_TEXT)
        self.ic = bus.create_input_context("sulam-end-to-end")
        if self.ic is None:
            raise Failure("no input context")
        self.ic.set_capabilities(capabilities)
        self.ic.connect("commit-text", self._on_commit)
        self.ic.connect("forward-key-event", self._on_forward)
        self.ic.connect("update-preedit-text", self._on_preedit)
        self.ic.connect("hide-preedit-text", self._on_hide)
        self.ic.connect("register-properties", self._on_properties)
        self.ic.connect("update-property", self._on_property)
        self.ic.connect("delete-surrounding-text", self._on_delete)
        self.ic.focus_in()
        # set_engine does not wait; the method call does, while the daemon starts the engine.
        self.ic.call_sync("SetEngine", GLib.Variant("(s)", ("sulam",)), Gio.DBusCallFlags.NONE, 20000, None)
        engine = self.ic.get_engine()
        if engine is None or engine.get_name() != "sulam":
            raise Failure("the engine sulam could not be set")

    def _on_commit(self, _ic, text):
        self.commits.append(text.get_text())
        self.events.append(("commit", text.get_text()))
        self.text += text.get_text()
        self._tell_text()

    def _on_forward(self, _ic, keyval, _keycode, state):
        if not state & IBus.ModifierType.RELEASE_MASK:
            self.events.append(("key", keyval))

    def _on_delete(self, _ic, offset, length):
        check(offset == -length and length <= len(self.text), f"deleting {offset}, {length} of {self.text!r}")
        self.text = self.text[:len(self.text) - length]
        self._tell_text()

    def _tell_text(self):
        if self.surrounding:
            self.ic.set_surrounding_text(IBus.Text.new_from_string(self.text), len(self.text), len(self.text))

    def _record(self, prop):
        self.properties[prop.get_key()] = prop.get_state()
        for i in range(1000):
            sub = prop.get_sub_props().get(i) if prop.get_sub_props() else None
            if sub is None:
                break
            self._record(sub)

    def _on_properties(self, _ic, props):
        for i in range(1000):
            prop = props.get(i)
            if prop is None:
                break
            self._record(prop)

    def _on_property(self, _ic, prop):
        self._record(prop)

    def _on_preedit(self, _ic, text, _cursor, visible):
        self.preedit = text.get_text()
        self.preedit_visible = visible
        self.preedit_updates += 1

    def _on_hide(self, _ic):
        self.preedit_visible = False

    def settle(self, seconds=0.02):
        # Signals that the daemon sent before its reply wait in the main context.
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while context.pending():
                context.iteration(False)
            time.sleep(0.001)

    def press(self, keyval, state=0, keycode=0):
        handled = self.ic.process_key_event(keyval, keycode, state)
        self.ic.process_key_event(keyval, keycode, state | IBus.ModifierType.RELEASE_MASK)
        self.settle(0)
        return handled

    def type(self, text, state=0):
        for c in text:
            if not self.press(ord(c), state):
                raise Failure(f"the engine let {c!r} through while typing {text!r}")

    def take_commits(self):
        self.settle()
        text = "".join(self.commits)
        self.commits.clear()
        self.events.clear()
        return text

    def refocus(self):
        """The engine reads the preferences again when the program gets the focus."""
        self.ic.focus_out()
        self.ic.focus_in()
        self.settle()


def check(condition, message):
    if not condition:
        raise Failure(message)


def write_settings(client, settings_file, text):
    """As the preferences program does; the engine reads them on the next focus."""
    client.settle(0.1)  # a switch the engine is still saving would overwrite them
    with open(settings_file, "w", encoding="utf-8") as f:
        f.write(text)
    client.refocus()


def check_commits(client, want, what):
    got = client.take_commits()
    check(got == want, f"{what}: committed\n  {got!r}\nwant\n  {want!r}")


def run_checks(bus, client, sulam, daemon_pid, settings_file):
    # The component: the user's layout, the preferences program, the program's icon and licence.
    desc = bus.get_engines_by_names(["sulam"])[0]
    check(desc.get_layout() == "default", f"layout {desc.get_layout()!r}")
    check(desc.get_license() == "MIT", f"licence {desc.get_license()!r}")
    for path in (desc.get_setup(), desc.get_icon()):
        check(path and os.access(path, os.R_OK), f"{path!r} from the component is not there")
    check(os.access(desc.get_setup(), os.X_OK), "the preferences program must run")

    for sentence in SENTENCES:
        client.type(sentence)
        handled = client.press(RETURN)
        check(not handled, "Return must go on to the program")
        got = client.take_commits()
        want = sulam_unicode(sulam, sentence)
        check(got == want, f"typing {sentence!r} committed\n  {got!r}\nbut sulam unicode writes\n  {want!r}")
        check(not client.preedit_visible, f"a preedit is left after {sentence!r}")

    # The preedit is the word so far, and Backspace takes back one typed character.
    client.type("rahii")
    client.settle()
    check(client.preedit == sulam_unicode(sulam, "rahii") and client.preedit_visible,
          f"preedit of 'rahii' is {client.preedit!r}")
    check(client.press(BACKSPACE), "Backspace with a preedit belongs to the engine")
    client.settle()
    check(client.preedit == sulam_unicode(sulam, "rahi"), f"preedit after Backspace is {client.preedit!r}")
    check(client.take_commits() == "", "nothing is committed inside a word")

    # Escape drops it; focus out commits it; Ctrl+key commits it and goes on.
    check(client.press(ESCAPE), "Escape with a preedit belongs to the engine")
    check(client.take_commits() == "" and not client.preedit_visible, "Escape must drop the preedit")
    client.type("kutub")
    client.ic.focus_out()
    check(client.take_commits() == sulam_unicode(sulam, "kutub"), "focus out must commit the preedit")
    client.ic.focus_in()
    client.type("qalam")
    client.ic.reset()  # a click in the text: committed once, by IBus, not again by the engine
    check(client.take_commits() == sulam_unicode(sulam, "qalam"), "reset must commit the preedit once")
    client.type("qalam")
    check(not client.press(ord("c"), IBus.ModifierType.CONTROL_MASK), "Ctrl+c must go on to the program")
    check(client.take_commits() == sulam_unicode(sulam, "qalam"), "Ctrl+c must commit the preedit first")

    # Latin preedit: the preedit shows what was typed, the commit is Arabic all the same.
    client.ic.property_activate("latin-preedit", IBus.PropState.CHECKED)
    client.type("salaam")
    client.settle()
    check(client.preedit == "salaam", f"Latin preedit shows {client.preedit!r}")
    client.type(" ")
    check(client.take_commits() == sulam_unicode(sulam, "salaam "), "Latin preedit must still commit Arabic")
    client.ic.property_activate("latin-preedit", IBus.PropState.UNCHECKED)

    # Qur'anic Unicode: the same words committed as `sulam unicode --quranic` writes them; the
    # choice is saved, and another input context (another program, or the engine after a switch or
    # a restart) starts with it and shows it.
    client.ic.property_activate("quranic-a", IBus.PropState.CHECKED)
    for sentence in QURANIC_SENTENCES:
        client.type(sentence)
        client.press(RETURN)
        got, want = client.take_commits(), sulam_unicode(sulam, sentence, "--quranic")
        check(got == want, f"Qur'anic: typing {sentence!r} committed\n  {got!r}\nbut sulam unicode --quranic "
                           f"writes\n  {want!r}")
    client.settle()
    check(client.properties.get("quranic-a") == IBus.PropState.CHECKED, f"panel shows {client.properties}")
    with open(settings_file, encoding="utf-8") as f:
        check("quranic=a\n" in f.read(), "the Qur'anic choice must be saved")
    other = Client(bus)
    other.settle()
    check(other.properties.get("quranic-a") == IBus.PropState.CHECKED and
          other.properties.get("quranic-off") != IBus.PropState.CHECKED,
          f"a new input context must show the saved choice, shows {other.properties}")
    other.type("[@l]rrahmaAni ")
    check(other.take_commits() == sulam_unicode(sulam, "[@l]rrahmaAni ", "--quranic"),
          "a new input context must write with the saved choice")
    other.ic.focus_out()
    client.refocus()
    client.ic.property_activate("quranic-b", IBus.PropState.CHECKED)
    client.type(QURANIC_SENTENCES[1] + " ")
    got, want = client.take_commits(), sulam_unicode(sulam, QURANIC_SENTENCES[1] + " ", "--quranic=b")
    check(got == want, f"convention B committed {got!r}, sulam unicode --quranic=b writes {want!r}")
    client.ic.property_activate("quranic-off", IBus.PropState.CHECKED)

    # What the preferences program writes is read back by the engine on the next focus.
    write_settings(client, settings_file, "[Input method]\nvocalisation=none\ndigits=european\nquranic=off\n")
    client.type("kitaabun jadiidun 12,5 ")
    check_commits(client, sulam_unicode(sulam, "kitaabun jadiidun 12,5 ", "--marks=none", "--digits=european"),
                  "vocalisation none, European digits")
    write_settings(client, settings_file, "[Input method]\nvocalisation=light\ndigits=persian\nlatin-commit-key=Shift+Escape\n")
    client.type("qul huwa [@l]llaAHu 7 ")
    check_commits(client, sulam_unicode(sulam, "qul huwa [@l]llaAHu 7 ", "--marks=light", "--digits=persian"),
                  "vocalisation light, Persian digits")
    client.type("salaam")
    check(client.press(ESCAPE, IBus.ModifierType.SHIFT_MASK), "Shift+Escape commits the word as typed")
    check(client.take_commits() == "salaam", "Shift+Escape must commit the Latin as typed")
    write_settings(client, settings_file, "")

    # The user's layout: the keysym typed is read, dead keys stand for their characters, Caps Lock
    # leaves letters alone; with "US layout" the keys are read where the US layout has them.
    for keyval in (ord("r"), ord("a"), IBus.KEY_dead_tilde, ord(" "), ord("y"), ord("a"),
                   IBus.KEY_dead_circumflex, ord("N"), ord(" "), IBus.KEY_dead_acute, ord("a"),
                   IBus.KEY_dead_grave, ord("a"), ord(" ")):
        client.press(keyval)
    check(client.take_commits() == sulam_unicode(sulam, "ra~ ya^N 'a`a "), "dead keys must read as ~ ^ ' `")
    client.type("KITAABUN ", IBus.ModifierType.LOCK_MASK)
    check(client.take_commits() == sulam_unicode(sulam, "kitaabun "), "Caps Lock must not change the letters")
    client.press(ord("B"), IBus.ModifierType.LOCK_MASK | IBus.ModifierType.SHIFT_MASK)
    client.press(ord(" "))
    check(client.take_commits() == sulam_unicode(sulam, "B "), "Shift still reads under Caps Lock")
    azerty = [(ord("q"), 30), (ord("a"), 16), (ord("l"), 38), (ord("a"), 16), (ord(" "), 57)]
    for keyval, keycode in azerty:
        client.press(keyval, keycode=keycode)
    check(client.take_commits() == sulam_unicode(sulam, "qala "), "the user's layout must be read")
    write_settings(client, settings_file, "[Input method]\nus-layout=true\n")
    for keyval, keycode in azerty:
        client.press(keyval, keycode=keycode)
    check(client.take_commits() == sulam_unicode(sulam, "aqlq "), "US layout must read the keys' places")
    write_settings(client, settings_file, "")

    # What writes nothing yet is shown, so Backspace and Escape are seen to take it back.
    for held in ("e", "^", "g", "_"):
        client.type(held)
        client.settle()
        check(client.preedit_visible and client.preedit == held, f"{held!r} held shows {client.preedit!r}")
        check(client.press(BACKSPACE), "Backspace takes the held character")
        client.settle()
        check(client.preedit == "", f"after Backspace the preedit is {client.preedit!r}")
    client.type("ke")
    client.settle()
    check(client.preedit == sulam_unicode(sulam, "k") + "e", f"'ke' shows {client.preedit!r}")
    check(client.press(ESCAPE), "Escape drops it")
    check(client.take_commits() == "", "Escape commits nothing")

    # Ctrl+Shift+U and the hex digits after it are the program's.
    client.type("ba")
    ctrl_shift = IBus.ModifierType.CONTROL_MASK | IBus.ModifierType.SHIFT_MASK
    check(not client.press(ord("U"), ctrl_shift), "Ctrl+Shift+U must go on to the program")
    check(client.take_commits() == sulam_unicode(sulam, "ba"), "Ctrl+Shift+U commits the word first")
    for c in "0627 ":
        check(not client.press(ord(c)), f"{c!r} after Ctrl+Shift+U must go on to the program")
    client.type("ba ")
    check(client.take_commits() == sulam_unicode(sulam, "ba "), "after the code point, typing reads again")

    # Corrections: Backspace right after the last word takes it back from the program's text into
    # the preedit; Left and Right move inside the open word.
    client.text = ""
    client._tell_text()
    client.type("qaala kitaabun ")
    client.settle()
    check(client.text == sulam_unicode(sulam, "qaala kitaabun "), f"text is {client.text!r}")
    for _ in range(4):
        check(client.press(BACKSPACE), "Backspace after the last word reopens it")
        client.settle()
    check(client.text == sulam_unicode(sulam, "qaala "), f"the reopened word must leave the text: {client.text!r}")
    check(client.preedit == sulam_unicode(sulam, "kitaa"), f"the reopened word shows {client.preedit!r}")
    client.type("bi ")
    client.settle()
    check(client.text == sulam_unicode(sulam, "qaala ") + sulam_unicode(sulam, "kitaabi "),
          f"the corrected word is {client.text!r}")
    client.take_commits()
    client.type("ktb")
    for keyval in (LEFT, LEFT):
        check(client.press(keyval), "Left inside the word belongs to the engine")
    client.type("i")
    check(client.press(RIGHT) and client.press(RIGHT), "Right inside the word belongs to the engine")
    client.type("un ")
    check(client.take_commits() == sulam_unicode(sulam, "kitbun "), "Left and Right must edit the word")
    client.type("ba ")
    client.settle()
    client.text = "moved"  # the user clicked elsewhere
    client._tell_text()
    client.settle()
    check(not client.press(BACKSPACE), "Backspace elsewhere than after the word is the program's")
    client.take_commits()

    # The keypad types what its keys show.
    for keyval in (IBus.KEY_KP_1, IBus.KEY_KP_Decimal, IBus.KEY_KP_5, IBus.KEY_KP_Space):
        client.press(keyval)
    check(client.take_commits() == sulam_unicode(sulam, "1.5 "), "the keypad must type its digits")

    # Keys that mean nothing to the engine neither crash it nor lose the word.
    client.type("ba")
    for keyval in (IBus.KEY_F1, IBus.KEY_Left, 0x00E9, 0xFFFFFF, 0x1000627, IBus.KEY_Shift_L):
        client.press(keyval)
    client.type("bi ")
    check(client.take_commits() == sulam_unicode(sulam, "ba") + sulam_unicode(sulam, "bi "),
          "other keys must commit the word and leave the engine working")

    # The preedit is shown in commit mode, so that a crash of the engine commits it, not loses it.
    client.type("kitaab")
    engines = subprocess.run(["pgrep", "-P", str(daemon_pid), "-f", "ibus-engine-sulam"],
                             capture_output=True, text=True, timeout=10).stdout.split()
    check(len(engines) == 1, f"expected one engine started by the daemon, found {engines}")
    os.kill(int(engines[0]), signal.SIGKILL)
    deadline = time.monotonic() + 5
    while not client.commits and time.monotonic() < deadline:
        client.settle(0.05)
    check(client.take_commits() == sulam_unicode(sulam, "kitaab"), "the engine's crash lost the preedit")


def check_key_order(bus, sulam):
    """A program without a preedit of its own (XIM) gets the commit, then the key that ended it."""
    client = Client(bus, XIM_CAPABILITIES)
    sentence = "kitaabun jadiid"
    client.type(sentence)
    check(client.press(RETURN), "for an XIM program the engine forwards Return itself")
    client.settle()
    want = [("commit", sulam_unicode(sulam, "kitaabun ")), ("commit", sulam_unicode(sulam, "jadiid")),
            ("key", RETURN)]
    check(client.events == want, f"XIM: events {client.events}, want {want}")
    client.take_commits()
    client.type("qalam")
    check(client.press(IBus.KEY_Tab), "Tab too")
    client.settle()
    check(client.events == [("commit", sulam_unicode(sulam, "qalam")), ("key", IBus.KEY_Tab)], f"{client.events}")
    client.take_commits()
    check(not client.press(RETURN), "with no word open the key simply goes on")
    client.ic.focus_out()


def check_xterm(bus, sulam, home, env):
    """xterm through XIM (ibus-x11): the line a shell would read must hold the last word."""
    out = f"{home}/xterm.out"

    def xim_server_up():
        servers = subprocess.run(["xprop", "-root", "XIM_SERVERS"], env=env, capture_output=True, text=True,
                                 timeout=10).stdout
        return "@server=ibus" in servers

    # xterm looks for its input method once, when it starts.
    wait_for(xim_server_up, 20, "ibus-x11's XIM server")
    xterm = subprocess.Popen(["xterm", "-geometry", "60x5+0+0", "-e", "sh", "-c", f"stty -echo; cat > {out}"],
                             env=dict(env, XMODIFIERS="@im=ibus"), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.5)  # xterm opens its XIM input context
        xdotool = ["xdotool"]
        subprocess.run(xdotool + ["mousemove", "100", "40"], env=env, check=True, timeout=10)
        time.sleep(0.3)
        bus.set_global_engine("sulam")
        engine = bus.get_global_engine()
        check(engine is not None and engine.get_name() == "sulam", "xterm: the engine could not be set")
        sentence = "kitaabun jadiid"
        subprocess.run(xdotool + ["type", "--delay", "20", sentence], env=env, check=True, timeout=30)
        subprocess.run(xdotool + ["key", "Return"], env=env, check=True, timeout=10)
        wait_for(lambda: os.path.exists(out) and open(out, "rb").read().endswith(b"\n"), 10, "xterm's line")
        got = open(out, "rb").read().decode("utf-8")
        want = sulam_unicode(sulam, sentence) + "\n"
        check(got == want, f"xterm: the line read is {got!r}, want {want!r}")
    finally:
        xterm.terminate()
        xterm.wait(timeout=10)


def measure(client, sulam):
    """The time from a key to its preedit, beside the yardstick of the same run: a key the engine
    hands straight back (Shift), which costs the daemon's round trip and nothing of the engine."""
    def summary(name, samples):
        ms = sorted(s * 1000 for s in samples)
        print(f"{name} over {len(ms)} keys: median {ms[len(ms) // 2]:.3f} ms, "
              f"90% {ms[len(ms) * 9 // 10]:.3f} ms, max {ms[-1]:.3f} ms")

    context = GLib.MainContext.default()
    samples, yardstick = [], []
    word = "[@l]rrahmaAni "
    for _ in range(50):
        for c in word:
            updates = client.preedit_updates
            start = time.perf_counter()
            client.ic.process_key_event(ord(c), 0, 0)
            while client.preedit_updates == updates and time.perf_counter() - start < 1:
                context.iteration(False)
            samples.append(time.perf_counter() - start)
            client.ic.process_key_event(ord(c), 0, IBus.ModifierType.RELEASE_MASK)
            start = time.perf_counter()
            client.ic.process_key_event(IBus.KEY_Shift_L, 0, 0)
            yardstick.append(time.perf_counter() - start)
            client.ic.process_key_event(IBus.KEY_Shift_L, 0, IBus.ModifierType.RELEASE_MASK)
    summary("key to preedit", samples)
    summary("yardstick, a key passed straight back (Shift)", yardstick)


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while not predicate():
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--components", required=True, help="folder holding sulam.xml")
    parser.add_argument("--sulam", required=True, help="the sulam program")
    parser.add_argument("--daemon", default="ibus-daemon")
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("--no-x", action="store_true", help="leave out the xterm (XIM) case")
    args = parser.parse_args()
    with_x = not args.no_x and not args.measure and all(
        shutil.which(p) for p in ("Xvfb", "xterm", "xdotool", "xprop"))
    if not with_x and not args.measure:
        print("ibus end-to-end: Xvfb, xterm, xdotool or xprop missing: the xterm (XIM) case is left out")

    with tempfile.TemporaryDirectory(prefix="sulam_ibus_") as home:
        address = f"unix:path={home}/ibus.socket"
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_CACHE_HOME=f"{home}/cache",
                   IBUS_COMPONENT_PATH=":".join(os.path.abspath(p) for p in args.components.split(":")), IBUS_ADDRESS=address)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        os.environ.update(IBUS_ADDRESS=address)
        xvfb = None
        if with_x:
            # A display of its own; ibus-x11, which the daemon starts with --xim, serves XIM there.
            read_end, write_end = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x200x24",
                                     "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            os.close(write_end)
            with os.fdopen(read_end) as displayfd:
                env.update(DISPLAY=":" + displayfd.readline().strip(), LC_ALL="C.UTF-8")
        daemon = subprocess.Popen(
            [args.daemon, "--panel=disable", "--emoji-extension=disable", "--config=disable",
             "--cache=none", f"--address={address}"] + (["--xim"] if with_x else []),
            env=env, start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            def listening():
                if daemon.poll() is not None:
                    raise Failure("ibus-daemon exited: " + daemon.stderr.read().decode(errors="replace"))
                return os.path.exists(f"{home}/ibus.socket")

            # The bus object is one per process and does not retry a daemon given by address, so it
            # is made only once the daemon listens.
            wait_for(listening, 20, "ibus-daemon")
            IBus.init()
            bus = IBus.Bus()
            wait_for(bus.is_connected, 10, "the connection to ibus-daemon")
            client = Client(bus)
            if args.measure:
                measure(client, args.sulam)
            else:
                run_checks(bus, client, args.sulam, daemon.pid, f"{home}/config/sulam32/ime.conf")
                check_key_order(bus, args.sulam)
                if with_x:
                    check_xterm(bus, args.sulam, home, env)
                print("ibus end-to-end: all sentences match sulam unicode")
            bus.exit(False)
        except Failure as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
        finally:
            try:
                os.killpg(daemon.pid, signal.SIGTERM)
                daemon.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                try:
                    os.killpg(daemon.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            if xvfb is not None:
                xvfb.terminate()
                xvfb.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
