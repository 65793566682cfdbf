#include "recognize/dtmextrator.h"

#include "base/progresso.h"
#include "recognize/formatotelefone.h"
#include "recognize/mensagenspendentes.h"
#include "base/texto.h"

#include <QCoreApplication>

#include <array>

namespace {

enum : quint8 { Alfabeto = 1, Delimitador = 2 };

// Characters that may form a candidate, and those that must stand just
// before its first one.
constexpr std::array<quint8, 128> kClasse = [] {
    std::array<quint8, 128> t{};
    for (char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ' ', '"', '(', ')', '-', '.', '=', '_'})
        t[c] |= Alfabeto;
    for (char c : {' ', '\n', '\r', '"', '(', '+', ':', '\'', '>'})
        t[c] |= Delimitador;
    return t;
}();

inline bool ehDoAlfabeto(char16_t c) { return c < 128 && (kClasse[c] & Alfabeto); }
inline bool ehDelimitador(char16_t c) { return c < 128 && (kClasse[c] & Delimitador); }

constexpr qsizetype kPassoProgresso = 1000;

int contar(QStringView s, char16_t c) { return int(s.count(QChar(c))); }

bool pontoOuHifen(QChar c) { return c == u'.' || c == u'-'; }

// The marks of HTML noise in a trimmed candidate: identifiers with "_",
// attribute values after "=", quoted texts.
bool pareceMarcacao(QStringView v)
{
    return v.contains(u'_') || v.startsWith(u'=') || (v.size() >= 3 && v[2] == u'=') || v.startsWith(u'"');
}

// The candidate as the scan holds it: its first character, and, once it has
// grown, the run of text that followed without a break.
struct Candidato {
    qsizetype tamanho = 0;      // 0, 1, or the full length
    char16_t primeiro = 0;
    qsizetype inicioResto = 0;  // 0-based index of the second character

    QString texto(const char16_t* s, qsizetype fim) const
    {
        QString t;
        t.reserve(tamanho);
        t.append(QChar(primeiro));
        if (tamanho > 1)
            t.append(QStringView(s + inicioResto, fim - inicioResto));
        return t;
    }
};

} // namespace

QString TdtmExtrator::getTelefones(const QString& texto, bool rigoroso) const
{
    return getTelefones2(texto, rigoroso);
}

QString TdtmExtrator::getTelefones2(const QString& texto, bool) const
{
    // Events run during the scan, and a handler may give the caller's string a
    // new text: this shared copy keeps the scanned characters alive.
    const QString fonte = texto;
    const qsizetype n = fonte.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(fonte.constData());
    QCoreApplication::processEvents();
    Progresso& progresso = frmProgress();
    progresso.setProgress(QStringLiteral("Identificando potenciais números de telefone..."), int(n / kPassoProgresso + 1),
                          QStringLiteral("Total de caracteres: ") + formatarContagem(n));

    QString resultado;
    qint64 encontrados = 0;
    Candidato cand;

    // Closes the candidate at the 0-based index fim (the breaking character).
    auto fechar = [&](qsizetype fim) {
        const qsizetype tamanho = cand.tamanho == 1 ? 1 : 1 + (fim - cand.inicioResto);
        cand.tamanho = 0;
        if (tamanho < 9 || tamanho > 18)
            return;
        Candidato c = cand;
        c.tamanho = tamanho;
        const QString bruto = c.texto(s, fim);
        const QStringView v = aparar(QStringView(bruto));
        if (pareceMarcacao(v))
            return;
        if (v.size() < 8)
            return;
        const QString numero = validaTelefone(v.toString());
        if (numero.contains(u'+')) {
            resultado += numero;
            resultado += QLatin1String("\r\n");
            ++encontrados;
        }
    };

    // Position p (1-based) holds s[p - 1]; position 0 holds nothing.
    for (qsizetype inicioPasso = 0; inicioPasso <= n; inicioPasso += kPassoProgresso) {
        progresso.stepProgress(QString(), QStringLiteral("Processados: ") + formatarContagem(inicioPasso),
                               QStringLiteral("Encontrados: ") + formatarContagem(encontrados));
        const qsizetype fimPasso = qMin(inicioPasso + kPassoProgresso, n + 1);
        const qsizetype fim = fimPasso - 1;
        qsizetype i = qMax<qsizetype>(inicioPasso, 1) - 1;
        while (i < fim) {
            if (cand.tamanho == 0) {
                // Most of a page is outside any candidate: skip it in a tight loop.
                while (i < fim && !ehDoAlfabeto(s[i]))
                    ++i;
                if (i == fim)
                    break;
                cand.tamanho = 1;
                cand.primeiro = s[i++];
            } else if (cand.tamanho == 1) {
                const char16_t c = s[i];
                if (!ehDoAlfabeto(c)) {
                    fechar(i);
                } else if ((i >= 2 && ehDelimitador(s[i - 2])) || (i >= 3 && s[i - 3] == u':')) {
                    // A lone first character grows only right after a start
                    // delimiter (or two after a ":"), judged from c.
                    cand.tamanho = 2;
                    cand.inicioResto = i;
                }
                ++i;
            } else {
                // A grown candidate takes every alphabet character up to
                // the first other one.
                while (i < fim && ehDoAlfabeto(s[i]))
                    ++i;
                if (i == fim)
                    break;
                fechar(i++);
            }
        }
    }

    // A number that ends the text counts only when nothing else was found,
    // and the marks of markup reject it there as everywhere else.
    if (cand.tamanho != 0 && encontrados == 0) {
        const qsizetype tamanho = cand.tamanho == 1 ? 1 : 1 + (n - cand.inicioResto);
        Candidato c = cand;
        c.tamanho = tamanho;
        const QString bruto = c.texto(s, n);
        const QStringView v = aparar(QStringView(bruto));
        if (!v.isEmpty() && bruto.size() >= 8 && !pareceMarcacao(v)) {
            const QString numero = validaTelefone(bruto);
            if (!numero.isEmpty())
                resultado += numero + QLatin1String("\r\n");
        }
    }
    return resultado;
}

QString TdtmExtrator::validaTelefone(const QString& telefone) const
{
    QString t = aparar(telefone);
    if (contar(t, u' ') > 2 || contar(t, u'.') > 1 || contar(t, u'-') > 1)
        return QString();

    t.replace(QLatin1String("  "), QLatin1String(" "));
    t.replace(QLatin1String(" -"), QLatin1String("-"));
    t.replace(QLatin1String("- "), QLatin1String("-"));
    t.remove(u'"');
    t = aparar(t);

    if (t.endsWith(u'('))
        t.chop(1);
    if (t.endsWith(u'.') || t.endsWith(u'-'))
        return QString();

    processarMensagensPendentes();
    t = aparar(t);
    if (t.startsWith(u'.') || t.startsWith(u'-'))
        return QString();

    const qsizetype tam = t.size();
    for (qsizetype k = 2; k <= 4; ++k)
        if (tam >= k && pontoOuHifen(t[tam - k]))
            return QString();
    if (tam >= 2 && t[1] == u'.')
        return QString();
    for (qsizetype k = 0; k < qMin<qsizetype>(4, tam); ++k)
        if (pontoOuHifen(t[k]))
            return QString();

    processarMensagensPendentes();
    t = aparar(t);
    const QString formatado = formatarDigitosTelefone(semSinaisDeTelefone(t));
    if (localComecaComZero(formatado))
        return QString();
    return formatado;
}

TdtmExtrator& dtmExtrator()
{
    static TdtmExtrator instancia;
    return instancia;
}
