#!/usr/bin/env bash
# Regression run of every fuzz target over its seed corpus, a few seconds each (not a campaign).
#   tests/fuzz/run-corpora.sh [BUILD_DIR [SECONDS]]   (BUILD_DIR defaults to build/fuzz, SECONDS to 5)
# Builds the targets with clang 14 first. New inputs go to a temporary folder, never into the repository.
# One fixed seed (FUZZ_SEED, default 1): the same code walks the same inputs, so a red run comes from the change
# under test, not from a lucky draw; finding new faults is the campaigns' work.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/fuzz}
seconds=${2:-5}
seed=${FUZZ_SEED:-1}
if [ ! -f "$build/build.ninja" ]; then
    cmake -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 -DGROVE_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target grove_fuzz_targets
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for corpus in tests/fuzz/corpus/*/; do
    target=$(basename "$corpus")
    binary="$build/$target"
    if [ ! -x "$binary" ]; then
        echo "fuzz $target: no binary" >&2
        failed=1
        continue
    fi
    mkdir -p "$scratch/$target"
    # -max_len reaches deep nesting; leaks are Mesa's and OpenAL's business, not ours, in these short runs.
    if out=$(ASAN_OPTIONS=detect_leaks=0 "$binary" "$scratch/$target" "$corpus" -max_total_time="$seconds" \
        -max_len=1048576 -timeout=10 -rss_limit_mb=2048 -seed="$seed" -print_final_stats=1 2>&1); then
        echo "fuzz $target: ok, $(grep -o 'stat::number_of_executed_units: *[0-9]*' <<<"$out" | grep -o '[0-9]*$') runs," \
            "$(grep -o 'cov: [0-9]*' <<<"$out" | tail -1)"
    else
        echo "$out" | tail -40 >&2
        echo "fuzz $target: FAILED" >&2
        failed=1
    fi
done
exit "$failed"
