#!/usr/bin/env python3
"""Data files of gigabytes, end to end (long: minutes and about 8 GB of disk).

    datafile_size_long.py SORVANAD KSTV_WAVE DATREAD [SCRATCH_DIR]

1. A chain of 1,000 resistor nodes driven by a 10 kHz sine, every node
   voltage and current recorded, for 375,000 steps of 1 ns: a data file of
   about 3 GB, past 2 GiB. The run must conclude with exit 0; the independent
   reader (datread.py --summary, written from the file layout) walks the file
   whole: every row the header counts is there (some 375,000), the sweep
   runs to 375 us. The
   viewer's own reader (kstv-wave eval) reads the far node's voltage from
   the last rows, beyond 2 GiB, and it must equal the divider's value
   sin(2 pi 10k t) / 1001 (1,001 equal resistors in series), to the
   precision of the file's 32-bit floats.
2. The same chain for 550,000 steps would need about 4.5 GB, past what the
   file's 32-bit words address: the run must end with the limit's message in
   its listing and a non-zero exit, never "JOB CONCLUDED"; the file it leaves
   stays within 4 GiB and reads back whole with a header that counts exactly
   the rows it holds.
Each program runs with a bound; the big files are deleted at the end.
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

LIMIT = 0xFFFFFFFF


def chain(path, nodes, steps):
    with open(path, "w") as f:
        f.write("Resistor chain of %d nodes\n" % nodes)
        f.write("V1 N0 0 SIN(0 1 10k)\n")
        for i in range(1, nodes + 1):
            f.write("R%d N%d N%d 1k\n" % (i, i - 1, i))
        f.write("RL N%d 0 1k\n" % nodes)
        f.write(".TRAN 1n %dn 0 1n\n.ZOVAD\n.END\n" % steps)


def run(words, cwd, bound, out=None):
    start = time.time()
    try:
        p = subprocess.run(words, cwd=cwd, timeout=bound, stdout=out or subprocess.DEVNULL,
                           stderr=subprocess.PIPE)
    except subprocess.TimeoutExpired:
        sys.exit("FAIL: %s did not end within %d s" % (" ".join(words), bound))
    return p.returncode, p.stderr.decode("latin-1"), time.time() - start


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    sorvanad, wave, datread = argv[1:4]
    scratch = tempfile.mkdtemp(prefix="kstv-datafile-long-", dir=argv[4] if len(argv) > 4 else None)
    failures = []
    try:
        desk = os.path.join(scratch, "desktop")
        os.mkdir(desk, 0o700)
        os.environ.update(KSTV_DISPLAY="headless", KSTV_DESKTOP=desk, KSTV_WINDIR=scratch, TMPDIR=scratch)

        # 1. About 3 GB.
        chain(os.path.join(scratch, "big.cir"), 1000, 375000)
        code, err, took = run([sorvanad, "-s", "-wonly", "-wno_notify", "big.cir"], scratch, 3600)
        size = os.path.getsize(os.path.join(scratch, "big.dat"))
        listing = open(os.path.join(scratch, "big.out"), encoding="latin-1").read()
        print("3 GB run: exit %d, %.0f s, data file %d bytes" % (code, took, size))
        if code != 0 or "JOB CONCLUDED" not in listing:
            failures.append("the 3 GB run did not conclude (exit %d)\n%s" % (code, err))
        if not 2 ** 31 < size <= LIMIT:
            failures.append("the 3 GB run's file has %d bytes" % size)
        start = time.time()
        p = subprocess.run([sys.executable, datread, "--summary", "big.dat"], cwd=scratch, capture_output=True,
                           text=True, timeout=3600)
        print("datread --summary: exit %d, %.0f s\n%s%s" % (p.returncode, time.time() - start, p.stdout, p.stderr))
        lines = p.stdout.splitlines()
        if p.returncode != 0 or len(lines) != 2:
            failures.append("the independent reader refused the 3 GB file")
        else:
            words = lines[0].replace(",", "").split()
            anarows, read_rows = int(words[words.index("AnaRows") + 1]), int(words[words.index("rows") - 2])
            last = float(words[-1])
            # Steps of at most 1 ns, give or take the step control's rounding.
            if anarows < 374000 or anarows != read_rows or abs(last - 375e-6) > 1e-12:
                failures.append("3 GB file: AnaRows %d, %d rows read, last sweep %g" % (anarows, read_rows, last))
        start = time.time()
        with open(os.path.join(scratch, "eval.txt"), "w") as out:
            code, err, _ = run([wave, "eval", "big.dat", "V(N1000)"], scratch, 3600, out)
        tail = open(os.path.join(scratch, "eval.txt")).read().splitlines()[-3:]
        print("kstv-wave eval V(N1000): exit %d, %.0f s, last lines %s" % (code, time.time() - start, tail))
        if code != 0 or not tail:
            failures.append("kstv-wave eval of the 3 GB file: exit %d\n%s" % (code, err))
        else:
            for line in tail:
                t, v = (float(x) for x in line.split())
                want = math.sin(2 * math.pi * 1e4 * t) / 1001
                if abs(v - want) > 1e-6 * 1e-3 + 1e-7 * abs(want) + 2e-9:
                    failures.append("V(N1000) at %.9g is %.9g, the divider gives %.9g" % (t, v, want))
        os.remove(os.path.join(scratch, "big.dat"))
        os.remove(os.path.join(scratch, "eval.txt"))

        # 2. Past 4 GiB.
        chain(os.path.join(scratch, "huge.cir"), 1000, 550000)
        code, err, took = run([sorvanad, "-s", "-wonly", "-wno_notify", "huge.cir"], scratch, 3600)
        size = os.path.getsize(os.path.join(scratch, "huge.dat"))
        listing = open(os.path.join(scratch, "huge.out"), encoding="latin-1").read()
        print("4 GiB run: exit %d, %.0f s, data file %d bytes" % (code, took, size))
        limit_text = "would pass its size limit of %d bytes" % LIMIT
        if code == 0 or "JOB CONCLUDED" in listing or limit_text not in listing:
            failures.append("the run past 4 GiB: exit %d, listing tail:\n%s" % (code, listing[-1500:]))
        if size > LIMIT:
            failures.append("the run past 4 GiB left %d bytes" % size)
        start = time.time()
        p = subprocess.run([sys.executable, datread, "--summary", "huge.dat"], cwd=scratch, capture_output=True,
                           text=True, timeout=3600)
        print("datread --summary: exit %d, %.0f s\n%s%s" % (p.returncode, time.time() - start, p.stdout, p.stderr))
        lines = p.stdout.splitlines()
        if p.returncode != 0 or len(lines) != 2:
            failures.append("the independent reader refused the file the run past 4 GiB left")
        else:
            words = lines[0].replace(",", "").split()
            anarows, read_rows = int(words[words.index("AnaRows") + 1]), int(words[words.index("rows") - 2])
            if anarows == 0 or anarows != read_rows or "not written" in lines[0]:
                failures.append("file past 4 GiB: AnaRows %d, %d rows read" % (anarows, read_rows))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
