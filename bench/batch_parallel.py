#!/usr/bin/env python3
"""The parallel batch against the sequential one: 200 small invoices (scripts/sample_documents.batch_invoices, CSS
docs.BATCH_CSS, as bench/peers/run.py renders them), their speed ratio and their peak memory.

usage: PYTHONPATH=build/cmake python3 bench/batch_parallel.py [--count N] [--repeat R] [--memory-runs K]
                                                               [--memory-only]
(--memory-runs 0: speed only)

Speed: both calls warm in one process, interleaved with a pause after each call (for its CPU figure), best of R
each (the machine may be shared: the best run is the one least disturbed); then each call R times back to back, as
bench/peers/run.py times them. Prints milliseconds, the ratios sequential / parallel, the load average and the core
count.
Also the CPU time each call costs the process (user + system, from getrusage, so every thread's share counts),
read after a short pause so that pool threads still looking for work after the call count to it: lowest and
median of the R calls. The parallel batch renders the same documents, so what it spends beyond the
sequential batch's CPU is the price of running them side by side (waking threads, shared caches and locks, heaps).
`make bench` builds bench_pool_ceiling, the ratio the same pool reaches on this machine with work that shares
nothing: the ceiling for these ratios.

Memory: each figure comes from a fresh child process, so no run sees another's heap. A child builds the engine
(and, for the second set, renders a warm-up invoice), resets its peak RSS (/proc/self/clear_refs, 5), renders what
it is told once, and reports the peak RSS above its RSS just before the call (VmHWM - VmRSS):
  - one invoice: render_pdf of the largest invoice of the batch (19 lines), the single document to compare with;
  - the parallel batch of N invoices (and of a few smaller N, to show how the peak grows with the batch);
  - the sequential batch of N, for reference.
The goal is a parallel batch whose peak increase stays within twice one invoice's, with the figures of the first
render in each child (both pay the same one-time costs: code paged in, caches filled). After a warm-up render of
another invoice, one invoice reuses what the warm-up freed (its increase is about 0), so the second set shows the
batches' own working set: thread stacks, documents in flight and the merged output. The parallel batch holds at
most three documents per pool thread that are rendered and not yet written, so its peak should stay flat from 100
to N invoices; the sequential batch holds every document until it merges them. The merged output (once in the
engine, once as the returned bytes object) grows with N however the rendering goes, so its size is printed too.
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))
import sample_documents as docs  # noqa: E402

CHILD = r"""
import gc, sys
sys.path.insert(0, sys.argv[1])
import sample_documents as docs, _vellumdex
road, count, warm = sys.argv[2], int(sys.argv[3]), sys.argv[4] == "warm"


def status_kib(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])


engine = _vellumdex.PdfEngine(font_dirs=[docs.FONT_DIR])
invoices = docs.batch_invoices(max(count, 12))
if warm:
    engine.render_pdf(docs.batch_invoice(1000), docs.BATCH_CSS)
gc.collect()
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")  # the peak (VmHWM) starts again from the current RSS
before = status_kib("VmRSS")
size = 0
if road == "one":
    size = len(engine.render_pdf(invoices[11], docs.BATCH_CSS))
elif road == "par":
    size = len(engine.render_pdf_batch_parallel(invoices[:count], docs.BATCH_CSS))
elif road == "seq":
    size = len(engine.render_pdf_batch(invoices[:count], docs.BATCH_CSS))
print(status_kib("VmHWM") - before, size)
"""


def child_increase(road, count, warm):
    """(peak RSS increase in KiB, output bytes) of a fresh process rendering `road` once."""
    scripts = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts")
    out = subprocess.run([sys.executable, "-c", CHILD, scripts, road, str(count), "warm" if warm else "cold"],
                         capture_output=True, text=True, check=True)
    kib, size = out.stdout.split()
    return int(kib), int(size)


def least_increase(road, count, warm, runs):
    """The lowest increase of a few children (a peak only grows with disturbance), and the output size."""
    results = [child_increase(road, count, warm) for _ in range(runs)]
    return min(r[0] for r in results), results[0][1]


def speed(count, repeat):
    import _vellumdex

    engine = _vellumdex.PdfEngine(font_dirs=[docs.FONT_DIR])
    invoices = docs.batch_invoices(count)
    seq = lambda: engine.render_pdf_batch(invoices, docs.BATCH_CSS)  # noqa: E731
    par = lambda: engine.render_pdf_batch_parallel(invoices, docs.BATCH_CSS)  # noqa: E731
    if seq() != par():
        raise SystemExit("the parallel batch's bytes differ from the sequential batch's")
    best = {"seq": float("inf"), "par": float("inf")}
    cpu = {"seq": [], "par": []}
    for _ in range(repeat):
        for name, call in (("seq", seq), ("par", par)):
            c0 = process_cpu_seconds()
            t0 = time.perf_counter()
            call()
            best[name] = min(best[name], time.perf_counter() - t0)
            time.sleep(CPU_SETTLE_SECONDS)
            cpu[name].append(process_cpu_seconds() - c0)
    # Each call repeated back to back, as bench/peers/run.py times them: the pool's threads are still awake when
    # the next parallel call starts (after the pause above they sleep, and waking them costs each call ~2 ms).
    warm = {}
    for name, call in (("seq", seq), ("par", par)):
        call()
        warm[name] = float("inf")
        for _ in range(repeat):
            t0 = time.perf_counter()
            call()
            warm[name] = min(warm[name], time.perf_counter() - t0)
    return best, cpu, warm


# Long enough for idle pool threads to stop spinning and sleep.
CPU_SETTLE_SECONDS = 0.05


def process_cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--repeat", type=int, default=40)
    parser.add_argument("--memory-runs", type=int, default=3)
    parser.add_argument("--memory-only", action="store_true")
    args = parser.parse_args(argv[1:])

    print(f"{args.count} invoices, {os.cpu_count()} cores, load average {os.getloadavg()[0]:.2f} at start")
    if not args.memory_only:
        best, cpu, warm = speed(args.count, args.repeat)
        print(f"sequential {best['seq'] * 1e3:.1f} ms, parallel {best['par'] * 1e3:.1f} ms "
              f"(best of {args.repeat}): parallel is {best['seq'] / best['par']:.2f}x faster "
              f"(load average {os.getloadavg()[0]:.2f} at end)")
        print(f"back to back: sequential {warm['seq'] * 1e3:.1f} ms, parallel {warm['par'] * 1e3:.1f} ms "
              f"(best of {args.repeat} each): parallel is {warm['seq'] / warm['par']:.2f}x faster")
        low = {name: min(v) * 1e3 for name, v in cpu.items()}
        median = {name: statistics.median(v) * 1e3 for name, v in cpu.items()}
        print(f"CPU per call: sequential {low['seq']:.1f} ms (median {median['seq']:.1f}), parallel "
              f"{low['par']:.1f} ms (median {median['par']:.1f}): the parallel batch spends "
              f"{median['par'] / median['seq']:.2f}x the sequential batch's CPU")

    runs = args.memory_runs
    if runs <= 0:
        return 0
    counts = sorted({c for c in (1, 25, 100, args.count) if c <= args.count})
    for warm in (False, True):
        print(f"peak RSS increase during the call, {'after a warm-up render' if warm else 'first render'} "
              f"(lowest of {runs} children):")
        one, one_size = least_increase("one", 1, warm, runs)
        print(f"  one invoice: {one / 1024:.2f} MiB ({one_size} bytes of PDF)")
        for road, label in (("par", "parallel"), ("seq", "sequential")):
            for count in counts if road == "par" else [args.count]:
                peak, size = least_increase(road, count, warm, runs)
                ratio = f" = {peak / one:.2f}x one invoice's" if one > 0 else ""
                print(f"  {label} batch of {count}: {peak / 1024:.2f} MiB{ratio} ({size} bytes of PDF)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
