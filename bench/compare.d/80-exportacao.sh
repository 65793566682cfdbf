# Spreadsheet export: a list loaded as "Abrir" loads it and written as .xlsx
# by "Salvar para Excel"'s writer, against LibreOffice converting the same
# file (every column read as text, as Quorvin writes it). Then the workbooks
# are read back with openpyxl and checked cell by cell against the input,
# and a million rows go through once for the memory figures.
instalar libreoffice-calc-nogui python3-openpyxl
tmp_planilha="$(mktemp -d)"
lista_200k="$DADOS/contacts_200k_cp1252.txt"
# soffice picks its text filter by the extension; the options say tab,
# double quote, Windows-1252, from line 1, columns 1 to 5 as text.
cp "$lista_200k" "$tmp_planilha/contatos_200k.csv"
soffice_xlsx="soffice --headless --norestore -env:UserInstallation=file://$tmp_planilha/perfil \
  --infilter='CSV:9,34,1,1,1/2/2/2/3/2/4/2/5/2' --convert-to xlsx --outdir '$tmp_planilha/p'"
# The first start of a LibreOffice profile is not part of any conversion.
bash -c "$soffice_xlsx '$tmp_planilha/contatos_200k.csv'" >/dev/null 2>&1 || true

comparar "xlsx 200k x 5" \
  "'$QB' xlsx '$lista_200k' '$tmp_planilha/q200k.xlsx'" \
  "$soffice_xlsx '$tmp_planilha/contatos_200k.csv'"

"$QB" xlsx "$lista_200k" "$tmp_planilha/q200k.xlsx" 2>/dev/null | sed 's/^/  xlsx 200k: /'
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../conferir_xlsx.py" "$lista_200k" "$tmp_planilha/q200k.xlsx" | sed 's/^/  /'
"$QB" xlsx "$DADOS/contacts_1m.csv" "$tmp_planilha/q1m.xlsx" 2>&1 | sed 's/^/  xlsx 1m: /'
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../conferir_xlsx.py" "$DADOS/contacts_1m.csv" "$tmp_planilha/q1m.xlsx" | sed 's/^/  /'
rm -rf "$tmp_planilha"
