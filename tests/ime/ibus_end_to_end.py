#!/usr/bin/env python3
"""The engine under a real ibus-daemon: keys go in through an input context, and what the engine
commits must be what `sulam unicode` writes for the whole sentence.

Run inside a private session bus:
  dbus-run-session -- python3 ibus_end_to_end.py --components BUILD/ibus/component --sulam BUILD/sulam
With --measure it prints the time from a key to its preedit instead of testing.
"""
import argparse
import os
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


class Failure(Exception):
    pass


def sulam_unicode(sulam, text, *options):
    out = subprocess.run([sulam, "unicode", *options, text], check=True, capture_output=True,
                         timeout=30).stdout
    return out.decode("utf-8").rstrip("\n")


class Client:
    """One input context with the engine "sulam" set, recording what the engine sends back."""

    def __init__(self, bus):
        self.commits = []
        self.preedit = ""
        self.preedit_visible = False
        self.preedit_updates = 0
        self.ic = bus.create_input_context("sulam-end-to-end")
        if self.ic is None:
            raise Failure("no input context")
        self.ic.set_capabilities(IBus.Capabilite.PREEDIT_TEXT | IBus.Capabilite.FOCUS |
                                 IBus.Capabilite.PROPERTY)
        self.ic.connect("commit-text", self._on_commit)
        self.ic.connect("update-preedit-text", self._on_preedit)
        self.ic.connect("hide-preedit-text", self._on_hide)
        self.ic.focus_in()
        # set_engine does not wait; the method call does, while the daemon starts the engine.
        self.ic.call_sync("SetEngine", GLib.Variant("(s)", ("sulam",)), Gio.DBusCallFlags.NONE, 20000, None)
        engine = self.ic.get_engine()
        if engine is None or engine.get_name() != "sulam":
            raise Failure("the engine sulam could not be set")

    def _on_commit(self, _ic, text):
        self.commits.append(text.get_text())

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

    def press(self, keyval, state=0):
        handled = self.ic.process_key_event(keyval, 0, state)
        self.ic.process_key_event(keyval, 0, state | IBus.ModifierType.RELEASE_MASK)
        self.settle(0)
        return handled

    def type(self, text):
        for c in text:
            if not self.press(ord(c)):
                raise Failure(f"the engine let {c!r} through while typing {text!r}")

    def take_commits(self):
        self.settle()
        text = "".join(self.commits)
        self.commits.clear()
        return text


def check(condition, message):
    if not condition:
        raise Failure(message)


def run_checks(client, sulam, daemon_pid):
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

    # Qur'anic Unicode: the same words committed as `sulam unicode --quranic` writes them.
    client.ic.property_activate("quranic", IBus.PropState.CHECKED)
    for sentence in QURANIC_SENTENCES:
        client.type(sentence)
        client.press(RETURN)
        got, want = client.take_commits(), sulam_unicode(sulam, sentence, "--quranic")
        check(got == want, f"Qur'anic: typing {sentence!r} committed\n  {got!r}\nbut sulam unicode --quranic "
                           f"writes\n  {want!r}")
    client.ic.property_activate("quranic", IBus.PropState.UNCHECKED)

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


def measure(client, sulam):
    samples = []
    word = "[@l]rrahmaAni "
    for _ in range(50):
        for c in word:
            updates = client.preedit_updates
            start = time.perf_counter()
            client.ic.process_key_event(ord(c), 0, 0)
            context = GLib.MainContext.default()
            while client.preedit_updates == updates and time.perf_counter() - start < 1:
                context.iteration(False)
            samples.append(time.perf_counter() - start)
            client.ic.process_key_event(ord(c), 0, IBus.ModifierType.RELEASE_MASK)
    samples.sort()
    ms = [s * 1000 for s in samples]
    print(f"key to preedit over {len(ms)} keys: median {ms[len(ms) // 2]:.3f} ms, "
          f"90% {ms[len(ms) * 9 // 10]:.3f} ms, max {ms[-1]:.3f} ms")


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
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="sulam_ibus_") as home:
        address = f"unix:path={home}/ibus.socket"
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_CACHE_HOME=f"{home}/cache",
                   IBUS_COMPONENT_PATH=":".join(os.path.abspath(p) for p in args.components.split(":")), IBUS_ADDRESS=address)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        os.environ.update(IBUS_ADDRESS=address)
        daemon = subprocess.Popen(
            [args.daemon, "--panel=disable", "--emoji-extension=disable", "--config=disable",
             "--cache=none", f"--address={address}"],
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
                run_checks(client, args.sulam, daemon.pid)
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
    return 0


if __name__ == "__main__":
    sys.exit(main())
