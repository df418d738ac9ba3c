#!/usr/bin/env python3
"""A noisy line between two pseudo-terminals, for the comms tests.

Creates two pseudo-terminals, writes their device names to the file given, and copies
bytes between them both ways. Each byte is corrupted (XORed with a random non-zero
value) with the given probability; the random numbers come from the given seed, so a
run can be repeated. Runs until it is killed.

usage: comms_noisy_relay.py NAMES_FILE RATE SEED
"""
import math
import os
import random
import select
import sys
import tty


def main():
    names_file, rate, seed = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    ends = []
    for _ in range(2):
        master, slave = os.openpty()
        tty.setraw(slave)
        os.set_blocking(master, False)
        ends.append((master, slave, os.ttyname(slave)))
    with open(names_file + ".tmp", "w") as f:
        f.write(ends[0][2] + "\n" + ends[1][2] + "\n")
    os.rename(names_file + ".tmp", names_file)

    def gap():
        if rate <= 0:
            return 1 << 62
        u = rng.random()
        return int(math.log(1.0 - u) / math.log(1.0 - rate))

    # Bytes left until the next corrupted byte, per direction.
    left = [gap(), gap()]
    pending = [bytearray(), bytearray()]  # waiting to be written to end 1 and end 0
    masters = [ends[0][0], ends[1][0]]
    while True:
        wlist = [masters[1 - d] for d in (0, 1) if pending[d]]
        r, w, _ = select.select(masters, wlist, [], 1.0)
        for d in (0, 1):
            if masters[d] in r:
                try:
                    data = bytearray(os.read(masters[d], 65536))
                except OSError:
                    continue
                i = left[d]
                while i < len(data):
                    data[i] ^= rng.randrange(1, 256)
                    i += 1 + gap()
                left[d] = i - len(data)
                # Bound the buffer like a real line: drop nothing, just stop reading.
                pending[d] += data
        for d in (0, 1):
            if pending[d] and masters[1 - d] in w:
                try:
                    n = os.write(masters[1 - d], pending[d])
                    del pending[d][:n]
                except BlockingIOError:
                    pass
                except OSError:
                    pending[d].clear()


if __name__ == "__main__":
    main()
