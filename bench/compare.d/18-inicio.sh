# Start-up without the browser: the processor time to the end of the start
# sequence (its one-second pause included) of three runs.
for _ in 1 2 3; do
  "$QB" inicio 2>/dev/null | grep '^CPU' | sed 's/^/  início: /'
done
