#!/usr/bin/env python3
"""Times shell commands side by side: one run of each in turn, ROUNDS times, so that a change in
the machine's load falls on all of them alike. Prints, per command, the median wall time in
milliseconds and the spread (lowest and highest), as tab-separated lines:

    name <TAB> median_ms <TAB> min_ms <TAB> max_ms

usage: timing.py ROUNDS NAME=COMMAND...   (each COMMAND is run by sh -c, its output discarded)
"""
import statistics
import subprocess
import sys
import time


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    rounds = int(sys.argv[1])
    commands = [arg.split("=", 1) for arg in sys.argv[2:]]
    times = {name: [] for name, _ in commands}
    for name, command in commands:  # one unmeasured run each: files into the page cache
        subprocess.run(["sh", "-c", command], stdout=subprocess.DEVNULL, check=True)
    for _ in range(rounds):
        for name, command in commands:
            start = time.perf_counter()
            subprocess.run(["sh", "-c", command], stdout=subprocess.DEVNULL, check=True)
            times[name].append((time.perf_counter() - start) * 1000)
    for name, _ in commands:
        t = times[name]
        print(f"{name}\t{statistics.median(t):.2f}\t{min(t):.2f}\t{max(t):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
