#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need. Safe to run again: it only
# installs what is missing. Needs root (or sudo) when something is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # window, input, sound, text, OpenGL loading, maths, physics
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libepoxy-dev libglm-dev libbullet-dev
  # crypto, HTTPS, JSON, web service
  libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev
  # the web service's PostgreSQL store and its local test server, the TLS pair's tool
  postgresql libpq-dev openssl curl
  # software OpenGL without a display, and a virtual display for a real window
  libegl1 libegl-mesa0 libgl1-mesa-dri xvfb xauth
  # the .NET runtime that checks our save files against the real formatter (tests only)
  mono-mcs mono-runtime libmono-system-core4.0-cil libmono-system4.0-cil
)
if [[ "${CIRCUITO_SETUP_CHECKS:-0}" == 1 ]]; then
  packages+=(clang clang-format clang-tidy cppcheck libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
