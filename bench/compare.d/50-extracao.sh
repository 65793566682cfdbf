# Contact extraction from saved WhatsApp Web page sources ("quorvin-bench
# extrair"): a 3000-chat page shaped like the stretched chat list (made by
# gen.py) and a synthetic page of 100,000 chat rows, against awk cutting the
# same blocks and values and dropping repeated titles. Then the memory the
# extraction adds on top of the program itself, against the page's size.
# Sourced by compare.sh, which defines comparar, medir, $QB and $DADOS.

pasta_extracao="$DADOS/extracao"
mkdir -p "$pasta_extracao"
pagina_3000="$pasta_extracao/page_3000.html"
pagina_100k="$pasta_extracao/chats_100k.html"
if [ ! -f "$pagina_3000" ]; then
  gerador=""
  for c in "$raiz/../shared" "$raiz/../../shared" /work/shared; do
    [ -f "$c/bench/gen.py" ] && gerador="$c/bench/gen.py" && break
  done
  python3 "$gerador" --out "$pasta_extracao/gen" --only html --html-chats 3000 --html-mb 5 --html-phones 1500 >/dev/null
  mv "$pasta_extracao/gen/page_10mb.html" "$pagina_3000"
fi
if [ ! -f "$pagina_100k" ]; then
  awk 'BEGIN {
    printf "<!DOCTYPE html><html><body><div id=\"pane-side\">"
    for (i = 0; i < 100000; i++) {
      d = (i % 3 == 0) ? "14:32" : sprintf("%02d/%02d/2021", i % 28 + 1, i % 12 + 1)
      if (i % 3 == 1) t = sprintf("+55 11 9%04d-%04d", int(i / 10000), i % 10000); else t = sprintf("Contato %06d", i)
      printf "<div class=\"_3OvU8\"><div role=\"gridcell\" aria-colindex=\"2\"><img crossorigin=\"anonymous\" src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\" alt=\"\"><div class=\"zoWT4\"><span dir=\"auto\" title=\"%s\" class=\"ggj6brxn\">%s</span></div><div class=\"_1i_wG\">%s</div></div><div class=\"_37FrU\"><span class=\"Hy9nV\" title=\"Mensagem %d\"><span dir=\"ltr\">Mensagem %d</span></span></div></div>\n", t, t, d, i, i
    }
    printf "</div></body></html>\n" }' > "$pagina_100k"
fi

# The peer: one record per chat block, title, preview and date cut with
# match(), repeated titles dropped, one TSV line per new chat.
par_extracao='BEGIN { RS = "<div class=\"_3OvU8\">" }
NR > 1 {
  t = ""; p = ""; d = ""
  if (match($0, /<span dir="auto" title="[^"]*"/)) t = substr($0, RSTART + 24, RLENGTH - 25)
  if (match($0, /class="Hy9nV" title="[^"]*"/)) p = substr($0, RSTART + 21, RLENGTH - 22)
  if (match($0, /<div class="_1i_wG">[^<]*<\/div>/)) d = substr($0, RSTART + 20, RLENGTH - 26)
  k = tolower(t)
  if (t != "" && !(k in visto)) { visto[k] = 1; print t "\t" d "\t" p }
}'

comparar "extrair recentes 3000" \
  "'$QB' extrair recentes '$pagina_3000' --hoje 2026-12-21 > /dev/null" \
  "awk '$par_extracao' '$pagina_3000' > /dev/null"
comparar "extrair recentes 100k" \
  "'$QB' extrair recentes '$pagina_100k' --hoje 2026-12-21 > /dev/null" \
  "awk '$par_extracao' '$pagina_100k' > /dev/null"

# Operation time as the program reports it, and the memory on top of an
# extraction over an empty page (the program's own start-up).
vazia="$pasta_extracao/vazia.html"
: > "$vazia"
pico_kb() { /usr/bin/time -f '%M' -o "$pasta_extracao/rss" "$@" > /dev/null 2> "$pasta_extracao/err"; tail -1 "$pasta_extracao/rss"; }
base_kb=$(pico_kb "$QB" extrair recentes "$vazia")
for pagina in "$pagina_3000" "$pagina_100k"; do
  kb=$(pico_kb "$QB" extrair recentes "$pagina" --hoje 2026-12-21)
  ms=$(grep -m1 ' ms$' "$pasta_extracao/err")
  contagem=$(grep -m1 '^encontrados:' "$pasta_extracao/err")
  bytes=$(stat -c %s "$pagina")
  awk -v n="$(basename "$pagina")" -v ms="$ms" -v c="$contagem" -v kb="$kb" -v base="$base_kb" -v b="$bytes" 'BEGIN {
    printf "  %-18s operação %s, %s; página %.1f MB, memória acima do início %.1f MB (%.2f × a página)\n",
           n, ms, c, b / 1e6, (kb - base) / 1024, (kb - base) * 1024 / b }'
done
