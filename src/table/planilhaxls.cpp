// The old binary Excel workbooks (.xls, BIFF inside an OLE compound file).
// libfreexl reads them in the quorvin-xls helper (src/ajudantes), a process
// of its own: the library reads out of bounds on some broken compound
// files, and such a file must end the helper, never the program. The
// helper hands over the cells as text, one row per line.

#include "table/planilha.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// How long the helper may go without a line before it counts as stuck.
constexpr int kEsperaMs = 60000;

QString protegida(const QString& nome)
{
    return QStringLiteral("A planilha \"%1\" está protegida por senha. Abra-a no Excel ou no LibreOffice, retire a "
                          "senha, salve e abra de novo.")
        .arg(nome);
}

QString quebrada(const QString& nome)
{
    return QStringLiteral("A planilha \"%1\" está corrompida ou incompleta e não pôde ser lida.").arg(nome);
}

// An encrypted .xlsx is an OLE compound file too, holding the real
// workbook in a stream of that name (UTF-16 in the directory).
bool pacoteCriptografado(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The literals hold NUL bytes, so the lengths must be explicit: 16 letters give 31 bytes and
    // 14 letters give 27, the last letter's zero byte left out. Without a length the array would
    // end after the first letter.
    static const QByteArray nomes[] = {QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e", 31),
                                       QByteArray("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o", 27)};
    QByteArray resto;
    while (!f.atEnd()) {
        const QByteArray pedaco = resto + f.read(1 << 20);
        for (const QByteArray& n : nomes)
            if (pedaco.contains(n))
                return true;
        // The tail goes in front of the next read, so a name split between two 1 MiB blocks is
        // still found. It must stay at least 30 bytes long, one less than the longer name.
        resto = pedaco.right(64);
    }
    return false;
}

// Beside the program, or in the package's libexec beside /usr/bin; a
// program of the build tree (the tests, the bench) also takes the one the
// build made. An installed program never looks into the build's folders.
QString ajudante()
{
    const QString pasta = QCoreApplication::applicationDirPath();
    QStringList candidatos{pasta + QStringLiteral("/quorvin-xls"), pasta + QStringLiteral("/../libexec/quorvin/quorvin-xls")};
    // The slash at the end of the prefix matters: without it a sibling folder whose name merely
    // begins like the build folder's would match too.
    if (QDir::cleanPath(pasta).startsWith(QStringLiteral(QUORVIN_RAIZ_COMPILACAO "/")))
        candidatos << QStringLiteral(QUORVIN_AJUDANTES_DIR "/quorvin-xls");
    // Order is priority: the first candidate that is executable wins, and an empty string tells
    // iniciar that there is none.
    for (const QString& c : candidatos)
        if (QFileInfo(c).isExecutable())
            return QDir::cleanPath(c);
    return {};
}

// Each operation starts a helper process of its own. abrir must succeed before lerFolha, because
// it fills m_folhas, against which the sheet index is checked.
class LeitorXls final : public LeitorPlanilha {
public:
    LeitorXls(const QString& caminho, const LimitesPlanilha& limites) : m_caminho(caminho)
    {
        m_limites = limites;
        m_nomeArquivo = QFileInfo(caminho).fileName();
    }

    bool abrir();
    bool lerFolha(int indice, const Linha& linha) override;

private:
    // The helper's verdict on a run that did not end well.
    bool falharAjudante(const QProcess& p)
    {
        // The exit code only means something after a normal exit, so a crash falls through to the
        // last case.
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 3)
            return falhar(protegida(m_nomeArquivo));
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 4) {
            // An encrypted .xlsx is no BIFF workbook either, so the file is scanned before the
            // user is told that it is not a spreadsheet.
            if (pacoteCriptografado(m_caminho))
                return falhar(protegida(m_nomeArquivo));
            return falhar(QStringLiteral("O arquivo \"%1\" é um documento do Office, mas não uma planilha do Excel.")
                              .arg(m_nomeArquivo));
        }
        if (pacoteCriptografado(m_caminho))
            return falhar(protegida(m_nomeArquivo));
        return falhar(quebrada(m_nomeArquivo));
    }
    // True only once the process runs. On false the message is already recorded, so callers just
    // return.
    bool iniciar(QProcess& p, const QStringList& args)
    {
        const QString programa = ajudante();
        if (programa.isEmpty())
            return falhar(QStringLiteral("A planilha \"%1\" não pôde ser lida: falta o programa quorvin-xls, que lê "
                                         "planilhas .xls. Reinstale o Quorvin.")
                              .arg(m_nomeArquivo));
        p.setProgram(programa);
        p.setArguments(args);
        // Standard output is parsed line by line, so nothing the library prints as a diagnostic
        // may mix into it.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QIODevice::ReadOnly);
        if (!p.waitForStarted())
            return falhar(QStringLiteral("A planilha \"%1\" não pôde ser lida: o programa quorvin-xls não abriu.")
                              .arg(m_nomeArquivo));
        return true;
    }

    QString m_caminho;
};

bool LeitorXls::abrir()
{
    QProcess p;
    if (!iniciar(p, {QStringLiteral("--folhas"), m_caminho}))
        return false;
    QByteArray saida;
    while (p.state() != QProcess::NotRunning) {
        // waitForReadyRead returns false both on a timeout and when the process ends, and the
        // state tells them apart. The time starts again at each wait, so it limits silence, not
        // the whole run.
        if (!p.waitForReadyRead(kEsperaMs) && p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            return falhar(quebrada(m_nomeArquivo));
        }
        saida += p.readAllStandardOutput();
        // The list of sheets is held in memory whole, so more than 16 MiB of it is taken as a
        // broken file.
        if (saida.size() > (16 << 20)) {
            p.kill();
            p.waitForFinished();
            return falhar(quebrada(m_nomeArquivo));
        }
    }
    // Picks up what arrived between the last read and the exit. The list is parsed only after a
    // clean exit, never from a failed run.
    saida += p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return falharAjudante(p);
    // Each line is name, tab, row count: "Vendas\t120" gives "Vendas" and 120. The last tab is the
    // separator, so a name with a tab inside stays whole. The empty piece after the final newline
    // has no tab and is skipped.
    for (const QByteArray& l : saida.split('\n')) {
        const qsizetype tab = l.lastIndexOf('\t');
        if (tab < 0)
            continue;
        m_folhas.push_back({QString::fromUtf8(l.left(tab)), l.mid(tab + 1).toLongLong()});
        // The sheet is already in the list, so the first one gets the number 1.
        if (m_folhas.back().nome.isEmpty())
            m_folhas.back().nome = QStringLiteral("Planilha%1").arg(m_folhas.size());
    }
    return true;
}

// Returns true when the sheet was read to its end or the callback asked to stop, false on failure.
// Rows are handed out while the helper still runs, so a caller may have received some before a
// false.
bool LeitorXls::lerFolha(int indice, const Linha& linha)
{
    if (indice < 0 || indice >= int(m_folhas.size()))
        return false;
    QProcess p;
    if (!iniciar(p, {QStringLiteral("--folha"), m_caminho, QString::number(indice)}))
        return false;
    // These views point into resto, which stays untouched until the lines at hand are done. They
    // are valid only during the call to linha.
    std::vector<std::string_view> celulas;
    const std::vector<std::string_view> vazia;
    qint64 brancas = 0; // blank rows not handed out yet: only a row with data after them does
    qint64 numero = 0;
    qint64 celulasFolha = 0;
    QByteArray resto;
    auto parar = [&] {
        p.kill();
        p.waitForFinished();
    };
    enum { Seguir, Parou, Falhou };
    // The whole lines received so far, each a row.
    auto consumir = [&]() -> int {
        resto += p.readAllStandardOutput();
        qsizetype ini = 0;
        for (qsizetype q; (q = resto.indexOf('\n', ini)) >= 0; ini = q + 1) {
            ++numero;
            const QByteArrayView l(resto.constData() + ini, q - ini);
            // Skipping before the limit check means that blank rows at the end never refuse a
            // sheet, though they do count in the number of a later row with data.
            if (l.isEmpty()) {
                ++brancas;
                continue;
            }
            if (numero > m_limites.linhas) {
                falhar(QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 linhas e foi recusada.")
                           .arg(m_nomeArquivo, m_folhas[size_t(indice)].nome)
                           .arg(m_limites.linhas));
                return Falhou;
            }
            celulas.clear();
            // Empty fields are kept to hold the columns in place: "a\t\tb" gives three cells, the
            // middle one empty.
            for (qsizetype c = 0;;) {
                const qsizetype t = l.indexOf('\t', c);
                const QByteArrayView campo = l.sliced(c, (t < 0 ? l.size() : t) - c);
                if (campo.size() > m_limites.bytesCelula) {
                    falhar(QStringLiteral("A planilha \"%1\" tem uma célula com mais de %2 MB de texto e foi recusada.")
                               .arg(m_nomeArquivo)
                               .arg(m_limites.bytesCelula >> 20));
                    return Falhou;
                }
                celulas.emplace_back(campo.data(), size_t(campo.size()));
                if (int(celulas.size()) > m_limites.colunas) {
                    falhar(QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 colunas e foi recusada.")
                               .arg(m_nomeArquivo, m_folhas[size_t(indice)].nome)
                               .arg(m_limites.colunas));
                    return Falhou;
                }
                if (t < 0)
                    break;
                c = t + 1;
            }
            celulasFolha += qint64(celulas.size());
            if (celulasFolha > m_limites.celulas) {
                falhar(mensagemCelulasDemais(m_nomeArquivo, m_folhas[size_t(indice)].nome, m_limites.celulas));
                return Falhou;
            }
            for (; brancas > 0; --brancas)
                if (!linha(vazia))
                    return Parou;
            if (!linha(celulas))
                return Parou;
        }
        // Only the unfinished last line stays for the next call: after "a\tb\nc" that is "c".
        resto.remove(0, ini);
        // Output without a newline would otherwise grow the buffer without end.
        if (resto.size() > m_limites.bytesCelula * 4 + (1 << 20)) {
            falhar(quebrada(m_nomeArquivo));
            return Falhou;
        }
        return Seguir;
    };
    for (;;) {
        const bool chegou = p.waitForReadyRead(kEsperaMs);
        // Runs even when the wait failed, since rows may have come in before the timeout or the
        // exit.
        const int r = consumir();
        if (r != Seguir) {
            parar();
            // A stop asked for by the callback is a success; Falhou has its message recorded
            // already.
            return r == Parou;
        }
        if (chegou)
            continue;
        if (p.state() != QProcess::NotRunning) {
            parar(); // stuck
            return falhar(quebrada(m_nomeArquivo));
        }
        break;
    }
    if (const int r = consumir(); r != Seguir)
        return r == Parou;
    // The exit is judged last, so a helper that dies halfway makes the read fail even though its
    // earlier rows were delivered.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return falharAjudante(p);
    return true;
}

} // namespace

// On failure returns null and writes the reason through erro, which must point to a string.
std::unique_ptr<LeitorPlanilha> abrirXls(const QString& caminho, const LimitesPlanilha& limites, QString* erro)
{
    auto leitor = std::make_unique<LeitorXls>(caminho, limites);
    if (!leitor->abrir()) {
        *erro = leitor->erro();
        return nullptr;
    }
    return leitor;
}
