# SPDX-License-Identifier: MIT
"""Runs orvanelle-bench with Google Benchmark's own output flags on a short
filter and reads what it writes with real parsers: JSON and CSV on standard
output with nothing else mixed in, the results file in its own format while
the terminal keeps the console table and the ratios, and repetitions
reported as the aggregates asked for.

    bench_flags_test.py BENCH   (run in the checkout, which holds data/ and music/)

A BENCH built for another processor runs under ORVANELLE_EMULATOR when that
is set (the arm64 build's test).
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

BENCH = None
EMULATOR = [os.environ["ORVANELLE_EMULATOR"]] if os.environ.get("ORVANELLE_EMULATOR") else []
# The copy (the ratios' baseline) and the flock: the two cheapest runs.
SHORT = ["--benchmark_filter=memcpy 256000|flock", "--benchmark_min_time=0.01"]
NAMES = {"memcpy 256000 bytes", "flock alone"}


def run(*flags):
    done = subprocess.run([*EMULATOR, BENCH, *SHORT, *flags], capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        raise AssertionError(f"exit status {done.returncode}: {done.stderr}")
    return done.stdout


class OutputFlags(unittest.TestCase):
    def test_json_on_standard_output_with_repetitions_and_a_csv_file(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "results.csv")
            shown = run("--benchmark_format=json", "--benchmark_repetitions=3",
                        "--benchmark_report_aggregates_only=true",
                        f"--benchmark_out={out}", "--benchmark_out_format=csv")
            with open(out, newline="") as file:
                written = file.read()
        # The library writes its context to the file first, then the table.
        table = written[written.index("name,iterations,"):]
        rows = list(csv.DictReader(io.StringIO(table)))
        document = json.loads(shown)  # the whole of standard output, nothing else
        self.assertIn("context", document)
        runs = document["benchmarks"]
        self.assertEqual({r["run_name"] for r in runs}, NAMES)
        self.assertTrue(all(r["run_type"] == "aggregate" for r in runs))
        self.assertEqual({r["aggregate_name"] for r in runs}, {"mean", "median", "stddev", "cv"})
        self.assertTrue(all(r["real_time"] >= 0 for r in runs))
        self.assertEqual({r["name"] for r in rows}, {r["name"] for r in runs})

    def test_csv_on_standard_output(self):
        rows = list(csv.DictReader(io.StringIO(run("--benchmark_format=csv"))))
        self.assertEqual({r["name"] for r in rows}, NAMES)
        self.assertTrue(all(float(r["real_time"]) > 0 for r in rows))

    def test_console_table_and_ratios_on_the_terminal_json_in_the_file(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "results.json")
            shown = run(f"--benchmark_out={out}", "--benchmark_out_format=json")
            with open(out) as file:
                document = json.load(file)
        self.assertEqual({r["name"] for r in document["benchmarks"]}, NAMES)
        lines = shown.splitlines()
        header = next(i for i, line in enumerate(lines) if line.startswith("Benchmark"))
        self.assertEqual(lines[header].split()[:3], ["Benchmark", "Time", "CPU"])
        table = lines[header + 2:header + 4]  # below the rule
        self.assertEqual([row.startswith(name) for row, name in
                          zip(table, ["memcpy 256000 bytes", "flock alone"])], [True, True])
        ratios = next(i for i, line in enumerate(lines)
                      if line.startswith("As a multiple of memcpy 256000 bytes ("))
        self.assertGreater(ratios, header)
        self.assertEqual([line.split()[-1] for line in lines[ratios + 1:ratios + 2]], ["1.00x"])
        self.assertTrue(lines[ratios + 2].strip().startswith("flock alone"))


if __name__ == "__main__":
    BENCH = sys.argv.pop(1)
    unittest.main()
