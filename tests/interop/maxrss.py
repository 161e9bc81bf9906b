#!/usr/bin/env python3
"""Runs a program and writes the peak resident memory it reached (KiB) to a file.

Usage: maxrss.py OUTPUT_FILE PROGRAM [ARGUMENTS...]
Standard input and output are the program's; the exit status is the program's (128 + the signal
number when a signal ended it).
"""
import resource
import subprocess
import sys


def main():
    completed = subprocess.run(sys.argv[2:])
    with open(sys.argv[1], "w") as out:
        out.write("%d\n" % resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
    code = completed.returncode
    sys.exit(128 - code if code < 0 else code)


if __name__ == "__main__":
    main()
