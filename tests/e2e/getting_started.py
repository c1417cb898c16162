#!/usr/bin/env python3
"""Follows docs/getting-started.md as a newcomer would: runs the commands of its ```console blocks
("$ " lines; a here-document runs on to its end marker) one after another in one shell, in a
fresh folder, and compares what each prints with the guide. The lines the guide shows under a
command must come out in that order (other lines may come between; "..." stands for lines the
guide leaves out, or inside a line for text that differs from machine to machine, such as sizes),
and every command must succeed.

    getting_started.py GUIDE.md VSC_DIR WINE_RUN PREFIX WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path


def steps_of(markdown):
    """(command, expected lines) for every "$ " line of the ```console blocks."""
    steps, in_block, heredoc = [], False, None
    for line in markdown.splitlines():
        if not in_block:
            in_block = line.strip() == "```console"
            continue
        if heredoc is not None:
            steps[-1][0].append(line)
            if line == heredoc:
                heredoc = None
            continue
        if line.strip() == "```":
            in_block = False
        elif line.startswith("$ "):
            steps.append(([line[2:]], []))
            m = re.search(r"<<-?'?(\w+)'?", line)
            heredoc = m.group(1) if m else None
        elif steps:
            steps[-1][1].append(line.rstrip())
    return [("\n".join(cmd), [e for e in exp if e]) for cmd, exp in steps]


def matches(got, want):
    """A line of the guide against one printed: "..." inside a line stands for any text (sizes)."""
    pattern = ".*".join(re.escape(part) for part in want.split("..."))
    return re.fullmatch(pattern, got) is not None


def shows(actual, expected):
    """Whether the expected lines come out in order (a line "..." or any lines between them)."""
    lines = iter(actual)
    for want in expected:
        if want == "...":
            continue
        if not any(matches(got, want) for got in lines):
            return False
    return True


def main():
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    guide, vsc_dir, wine_run, prefix, work = sys.argv[1:]
    steps = steps_of(Path(guide).read_text(encoding="utf-8"))
    if len(steps) < 2:
        print(f"FAIL: no commands found in {guide}", file=sys.stderr)
        return 1
    work = Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    # The guide's prefix is the reader's own; here one of the test's, made once through wine-run.
    # (A Wine server of an earlier run that is still ending can fail the first start: wait, try again.)
    make = [wine_run, "--prefix", prefix, "cmd", "/c", "exit"]
    if subprocess.run(make).returncode != 0:
        subprocess.run(["wineserver", "-w"], env={**os.environ, "WINEPREFIX": prefix, "WINEARCH": "win32"})
        subprocess.run(make, check=True)
    shutil.rmtree(Path(prefix) / "drive_c" / "Hello", ignore_errors=True)
    script = [
        f'export PATH="{vsc_dir}:$PATH" WINEPREFIX="{prefix}" WINEARCH=win32 WINEDEBUG=-all '
        f'WINEDLLOVERRIDES="mscoree,mshtml="',
        f'cd "{work}"',
    ]
    for i, (cmd, _) in enumerate(steps):
        script += [cmd, f'echo "@@guide-step {i} $?"']
    run = subprocess.run(["bash", "-c", "\n".join(script)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         timeout=600)
    out = run.stdout.decode("utf-8", "replace").replace("\r", "")
    outputs, current = {}, []
    for line in out.split("\n"):
        m = re.fullmatch(r"@@guide-step (\d+) (\d+)", line)
        if m:
            outputs[int(m.group(1))] = (current, int(m.group(2)))
            current = []
        else:
            current.append(line.rstrip())
    failed = 0
    for i, (cmd, expected) in enumerate(steps):
        first = cmd.split("\n")[0]
        print(f"== $ {first}")
        if i not in outputs:
            print(f"FAIL: the guide's commands stopped before this one", file=sys.stderr)
            failed += 1
            break
        actual, code = outputs[i]
        print("\n".join(actual).rstrip())
        if code != 0:
            print(f"FAIL: '{first}' exited with {code}", file=sys.stderr)
            failed += 1
        elif not shows(actual, expected):
            print(f"FAIL: '{first}' did not print what the guide shows:\n  " + "\n  ".join(expected),
                  file=sys.stderr)
            failed += 1
    print(f"{len(steps) - failed} passed, {failed} failed")
    if not failed:
        shutil.rmtree(work, ignore_errors=True)  # a failed run's folder stays for a look
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
