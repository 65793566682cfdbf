# Undo of "Formatar número" over a million rows: its time beside the tool's
# own run and the step's memory beside the table's (printed by the
# subcommand, which also checks the restored column). No outside tool undoes.
echo "desfazer formatar número 1m:"
"$QB" desfazer "$DADOS/contacts_1m.csv" 2>&1 | sed 's/^/  /'
# A list saved as one line of 900,000 numbers, opened by "Abrir" into the
# shown table (it took minutes when every column's width and title cost a
# pass over all the columns).
echo "abrir uma linha de 900 mil campos:"
"$QB" linha-larga 900000 2>&1 | grep -v propagateSizeHints | sed 's/^/  /'
