#!/bin/sh
# Runs one test with its own home: HOME, the XDG folders and TMPDIR point
# into a fresh folder that is removed afterwards, so a run leaves nothing in
# the user's home (browser profiles, the NSS database, shader caches) or
# in /tmp, whoever runs it.
casa=$(mktemp -d "${TMPDIR:-/tmp}/quorvin-teste.XXXXXX") || exit 1
trap 'rm -rf "$casa"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -p "$casa/dados" "$casa/config" "$casa/cache" "$casa/execucao" "$casa/tmp"
chmod 700 "$casa/execucao"
HOME="$casa" XDG_DATA_HOME="$casa/dados" XDG_CONFIG_HOME="$casa/config" XDG_CACHE_HOME="$casa/cache" \
XDG_RUNTIME_DIR="$casa/execucao" TMPDIR="$casa/tmp" "$@"
