# Table files: load a list as "Abrir" does and save it as a table file,
# against Miller reading and writing the same CSV; sorting by whatsapp
# (column 1) in the pt-BR case-insensitive order, against GNU sort in the
# pt_BR locale (Latin names and, from bench/gen_nomes.py, Japanese, Chinese
# and Cyrillic ones). Then the converted files are checked cell by cell.
tmp_tabela="$(mktemp -d)"
contatos="$DADOS/contacts_1m.csv"

comparar "converter contacts_1m" \
  "'$QB' converter '$contatos' '$tmp_tabela/q.txt'" \
  "mlr --csv --ifs ';' --ofs ';' cat '$contatos' > '$tmp_tabela/p.csv'"
# The floor: the same bytes copied and synced to the disk, as the save's
# commit syncs its file.
comparar "converter contacts_1m / dd (piso)" \
  "'$QB' converter '$contatos' '$tmp_tabela/q.txt'" \
  "dd if='$contatos' of='$tmp_tabela/dd.out' bs=1M conv=fdatasync 2>/dev/null"
rm -f "$tmp_tabela/dd.out"
comparar "ordenar whatsapp 1m" \
  "'$QB' ordenar '$contatos' 1 '$tmp_tabela/qo.txt'" \
  "LC_ALL=pt_BR.UTF-8 sort -f -t';' -k2,2 '$contatos' > '$tmp_tabela/po.csv'"
comparar "ordenar whatsapp 1m (1 fio)" \
  "'$QB' ordenar '$contatos' 1 '$tmp_tabela/qo.txt'" \
  "LC_ALL=pt_BR.UTF-8 sort --parallel=1 -f -t';' -k2,2 '$contatos' > '$tmp_tabela/po.csv'"
# Names carry accents, curly apostrophes and emoji.
comparar "ordenar nome 1m" \
  "'$QB' ordenar '$contatos' 0 '$tmp_tabela/qn.txt'" \
  "LC_ALL=pt_BR.UTF-8 sort -f -t';' -k1,1 '$contatos' > '$tmp_tabela/pn.csv'"
comparar "ordenar nome 1m (1 fio)" \
  "'$QB' ordenar '$contatos' 0 '$tmp_tabela/qn.txt'" \
  "LC_ALL=pt_BR.UTF-8 sort --parallel=1 -f -t';' -k1,1 '$contatos' > '$tmp_tabela/pn.csv'"
# Japanese, Chinese and Cyrillic names (bench/gen_nomes.py): no name has a
# byte key of the table's own, so the collator's keys decide them all.
nomes="$tmp_tabela/nomes_1m.csv"
python3 "$(dirname "${BASH_SOURCE[0]}")/../gen_nomes.py" "$nomes"
echo "  arquivo de nomes não latinos: $(( $(stat -c %s "$nomes") / 1048576 )) MB"
comparar "ordenar nome não latino 1m" \
  "'$QB' ordenar '$nomes' 0 '$tmp_tabela/qj.txt'" \
  "LC_ALL=pt_BR.UTF-8 sort -f -s -t';' -k1,1 '$nomes' > '$tmp_tabela/pj.csv'"
"$QB" conferir-ordem "$tmp_tabela/qj.txt" 0 2>&1 | sed 's/^/  ordem nome não latino: /'
rm -f "$nomes" "$tmp_tabela/qj.txt" "$tmp_tabela/pj.csv"
# Four copies of every row: ties are broken by whole rows.
repetidas="$tmp_tabela/contacts_4m_repetidas.csv"
{ head -n 1 "$contatos"; for _ in 1 2 3 4; do tail -n +2 "$contatos"; done; } > "$repetidas"
comparar "ordenar nome 4m repetidas" \
  "'$QB' ordenar '$repetidas' 0 '$tmp_tabela/q4.txt'" \
  "LC_ALL=pt_BR.UTF-8 sort -f -t';' -k1,1 '$repetidas' > '$tmp_tabela/p4.csv'"
rm -f "$repetidas" "$tmp_tabela/q4.txt" "$tmp_tabela/p4.csv"
"$QB" ordenar "$contatos" 0 "$tmp_tabela/qn.txt" >/dev/null 2>&1
"$QB" conferir-ordem "$tmp_tabela/qn.txt" 0 2>&1 | sed 's/^/  ordem nome: /'

"$QB" ordenar "$contatos" 1 "$tmp_tabela/qo.txt" >/dev/null 2>&1
"$QB" conferir-ordem "$tmp_tabela/qo.txt" 1 2>&1 | sed 's/^/  ordem: /'
for f in contacts_1m.csv contacts_200k_cp1252.txt contacts_100k_utf16le.csv; do
  "$QB" converter "$DADOS/$f" "$tmp_tabela/$f.txt" >/dev/null 2>&1
  python3 "$(dirname "${BASH_SOURCE[0]}")/../conferir_tabela.py" "$DADOS/$f" "$tmp_tabela/$f.txt" | sed 's/^/  /'
done
rm -rf "$tmp_tabela"
