# Bulk column tools and the filter, each loading the list as "Abrir" does,
# running the tool with the scope "Em tudo" and saving a table file:
# removing repeats by whatsapp (column 1) against mawk's seen-keys idiom;
# the 100k-number exclusion list against grep -vxiFf over the numbers
# column; a one-rule "contém" filter against Miller's filter.
tmp_ferramentas="$(mktemp -d)"
contatos="$DADOS/contacts_1m.csv"
exclusao_lista="$DADOS/exclusion_100k.txt"

comparar "repetidos whatsapp 1m" \
  "'$QB' repetidos '$contatos' 1 '$tmp_ferramentas/qr.txt'" \
  "mawk -F';' '!s[tolower(\$2)]++' '$contatos' > '$tmp_ferramentas/pr.csv'"
comparar "exclusão 100k de 1m" \
  "'$QB' exclusao '$contatos' 1 '$exclusao_lista' '$tmp_ferramentas/qe.txt'" \
  "cut -d';' -f2 '$contatos' | tr -d '\"' | grep -vxiFf '$exclusao_lista' > '$tmp_ferramentas/pe.txt'"
# The same as a hash join that writes whole rows, as the tool keeps them.
comparar "exclusão 100k de 1m / mawk" \
  "'$QB' exclusao '$contatos' 1 '$exclusao_lista' '$tmp_ferramentas/qe.txt'" \
  "mawk -F';' 'NR == FNR { e[tolower(\$0)]; next } { k = \$2; gsub(/\"/, \"\", k) } !(tolower(k) in e)' '$exclusao_lista' '$contatos' > '$tmp_ferramentas/pe2.csv'"
comparar "filtrar contém 5511 1m / mawk" \
  "'$QB' filtrar '$contatos' 1 contém 5511 '$tmp_ferramentas/qf.txt'" \
  "mawk -F';' 'NR == 1 || index(tolower(\$2), \"5511\")' '$contatos' > '$tmp_ferramentas/pf2.csv'"
comparar "filtrar contém 5511 1m" \
  "'$QB' filtrar '$contatos' 1 contém 5511 '$tmp_ferramentas/qf.txt'" \
  "mlr --icsv --ocsv --ifs ';' --ofs ';' filter 'tolower(\$whatsapp) =~ \"5511\"' '$contatos' > '$tmp_ferramentas/pf.csv'"

# The row counts against the ones the data was made with.
"$QB" repetidos "$contatos" 1 "$tmp_ferramentas/qr.txt" 2>/dev/null | sed 's/^/  repetidos: /'
"$QB" exclusao "$contatos" 1 "$exclusao_lista" "$tmp_ferramentas/qe.txt" 2>/dev/null | sed 's/^/  exclusão: /'
"$QB" filtrar "$contatos" 1 contém 5511 "$tmp_ferramentas/qf.txt" 2>/dev/null | sed 's/^/  filtrar: /'
echo "  filtrar (Miller): $(($(wc -l < "$tmp_ferramentas/pf.csv") - 1)) linhas"
rm -rf "$tmp_ferramentas"
