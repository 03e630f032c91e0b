#!/usr/bin/env python3
"""Writes the fixture folders of the MetaStock cross-module tests into the given folder:
UPPER/ (upper-case file names, MASTER and EMASTER, a long name, an OI column),
MASTERONLY/ (no EMASTER, a "<DIR>" record),
GAPPED/ (file numbers with gaps and out of order, a repeated name whose record names a data file
of its own) and GAPPEDMASTER/ (the same kind in MASTER alone, with a "<DIR>" record in the middle).
With "big" as second argument: BIG/ instead, one security of 40,000 daily records and one of
65,534, the most a data file can count. With "long": LONGNAME/ instead, one security whose name
fills the 45 characters of the long-name field. The values are fixed; the tests know them."""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import msfolder  # noqa: E402

D = datetime.date


def days(count, close_of):
    """count daily rows from 1 January 1900 on; High, Low, Close, Volume from close_of(k)."""
    first = D(1900, 1, 1)
    return [(first + datetime.timedelta(days=k), [close_of(k) + 1, close_of(k) - 1, close_of(k), 100.0])
            for k in range(count)]


def plain(name, symbol, base, count):
    """A four-column daily security whose Close on row k is base + k."""
    return msfolder.Security(name, symbol, ["High", "Low", "Close", "Volume"],
                             [(D(2004, 1, 5) + datetime.timedelta(days=k), [base + k + 1, base + k - 1, base + k, 10.0])
                              for k in range(count)])


def main(root, set_name=""):
    if set_name == "long":
        msfolder.write_index_folder(os.path.join(root, "LONGNAME"), [
            (1, msfolder.Security("L" * 45, "LNG", ["Open", "High", "Low", "Close", "Volume"], [
                (D(2004, 1, 2), [10.0, 12.0, 9.0, 11.0, 100.0]),
                (D(2004, 1, 5), [11.0, 13.0, 10.0, 12.0, 100.0]),
            ])),
        ])
        return
    if set_name == "big":
        msfolder.write_index_folder(os.path.join(root, "BIG"), [
            (1, msfolder.Security("LONG", "LNG", ["High", "Low", "Close", "Volume"], days(40000, lambda k: k % 1000))),
            (2, msfolder.Security("FULL", "FUL", ["High", "Low", "Close", "Volume"], days(65534, lambda k: k % 500))),
        ])
        return
    acme = msfolder.Security("ACME", "ACM", ["Open", "High", "Low", "Close", "Volume"], [
        (D(2004, 1, 2), [10.0, 11.0, 9.5, 10.5, 1000.0]),
        (D(2004, 1, 5), [10.5, 12.0, 10.0, 11.75, 2500.0]),
        (D(2004, 1, 6), [11.75, 12.5, 11.0, 12.25, 1500.0]),
        (D(2004, 1, 7), [12.25, 12.5, 12.0, 12.0, 900.0]),
        (D(2004, 1, 8), [12.0, 13.0, 11.5, 12.5, 1200.0]),
    ])
    futures = msfolder.Security("CRUDE OIL FUTURES MARCH", "CL", ["Open", "High", "Low", "Close", "Volume", "OI"], [
        (D(2003, 12, 31), [32.5, 33.0, 32.0, 32.75, 100.0, 5000.0]),
        (D(2004, 1, 2), [32.75, 33.5, 32.5, 33.25, 120.0, 5100.0]),
    ])
    plain_sec = msfolder.Security("PLAIN", "PLN", ["High", "Low", "Close", "Volume"], [
        (D(2004, 1, 2), [2.0, 1.0, 1.5, 10.0]),
    ])
    msfolder.write_folder(os.path.join(root, "UPPER"), [acme, futures, plain_sec], upper=True, title="Fixture")
    msfolder.write_folder(os.path.join(root, "MASTERONLY"), [acme, plain_sec], emaster=False, directories=["SUB"])
    # Close values: ALPHA 100.., BETA 200.., the second BETA 900.., GAMMA 300...
    msfolder.write_index_folder(os.path.join(root, "GAPPED"), [
        (7, plain("ALPHA", "ALP", 100, 4)),
        (2, plain("BETA", "BET", 200, 5)),
        (9, plain("BETA", "BE2", 900, 2)),
        (5, plain("GAMMA", "GAM", 300, 3)),
    ])
    msfolder.write_index_folder(os.path.join(root, "GAPPEDMASTER"), [
        (3, plain("ALPHA", "ALP", 100, 4)),
        ("<DIR>", "SUB"),
        (1, plain("BETA", "BET", 200, 5)),
        (2, plain("BETA", "BE2", 900, 2)),
        (6, plain("GAMMA", "GAM", 300, 3)),
    ], emaster=False)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "")
