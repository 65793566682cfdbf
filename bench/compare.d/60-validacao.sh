# "Validar todos os números" over 2,000 numbers with a browser that answers
# at once (what is left is the sweep's own work: one write per number, each
# its own transaction, and the row shown), against the sqlite3 shell making
# the same table and running the same 2,000 updates by key, one statement
# (one transaction) each.
tmp_validacao="$(mktemp -d)"
head -n 2000 "$DADOS/exclusion_100k.txt" > "$tmp_validacao/numeros.txt"
{
  echo "CREATE TABLE IF NOT EXISTS tbnumeros(numero VARCHAR PRIMARY KEY,  valido VARCHAR,  nome VARCHAR,  data_cadastro DATE,  obs VARCHAR );"
  echo "BEGIN;"
  sed "s/.*/INSERT OR IGNORE INTO tbnumeros (numero, nome, data_cadastro) VALUES ('&', '', date('now'));/" "$tmp_validacao/numeros.txt"
  echo "COMMIT;"
  sed "s/.*/UPDATE tbnumeros SET valido = 'sim', data_cadastro = date('now') WHERE numero = '&';/" "$tmp_validacao/numeros.txt"
} > "$tmp_validacao/par.sql"
comparar "validar 2k" \
  "'$QB' validar '$tmp_validacao/q' '$tmp_validacao/numeros.txt' 2000" \
  "rm -f '$tmp_validacao/par.bd' && sqlite3 '$tmp_validacao/par.bd' '.read $tmp_validacao/par.sql'"
rm -rf "$tmp_validacao"
