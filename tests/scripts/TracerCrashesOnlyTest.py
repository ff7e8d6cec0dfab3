#!/usr/bin/env python3
"""scripts/support/tracer-crashes-only: which ctest records earn a failed test one more run. Each case
writes a record of a run (the failed list and the log ctest keeps) and checks the script's answer."""
import subprocess
import sys
import tempfile
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "support" / "tracer-crashes-only"

PASSED = "[ RUN      ] A.B\n[       OK ] A.B (9 ms)\n[  PASSED  ] 1 test.\n"
CRASH = "Tracer caught signal 11: addr=0x2238\n==1==LeakSanitizer has encountered a fatal error.\n"
LEAK = "==1==ERROR: LeakSanitizer: detected memory leaks\nDirect leak of 8 byte(s)\n"


def section(i, name, output):
    return (f"{i}/9 Testing: {name}\n{i}/9 Test: {name}\nOutput:\n---\n{output}<end of output>\n"
            f"Test Failed.\n\"{name}\" end time: Jan 03 08:23 UTC\n")


# (case, failed tests with their outputs, tests that passed, expected exit code)
CASES = [
    ("one checker crash after a pass", {"A.B": PASSED + CRASH}, {"C.D": PASSED}, 0),
    ("two checker crashes", {"A.B": PASSED + CRASH, "E.F.render": PASSED + CRASH}, {}, 0),
    ("a crash beside a failed check", {"A.B": PASSED + CRASH, "C.D": "[  FAILED  ] C.D\n"}, {}, 1),
    ("a crash in a test that failed", {"A.B": "[  FAILED  ] A.B\n" + CRASH}, {}, 1),
    ("a leak report", {"A.B": PASSED + LEAK}, {}, 1),
    ("a crash after a leak report", {"A.B": PASSED + LEAK + CRASH}, {}, 1),
    ("a memory error", {"A.B": PASSED + "==1==ERROR: AddressSanitizer: heap-use-after-free\n" + CRASH}, {}, 1),
    ("the checker's crash without a pass (a timeout)", {"A.B": "[ RUN      ] A.B\n" + CRASH}, {}, 1),
    ("a failed test missing from the log", {"A.B": None}, {"C.D": PASSED}, 1),
    ("nothing recorded as failed", {}, {"C.D": PASSED}, 1),
    # A whole suite's record runs to megabytes; reading it must take one pass, not one per test.
    ("a crash after a whole suite", {"Z.Last": PASSED + CRASH},
     {f"S.T{i}": PASSED + "log line\n" * 300 for i in range(700)}, 0),
]


def run_case(failed, passed):
    with tempfile.TemporaryDirectory() as d:
        record = Path(d) / "Testing" / "Temporary"
        record.mkdir(parents=True)
        (record / "LastTestsFailed.log").write_text("".join(f"{i}:{n}\n" for i, n in enumerate(failed, 1)))
        logged = {**passed, **{n: o for n, o in failed.items() if o is not None}}
        (record / "LastTest.log").write_text("".join(section(i, n, o) for i, (n, o) in enumerate(logged.items(), 1)))
        return subprocess.run([sys.executable, str(SCRIPT), d], capture_output=True, text=True).returncode


def main():
    wrong = [(c, want, got) for c, failed, passed, want in CASES if (got := run_case(failed, passed)) != want]
    for c, want, got in wrong:
        print(f"{c}: exit {got}, expected {want}")
    if subprocess.run([sys.executable, str(SCRIPT)], capture_output=True).returncode != 2:
        wrong.append(("no build folder", 2, None))
        print("no build folder: expected exit 2")
    print(f"{len(CASES) + 1 - len(wrong)} of {len(CASES) + 1} cases hold")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
