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
set -euo pipefail

uso() { sed -n '2,13p' "$0" >&2; exit 2; }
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
  *) uso ;;
esac
