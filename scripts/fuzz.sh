#!/usr/bin/env bash
# Builds the fuzz targets with clang in ./build-fuzz and runs each one on a
# copy of its committed corpus (tests/fuzz/corpus/<alvo>), so the inputs it
# finds stay out of the repository.
#   scripts/fuzz.sh                 every target, FUZZ_SEGUNDOS (30) each
#   scripts/fuzz.sh script 600      one target for 10 minutes
# A finding stops with its input saved in build-fuzz/achados/.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
alvo="${1:-}"
segundos="${2:-${FUZZ_SEGUNDOS:-30}}"
jobs="${FUZZ_JOBS:-$(nproc)}"

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ não encontrado; alvos não executados"
  exit 0
fi
cmake -S "$raiz" -B "$raiz/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_COMPILER=clang++ -DQUORVIN_FUZZ=ON >/dev/null
cmake --build "$raiz/build-fuzz" -j"$jobs" --target quorvin_fuzz

export LSAN_OPTIONS="${LSAN_OPTIONS:-}:suppressions=$raiz/tests/sanitizers/lsan.supp"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1"
achados="$raiz/build-fuzz/achados"
mkdir -p "$achados"
alvos=()
if [ -n "$alvo" ]; then
  alvos=("$alvo")
else
  for d in "$raiz"/tests/fuzz/corpus/*/; do alvos+=("$(basename "$d")"); done
fi
# One target per core at a time: each run is a single process.
paralelo="${FUZZ_PARALELO:-$jobs}"
rodar() {
  local a="$1"
  local programa="$raiz/build-fuzz/tests/fuzz/fuzz_$a"
  local corpus="$raiz/build-fuzz/corpus/$a"
  local log="$raiz/build-fuzz/fuzz_$a.log"
  local extra=()
  rm -f "$log.ok"
  mkdir -p "$corpus"
  cp -n "$raiz/tests/fuzz/corpus/$a"/* "$corpus"/ 2>/dev/null || true
  [ -f "$raiz/tests/fuzz/$a.dict" ] && extra+=("-dict=$raiz/tests/fuzz/$a.dict")
  if "$programa" "$corpus" "${extra[@]}" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$achados/$a-" >"$log" 2>&1; then
    echo "fuzz $a: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") execuções em ${segundos} s, nada encontrado"
    touch "$log.ok"
  else
    echo "fuzz $a: FALHOU (entrada em $achados, registro em $log)"
    grep -E "ERROR|Propriedade|runtime error|SUMMARY" "$log" | head -5 || true
    return 1
  fi
}
for a in "${alvos[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$paralelo" ]; do
    wait -n || true
  done
  rodar "$a" &
done
wait
falhas=0
for a in "${alvos[@]}"; do
  [ -f "$raiz/build-fuzz/fuzz_$a.log.ok" ] || falhas=$((falhas + 1))
done
exit $((falhas > 0))
