#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with, when they are missing.
# It installs nothing else and changes nothing when everything is already there.
set -euo pipefail

packages=(
    # toolchain and test tools
    build-essential cmake ninja-build pkg-config git ccache clang-14 libclang-rt-14-dev
    googletest libgmock-dev libgtest-dev libbenchmark-dev
    # engine: window, input, rendering, maths
    libsdl2-dev libepoxy-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglm-dev
    # text and fonts
    libfreetype-dev libharfbuzz-dev fonts-dejavu-core fonts-noto-cjk fonts-comfortaa
    # images, physics, audio, video
    libstb-dev libbullet-dev libopenal-dev librsvg2-dev libcairo2-dev libvorbis-dev
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
    # services and storage
    libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl nlohmann-json3-dev
    zlib1g-dev libzip-dev libsqlite3-dev libfmt-dev
    # the backend service on PostgreSQL (tests start a private server with initdb/pg_ctl)
    libpq-dev postgresql-15
    # headless pictures and sound checks
    xvfb xauth sox
    # the reliability campaign scripts (tests/reliability/*.sh)
    python3
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
