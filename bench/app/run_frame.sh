#!/usr/bin/env bash
# The editing commands in the real program (bench/app/frame_bench.cpp),
# before and after the status bar's progress was paced, side by side in one
# run. Builds bench_app twice in a non-sanitized build folder: first with
# app/FrameProgress.* as they were at BEFORE (kept as bench_app_before), then
# with the tree's own; the benchmark source is the same for both.
#
#   bash bench/app/run_frame.sh     (BUILD=<folder>, BEFORE=<commit>,
#                                    FILTER=<regex>, ITERATIONS=<n>,
#                                    BEFORE_ITERATIONS=<n>)
#
# The old progress repaints once per bead: its million-bead runs take
# minutes, so it runs once per benchmark unless told otherwise.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BUILD:-$ROOT/build/bench}
BEFORE=${BEFORE:-918a3ff}
FILTER=${FILTER:-BM_Frame}
ITERATIONS=${ITERATIONS:-3}
BEFORE_ITERATIONS=${BEFORE_ITERATIONS:-1}

if ! [ -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=OFF >/dev/null
fi
KEEP=$(mktemp -d)
cp "$ROOT/app/FrameProgress.h" "$ROOT/app/FrameProgress.cpp" "$KEEP/"
restore() {
  cp "$KEEP/FrameProgress.h" "$KEEP/FrameProgress.cpp" "$ROOT/app/"
  rm -rf "$KEEP"
}
trap restore EXIT
git -C "$ROOT" show "$BEFORE:app/FrameProgress.h" >"$ROOT/app/FrameProgress.h"
git -C "$ROOT" show "$BEFORE:app/FrameProgress.cpp" >"$ROOT/app/FrameProgress.cpp"
cmake --build "$BUILD" --target bench_app -j3 >/dev/null
cp "$BUILD/bench/bench_app" "$BUILD/bench/bench_app_before"
restore
trap - EXIT
cmake --build "$BUILD" --target bench_app -j3 >/dev/null

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
OUT=$(mktemp -d)
for which in after before; do
  binary=$BUILD/bench/bench_app
  n=$ITERATIONS
  if [ "$which" = before ]; then
    binary=$BUILD/bench/bench_app_before
    n=$BEFORE_ITERATIONS
  fi
  QM_FRAME_ITERATIONS=$n QT_QPA_PLATFORM=offscreen "$binary" --benchmark_filter="$FILTER" \
    --benchmark_format=json >"$OUT/$which.json" 2>/dev/null || true
done
python3 - "$OUT/before.json" "$OUT/after.json" <<'PY'
import json, sys
def load(path):
    try:
        rows = json.load(open(path))["benchmarks"]
    except Exception:
        return {}
    return {r["name"].split("/iterations")[0].replace("/manual_time", ""): r for r in rows}
before, after = load(sys.argv[1]), load(sys.argv[2])
def ms(r, key="real_time"):
    if not r or "error_message" in r: return "failed" if r else "-"
    v = r.get(key)
    return "-" if v is None else f"{v:.1f}"
print(f"{'benchmark':40} {'before ms':>10} {'after ms':>10} {'undo before':>12} {'undo after':>11}")
for name in sorted(set(before) | set(after), key=lambda n: (n.split("/")[0], int(n.split("/")[1]) if "/" in n else 0)):
    b, a = before.get(name), after.get(name)
    print(f"{name:40} {ms(b):>10} {ms(a):>10} {ms(b, 'undo_ms'):>12} {ms(a, 'undo_ms'):>11}")
PY
rm -rf "$OUT"
