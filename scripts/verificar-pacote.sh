#!/usr/bin/env bash
# Builds the Debian package and checks it.
#
#   bash scripts/verificar-pacote.sh            the package's files and
#       dependencies, installed with dpkg into a throw-away root under /tmp
#       (dpkg -i / dpkg -L against a private database): the system is not
#       touched, so CI runs this one.
#   bash scripts/verificar-pacote.sh --sistema  also installs it for real
#       (dpkg -i, as root or with sudo), checks dpkg -L, starts the program
#       from its desktop entry under a virtual display, and removes the
#       package again (--manter keeps it installed).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$raiz/build}"
sistema=0; manter=0
for a in "$@"; do
  case "$a" in
    --sistema) sistema=1 ;;
    --manter) manter=1 ;;
    *) echo "uso: $0 [--sistema [--manter]]" >&2; exit 2 ;;
  esac
done

falhar() { echo "ERRO: $*" >&2; exit 1; }

cmake --build "$build" --target package >/dev/null
pacote="$build/quorvin_1.0.150_amd64.deb"
[ -f "$pacote" ] || falhar "o pacote $pacote não foi gerado"

esperados=(/usr/bin/quorvin /usr/libexec/quorvin/quorvin-xls /usr/share/quorvin/config.db /usr/share/applications/quorvin.desktop
           /usr/share/icons/hicolor/scalable/apps/quorvin.svg /usr/share/metainfo/br.com.quorvin.quorvin.metainfo.xml
           /usr/share/man/man1/quorvin.1.gz /usr/share/doc/quorvin/changelog.gz /usr/share/doc/quorvin/copyright
           /usr/lib/qt6/libexec/locales)

conferir_lista() {
  local lista="$1"
  for f in "${esperados[@]}"; do
    grep -qx "$f" <<<"$lista" || falhar "falta $f no pacote"
  done
}

# Dependencies found from the libraries the program links, plus the run-time plugins.
depende="$(dpkg-deb -f "$pacote" Depends)"
for d in libqt6webenginewidgets6 libqt6sql6 libqt6network6 libssl3 libzip4 libxdo3 libfreexl1 libexpat1 \
         libqt6sql6-sqlite libqt6webenginecore6-bin; do
  grep -q "$d" <<<"$depende" || falhar "a dependência $d não está no pacote: $depende"
done
[ "$(dpkg-deb -f "$pacote" Version)" = "1.0.150" ] || falhar "versão errada"

# Debian's own checks: no error and no warning (informational notes pass).
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$pacote" 2>/dev/null || falhar "o lintian reclamou do pacote"
fi

# dpkg -i and dpkg -L into a throw-away root with its own database.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/var/lib/dpkg/info" "$tmp/var/lib/dpkg/updates"
touch "$tmp/var/lib/dpkg/status"
# Its dependencies are not in that empty database: dpkg notes them and goes on.
# dpkg looks for ldconfig and start-stop-daemon, which an ordinary user's PATH lacks.
PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg --root="$tmp" --force-not-root --force-depends --force-script-chrootless --log=/dev/null \
     -i "$pacote" >"$tmp/dpkg.txt" 2>&1 || { cat "$tmp/dpkg.txt" >&2; falhar "dpkg -i falhou"; }
conferir_lista "$(dpkg --root="$tmp" -L quorvin)"
[ -x "$tmp/usr/bin/quorvin" ] || falhar "/usr/bin/quorvin não é executável"
# Both validators print hints without failing: any output at all fails here.
if command -v desktop-file-validate >/dev/null; then
  saida="$(desktop-file-validate "$tmp/usr/share/applications/quorvin.desktop" 2>&1)" \
    || falhar "entrada do menu inválida: $saida"
  [ -z "$saida" ] || falhar "entrada do menu com avisos: $saida"
fi
if command -v appstreamcli >/dev/null; then
  metainfo="$tmp/usr/share/metainfo/br.com.quorvin.quorvin.metainfo.xml"
  saida="$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1)" \
    || falhar "descrição do AppStream inválida: $saida"
  [ "$saida" = "✔ Validation was successful." ] || falhar "descrição do AppStream com avisos: $saida"
fi
grep -qx 'MimeType=text/csv;text/plain;text/tab-separated-values;application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;application/vnd.ms-excel.sheet.macroEnabled.12;application/vnd.oasis.opendocument.spreadsheet;application/vnd.ms-excel;' "$tmp/usr/share/applications/quorvin.desktop" \
  || falhar "entrada do menu sem os tipos de lista"
grep -q '^Exec=quorvin' "$tmp/usr/share/applications/quorvin.desktop" || falhar "entrada do menu sem Exec"
grep -q '^Icon=quorvin$' "$tmp/usr/share/applications/quorvin.desktop" || falhar "entrada do menu sem ícone"
echo "pacote conferido: $pacote"

[ "$sistema" = 1 ] || exit 0

SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y "$pacote" >/dev/null
conferir_lista "$(dpkg -L quorvin)"
# Start it the way the desktop menu does: the entry's command with a list,
# with a fresh home and runtime folder (so the second launch below talks to
# this program, not to a Quorvin the user has open).
casa="$(mktemp -d)"
mkdir -m 700 "$casa/execucao"
printf 'nome;whatsapp\r\nAna;5511900000001\r\n' >"$casa/lista.csv"
printf 'nome;whatsapp\r\nBia;5511900000002\r\n' >"$casa/outra.csv"
comando="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' /usr/share/applications/quorvin.desktop)"
# Still running after 20 s means it came up; a second launch then hands its
# file over and ends at once with 0; then the first is ended.
codigo=0
(cd "$casa" && HOME="$casa" XDG_DATA_HOME="$casa/.local/share" XDG_RUNTIME_DIR="$casa/execucao" \
  QUORVIN_SERVIDOR=https://127.0.0.1:9 xvfb-run -a -s "-screen 0 1600x1000x24" sh -c \
  '"$1" lista.csv & p=$!; sleep 20; kill -0 $p || exit 3; timeout 60 "$1" outra.csv || exit 4
   kill -0 $p || exit 5; kill $p; wait $p; exit 0' \
  _ "$comando" >"$casa/saida.txt" 2>&1) || codigo=$?
case "$codigo" in
  0) ;;
  4) cat "$casa/saida.txt" >&2; falhar "a segunda abertura não entregou o arquivo ao programa aberto" ;;
  *) cat "$casa/saida.txt" >&2; falhar "o programa instalado não ficou aberto" ;;
esac
[ -f "$casa/.local/share/quorvin/kestrum.bd" ] || { cat "$casa/saida.txt" >&2; falhar "o programa instalado não abriu a base"; }
[ -f "$casa/.local/share/quorvin/config.db" ] || falhar "as configurações padrão não foram copiadas"
rm -rf "$casa"
echo "instalado, aberto pelo menu com uma lista e a segunda abertura entregue: ok"
if [ "$manter" = 0 ]; then
  $SUDO env DEBIAN_FRONTEND=noninteractive dpkg -r quorvin >/dev/null
  echo "pacote removido"
fi
