#!/usr/bin/env bash
# Checks every source file of ./build (program, tests and benchmarks) with
# clang's front end and warnings as errors: clang and gcc warn about different
# things, and the tree must build warning-free with both. Only the front end
# runs (-fsyntax-only), with the flags the build itself uses, so no second
# build folder is made. Needs ./build configured (compile_commands.json) and
# its generated moc files, i.e. after scripts/compilar.sh.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${CLANG_JOBS:-$(nproc)}"

if ! command -v clang++ >/dev/null; then
  echo "clang: clang++ não encontrado; verificação não executada"
  exit 1
fi
python3 - "$raiz/build/compile_commands.json" "$jobs" <<'EOF'
import json, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

entradas = json.load(open(sys.argv[1]))
jobs = int(sys.argv[2])

def comando(e):
    args = shlex.split(e["command"])
    saida = ["clang++"]
    pular = False
    for a in args[1:]:
        if pular:
            pular = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            pular = True
            continue
        if a in ("-MD", "-MMD", "-c"):
            continue
        saida.append(a)
    return saida + ["-fsyntax-only", "-Werror"]

def verificar(e):
    r = subprocess.run(comando(e), cwd=e["directory"], capture_output=True, text=True)
    return e["file"], r.returncode, r.stdout + r.stderr

falhas = 0
with ThreadPoolExecutor(max_workers=jobs) as ex:
    for arquivo, rc, texto in ex.map(verificar, entradas):
        if rc != 0:
            falhas += 1
            print(texto, end="")
print(f"clang: {len(entradas) - falhas} passed, {falhas} failed")
sys.exit(1 if falhas else 0)
EOF
