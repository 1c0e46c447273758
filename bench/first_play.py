#!/usr/bin/env python3
"""How long a new player waits: a fresh clone's `make play` on two cores, timed until the
title's "Druk op de spatiebalk" reaches an 80x25 pseudo-terminal. The packages must be
installed already (`make deps-play`); the clone goes to a temporary folder.

    python3 bench/first_play.py [--runs N]
"""
import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def one_run():
    folder = tempfile.mkdtemp(prefix="topoquiz-first-play-")
    try:
        subprocess.run(["git", "clone", "-q", ROOT, folder], check=True)
        start = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(folder)
            os.environ["TERM"] = "xterm-256color"
            os.execvp("taskset", ["taskset", "-c", "0,1", "make", "play", "JOBS=2"])
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        seen = b""
        shown = None
        while shown is None:
            ready, _, _ = select.select([fd], [], [], 300)
            if not ready:
                break
            try:
                seen += os.read(fd, 65536)
            except OSError:
                break
            if b"spatiebalk" in seen:
                shown = time.monotonic() - start
        os.write(fd, b"\x1b")  # Esc on the title ends the game
        time.sleep(1)
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        return shown
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    runs = parser.parse_args().runs
    print(f"load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    for run in range(1, runs + 1):
        shown = one_run()
        print(f"run {run}: " + ("no title" if shown is None else f"title after {shown:.1f} s"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
