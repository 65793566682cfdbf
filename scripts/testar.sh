#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the ones without a
# window in parallel, the windowed and browser ones one at a time under a
# virtual X display (they share the pointer, focus and clipboard); then the
# clang check, the sanitizers and the fuzz targets. Every stage runs even
# when an earlier one failed, so one failing test cannot hide a sanitizer
# report; the summary at the end has a line per stage, and the exit status
# is non-zero when any stage failed.
set -uo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"

resumo=()
falhas=0
etapa() {
  local nome="$1"
  shift
  local inicio=$SECONDS
  echo "=== $nome"
  if "$@"; then
    resumo+=("etapa $nome: ok ($((SECONDS - inicio)) s)")
    return 0
  fi
  resumo+=("etapa $nome: FALHOU ($((SECONDS - inicio)) s)")
  falhas=$((falhas + 1))
  return 1
}
pulada() {
  resumo+=("etapa $1: não executada ($2)")
  falhas=$((falhas + 1))
}

testes_core() { cd "$raiz/build" && ctest -L core --output-on-failure -j"$(nproc)"; }
testes_janelas() { cd "$raiz/build" && xvfb-run -a -s "-screen 0 1600x1000x24" ctest -LE core --output-on-failure; }

if etapa "compilação" bash "$raiz/scripts/compilar.sh"; then
  etapa "testes core" testes_core
  etapa "testes gui/web" testes_janelas
  etapa "clang" bash "$raiz/scripts/clang.sh"
else
  for e in "testes core" "testes gui/web" "clang"; do pulada "$e" "a compilação falhou"; done
fi
# Each builds in a folder of its own.
etapa "sanitizadores" bash "$raiz/scripts/sanitizar.sh"
etapa "fuzz" bash "$raiz/scripts/fuzz.sh"

echo
echo "=== Resumo"
printf '%s\n' "${resumo[@]}"
exit $((falhas > 0))
