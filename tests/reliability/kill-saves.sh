#!/usr/bin/env bash
# Kills the game with SIGKILL N times (half at random moments, half at save moments: blocked in the save's
# fsync or rename by the fault shim) on one data folder, and checks after every kill that every store file
# decodes and that the total never went down. Prints the figure; status 1 when a file was lost.
#   tests/reliability/kill-saves.sh [BUILD_DIR [N]]
. "$(dirname "$0")/common.sh" "${1:-build/release}"
N=${2:-20}
DATA="$WORK/data"
mkdir -p "$DATA"
lost=0
last=0
start=$(date +%s)
for ((i = 1; i <= N; i++)); do
    if ((i % 2 == 0)); then
        # A save moment: once the switch exists, the next fsync or rename under the folder never returns.
        op=$([ $((i % 4)) = 0 ] && echo rename || echo fsync)
        rm -f "$WORK/switch"
        LD_PRELOAD="$SHIM" GROVE_FAULT_DIR="$DATA" GROVE_FAULT_MODE=hang GROVE_FAULT_OPS=$op \
            GROVE_FAULT_SWITCH="$WORK/switch" game "$DATA" --frames 100000000 >/dev/null 2>&1 &
        pid=$!
        random_sleep 800
        touch "$WORK/switch"
        # Until a save is stuck with its temporary written (or 3 s: a run that saved nothing yet).
        for ((w = 0; w < 60; w++)); do
            compgen -G "$DATA/st_*.tmp*" >/dev/null && break
            sleep 0.05
        done
        sleep 0.05
    else
        game "$DATA" --frames 100000000 >/dev/null 2>&1 &
        pid=$!
        random_sleep 1500
    fi
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    for f in "$DATA"/st_msk; do
        if [ -e "$f" ] && ! err=$("$GROVECTL" store decode "$f" 2>&1 >/dev/null); then
            echo "kill $i: $f does not decode: ${err:0:300}"
            lost=$((lost + 1))
        fi
    done
    t=$(total_of "$DATA/st_tsl")
    case $t in
    bad) echo "kill $i: st_tsl does not decode"; lost=$((lost + 1)) ;;
    none) ;;
    *)
        if ((t < last)); then
            echo "kill $i: the total went down from $last to $t"
            lost=$((lost + 1))
        fi
        last=$t
        ;;
    esac
done
# The next start cleans up after the kills and keeps the total.
(game "$DATA" --exit-after-runs 1 >/dev/null 2>&1)
t=$(total_of "$DATA/st_tsl")
[ "$t" != bad ] && ((t >= last)) || { echo "after the kills: total $t, was $last"; lost=$((lost + 1)); }
leftover=$(compgen -G "$DATA/*.tmp*" | wc -l || true)
echo "kill-saves: $N kills ($((N / 2)) at save moments), $lost files lost, total $last -> $t, $leftover temporaries left, $(($(date +%s) - start)) s"
((lost == 0))
