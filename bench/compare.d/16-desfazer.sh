# Undo of "Formatar número" over a million rows: its time beside the tool's
# own run and the step's memory beside the table's (printed by the
# subcommand, which also checks the restored column). No outside tool undoes.
echo "desfazer formatar número 1m:"
"$QB" desfazer "$DADOS/contacts_1m.csv" 2>&1 | sed 's/^/  /'
