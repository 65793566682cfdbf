#!/usr/bin/env python3
"""Counts of the code's structure, so a restructuring can say before and after.

    python3 scripts/estrutura.py [PASTA] [-v]      (PASTA: src/ by default)

- globais: mutable variables outside every function and class (file-static,
  anonymous namespace or extern; const and constexpr left out);
- estáticas locais: `static` variables inside a function body that are not
  const or constexpr (function-local singletons and guards);
- acessores globais: free functions (or static members) declared in a header
  with no parameters that hand out a reference or pointer (`T& x();`),
  factories (`criar*`) left out;
- costuras: free (or static member) functions instalar*/definir* declared in
  a header;
- ciclos de inclusão entre módulos: a module is a header and its sources
  (x.h, x.cpp, x_*.cpp); A -> B when a file of A includes B's header; every
  strongly connected group of more than one module is a cycle;
- setas entre pastas: folder A -> folder B when a file of A includes a header
  of B; pairs of folders that include each other.

It reads text (comments and string literals blanked), not the compiler's
view: a declaration written in an unusual shape can be missed. -v lists what
each count found, so the numbers can be checked by eye.
"""
import os
import re
import sys

INCLUSAO = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def sem_comentarios(t):
    """Comments and string/char literals blanked, line breaks kept."""
    out = []
    i, n = 0, len(t)
    while i < n:
        c = t[i]
        if t.startswith('//', i):
            j = t.find('\n', i)
            i = n if j < 0 else j
            continue
        if t.startswith('/*', i):
            j = t.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * t.count('\n', i, j))
            i = j
            continue
        if c == 'R' and t.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', t[i:])
            if m:
                fim = t.find(')' + m.group(1) + '"', i)
                out.append('""' + '\n' * t.count('\n', i, fim))
                i = fim + len(m.group(1)) + 2
                continue
        # A quote after a digit is a digit separator (4'000), not a literal.
        if c == '"' or (c == "'" and not (i > 0 and t[i - 1].isdigit())):
            j = i + 1
            while j < n and t[j] != c:
                j += 2 if t[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out)


NAO_DECLARACAO = re.compile(r'^\s*(template|typedef|using|friend|return|class|struct|enum|union|namespace|'
                            r'extern\s+"|static_assert|Q_[A-Z_]+|#)')


def variaveis(caminho, texto, globais, locais):
    """Statements split with a stack of scopes: 'ns' (file and namespaces),
    'cls' (class bodies), 'fn' (function bodies), 'init' (brace initialisers)."""
    pilha = ['ns']
    frase = ''
    linha = inicio = 1
    for ch in texto:
        if ch == '\n':
            linha += 1
        if ch == '{':
            s = frase.strip()
            topo = pilha[-1]
            if topo in ('fn', 'init', 'fninit'):
                nova = topo
                if topo == 'fn' and re.search(r'(=|\breturn\b|[\w>\]]\s*$|\($|,$)', s) and not re.search(
                        r'\)\s*(const\s*)?(->[^{]*)?(mutable\s*)?$|^(if|for|while|switch|else|do|try|catch)\b'
                        r'|\b(else|do|try)$', s):
                    nova = 'fninit'
                pilha.append(nova)
                frase += '{'
                continue
            if re.search(r'\bnamespace\b[^;()]*$|^extern\s+""$', s):
                pilha.append('ns')
            elif re.search(r'\b(class|struct|union|enum)\b[^;()=]*$', s) and not re.search(r'\)\s*$', s):
                pilha.append('cls')
            elif re.search(r'=\s*$', s) or (re.search(r'[\w>\]]\s*$', s)
                                             and not re.search(r'\)\s*(const|noexcept|override|final|\s)*$', s)):
                pilha.append('init')
                frase += '{'
                continue
            else:
                pilha.append('fn')
            frase = ''
            inicio = linha
            continue
        if ch == '}':
            topo = pilha.pop() if len(pilha) > 1 else 'ns'
            if topo in ('init', 'fninit'):
                frase += '}'
                continue
            frase = ''
            inicio = linha
            continue
        if ch == ';':
            s = ' '.join(frase.split())
            topo = pilha[-1]
            if topo == 'ns' and s and not NAO_DECLARACAO.search(s):
                corpo = re.sub(r'=.*', '', re.sub(r'\{.*\}', '{}', s))
                parenteses, igual = s.find('('), s.find('=')
                funcao = parenteses >= 0 and (igual < 0 or parenteses < igual) and bool(
                    re.search(r'\)\s*(const|noexcept|override|final|\s)*(=\s*(default|delete|0))?$', s))
                if (not funcao and not re.search(r'\b(const|constexpr)\b', s.split('=')[0])
                        and not s.startswith('extern') and re.search(r'\w', corpo)):
                    globais.append((caminho, inicio, s[:110]))
            if topo == 'fn' and re.match(r'^(static|thread_local static|static thread_local)\b', s):
                if not re.search(r'\b(const|constexpr)\b', s.split('=')[0].split('{')[0]):
                    locais.append((caminho, inicio, s[:110]))
            frase = ''
            inicio = linha
            continue
        frase += ch
        if not frase.strip():
            inicio = linha


ACESSOR = re.compile(r'^(\s+)?(static\s+)?[A-Za-z_][\w:<>]*\s*[&*]\s*[a-z]\w*\(\s*\)\s*;')
COSTURA = re.compile(r'^(\s+static\s+)?[\w:<>*& ]*\b(instalar|definir)[A-Z]\w*\s*\(')


def cabecalho(caminho, acessores, costuras):
    for i, ln in enumerate(open(caminho, errors='replace'), 1):
        m = ACESSOR.match(ln)
        # Indented: only a static member counts; criar* makes, not fetches.
        if m and (not m.group(1) or m.group(2)) and not re.search(r'\bcriar\w*\(', ln):
            acessores.append((caminho, i, ln.strip()))
        if COSTURA.match(ln) and not re.match(r'^\s+(?!\s|static)', ln):
            costuras.append((caminho, i, ln.strip()))


def fontes(raiz):
    """Every .h and .cpp below raiz, as paths relative to it, in order."""
    for d, _, fs in sorted(os.walk(raiz)):
        for f in sorted(fs):
            if f.endswith(('.h', '.cpp')):
                yield os.path.relpath(os.path.join(d, f), raiz)


def modulos(raiz):
    mods = {}
    for p in fontes(raiz):
        base = os.path.splitext(p)[0]
        m = base
        # clneggrid_arquivos.cpp is part of clneggrid.
        nome = os.path.basename(base)
        if p.endswith('.cpp') and '_' in nome and not os.path.exists(os.path.join(raiz, base + '.h')):
            dono = os.path.join(os.path.dirname(base), nome.split('_')[0])
            if os.path.exists(os.path.join(raiz, dono + '.h')):
                m = dono
        mods.setdefault(m, []).append(p)
    return mods


def inclusoes(raiz, arquivo):
    for ln in open(os.path.join(raiz, arquivo), errors='replace'):
        r = INCLUSAO.match(ln)
        if r:
            yield r.group(1)


def ciclos(raiz):
    mods = modulos(raiz)
    setas = {m: set() for m in mods}
    for m, fs in mods.items():
        for p in fs:
            for inc in inclusoes(raiz, p):
                alvo = os.path.splitext(inc)[0]
                if alvo in mods and alvo != m:
                    setas[m].add(alvo)
    # Tarjan, iteratively.
    indice, baixo, pilha, na_pilha, grupos = {}, {}, [], set(), []
    contador = 0
    for raiz_busca in sorted(setas):
        if raiz_busca in indice:
            continue
        trabalho = [(raiz_busca, iter(sorted(setas[raiz_busca])))]
        indice[raiz_busca] = baixo[raiz_busca] = contador
        contador += 1
        pilha.append(raiz_busca)
        na_pilha.add(raiz_busca)
        while trabalho:
            v, filhos = trabalho[-1]
            avancou = False
            for w in filhos:
                if w not in indice:
                    indice[w] = baixo[w] = contador
                    contador += 1
                    pilha.append(w)
                    na_pilha.add(w)
                    trabalho.append((w, iter(sorted(setas[w]))))
                    avancou = True
                    break
                if w in na_pilha:
                    baixo[v] = min(baixo[v], indice[w])
            if avancou:
                continue
            trabalho.pop()
            if trabalho:
                baixo[trabalho[-1][0]] = min(baixo[trabalho[-1][0]], baixo[v])
            if baixo[v] == indice[v]:
                grupo = []
                while True:
                    w = pilha.pop()
                    na_pilha.discard(w)
                    grupo.append(w)
                    if w == v:
                        break
                if len(grupo) > 1:
                    grupos.append(sorted(grupo))
    return len(mods), sum(len(s) for s in setas.values()), sorted(grupos)


def pastas(raiz):
    setas = {}
    for p in fontes(raiz):
        a = os.path.dirname(p)
        for inc in inclusoes(raiz, p):
            if '/' in inc and os.path.exists(os.path.join(raiz, inc)):
                b = os.path.dirname(inc)
                if a != b:
                    setas.setdefault((a, b), set()).add(p)
    mutuas = sorted({tuple(sorted(k)) for k in setas if (k[1], k[0]) in setas})
    return setas, mutuas


def main():
    args = [a for a in sys.argv[1:] if a != '-v']
    detalhar = '-v' in sys.argv[1:]
    raiz = args[0] if args else 'src'
    globais, locais, acessores, costuras = [], [], [], []
    for relativo in fontes(raiz):
        p = os.path.join(raiz, relativo)
        variaveis(p, sem_comentarios(open(p, errors='replace').read()), globais, locais)
        if p.endswith('.h'):
            cabecalho(p, acessores, costuras)
    for nome, lista in (('globais', globais), ('estáticas locais', locais),
                        ('acessores globais', acessores), ('costuras', costuras)):
        print(f'{nome}: {len(lista)}')
        if detalhar:
            for p, i, s in lista:
                print(f'    {p}:{i}: {s}')
    n, setas, grupos = ciclos(raiz)
    print(f'ciclos de inclusão entre módulos: {len(grupos)} ({n} módulos, {setas} setas)')
    for g in grupos:
        print('    ' + ' <-> '.join(g))
    setas_pastas, mutuas = pastas(raiz)
    print(f'setas entre pastas: {len(setas_pastas)}; pares que se incluem: {len(mutuas)}')
    for a, b in mutuas:
        print(f'    {a} <-> {b}')
    if detalhar:
        for (a, b), arquivos in sorted(setas_pastas.items()):
            print(f'    {a} -> {b} ({len(arquivos)})')


if __name__ == '__main__':
    main()
