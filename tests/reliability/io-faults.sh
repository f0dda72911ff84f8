#!/usr/bin/env bash
# Plays three runs while the data folder's writes fail, then frees the "disk" during play, and checks that once
# the game has ended the progress file holds the total the game reported: with the fault shim for every mode
# (ENOSPC, EIO) and call (write, fsync, rename), and, as root, a real full tmpfs. Prints the figure; status 1
# when points were lost.
#   tests/reliability/io-faults.sh [BUILD_DIR]
. "$(dirname "$0")/common.sh" "${1:-build/release}"
runs=0
lost=0
start=$(date +%s)

# Plays while the fault lasts, ends it once a save of the progress has failed (a run has ended), compares the
# totals after the game has quit: check NAME DATA [ENV...]
check() {
    local name=$1 data=$2
    shift 2
    local out="$WORK/out"
    env "$@" "$GAME" --headless --no-render --autoplay --autoplay-skill 0.9 --exit-after-runs 3 \
        --data-dir "$data" >"$out" 2>&1 &
    local pid=$!
    for ((w = 0; w < 600; w++)); do
        grep -q "store tsl: save failed" "$out" && break
        sleep 0.05
    done
    rm -f "$WORK/switch" "$data/filler"
    wait "$pid" || { echo "$name: status $?"; lost=$((lost + 1)); return; }
    local reported saved
    reported=$(sed -n 's/.*run ended: score [0-9-]* total \([0-9]*\).*/\1/p' "$out" | tail -1)
    saved=$(total_of "$data/st_tsl")
    runs=$((runs + 1))
    if [ "$saved" != "$reported" ]; then
        echo "$name: the game reported $reported, the file holds $saved"
        lost=$((lost + 1))
    fi
}

for mode in enospc eio; do
    for op in write fsync rename; do
        data="$WORK/$mode-$op"
        mkdir -p "$data"
        touch "$WORK/switch"
        check "$mode $op" "$data" LD_PRELOAD="$SHIM" GROVE_FAULT_DIR="$data" GROVE_FAULT_MODE=$mode \
            GROVE_FAULT_OPS=$op GROVE_FAULT_SWITCH="$WORK/switch"
    done
done

if [ "$(id -u)" = 0 ] && mkdir -p "$WORK/tmpfs" && mount -t tmpfs -o size=256k tmpfs "$WORK/tmpfs" 2>/dev/null; then
    trap 'umount "$WORK/tmpfs" 2>/dev/null; rm -rf "$WORK"' EXIT
    mkdir -p "$WORK/tmpfs/data"
    dd if=/dev/zero of="$WORK/tmpfs/data/filler" bs=4k 2>/dev/null || true
    check "full tmpfs" "$WORK/tmpfs/data"
fi
echo "io-faults: $runs fault runs, $lost with points lost, $(($(date +%s) - start)) s"
((lost == 0))
