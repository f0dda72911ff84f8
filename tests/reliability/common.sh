# Shared by the campaign scripts: the built game and grovectl, a scratch folder, store decoding.
# Usage from a script: . "$(dirname "$0")/common.sh" BUILD_DIR
set -euo pipefail
BUILD=$(cd "${1:-build/release}" && pwd)
GAME="$BUILD/grove-cleave"
GROVECTL="$BUILD/grovectl"
SHIM="$BUILD/grove-fault-shim.so"
for f in "$GAME" "$GROVECTL"; do
    [ -x "$f" ] || { echo "missing $f (build first: cmake --build --preset release)" >&2; exit 2; }
done
# The progress store's password: the shipped default unless the build configured its own.
export GROVE_TSL_PASSWORD="${GROVE_TSL_PASSWORD:-#Rw!9pLq%Tz7&uKe*2N}"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/grove-campaign-XXXXXX")
trap '[ -n "${KEEP_WORK:-}" ] && echo "kept $WORK" || rm -rf "$WORK"' EXIT
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen

# The game without a window or pictures, playing by itself, fast: game DATA_DIR [ARGS...]. It replaces the
# shell it runs in, so `game ... &` gives the game's own pid in $!.
# CONTENT_DIR: baked content from another build (the fuzz tree's ASan game has none of its own).
game() {
    local data=$1
    shift
    exec "$GAME" --headless --no-render --autoplay --autoplay-skill 0.9 --fixed-dt 0.016 --log-level error \
        --data-dir "$data" ${CONTENT_DIR:+--content-dir "$CONTENT_DIR"} "$@"
}

# The total of a progress file, or "bad" when it does not decode, or "none" when there is no file.
total_of() {
    [ -e "$1" ] || { echo none; return; }
    local json
    if ! json=$("$GROVECTL" store decode --password-env GROVE_TSL_PASSWORD "$1" 2>"$WORK/decode-error"); then
        echo "$1: $(head -c 300 "$WORK/decode-error")" >&2
        echo bad
        return
    fi
    python3 -c 'import json,sys; print(int(json.load(sys.stdin).get("ts", 0)))' <<<"$json"
}

# Sleeps a random time from 0 to MAX milliseconds.
random_sleep() {
    sleep "$(python3 -c "import random; print(random.uniform(0, $1) / 1000)")"
}

# Encrypts JSON text from standard input as a store file with PASSWORD, without parsing it (grovectl refuses
# documents nested too deep, which is what some damages need): encrypt_store PASSWORD FILE
encrypt_store() {
    local iv salt key
    iv=$("$GROVECTL" store params | sed -n 's/^iv //p')
    salt=$("$GROVECTL" store params | sed -n 's/^salt //p')
    key=$(openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt "pass:$1" -kdfopt "hexsalt:$salt" -kdfopt iter:1000 \
        PBKDF2 | tr -d ':')
    openssl enc -aes-256-cbc -a -A -K "$key" -iv "$iv" >"$2"
}
