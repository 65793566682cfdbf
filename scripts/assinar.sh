#!/usr/bin/env bash
# Release signing for Quorvin's update package (Ed25519, OpenSSL 3).
#
#   bash scripts/assinar.sh chaves PASTA     makes PASTA/privada.pem (keep it
#                                            secret, never in git) and
#                                            PASTA/publica.pem (give it to the
#                                            build: -DQUORVIN_CHAVE_ATUALIZACAO=)
#   bash scripts/assinar.sh assinar PRIVADA ARQUIVO
#                                            writes ARQUIVO.sig, the 64-byte
#                                            detached signature the program checks
#   bash scripts/assinar.sh conferir PUBLICA ARQUIVO
#                                            checks ARQUIVO against ARQUIVO.sig
#   bash scripts/assinar.sh manifesto PRIVADA PACOTE [BUILD]
#                                            writes PACOTE.manifesto (the build
#                                            number and the package's SHA-256)
#                                            and PACOTE.manifesto.sig; BUILD
#                                            defaults to the last number of the
#                                            package's version (1.0.151 -> 151)
set -euo pipefail

uso() { sed -n '2,18p' "$0" >&2; exit 2; }
[ $# -ge 2 ] || uso

case "$1" in
  chaves)
    pasta="$2"
    mkdir -p "$pasta"
    [ -e "$pasta/privada.pem" ] && { echo "já existe: $pasta/privada.pem" >&2; exit 1; }
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$pasta/privada.pem")
    openssl pkey -in "$pasta/privada.pem" -pubout -out "$pasta/publica.pem"
    echo "$pasta/publica.pem"
    ;;
  assinar)
    [ $# -eq 3 ] || uso
    openssl pkeyutl -sign -inkey "$2" -rawin -in "$3" -out "$3.sig"
    echo "$3.sig"
    ;;
  conferir)
    [ $# -eq 3 ] || uso
    openssl pkeyutl -verify -pubin -inkey "$2" -rawin -in "$3" -sigfile "$3.sig"
    ;;
  manifesto)
    # The program installs only a package whose signed manifest names a
    # build above its own and this package's hash.
    [ $# -ge 3 ] && [ $# -le 4 ] || uso
    pacote="$3"
    build="${4:-}"
    if [ -z "$build" ]; then
      versao="$(dpkg-deb -f "$pacote" Version)"
      build="${versao##*.}"
    fi
    case "$build" in
      ''|*[!0-9]*) echo "número de build inválido: '$build'" >&2; exit 1 ;;
    esac
    soma="$(sha256sum "$pacote" | cut -d' ' -f1)"
    printf 'build=%s\nsha256=%s\n' "$build" "$soma" >"$pacote.manifesto"
    openssl pkeyutl -sign -inkey "$2" -rawin -in "$pacote.manifesto" -out "$pacote.manifesto.sig"
    echo "$pacote.manifesto"
    ;;
  *) uso ;;
esac
