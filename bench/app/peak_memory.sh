#!/usr/bin/env bash
# Peak memory of the real game over a stretch of play: the resident set's high-water mark (the kernel's VmHWM,
# which counts Mesa's copies of the textures too) of a seeded automatic game at 540x960, drawing every frame.
# Usage: peak_memory.sh [BUILD_DIR] [SECONDS_OF_PLAY] [GAME]   (GAME defaults to BUILD_DIR/grove-cleave)
set -euo pipefail
build=${1:-build/release}
seconds=${2:-60}
game=${3:-$build/grove-cleave}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

frames=$((seconds * 60))
ALSOFT_DRIVERS=null "$game" --headless --render --autoplay --autoplay-skill 1 --seed 7 --frames "$frames" \
    --log-level off --data-dir "$data/saves" > /dev/null &
pid=$!
peak=0
# VmHWM is kept by the kernel; read it until the process ends (the last reading is the peak).
while kill -0 "$pid" 2> /dev/null; do
    now=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2> /dev/null || true)
    [[ -n "$now" ]] && peak=$now
    sleep 0.2
done
wait "$pid"
printf 'peak resident memory over %d s of play at 540x960: %.1f MB (goal <= 150 MB)\n' "$seconds" \
    "$(echo "$peak * 1024 / 1000000" | bc -l)"
