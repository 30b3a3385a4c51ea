#!/usr/bin/env python3
"""Prints the benchmark ratios against their targets.

Reads the JSON that Google Benchmark writes (--benchmark_out) and compares each
measurement with the baseline that ran beside it in the same run, so the ratio
holds however busy the machine is. Times are CPU times; with repetitions the
fastest of each ("min", which the benchmarks compute) is used, since other
work on the machine only ever adds time, else the median. Exits 0 when the
table could be made (missed targets are reported, not failed), 1 when a
benchmark is missing or reported an error.
"""

import json
import sys

UNITS_IN_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
SIZES = (1, 1000, 1000000)
CLAIMS = ("none_claimed", "half_claimed")


class Missing(Exception):
    pass


def load_times(path):
    """CPU time in nanoseconds per run name, and which statistic it is."""
    with open(path, encoding="utf-8") as file:
        report = json.load(file)
    aggregates, singles, errors = {"median": {}, "min": {}}, {}, []
    for entry in report.get("benchmarks", []):
        name = entry.get("run_name", entry["name"])
        if entry.get("error_occurred"):
            errors.append(f"{name}: {entry.get('error_message', 'error')}")
            continue
        time_ns = entry["cpu_time"] * UNITS_IN_NS[entry.get("time_unit", "ns")]
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") in aggregates:
                aggregates[entry["aggregate_name"]][name] = time_ns
        else:
            singles.setdefault(name, []).append(time_ns)
    times = {name: sum(values) / len(values) for name, values in singles.items()}
    statistic = "a single run each"
    for aggregate in ("median", "min"):
        if aggregates[aggregate]:
            times.update(aggregates[aggregate])
            statistic = "fastest of the repetitions" if aggregate == "min" else "median of the repetitions"
    return times, statistic, errors


def time_of(times, name):
    if name not in times:
        raise Missing(name)
    return times[name]


def readable(ns):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= size:
            return f"{ns / size:.3g} {unit}"
    return f"{ns:.3g} ns"


def rows(times):
    """(what, measured, baseline, ratio, target) for every line of the table."""
    table = []
    for claims in CLAIMS:
        for n in SIZES:
            mine = time_of(times, f"routeThroughSceneDelegate/{claims}/{n}") / n
            floor = time_of(times, f"insertIntoHashSet/{n}") / n
            label = f"routing, {claims.replace('_', ' ')}, n={n}"
            table.append((label, readable(mine) + "/ctx", readable(floor) + "/ctx", mine / floor, 2.0))
    mine = time_of(times, "handOverThroughAppDelegate")
    direct = time_of(times, "handOverDirectly")
    table.append(("registration hand-over", readable(mine), readable(direct), mine / direct, 2.0))
    for urls in (0, 10):
        connect = time_of(times, f"connectScene/{urls}")
        table.append((f"scene connection, {urls} launch URLs", readable(connect), "", None, None))
    few = time_of(times, "connectScenes/1000") / 1000
    many = time_of(times, "connectScenes/100000") / 100000
    table.append(("scene connections, per scene n=10^5 / n=10^3", readable(many) + "/scene",
                  readable(few) + "/scene", many / few, 2.0))
    pipeline = time_of(times, "runApphostPipeline")
    parse = time_of(times, "parseLinesOnly")
    table.append(("script of 10^5 lines: apphost pipeline", readable(pipeline), readable(parse),
                  pipeline / parse, 3.0))
    piped = time_of(times, "runApphostPipelineFromAPipe")
    table.append(("the same script through a pipe / from a file", readable(piped), readable(pipeline),
                  piped / pipeline, 1.25))
    return table


def main(argv):
    if len(argv) != 2:
        print("usage: ratios.py RESULTS.json", file=sys.stderr)
        return 1
    times, statistic, errors = load_times(argv[1])
    for error in errors:
        print(f"benchmark error: {error}", file=sys.stderr)
    try:
        table = rows(times)
    except Missing as missing:
        print(f"no result for the benchmark {missing}", file=sys.stderr)
        return 1

    header = ("what", "measured", "baseline", "ratio", "target", "")
    lines = [header]
    met = total = 0
    for what, measured, baseline, ratio, target in table:
        verdict = ""
        if target is not None:
            total += 1
            met += ratio <= target
            verdict = "ok" if ratio <= target else "MISSED"
        lines.append((what, measured, baseline, "" if ratio is None else f"{ratio:.2f}x",
                      "" if target is None else f"<= {target:g}x", verdict))
    widths = [max(len(line[i]) for line in lines) for i in range(len(header))]
    for line in lines:
        print("  ".join(cell.ljust(width) for cell, width in zip(line, widths)).rstrip())
    print(f"{met} of {total} targets met (CPU time, {statistic})")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
