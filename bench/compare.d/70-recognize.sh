# Phone numbers in a WhatsApp-Web-sized page: Quorvin's recognizer next to
# libphonenumber's PhoneNumberMatcher (region BR, page cut in ~1 KB pieces,
# since one matcher over the whole text is quadratic). Sourced by compare.sh,
# which defines comparar, $QB and $DADOS.

pagina="$DADOS/page_10mb.html"
# The peer's source sits in the shared bench folder beside the checkout.
fonte_phonematch="${FONTE_PHONEMATCH:-}"
if [ -z "$fonte_phonematch" ]; then
  for raiz in .. ../.. ../../..; do
    candidato="$(dirname "$QB")/../$raiz/shared/bench/peers/phonematch.cc"
    [ -f "$candidato" ] && fonte_phonematch="$candidato" && break
  done
fi
[ -n "$fonte_phonematch" ] || fonte_phonematch=/work/shared/bench/peers/phonematch.cc
pasta_pares="$(dirname "$QB")/../peers"
phonematch="$pasta_pares/phonematch"

if ! dpkg-query -W -f='${Status}' libphonenumber-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends libphonenumber-dev
fi
if [ ! -x "$phonematch" ] || [ "$fonte_phonematch" -nt "$phonematch" ]; then
  mkdir -p "$pasta_pares"
  g++ -O2 -std=c++17 -o "$phonematch" "$fonte_phonematch" -lphonenumber
fi

comparar "telefones na página" "$QB telefones $pagina" "$phonematch $pagina valid BR --chunk 1024"
