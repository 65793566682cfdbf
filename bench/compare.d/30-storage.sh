# "Inserir números": every line of exclusion_100k.txt into the numbers table,
# against the sqlite3 shell inserting the same numbers, in one transaction,
# into a table of the same schema (its script is written before timing).
tmp_storage="$(mktemp -d)"
{
  echo "BEGIN;"
  echo "CREATE TABLE IF NOT EXISTS tbnumeros(numero VARCHAR PRIMARY KEY,  valido VARCHAR,  nome VARCHAR,  data_cadastro DATE,  obs VARCHAR );"
  sed -e "s/'/''/g" -e "s/.*/INSERT OR IGNORE INTO tbnumeros (numero, nome, data_cadastro) VALUES ('&', '', date('now'));/" \
    "$DADOS/exclusion_100k.txt"
  echo "COMMIT;"
} > "$tmp_storage/numeros.sql"
comparar "numeros 100k" \
  "rm -rf '$tmp_storage/q' && '$QB' numeros '$tmp_storage/q' '$DADOS/exclusion_100k.txt'" \
  "rm -f '$tmp_storage/peer.bd' && sqlite3 '$tmp_storage/peer.bd' '.read $tmp_storage/numeros.sql'"
rm -rf "$tmp_storage"
