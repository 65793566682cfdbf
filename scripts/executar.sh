#!/usr/bin/env bash
# Installs what is missing, builds and starts Quorvin.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/compilar.sh"
exec "$raiz/build/src/quorvin" "$@"
