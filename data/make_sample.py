#!/usr/bin/env python3
"""Makes the sample MetaStock folder data/metastock: a few securities with daily open, high,
low, close and volume on the weekdays of 2019 to 2023, from a seeded random walk. The folder is
committed; rerun this only to change it:  python3 data/make_sample.py data/metastock"""
import datetime
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "metastock"))
import msfolder  # noqa: E402

SEED = 20191
SECURITIES = [  # name, symbol, first close, daily drift, daily volatility, mean volume
    ("NORTHWIND TRADERS", "NWT", 42.0, 0.0004, 0.015, 250000),
    ("CONTOSO", "CTS", 118.0, 0.0002, 0.011, 900000),
    ("FABRIKAM", "FBK", 12.5, -0.0001, 0.022, 1500000),
    ("ADVENTURE WORKS CYCLES", "AWC", 67.0, 0.0003, 0.018, 400000),
]


def weekdays(first, last):
    day = first
    while day <= last:
        if day.weekday() < 5:
            yield day
        day += datetime.timedelta(days=1)


def security(rng, name, symbol, close, drift, volatility, volume):
    rows = []
    for day in weekdays(datetime.date(2019, 1, 2), datetime.date(2023, 12, 29)):
        open_ = close * (1 + rng.gauss(0, volatility / 3))
        close = max(0.5, open_ * (1 + rng.gauss(drift, volatility)))
        high = max(open_, close) * (1 + abs(rng.gauss(0, volatility / 2)))
        low = min(open_, close) * (1 - abs(rng.gauss(0, volatility / 2)))
        shares = max(100, int(rng.gauss(volume, volume / 4)) // 100 * 100)
        rows.append((day, [round(open_, 2), round(high, 2), round(low, 2), round(close, 2), float(shares)]))
    return msfolder.Security(name, symbol, ["Open", "High", "Low", "Close", "Volume"], rows)


def main(folder):
    rng = random.Random(SEED)
    securities = [security(rng, *spec) for spec in SECURITIES]
    msfolder.write_folder(folder, securities, title="Tessel sample data")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "metastock"))
