# Ten copies of the million rows (about 905 MB) loaded and saved, against
# Miller's cat; the peak memory is printed beside the file's size.
# SEM_GRANDE=1 leaves it out (it needs about 3 GB of free disk).
if [ -z "${SEM_GRANDE:-}" ]; then
  tmp_grande="$(mktemp -d -p "$DADOS")"
  grande="$tmp_grande/contacts_10m.csv"
  { head -n 1 "$DADOS/contacts_1m.csv"; for _ in 1 2 3 4 5 6 7 8 9 10; do tail -n +2 "$DADOS/contacts_1m.csv"; done; } > "$grande"
  comparar "converter 10m" \
    "'$QB' converter '$grande' '$tmp_grande/q.txt'" \
    "mlr --csv --ifs ';' --ofs ';' cat '$grande' > '$tmp_grande/p.csv'"
  echo "  arquivo de 10m: $(( $(stat -c %s "$grande") / 1048576 )) MB"
  rm -rf "$tmp_grande"
fi
