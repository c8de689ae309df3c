#!/usr/bin/env python3
"""Writes random event scripts for kansu-render: menu commands of both families, choice clicks,
movements and releases, with positions inside the drawing area, just outside it, far off and at
the ends of the 32-bit range."""

import argparse
import os
import random

MENUS = ["D1", "U1", "D2", "U2", "D3", "U3", "S2", "C1", "T1"]
EXTREMES = [-2147483648, -2147483647, -1000000, -116000, -1, 0, 1, 99, 100, 101, 299, 300, 301,
            365, 599, 600, 729, 730, 1000000, 2147483646, 2147483647]


def coordinate(rng, size):
    kind = rng.random()
    if kind < 0.6:
        return rng.randrange(0, size)
    if kind < 0.75:
        return rng.randrange(-50, size + 50)
    if kind < 0.9:
        return rng.choice(EXTREMES)
    return rng.randrange(-2147483648, 2147483648)


def script(rng, family):
    menus = MENUS[:6] if family == "quadratic" else MENUS[6:] if family == "trig" else MENUS
    lines = ["menu " + rng.choice(menus)]
    for _ in range(rng.randrange(5, 40)):
        r = rng.random()
        if r < 0.05:
            lines.append("menu " + rng.choice(menus))
        elif r < 0.15:
            lines.append("click %d" % rng.randrange(1, 4))
        elif r < 0.3:
            button = rng.choice(["", " left", " right", " middle"])
            lines.append("up %d %d%s" % (coordinate(rng, 730), coordinate(rng, 600), button))
        else:
            lines.append("move %d %d" % (coordinate(rng, 730), coordinate(rng, 600)))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("out", help="folder for the scripts (created)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.out, exist_ok=True)
    families = ["quadratic", "trig", "both"]
    for i in range(args.count):
        family = families[i % 3]
        with open(os.path.join(args.out, "%04d-%s.txt" % (i, family)), "w") as f:
            f.write(script(rng, family))


if __name__ == "__main__":
    main()
