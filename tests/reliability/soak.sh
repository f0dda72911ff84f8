#!/usr/bin/env bash
# Plays N render-free automatic runs in one game process and samples its resident memory every second;
# prints the runs, the memory after the first samples and at the end. Status 1 when memory grew by more than
# SOAK_GROWTH_KB (default 8 MB) between the second sample and the last.
#   tests/reliability/soak.sh [BUILD_DIR [N]]
# Under LeakSanitizer: CONTENT_DIR=$PWD/build/release/content tests/reliability/soak.sh build/fuzz N
. "$(dirname "$0")/common.sh" "${1:-build/release}"
N=${2:-2000}
start=$(date +%s)
game "$WORK/data" --exit-after-runs "$N" >"$WORK/out" 2>&1 &
pid=$!
samples=()
while kill -0 "$pid" 2>/dev/null; do
    rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && samples+=("$rss")
    sleep 1
done
status=0
wait "$pid" || status=$?
runs=$(sed -n 's/.*runs=\([0-9]*\).*/\1/p' "$WORK/out" | tail -1)
((${#samples[@]} >= 3)) || { echo "soak: $runs runs, too short to sample"; exit "$((status != 0))"; }
first=${samples[1]}
last=${samples[-1]}
peak=$(printf '%s\n' "${samples[@]}" | sort -n | tail -1)
echo "soak: $runs runs in $(($(date +%s) - start)) s, resident memory $first kB after 1 s, $last kB at the end, peak $peak kB"
# Under ASan (the fuzz tree's game) a leak report ends the game with status 1 at exit.
((status == 0)) || { grep -A12 -m1 'ERROR: LeakSanitizer\|ERROR: AddressSanitizer' "$WORK/out" >&2 || tail -n 20 "$WORK/out" >&2
    echo "soak: the game ended with status $status" >&2; exit 1; }
((last - first <= ${SOAK_GROWTH_KB:-8192}))
