#include "bench.h"

#include "base/mensagens.h"
#include "base/progresso.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/extracao.h"
#include "whatsapp/extracaobruta.h"
#include "whatsapp/extracaogrupo.h"
#include "whatsapp/extracaorecentes.h"
#include "whatsapp/marcadores.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>

#include <cstdio>

namespace {

// Messages go to stderr as "mensagem: TEXT"; nobody is there to answer.
class MensagensNoStderr final : public Mensagens {
public:
    // Answers every message with the same fixed value, so a run never stops to wait for input.
    int exibirMensagem(int, const QString& texto, int, int) override
    {
        std::fprintf(stderr, "mensagem: %s\n", texto.toUtf8().constData());
        return 7;
    }
    void exibirDica(const QString&, const QString& texto, int) override { exibirMensagem(5, texto, 0, 0); }
    QString obterValor(const QString&, const QString&) override { return {}; }
    QString caixaTexto(const QString&, const QString&, const QString&, bool* ok) override
    {
        // Tells the caller that no text was confirmed, since the returned string is empty either
        // way; ok may be null.
        if (ok)
            *ok = false;
        return {};
    }
    bool ctrlPressionado() override { return false; }
    int selecionarColuna(const QString&, const QStringList&, int) override { return -1; }
    QString getFileSelect(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString getFileSave(const QString&, const QString&, const QString&) override { return {}; }
    int exibirEntrada(const QString&, const QString&, QString*, bool) override { return 0; }
};

// The page as UTF-8, decoded piece by piece into a string reserved once:
// the whole file's bytes never sit beside the decoded page.
bool lerPagina(const QString& caminho, QString& pagina)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caminho), qPrintable(f.errorString()));
        return false;
    }
    // The decoder keeps its state between calls, so a character cut by a piece boundary survives:
    // if a piece ends with the first of the two bytes of "ã", that byte waits for the next piece.
    QStringDecoder utf8(QStringDecoder::Utf8);
    pagina.clear();
    // The byte count is enough room: one UTF-8 byte gives at most one UTF-16 unit, and a four-byte
    // character gives two.
    pagina.reserve(qsizetype(f.size()));
    for (;;) {
        const QByteArray pedaco = f.read(1 << 20);
        if (pedaco.isEmpty())
            break;
        pagina += utf8(pedaco);
    }
    pagina += utf8(QByteArray());
    if (pagina.startsWith(QChar(0xFEFF)))
        pagina.remove(0, 1);
    return true;
}

// Escapes tab, CR and LF so that a cell cannot break its column or row, and doubles the backslash
// so that a real tab (\t) stays distinct from a typed backslash and t (\\t). Working on bytes is
// sound because multi-byte UTF-8 characters contain no ASCII bytes.
QByteArray celulaTsv(const QString& c)
{
    QByteArray out;
    const QByteArray u = c.toUtf8();
    out.reserve(u.size());
    for (const char ch : u) {
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += ch;
        }
    }
    return out;
}

// Writes each row from row 0 on, with tabs only between cells, so three columns give two tabs.
// celula takes the column first, then the row.
void imprimirTabela(const Grade& grid)
{
    for (int r = 0; r < grid.rowCount(); ++r) {
        QByteArray linha;
        for (int c = 0; c < grid.colCount(); ++c) {
            if (c > 0)
                linha += '\t';
            linha += celulaTsv(grid.celula(c, r));
        }
        linha += '\n';
        std::fwrite(linha.constData(), 1, size_t(linha.size()), stdout);
    }
}

// Returns 2 for bad arguments or malformed markers, 1 when a file cannot be opened, and 0
// otherwise, even if nothing was extracted.
int extrair(const QStringList& args)
{
    static const QStringList tipos{QStringLiteral("recentes"), QStringLiteral("grupo-normal"),
                                   QStringLiteral("grupo-business"), QStringLiteral("bruta"),
                                   QStringLiteral("bruta-grupo"), QStringLiteral("grupos")};
    QStringList resto = args;
    QDate hoje = QDate::currentDate();
    QString nome;
    QString arquivoMarcadores;
    // The index moves only past arguments that stay: removing an option and its value slides the
    // next argument into position i. From "recentes --nome X p.html", "recentes p.html" is left.
    for (qsizetype i = 0; i < resto.size();) {
        // An option with no value after it stays in resto, so "recentes p.html --nome" leaves
        // three items and ends in the usage text.
        if ((resto[i] == QLatin1String("--hoje") || resto[i] == QLatin1String("--nome")
             || resto[i] == QLatin1String("--marcadores"))
            && i + 1 < resto.size()) {
            if (resto[i] == QLatin1String("--marcadores")) {
                arquivoMarcadores = resto[i + 1];
            } else if (resto[i] == QLatin1String("--hoje")) {
                hoje = QDate::fromString(resto[i + 1], QStringLiteral("yyyy-MM-dd"));
                if (!hoje.isValid()) {
                    std::fprintf(stderr, "data inválida em --hoje: %s\n", qPrintable(resto[i + 1]));
                    return 2;
                }
            } else {
                nome = resto[i + 1];
            }
            resto.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (resto.size() != 2 || !tipos.contains(resto[0])) {
        std::fprintf(stderr, "uso: extrair %s ARQUIVO [--hoje AAAA-MM-DD] [--nome NOME] [--marcadores ARQUIVO]\n",
                     qPrintable(tipos.join(u'|')));
        return 2;
    }
    const QString tipo = resto[0];
    if (!arquivoMarcadores.isEmpty()) {
        QFile f(arquivoMarcadores);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(arquivoMarcadores), qPrintable(f.errorString()));
            return 1;
        }
        Marcadores m;
        QString erro;
        // One byte past the limit, so that a larger file is refused as such.
        if (!marcadores::analisar(f.read(marcadores::kLimiteBytes + 1), &m, &erro)) {
            std::fprintf(stderr, "marcadores inválidos em %s: %s\n", qPrintable(arquivoMarcadores), qPrintable(erro));
            return 2;
        }
        // Reached only with a fully parsed file, and before the extraction, which then works with
        // these markers.
        marcadores::usar(m);
    }
    QString pagina;
    if (!lerPagina(resto[1], pagina))
        return 1;

    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    MensagensNoStderr mensagens;
    instalarMensagens(&mensagens);
    Grade grid;
    CLNegGrid neg;
    neg.zerarGrid(grid);
    DestinoExtracao destino{grid, neg, frmProgress(), hoje};
    ResultadoExtracao r;
    {
        // The timer prints when this block closes, so reading the page and printing the table stay
        // out of the measured time.
        CronometroBench cronometro;
        if (tipo == QLatin1String("recentes")) {
            r = extrairConversasRecentes(pagina, destino, false);
        } else if (tipo.startsWith(QLatin1String("grupo-"))) {
            // The hyphen matters: "grupos" does not match this prefix and falls through to the
            // last branch.
            r = extrairParticipantesGrupo(pagina, tipo == QLatin1String("grupo-business") ? ContaWhatsapp::Business
                                                                                         : ContaWhatsapp::Normal,
                                          destino);
        } else if (tipo.startsWith(QLatin1String("bruta"))) {
            // When the name is refused, r stays untouched and the cleared table is still printed.
            if (exigirNomeExtracao(nome))
                r = extrairNumerosBrutos(pagina, tipo == QLatin1String("bruta-grupo"), nome, destino);
        } else {
            r = preencherListagemGrupos(pagina, grid, neg);
        }
    }
    // The handler is a local object, so it is uninstalled before it goes out of scope.
    instalarMensagens(nullptr);
    imprimirTabela(grid);
    std::fprintf(stderr, "encontrados: %d adicionados: %d%s\n", r.encontrados, r.adicionados,
                 r.marcadoresNaoConferem ? " (os marcadores não conferem com a página)" : "");
    return 0;
}

RegistroBench registro({"extrair",
                        "recentes|grupo-normal|grupo-business|bruta|bruta-grupo|grupos ARQUIVO [--hoje AAAA-MM-DD] "
                        "[--nome NOME] [--marcadores ARQUIVO]  (extração sobre o código-fonte salvo, com os marcadores padrão ou os do "
                        "arquivo; a tabela em TSV na saída)",
                        extrair});

// The markers file as the start-up reads it: parsed once, timed.
int lerMarcadores(const QStringList& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "uso: marcadores ARQUIVO\n");
        return 2;
    }
    QFile f(args[0]);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "não abriu %s\n", qPrintable(args[0]));
        return 1;
    }
    const QByteArray texto = f.read(marcadores::kLimiteBytes + 1);
    Marcadores m;
    QString erro;
    bool ok = false;
    {
        CronometroBench cronometro;
        ok = marcadores::analisar(texto, &m, &erro);
    }
    std::printf("%s versao %lld\n", ok ? "aceito" : qPrintable(QStringLiteral("recusado: ") + erro), m.versao);
    return ok ? 0 : 1;
}

RegistroBench registroMarcadores({"marcadores", "ARQUIVO  (lê um arquivo de marcadores como o início do programa)",
                                  lerMarcadores});

} // namespace
