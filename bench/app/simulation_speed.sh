#!/usr/bin/env bash
# Headless simulation speed of the real game: seconds of play per second of wall clock, drawing every frame
# (--render) and drawing nothing (--no-render), side by side. Each mode runs a short and a long seeded automatic
# game; the difference between the two cancels the start-up. Usage: simulation_speed.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
build=${1:-build/release}
frames=${2:-36000}
short=600
game="$build/grove-cleave"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# Wall seconds of one run of N frames.
wall() {
    local mode=$1 n=$2 t0 t1
    rm -rf "$data/saves"
    t0=$(date +%s.%N)
    ALSOFT_DRIVERS=null "$game" --headless --autoplay --autoplay-skill 1 --seed 7 --frames "$n" --log-level off \
        --data-dir "$data/saves" "--$mode" > /dev/null
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l
}

for mode in render no-render; do
    a=$(wall "$mode" "$short")
    b=$(wall "$mode" "$frames")
    play=$(echo "($frames - $short) / 60" | bc -l)
    printf '%-10s %6d frames: %7.2f s wall, %8.1f us a frame, %7.1f x real time (start-up and %d frames: %.2f s)\n' \
        "$mode" "$((frames - short))" "$(echo "$b - $a" | bc -l)" "$(echo "($b - $a) * 1000000 / ($frames - $short)" | bc -l)" \
        "$(echo "$play / ($b - $a)" | bc -l)" "$short" "$a"
done
