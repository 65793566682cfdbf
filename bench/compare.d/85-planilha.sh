# Opening workbooks as lists: the export's own .xlsx of the 200k list and of
# a 1.1M-row list (two worksheets) opened as "Abrir" opens them and saved as
# a table file, against xlsx2csv and, where it is installed, LibreOffice
# converting the same workbook to CSV. The list saved from the workbook must
# be byte for byte the one saved from the text it was exported from.
instalar xlsx2csv
tmp_abrir="$(mktemp -d)"
lista_11m="$DADOS/contacts_1100k.csv"
if [ ! -f "$lista_11m" ]; then
  gerador=""
  for c in "$raiz/../shared" "$raiz/../../shared" /work/shared; do
    [ -f "$c/bench/gen.py" ] && gerador="$c/bench/gen.py" && break
  done
  python3 "$gerador" --out "$tmp_abrir/gerado" --rows 1100000 --only csv >/dev/null
  mv "$tmp_abrir/gerado/contacts_1m.csv" "$lista_11m"
fi
for par in "200k:$DADOS/contacts_200k_cp1252.txt" "1100k:$lista_11m"; do
  nome="${par%%:*}"
  lista="${par#*:}"
  "$QB" xlsx "$lista" "$tmp_abrir/$nome.xlsx" >/dev/null 2>&1
  "$QB" converter "$lista" "$tmp_abrir/$nome.esperado.txt" >/dev/null 2>&1
  comparar "abrir xlsx $nome" \
    "'$QB' planilha '$tmp_abrir/$nome.xlsx' '$tmp_abrir/$nome.txt'" \
    "xlsx2csv --all '$tmp_abrir/$nome.xlsx' '$tmp_abrir/$nome.csv.d'"
  if command -v soffice >/dev/null; then
    comparar "abrir xlsx $nome (LibreOffice)" \
      "'$QB' planilha '$tmp_abrir/$nome.xlsx' '$tmp_abrir/$nome.txt'" \
      "soffice --headless --norestore -env:UserInstallation=file://$tmp_abrir/perfil --convert-to csv --outdir '$tmp_abrir/lo' '$tmp_abrir/$nome.xlsx'"
    # The same list as LibreOffice's own .ods (the export writes no .ods).
    if [ "$nome" = 200k ]; then
      soffice --headless --norestore -env:UserInstallation="file://$tmp_abrir/perfil" --convert-to ods \
        --outdir "$tmp_abrir" "$tmp_abrir/$nome.xlsx" >/dev/null 2>&1
      comparar "abrir ods $nome (LibreOffice)" \
        "'$QB' planilha '$tmp_abrir/$nome.ods' '$tmp_abrir/$nome.ods.txt'" \
        "soffice --headless --norestore -env:UserInstallation=file://$tmp_abrir/perfil --convert-to csv --outdir '$tmp_abrir/lo' '$tmp_abrir/$nome.ods'"
      if cmp -s "$tmp_abrir/$nome.ods.txt" "$tmp_abrir/$nome.esperado.txt"; then
        echo "  planilha $nome: a lista aberta do .ods é idêntica à lista de origem"
      else
        echo "  planilha $nome: o .ods abriu DIFERENTE da lista de origem" >&2
      fi
    fi
  fi
  "$QB" planilha "$tmp_abrir/$nome.xlsx" "$tmp_abrir/$nome.txt" 2>/dev/null | sed "s/^/  planilha $nome: /"
  if cmp -s "$tmp_abrir/$nome.txt" "$tmp_abrir/$nome.esperado.txt"; then
    echo "  planilha $nome: a lista aberta da planilha é idêntica à lista de origem"
  else
    echo "  planilha $nome: DIFERENTE da lista de origem" >&2
  fi
done
rm -rf "$tmp_abrir"
