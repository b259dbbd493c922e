#!/usr/bin/env python3
"""The output of a Windows program run under Wine ends with the program.

CTest waits for a test's output pipe to close, not only for its process to
end. Wine's desktop process (explorer.exe /desktop) is started by the first
program that needs it, takes over that program's output and lives on while
any other Wine program runs: a test that started it would seem to hang after
it passed. scripts/test-windows starts the desktop itself and keeps it up for
the whole run; this runs a program while another Wine program stays up
before and after it, and checks that the program's output closes within
seconds of its end. Outside that run (the desktop down) it fails.

usage: test_windows_test.py <wine> <program.exe> [program arguments...]
"""
import os
import select
import subprocess
import sys
import time

# How long the program may take, and how long after its end its output may
# stay open (Wine's own helpers end within a second).
RUN_LIMIT_S = 120
CLOSE_GRACE_S = 10


def pipe_holders(fd):
    """The processes that hold the pipe behind fd open, as 'pid command'."""
    wanted = "pipe:[%d]" % os.fstat(fd).st_ino
    holders = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            fds = os.listdir("/proc/%s/fd" % pid)
            if any(os.readlink("/proc/%s/fd/%s" % (pid, f)) == wanted for f in fds):
                with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                    holders.append("%s %s" % (pid, cmdline.read().replace(b"\0", b" ").decode(errors="replace")))
        except OSError:
            continue
    return holders


def watch_output(program):
    """Reads the program's output until it closes: the seconds between the
    program's end and the close, or None when it stays open too long."""
    fd = program.stdout.fileno()
    start = time.monotonic()
    ended_at = None
    while True:
        now = time.monotonic()
        if ended_at is None and program.poll() is not None:
            ended_at = now
        if ended_at is None and now - start > RUN_LIMIT_S:
            program.kill()
            raise SystemExit("the program did not end within %d s" % RUN_LIMIT_S)
        if ended_at is not None and now - ended_at > CLOSE_GRACE_S:
            return None
        readable, _, _ = select.select([fd], [], [], 0.2)
        if readable and not os.read(fd, 65536):
            return now - ended_at if ended_at is not None else 0.0


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    wine, argv = sys.argv[1], sys.argv[2:]
    # Another Wine program, idle until its input closes, up all the time.
    other = subprocess.Popen([wine, "cmd", "/c", "pause"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        program = subprocess.Popen([wine] + argv, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        closed_after = watch_output(program)
        if closed_after is None:
            print("the output stayed open %d s after the program ended; held by:" % CLOSE_GRACE_S)
            for holder in pipe_holders(program.stdout.fileno()):
                print("  " + holder)
            return 1
        print("the output closed %.1f s after the program ended" % closed_after)
        return 0
    finally:
        other.stdin.close()
        try:
            other.wait(timeout=30)
        except subprocess.TimeoutExpired:
            other.kill()


if __name__ == "__main__":
    sys.exit(main())
