#!/usr/bin/env python3
"""Writes the small fixture folders of the MetaStock cross-module tests into the given folder:
UPPER/ (upper-case file names, MASTER and EMASTER, a long name, an OI column) and
MASTERONLY/ (no EMASTER, a "<DIR>" record). The values are fixed; the tests know them."""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import msfolder  # noqa: E402

D = datetime.date


def main(root):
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
    plain = msfolder.Security("PLAIN", "PLN", ["High", "Low", "Close", "Volume"], [
        (D(2004, 1, 2), [2.0, 1.0, 1.5, 10.0]),
    ])
    msfolder.write_folder(os.path.join(root, "UPPER"), [acme, futures, plain], upper=True, title="Fixture")
    msfolder.write_folder(os.path.join(root, "MASTERONLY"), [acme, plain], emaster=False, directories=["SUB"])


if __name__ == "__main__":
    main(sys.argv[1])
