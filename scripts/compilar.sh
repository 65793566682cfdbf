#!/usr/bin/env bash
# Configures and builds Quorvin in ./build (installs missing packages first).
# QUORVIN_WERROR=ON (as CI sets it) turns every warning into an error.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/setup.sh"
cmake -S "$raiz" -B "$raiz/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVIN_WERROR="${QUORVIN_WERROR:-OFF}" >/dev/null
cmake --build "$raiz/build" -j"$(nproc)"
