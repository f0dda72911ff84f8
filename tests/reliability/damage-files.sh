#!/usr/bin/env bash
# Starts the game once on each damaged store or preferences file of the table below and checks that it plays
# a run and ends with status 0 within a time limit, that a damaged regular file is kept aside (".bad-"), and
# that the new progress file decodes. Prints the figure; status 1 on any crash, hang or loss.
#   tests/reliability/damage-files.sh [BUILD_DIR]
. "$(dirname "$0")/common.sh" "${1:-build/release}"
LIMIT=${DAMAGE_TIME_LIMIT:-60}
GOOD="$WORK/good"
mkdir -p "$GOOD"
(game "$GOOD" --exit-after-runs 2 >/dev/null 2>&1)
[ "$(total_of "$GOOD/st_tsl")" != bad ] || { echo "no good save to damage" >&2; exit 2; }

nested() { python3 -c "import sys; n=int(sys.argv[1]); sys.stdout.write('{\"ts\":' + '['*n + ']'*n + '}')" "$1"; }
flip() { python3 -c "
import sys; p, at = sys.argv[1], float(sys.argv[2]); b = bytearray(open(p, 'rb').read())
i = min(len(b) - 1, int(len(b) * at)); b[i] ^= 0x10; open(p, 'wb').write(b)" "$1" "$2"; }

# name|file|kept aside|how ($F is the file, a copy of the good save for the stores)
DAMAGES=(
    "empty|st_tsl|yes|: >\$F"
    "truncated to half|st_tsl|yes|truncate -s \$((\$(stat -c %s \$F) / 2)) \$F"
    "one byte short|st_tsl|yes|truncate -s -1 \$F"
    "bit flip at the start|st_tsl|yes|flip \$F 0"
    "bit flip in the middle|st_tsl|yes|flip \$F 0.5"
    "bit flip at the end|st_tsl|yes|flip \$F 1"
    "wrong key|st_tsl|yes|echo '{\"ts\":5}' | encrypt_store wrong-password \$F"
    "right key, not JSON|st_tsl|yes|printf '{\"ts\":' | encrypt_store \"\$GROVE_TSL_PASSWORD\" \$F"
    "right key, an array|st_tsl|yes|echo '[1,2]' | encrypt_store \"\$GROVE_TSL_PASSWORD\" \$F"
    "right key, nested 100000 deep|st_tsl|yes|nested 100000 | encrypt_store \"\$GROVE_TSL_PASSWORD\" \$F"
    "right key, total 2e121|st_tsl|no|echo '{\"ts\":2e121,\"bs\":-1}' | encrypt_store \"\$GROVE_TSL_PASSWORD\" \$F"
    "random bytes|st_tsl|yes|head -c 4096 /dev/urandom >\$F"
    "100 MB|st_tsl|yes|head -c 100000000 /dev/zero | tr '\\\\0' A >\$F"
    "FIFO|st_tsl|yes|rm -f \$F; mkfifo \$F"
    "symlink to /dev/zero|st_tsl|yes|rm -f \$F; ln -s /dev/zero \$F"
    "directory|st_tsl|yes|rm -f \$F; mkdir \$F"
    "plain store nested 100000 deep|st_msk|yes|nested 100000 >\$F"
    "plain store FIFO|st_msk|yes|rm -f \$F; mkfifo \$F"
    "preferences nested 100000 deep|prefs.json|no|nested 100000 >\$F"
    "preferences FIFO|prefs.json|no|mkfifo \$F"
    "preferences symlink to /dev/zero|prefs.json|no|ln -s /dev/zero \$F"
)

tried=0
failed=0
start=$(date +%s)
for entry in "${DAMAGES[@]}"; do
    IFS='|' read -r name file aside how <<<"$entry"
    DATA="$WORK/case$tried"
    mkdir -p "$DATA"
    cp "$GOOD"/st_* "$DATA"/
    F="$DATA/$file"
    eval "$how"
    tried=$((tried + 1))
    set +e
    out=$(timeout "$LIMIT" "$GAME" --headless --no-render --autoplay --autoplay-skill 0.9 --fixed-dt 0.016 \
        --exit-after-runs 1 --data-dir "$DATA" 2>&1)
    status=$?
    set -e
    problem=""
    if ((status == 124)); then
        problem="hung (no end within $LIMIT s)"
    elif ((status != 0)); then
        problem="status $status"
    elif ! grep -q "run ended" <<<"$out"; then
        problem="no run played"
    elif [ "$(total_of "$DATA/st_tsl")" = bad ] && [ -f "$DATA/st_tsl" ] && [ ! -L "$DATA/st_tsl" ]; then
        problem="the new progress file does not decode"
    elif [ "$aside" = yes ] && ! compgen -G "$F.bad-*" >/dev/null; then
        problem="the damaged file was not kept aside"
    fi
    if [ -n "$problem" ]; then
        failed=$((failed + 1))
        echo "damage \"$name\" ($file): $problem"
        tail -5 <<<"$out"
    fi
    rm -rf "$DATA"
done
echo "damage-files: $tried damaged inputs tried, $failed crashes, hangs or losses, $(($(date +%s) - start)) s"
((failed == 0))
