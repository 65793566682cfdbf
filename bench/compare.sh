#!/usr/bin/env bash
# Runs Quorvin's benchmarks side by side with the tools a user would
# otherwise pick, on the data of ../shared/bench/gen.py. Every fragment in
# bench/compare.d/ (sourced in name order) calls
#   comparar NOME "COMANDO_QUORVIN" "COMANDO_PAR"
# with $QB (the quorvin-bench program) and $DADOS (the data folder) set.
set -euo pipefail

raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"
QB="${QB:-$raiz/build/bench/quorvin-bench}"
DADOS="${DADOS:-$raiz/bench/data}"
REPETICOES="${REPETICOES:-3}"
export QB DADOS

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

instalar() {
  local faltam=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
  done
  if [ ${#faltam[@]} -gt 0 ]; then
    echo "Instalando: ${faltam[*]}"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${faltam[@]}"
  fi
}

instalar miller time locales python3
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  $sudo_cmd localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi

if [ ! -f "$DADOS/manifest.json" ]; then
  compartilhada=""
  for c in "$raiz/../shared" "$raiz/../../shared" /work/shared; do
    [ -f "$c/bench/gen.py" ] && compartilhada="$c" && break
  done
  [ -n "$compartilhada" ] || { echo "gen.py não encontrado (../shared/bench)" >&2; exit 1; }
  python3 "$compartilhada/bench/gen.py" --out "$DADOS"
fi

if [ ! -x "$QB" ]; then
  cmake -S "$raiz" -B "$raiz/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$raiz/build" -j4 --target quorvin-bench
fi

mediana() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# One timed run: wall seconds and peak RSS (kB) of the command.
medir() {
  local cmd="$1" saida="$2" ini fim
  ini=$(date +%s%N)
  if ! /usr/bin/time -f '%M' -o "$saida.rss" bash -c "$cmd" >/dev/null 2>"$saida.err"; then
    echo "  falhou: $cmd" >&2
    tail -5 "$saida.err" >&2
  fi
  fim=$(date +%s%N)
  echo "$(( (fim - ini) / 1000000 ))" >> "$saida.ms"
  tail -1 "$saida.rss" >> "$saida.kb"
}

# The pair's runs alternate, so a busy moment of the machine weighs on
# both; "razão" is the median of the per-pair ratios, with their spread.
comparar() {
  local nome="$1" quorvin="$2" par="$3" tmp
  tmp="$(mktemp -d)"
  for ((i = 0; i < REPETICOES; i++)); do
    medir "$quorvin" "$tmp/q"
    medir "$par" "$tmp/p"
  done
  local mq mp rss razoes
  mq=$(mediana < "$tmp/q.ms")
  mp=$(mediana < "$tmp/p.ms")
  rss=$(sort -g "$tmp/q.kb" | tail -1)
  razoes=$(paste "$tmp/q.ms" "$tmp/p.ms" | awk '$2 > 0 { print $1 / $2 }')
  awk -v n="$nome" -v q="$mq" -v p="$mp" -v r="$rss" -v m="$(echo "$razoes" | mediana)" \
      -v lo="$(echo "$razoes" | sort -g | head -1)" -v hi="$(echo "$razoes" | sort -g | tail -1)" 'BEGIN {
    printf "%-34s Quorvin %8.3f s   par %8.3f s   razão %5.2f (%.2f–%.2f)   pico RSS Quorvin %6.1f MB\n",
           n, q / 1000, p / 1000, m, lo, hi, r / 1024 }'
  rm -rf "$tmp"
}

echo "$REPETICOES pares alternados; razão = mediana de Quorvin / par em cada par (mínima–máxima)"
# FRAGMENTOS="10-*" runs only the matching fragments.
for fragmento in "$raiz"/bench/compare.d/${FRAGMENTOS:-*}.sh; do
  [ -f "$fragmento" ] || continue
  # shellcheck source=/dev/null
  source "$fragmento"
done
