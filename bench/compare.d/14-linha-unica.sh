# A list saved as one line of numbers, 50 and 200 MB, through converter:
# the 200 MB file against the 50 MB one (linear is 4, the goal at most 5),
# then each opened in the shown table with its longest stretch without
# events and its peak memory.
tmp_linha="$(mktemp -d -p "$DADOS")"
for mb in 50 200; do
  python3 - "$tmp_linha/linha_${mb}mb.txt" "$mb" <<'PY'
import sys
n = int(sys.argv[2]) * 1000000 // 14
with open(sys.argv[1], "w") as f:
    f.write("".join("55119%d," % (10000000 + i) for i in range(n)))
PY
done
comparar "linha única 200 MB / 50 MB" \
  "'$QB' converter '$tmp_linha/linha_200mb.txt' '$tmp_linha/q200.txt'" \
  "'$QB' converter '$tmp_linha/linha_50mb.txt' '$tmp_linha/q50.txt'"
for mb in 50 200; do
  /usr/bin/time -f '%M' -o "$tmp_linha/rss" "$QB" tabela-abrir "$tmp_linha/linha_${mb}mb.txt" 2>&1 \
    | grep -v XDG_RUNTIME | tr '\n' ' ' | sed "s/^/  abrir linha única ${mb} MB na tabela: /"
  echo " pico RSS $(( $(tail -1 "$tmp_linha/rss") / 1024 )) MB"
done
rm -rf "$tmp_linha"
