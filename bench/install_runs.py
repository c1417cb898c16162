#!/usr/bin/env python3
"""The runs of bench_install: each run's times, the stages of the installation, and the ratios
over the bare inflate-and-write loop with their spread (median, lowest, highest).

Input: one line per run, "t0 t1 t2 t3 t4 t5 Stage=microseconds...", where t0..t1 is the
installation (install_runner.exe), t2..t3 setup.exe /VERYSILENT and t4..t5 the bare loop, in
seconds of the wall clock; the stages are the moments the installation's report gives, in Unix
microseconds of the same clock.
"""
import statistics
import sys


def spread(values):
    return 'median %.3f, from %.3f to %.3f' % (statistics.median(values), min(values), max(values))


def main(path):
    rows = []
    for line in open(path):
        fields = line.split()
        t = [float(x) for x in fields[:6]]
        stage = {k: int(v) / 1e6 for k, v in (x.split('=') for x in fields[6:])}
        ours, exe, ref = t[1] - t[0], t[3] - t[2], t[5] - t[4]
        # Wine's start of the process with the program's start-up; the installation up to its
        # first file; the files; the rest (uninstall log and registration, tear-down, exit).
        split = (stage['StartupDone'] - t[0], stage['FirstFile'] - stage['StartupDone'],
                 stage['FilesDone'] - stage['FirstFile'], t[1] - stage['FilesDone'])
        rows.append((ours, exe, ref, split))
        print('run %d: install %.2f s (start-up %.0f ms, up to the first file %.0f ms, files %.0f ms, '
              'after the files %.0f ms), setup.exe %.2f s, bare loop %.2f s'
              % (len(rows), ours, *(x * 1000 for x in split), exe, ref))
    print('install / bare inflate-and-write loop:   %s (goal 1.1 or less)' % spread([r[0] / r[2] for r in rows]))
    print('setup.exe / bare inflate-and-write loop: %s' % spread([r[1] / r[2] for r in rows]))
    print('file phase alone / bare loop:            %s' % spread([r[3][2] / r[2] for r in rows]))


if __name__ == '__main__':
    main(sys.argv[1])
