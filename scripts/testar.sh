#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the ones without a
# window in parallel, the windowed and browser ones one at a time under a
# virtual X display (they share the pointer, focus and clipboard).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/compilar.sh"
cd "$raiz/build"
ctest -L core --output-on-failure -j"$(nproc)"
xvfb-run -a -s "-screen 0 1600x1000x24" ctest -LE core --output-on-failure
# Then once more under the sanitizers, and each fuzz target for a while.
bash "$raiz/scripts/sanitizar.sh"
bash "$raiz/scripts/fuzz.sh"
