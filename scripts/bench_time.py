"""Runs a command with standard input from a file and output to another; prints its seconds.

    bench_time.py OUT IN COMMAND...
"""
import subprocess
import sys
import time

out, inp, command = sys.argv[1], sys.argv[2], sys.argv[3:]
with open(inp, "rb") as stdin, open(out, "wb") as stdout:
    start = time.perf_counter()
    code = subprocess.call(command, stdin=stdin, stdout=stdout)
    seconds = time.perf_counter() - start
if code != 0:
    sys.exit(f"bench: {command[0]} failed with {code}")
print(f"{seconds:.6f}")
