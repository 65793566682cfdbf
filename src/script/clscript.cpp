#include "script/clscript.h"

#include "platform/relogio.h"
#include "base/texto.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

// Keyword -> command. Names are matched lower-cased.
// A keyword runs its command function, or presses its key (CLScript::atalhos).
struct EntradaComando {
    CLScript::Comando comando = nullptr;
    const CLScript::Atalho* atalho = nullptr;
};
struct TabelaComandos {
    QHash<QString, EntradaComando> mapa;
    TabelaComandos()
    {
        auto add = [this](const char* nome, CLScript::Comando c) { mapa.insert(QString::fromLatin1(nome), {c, nullptr}); };
        for (const CLScript::Atalho& a : CLScript::atalhos())
            mapa.insert(QString::fromLatin1(a.nome), {nullptr, &a});
        add("textocolar", &CLScript::cmdTextoColar);
        add("textodigitar", &CLScript::cmdTextoDigitar);
        add("textoprocessar", &CLScript::cmdTextoProcessar);
        add("entradatexto", &CLScript::cmdEntradaTexto);
        add("memoriadefinir", &CLScript::cmdMemoriaDefinir);
        add("memoriacopiar", &CLScript::cmdMemoriaCopiar);
        add("memorialer", &CLScript::cmdMemoriaLer);
        add("memoriacolar", &CLScript::cmdMemoriaColar);
        add("imagemarquivocopiar", &CLScript::cmdImagemArquivoCopiar);
        add("pausar", &CLScript::cmdPausar);
        add("pausar100", &CLScript::cmdPausar100);
        add("pausapadrao", &CLScript::cmdPausaPadrao);
        add("janelaativaaguardar", &CLScript::cmdJanelaAtivaAguardar);
        add("janelaativamaximizar", &CLScript::cmdJanelaAtivaMaximizar);
        add("janelaativaposicionar", &CLScript::cmdJanelaAtivaPosicionar);
        add("janelaativar", &CLScript::cmdJanelaAtivar);
        add("janelaativarexe", &CLScript::cmdJanelaAtivarExe);
        add("janelaativatexto", &CLScript::cmdJanelaAtivaTexto);
        add("executarcomando", &CLScript::cmdExecutarComando);
        add("mousenormal", &CLScript::cmdMouseNormal);
        add("mousecentro", &CLScript::cmdMouseCentro);
        add("mousequadrante", &CLScript::cmdMouseQuadrante);
        add("mouseclicaracao", &CLScript::cmdMouseClicarAcao);
        add("mouseclicarmenu", &CLScript::cmdMouseClicarMenu);
        add("mousearrastar", &CLScript::cmdMouseArrastar);
        add("mouserolarcima", &CLScript::cmdMouseRolarCima);
        add("mouserolarbaixo", &CLScript::cmdMouseRolarBaixo);
        add("mouseaguardarcor", &CLScript::cmdMouseAguardarCor);
        add("mouseaguardarcorponto", &CLScript::cmdMouseAguardarCorPonto);
        add("mousecliqueperguntar", &CLScript::cmdMouseCliquePerguntar);
        add("teclar", &CLScript::cmdTeclar);
        add("teclarid", &CLScript::cmdTeclarId);
        add("teclarcontrolmais", &CLScript::cmdTeclarControlMais);
        add("teclarcontrolmaisid", &CLScript::cmdTeclarControlMaisId);
        add("teclarcontrolaltmais", &CLScript::cmdTeclarControlAltMais);
        add("teclaraltmais", &CLScript::cmdTeclarAltMais);
        add("valordefinir", &CLScript::cmdValorDefinir);
        add("valor", &CLScript::cmdValor);
        add("valorpedir", &CLScript::cmdValorPedir);
        add("valordoarquivo", &CLScript::cmdValorDoArquivo);
        add("valorinc", &CLScript::cmdValorInc);
        add("valorsubstituir", &CLScript::cmdValorSubstituir);
        add("data", &CLScript::cmdData);
        add("hora", &CLScript::cmdHora);
        add("msgexibir", &CLScript::cmdMsgExibir);
        add("msgdica", &CLScript::cmdMsgDica);
        add("laajustarcolunas", &CLScript::cmdLaAjustarColunas);
        add("laqtdlinhas", &CLScript::cmdLaQtdLinhas);
        add("se", &CLScript::cmdSe);
        add("seresultado", &CLScript::cmdSeResultado);
        add("resultado", &CLScript::cmdResultado);
        add("parametrosdesativar", &CLScript::cmdParametrosDesativar);
        add("parametrosativar", &CLScript::cmdParametrosAtivar);
        add("marcador", &CLScript::cmdMarcador);
        add("vaipara", &CLScript::cmdVaiPara);
        add("blocoexec", &CLScript::cmdBlocoExec);
        add("blocofim", &CLScript::cmdBlocoFim);
    }
};

namespace {

const TabelaComandos& tabela()
{
    static const TabelaComandos t;
    return t;
}

// Nesting of evaluations inside evaluations, each a command of the text of
// the one around it.
constexpr int kMaxProfundidade = 64;

QString semLinhas(QString s)
{
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

// The brackets of nested commands, shared by the command finder and the
// parameter splitter: each "&" opens a command that its "(" and ")" close.
// Brackets of plain text ahead of the first "&" belong to no command:
// counting them would leave the counters off balance for it.
struct ContagemComando {
    int abertos = 0;
    int fechados = 0;
    bool iniciado = false;
    void ler(QChar c)
    {
        if (c == u'&') {
            ++abertos;
            ++fechados;
            iniciado = true;
        } else if (iniciado && c == u'(') {
            --abertos;
        } else if (iniciado && c == u')') {
            --fechados;
        }
    }
    bool fechado() const { return abertos == 0 && fechados == 0; }
};

// The next complete nested command of s at or after de: its span in s and
// its text (line breaks left out, a closing ")" added). Double quotes
// toggle a quoted state, starting from aspas; quoted brackets count not.
struct Trecho {
    qsizetype inicio = -1;
    qsizetype fim = -1;
    QString comando;
};
Trecho localizarComando(const QString& s, qsizetype de, bool aspas)
{
    ContagemComando contagem;
    Trecho t;
    for (qsizetype i = de; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\r' || c == u'\n')
            continue;
        if (c == u'"')
            aspas = !aspas;
        if (!aspas) {
            if (c == u'&' && !contagem.iniciado)
                t.inicio = i;
            contagem.ler(c);
        }
        if (!contagem.iniciado)
            continue;
        if (contagem.fechado() && !t.comando.isEmpty()) {
            // Only a ")" closes a command; balance reached at a "(" leaves
            // text that is no command.
            if (c != u')')
                return {};
            t.comando += u')';
            t.fim = i + 1;
            return t;
        }
        t.comando += c;
    }
    return {};
}

// Text being built from pieces of the script's own text and inserted data;
// only the script's pieces take part in the later steps.
struct TextoMarcado {
    QString texto;
    // Spans [first, second) of inserted data, in order, apart.
    std::vector<std::pair<qsizetype, qsizetype>> dados;

    void anexar(QStringView s, bool dado)
    {
        if (dado && !s.isEmpty()) {
            if (!dados.empty() && dados.back().second == texto.size())
                dados.back().second += s.size();
            else
                dados.emplace_back(texto.size(), texto.size() + s.size());
        }
        texto += s;
    }
    // The first span that ends after i.
    auto spanApos(qsizetype i) const
    {
        return std::upper_bound(dados.begin(), dados.end(), i,
                                [](qsizetype v, const std::pair<qsizetype, qsizetype>& d) { return v < d.second; });
    }
    void copiar(const TextoMarcado& origem, qsizetype de, qsizetype ate)
    {
        qsizetype p = de;
        for (auto it = origem.spanApos(de); it != origem.dados.end() && it->first < ate; ++it) {
            const qsizetype a = std::max(it->first, de);
            const qsizetype b = std::min(it->second, ate);
            anexar(QStringView(origem.texto).mid(p, a - p), false);
            anexar(QStringView(origem.texto).mid(a, b - a), true);
            p = b;
        }
        anexar(QStringView(origem.texto).mid(p, ate - p), false);
    }
    // The next c at or after de in the script's own characters, or -1.
    qsizetype achar(QChar c, qsizetype de) const
    {
        auto it = spanApos(de);
        for (qsizetype i = de;;) {
            i = texto.indexOf(c, i);
            if (i < 0)
                return -1;
            while (it != dados.end() && it->second <= i)
                ++it;
            if (it == dados.end() || it->first > i)
                return i;
            i = it->second;
        }
    }
    // "|" and "^" become "&", "~" becomes "{", outside the data.
    void escapar()
    {
        auto trecho = [this](qsizetype de, qsizetype ate) {
            for (qsizetype i = de; i < ate; ++i) {
                const QChar c = texto[i];
                if (c == u'|' || c == u'^')
                    texto[i] = u'&';
                else if (c == u'~')
                    texto[i] = u'{';
            }
        };
        qsizetype p = 0;
        for (const auto& [a, b] : dados) {
            trecho(p, a);
            p = b;
        }
        trecho(p, texto.size());
    }
};

bool lerNumero(const QString& s, double* v)
{
    QLocale local(QLocale::Portuguese, QLocale::Brazil);
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    *v = local.toDouble(aparar(s), &ok);
    return ok;
}

QString semUmParDeAspas(const QString& s)
{
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
        return s.mid(1, s.size() - 2);
    return s;
}

} // namespace

CLScript::CLScript()
    : gGrid(std::make_unique<Grade>(1, 2))
{
    gGrid->setCelula(0, 0, QStringLiteral("whatsapp"));
}

CLScript::~CLScript() = default;

void CLScript::erroUso(const QString& texto)
{
    gErroFatal = true;
    gErroFatalTexto = QStringLiteral("Linha: ") + QString::number(gLine) + QStringLiteral(" | ") + texto;
}

bool CLScript::temParametros(const QStringList& ps, int minimo, const QString& erro)
{
    if (ps.size() >= minimo)
        return true;
    erroUso(erro);
    return false;
}

CLDados* CLScript::valorObter(const QString& nome) const
{
    for (const auto& [n, d] : gValores)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return d.get();
    return nullptr;
}

void CLScript::valorDefinir(const QString& nome, const QString& valor)
{
    cobrar(valor.size(), valor.size());
    if (CLDados* d = valorObter(nome)) {
        d->gValor = valor;
        return;
    }
    gValores.emplace_back(nome, std::make_unique<CLDados>(valor));
}

template <typename F>
QString CLScript::comOrcamento(F f)
{
    struct Nivel {
        int& n;
        explicit Nivel(int& v) : n(v) { ++n; }
        ~Nivel() { --n; }
    };
    if (m_aninhamento > 0) {
        const Nivel nivel(m_aninhamento);
        return f();
    }
    m_passosRestantes = kMaxPassos;
    m_caracteresRestantes = kMaxCaracteres;
    const Nivel nivel(m_aninhamento);
    try {
        return f();
    } catch (const LimiteExcedido&) {
        erroUso(QStringLiteral("Avaliação interrompida - o texto gerado passou do limite de tamanho ou de comandos."));
        gResultado = QStringLiteral("FALHA");
        return gResultado;
    }
}

void CLScript::cobrar(qsizetype n, qsizetype tamanhoResultante)
{
    if (m_aninhamento == 0)
        return;
    m_caracteresRestantes -= n;
    if (m_caracteresRestantes < 0 || n > kMaxTamanhoTexto || tamanhoResultante > kMaxTamanhoTexto)
        throw LimiteExcedido();
}

QString CLScript::execFunction(const QString& valor)
{
    return comOrcamento([&] { return executar(valor); });
}

QString CLScript::executar(const QString& valor)
{
    // The name starts at the second character: a "(" in the first leaves
    // no name at all.
    const qsizetype abre = valor.indexOf(u'(');
    if (abre < 1)
        return {};
    const QString nome = minusculas(aparar(valor.mid(1, abre - 1)));
    if (nome.isEmpty())
        return {};
    if (--m_passosRestantes < 0)
        throw LimiteExcedido();

    QString texto = valor;
    while (texto.contains(QLatin1String("  ")))
        texto.replace(QLatin1String("  "), QLatin1String(" "));
    texto.replace(QLatin1String(" ;"), QLatin1String(";"));
    texto.replace(QLatin1String("; "), QLatin1String(";"));
    texto = aparar(texto);

    QString parametros = texto;
    if (texto.startsWith(u'&')) {
        parametros = texto.mid(texto.indexOf(u'(') + 1);
        if (!parametros.endsWith(u'.'))
            parametros += u'.';
        if (parametros.endsWith(QLatin1String(").")))
            parametros.chop(2);
    }

    QString resultado;
    if (nome.contains(QLatin1String("bloco[")))
        pularBloco();

    const auto it = tabela().mapa.constFind(nome);
    if (it != tabela().mapa.constEnd())
        resultado = it->comando ? (this->*(it->comando))(parametros) : teclarAtalho(*it->atalho);
    if (nome == QLatin1String("marcador"))
        return resultado;

    gResultado = resultado;
    if (gPausaPadrao > 0)
        cmdPausar(QString::number(gPausaPadrao));
    return resultado;
}

void CLScript::pularBloco()
{
    if (gScript.isEmpty())
        return;
    int i = gLine + 1;
    while (i < gScript.size() && !gScript[i].contains(QLatin1String("&blocofim("), Qt::CaseInsensitive))
        ++i;
    gLine = qMin(i, int(gScript.size()) - 1);
}

QStringList CLScript::getParams2(const QString& parametros)
{
    QString texto = parametros;
    texto.remove(QLatin1String("\r\n"));
    QStringList lista;
    QString atual;
    ContagemComando contagem;
    auto fechar = [&]() {
        const QString p = aparar(atual);
        if (p != QLatin1String(";"))
            lista.append(p);
        atual.clear();
        contagem = {};
    };
    for (const QChar c : texto) {
        contagem.ler(c);
        // A ";" inside a nested command belongs to it.
        if (c == u';' && contagem.fechado() && !atual.isEmpty()) {
            fechar();
            continue;
        }
        atual += c;
    }
    if (!aparar(atual).isEmpty())
        fechar();
    return lista;
}

QString CLScript::getParamValue(const QString& parametro)
{
    QString s = parametro;
    if (!aparar(s).isEmpty() && s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
        s = s.mid(1, s.size() - 2);
    return aparar(s);
}

QString CLScript::getNextFunctionName(const QString& texto)
{
    return localizarComando(semLinhas(texto), 0, false).comando;
}

QString CLScript::textoProcessar(const QString& entrada, bool pularVariaveis, bool comandos)
{
    if (gParametrosDesativar)
        return entrada;
    return comOrcamento([&]() -> QString {
        struct Nivel {
            int& profundidade;
            explicit Nivel(int& p) : profundidade(p) { ++profundidade; }
            ~Nivel() { --profundidade; }
        };
        const Nivel nivel(m_profundidade);

        QString texto = semLinhas(aparar(entrada));
        texto.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
        cobrar(texto.size(), texto.size());

        // Nested commands, left to right. A command's result takes its place
        // and the scan goes on after it: a result is never run.
        TextoMarcado feito;
        qsizetype pos = 0;
        bool aspas = false;
        while (comandos && m_profundidade <= kMaxProfundidade) {
            const Trecho t = localizarComando(texto, pos, aspas);
            if (t.inicio < 0)
                break;
            const QString r = executar(t.comando);
            if (r.isEmpty() && t.comando.contains(QLatin1String("bloco["), Qt::CaseInsensitive))
                break;
            const QStringView antes = QStringView(texto).mid(pos, t.inicio - pos);
            aspas ^= (antes.count(u'"') + QStringView(texto).mid(t.inicio, t.fim - t.inicio).count(u'"')) % 2 != 0;
            cobrar(r.size(), feito.texto.size() + antes.size() + r.size());
            feito.anexar(antes, false);
            feito.anexar(r, true);
            pos = t.fim;
        }
        feito.anexar(QStringView(texto).mid(pos), false);

        if (!pularVariaveis && feito.achar(u'[', 0) >= 0) {
            TextoMarcado comValores;
            qsizetype de = 0;
            for (;;) {
                const qsizetype abre = feito.achar(u'[', de);
                if (abre < 0)
                    break;
                // An unclosed "[" ends the evaluation: the values put in so
                // far stay, the rest follows as it is, without the escapes.
                const qsizetype fecha = feito.achar(u']', abre);
                if (fecha < 0)
                    return comValores.texto + feito.texto.mid(de);
                const CLDados* d = valorObter(feito.texto.mid(abre + 1, fecha - abre - 1));
                const QString valor = d ? d->gValor : QString();
                cobrar(valor.size(), comValores.texto.size() + (abre - de) + valor.size());
                comValores.copiar(feito, de, abre);
                comValores.anexar(valor, true);
                de = fecha + 1;
            }
            comValores.copiar(feito, de, feito.texto.size());
            feito = std::move(comValores);
        }

        feito.escapar();
        return feito.texto;
    });
}

bool CLScript::testeLogico(const QString& condicao)
{
    static const char* const operadores[] = {"<>", ">=", "<=", "=", ">", "<"};
    for (const char* op : operadores) {
        const QString o = QString::fromLatin1(op);
        const qsizetype pos = condicao.indexOf(o);
        if (pos < 0)
            continue;
        QString esq = textoProcessar(aparar(condicao.left(pos)));
        QString dir = textoProcessar(aparar(condicao.mid(pos + o.size())));
        if (o == QLatin1String("<>"))
            return semUmParDeAspas(esq) != semUmParDeAspas(dir);
        if (o == QLatin1String("=")) {
            esq.remove(u'"');
            dir.remove(u'"');
            return esq == dir;
        }
        double a = 0, b = 0;
        if (!lerNumero(esq, &a) || !lerNumero(dir, &b))
            return false;
        if (o == QLatin1String(">="))
            return a >= b;
        if (o == QLatin1String("<="))
            return a <= b;
        if (o == QLatin1String(">"))
            return a > b;
        return a < b;
    }
    return false;
}

// Conditions and script lines.

QString CLScript::cmdSe(const QString& p)
{
    const QStringList ps = getParams2(p);
    if (ps.size() < 2) {
        erroUso(QStringLiteral("Se - Verifique a sintaxe de uso da função Se()."));
        return {};
    }
    const QString condicao = getParamValue(ps[0]);
    const QString seVerdade = getParamValue(ps[1]);
    const QString seFalso = ps.size() > 2 ? getParamValue(ps[2]) : QString();
    if (testeLogico(condicao) && !seVerdade.isEmpty())
        return textoProcessar(seVerdade);
    if (!seFalso.isEmpty())
        return textoProcessar(seFalso);
    return {};
}

QString CLScript::cmdSeResultado(const QString& p)
{
    const QString anterior = gResultado;
    QString resultado = anterior;
    const QStringList ps = getParams2(p);
    if (ps.isEmpty()) {
        erroUso(QStringLiteral("SeResultado - Verifique a sintaxe de uso desta função."));
        return resultado;
    }
    const QString esperado = minusculas(textoProcessar(getParamValue(ps[0])));
    if (esperado == minusculas(anterior))
        resultado = textoProcessar(getParamValue(ps.size() > 1 ? ps[1] : QString()));
    return resultado;
}

QString CLScript::cmdResultado(const QString&)
{
    return gResultado;
}

QString CLScript::cmdParametrosDesativar(const QString&)
{
    gParametrosDesativar = true;
    return {};
}

QString CLScript::cmdParametrosAtivar(const QString&)
{
    gParametrosDesativar = false;
    return {};
}

QString CLScript::cmdMarcador(const QString&)
{
    return {};
}

QString CLScript::cmdVaiPara(const QString& p)
{
    QString nome = getParamValue(p);
    nome.remove(u'"');
    const QString simples = QStringLiteral("&marcador(") + nome + u')';
    const QString comAspas = QStringLiteral("&marcador(\"") + nome + QStringLiteral("\")");
    int achada = -1;
    for (int i = 0; i < gScript.size(); ++i) {
        if (gScript[i].contains(simples, Qt::CaseInsensitive) || gScript[i].contains(comAspas, Qt::CaseInsensitive))
            achada = i;
    }
    if (achada < 0)
        return QStringLiteral("FALHA");
    gLine = achada;
    relogio::processarEventos();
    return QStringLiteral("OK");
}

QString CLScript::cmdBlocoExec(const QString& p)
{
    QString nome = getParamValue(p);
    nome.remove(u'"');
    const QString marca = QStringLiteral("&bloco[") + nome + u']';
    const QString marcaComAspas = QStringLiteral("&bloco[\"") + nome + QStringLiteral("\"]");
    for (int i = 0; i < gScript.size(); ++i) {
        const QString& linha = gScript[i];
        if (!linha.contains(marca, Qt::CaseInsensitive) && !linha.contains(marcaComAspas, Qt::CaseInsensitive))
            continue;
        gBlockLine = gLine;
        gLine = i + 1;
        if (!gScriptExterno)
            relogio::processarEventos();
        return QStringLiteral("OK");
    }
    return QStringLiteral("FALHA");
}

QString CLScript::cmdBlocoFim(const QString& p)
{
    const QString r = textoProcessar(getParamValue(p));
    if (gBlockLine == 0)
        return QStringLiteral("FALHA");
    gLine = gBlockLine;
    gBlockLine = 0;
    return r;
}
