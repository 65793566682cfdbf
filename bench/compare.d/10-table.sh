# Table files: load a list as "Abrir" does and save it as a table file,
# against Miller reading and writing the same CSV; sorting by whatsapp
# (column 1) in the pt-BR case-insensitive order, against GNU sort in the
# pt_BR locale. Then the converted files are checked cell by cell.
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
