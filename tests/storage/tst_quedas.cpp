// Crash safety of every writer that replaces or creates a user's file: the
// list save, the settings snapshot, the text export, the Excel export, the
// markers install (with its backup) and the database backup. A child
// process (this program, run with --filho) writes over and over; it is
// killed with SIGKILL at a random moment, or kills itself at a random step
// of the operation's own progress. Whatever the moment, the final name holds
// the old file or the new one, whole, and no temporary is left beside it.
//
// A handful of kills per writer in the normal suite; QUORVIN_QUEDAS=20 (the
// sanitizer stage) asks for more. QUORVIN_QUEDAS_SEMENTE repeats a run.
#include "base/progresso.h"
#include "platform/arquivoanonimo.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "platform/servidor.h"
#include "storage/backup.h"
#include "storage/configuracao.h"
#include "storage/tdtmprincipal.h"
#include "support/chavesteste.h"
#include "support/fakeprogresso.h"
#include "support/leitorxlsx.h"
#include "table/clneggrid.h"
#include "table/clnegoffice.h"
#include "table/exportacao.h"
#include "table/grade.h"
#include "whatsapp/marcadores.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <signal.h>
#include <cstdio>
#include <functional>

namespace {

constexpr int kVariantes = 3;
constexpr int kMarcadores = 4;
constexpr int kLinhasLista = 60000;
constexpr int kLinhasPlanilha = 12000;

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

bool gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A kill in the instant between giving the finished file a name and the
// rename over the target leaves that named file, unlocked; the next write
// of the target removes it, as it does here before the folder is looked at.
void limparComoAProximaGravacao(const QString& pasta)
{
    static const QRegularExpression sobra(QStringLiteral("^\\.(.+)\\.[0-9a-f]{8}\\.tmp$"));
    for (const QString& nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = sobra.match(nome);
        if (m.hasMatch())
            ArquivoAnonimo::limparSobras(pasta + QLatin1Char('/') + m.captured(1));
    }
}

QStringList conteudo(const QString& pasta)
{
    limparComoAProximaGravacao(pasta);
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The tables the list save and the Excel export write, one per variant.
void tabela(Grade& g, int variante, int linhas)
{
    g.setColCount(3);
    g.setRowCount(linhas + 1);
    g.setLinha(0, {QStringLiteral("nome"), QStringLiteral("whatsapp"), QStringLiteral("obs")});
    for (int r = 1; r <= linhas; ++r)
        g.setLinha(r, {QStringLiteral("nome v%1 linha %2").arg(variante).arg(r),
                       QStringLiteral("55119%1").arg(r, 8, 10, QLatin1Char('0')),
                       QStringLiteral("observação %1").arg(variante)});
}

SnapshotConfig snapshot(int variante)
{
    SnapshotConfig s;
    s.colunas = QStringList{"categoria", "nome", "valor", "tipo", "descricao"};
    for (int i = 0; i < 20000; ++i)
        s.linhas.push_back(QVariantList{"whatsapp", QStringLiteral("ponto %1").arg(i),
                                        QStringLiteral("%1,%2").arg(variante).arg(i), "ponto", "descrição"});
    return s;
}

QByteArray textoExportado(int variante)
{
    return QByteArray("variante ") + QByteArray::number(variante) + '\n'
           + QByteArray("5511987654321;Fulano de Tal;observação\r\n").repeated(200000);
}

QByteArray marcadoresVersao(int i)
{
    QByteArray t = "versao=" + QByteArray::number(2023000000 + i) + "\n[pagina]\nrecado=Recado " +
                   QByteArray::number(i) + "\n";
    // Some 200 KB, so that a write takes a while.
    t += QByteArray("# comentário que só ocupa lugar no arquivo de marcadores\n").repeated(3400);
    return t;
}

// The child: one writer over and over in pasta. The first write completes
// before "pronto" is printed; from the loop on, passo > 0 kills the process
// at that progress step.
int filho(const QString& escritor, const QString& pasta, int passo)
{
    const QString programa = pasta + QStringLiteral("/programa");
    const QString entrada = pasta + QStringLiteral("/entrada");
    definirPastaPrograma(programa);
    relogio::definirEscala(0.01);
    FakeProgresso progresso;
    bool armado = false;
    progresso.aoPassar = [&](int p) {
        if (armado && p == passo)
            std::raise(SIGKILL);
    };
    std::function<void(int)> escrever;
    std::vector<Grade> grades(kVariantes);
    const QString alvo = programa + (escritor == QLatin1String("planilha") ? QStringLiteral("/alvo.xlsx") : QStringLiteral("/alvo"));
    if (escritor == QLatin1String("lista")) {
        for (int v = 0; v < kVariantes; ++v)
            tabela(grades[size_t(v)], v, kLinhasLista);
        escrever = [&](int k) { CLNegGrid().salvarComo(grades[size_t(k % kVariantes)], alvo, true); };
    } else if (escritor == QLatin1String("planilha")) {
        for (int v = 0; v < kVariantes; ++v)
            tabela(grades[size_t(v)], v, kLinhasPlanilha);
        escrever = [&](int k) { CLNegOffice().exportGridToExcel(grades[size_t(k % kVariantes)], alvo, progresso); };
    } else if (escritor == QLatin1String("config")) {
        std::vector<SnapshotConfig> s;
        for (int v = 0; v < kVariantes; ++v)
            s.push_back(snapshot(v));
        escrever = [s, alvo](int k) { gravarSnapshotConfig(alvo, s[size_t(k % kVariantes)]); };
    } else if (escritor == QLatin1String("texto")) {
        escrever = [alvo](int k) {
            QString erro;
            gravarArquivo(alvo, textoExportado(k % kVariantes), &erro);
        };
    } else if (escritor == QLatin1String("marcadores")) {
        servidor::definirChavePublica(ler(entrada + QStringLiteral("/publica.pem")));
        marcadores::definirCaminho(programa + QStringLiteral("/marcadores.txt"));
        escrever = [entrada](int k) {
            const QString nome = entrada + QStringLiteral("/m%1").arg(k % kMarcadores);
            QString erro;
            if (!marcadores::instalarAssinado(ler(nome), ler(nome + QStringLiteral(".sig")), &erro))
                std::fprintf(stderr, "%s\n", qPrintable(erro));
        };
    } else if (escritor == QLatin1String("backup")) {
        escrever = [](int) {
            fazerBackup(true);
            for (const QString& f : QDir(pastaBackup()).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(QDir(pastaBackup()).filePath(f));
        };
    } else {
        return 2;
    }
    QElapsedTimer relogioEscrita;
    relogioEscrita.start();
    // The markers start from m0 in place (the parent put it there): the
    // first install is m1.
    escrever(escritor == QLatin1String("marcadores") ? 1 : 0);
    std::printf("pronto %lld\n", qint64(relogioEscrita.elapsed()));
    std::fflush(stdout);
    armado = passo > 0;
    for (int k = escritor == QLatin1String("marcadores") ? 2 : 1;; ++k)
        escrever(k);
}

} // namespace

class TstQuedas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void quedas_data();
    void quedas();

private:
    void preparar(const QString& escritor, const QString& pasta);
    void conferir(const QString& escritor, const QString& pasta);

    ChavesTeste m_chaves;
    QTemporaryDir m_referencias;
    QList<QByteArray> m_marcadores;
    QRandomGenerator m_acaso;
    int m_tentativas = 5;
};

void TstQuedas::initTestCase()
{
    const quint32 semente = qEnvironmentVariableIsSet("QUORVIN_QUEDAS_SEMENTE")
                                ? qEnvironmentVariable("QUORVIN_QUEDAS_SEMENTE").toUInt()
                                : QRandomGenerator::global()->generate();
    qInfo("QUORVIN_QUEDAS_SEMENTE=%u", semente);
    m_acaso.seed(semente);
    if (qEnvironmentVariableIntValue("QUORVIN_QUEDAS") > 0)
        m_tentativas = qEnvironmentVariableIntValue("QUORVIN_QUEDAS");
    QString erro;
    QVERIFY2(m_chaves.criar(&erro), qPrintable(erro));
    for (int i = 0; i < kMarcadores; ++i)
        m_marcadores << marcadoresVersao(i);
    // What each deterministic writer makes of each variant, written here
    // without a crash.
    relogio::definirEscala(0.01);
    FakeProgresso progresso;
    for (int v = 0; v < kVariantes; ++v) {
        Grade g;
        tabela(g, v, kLinhasLista);
        QVERIFY(CLNegGrid().salvarComo(g, m_referencias.filePath(QStringLiteral("lista%1").arg(v)), true));
        gravarSnapshotConfig(m_referencias.filePath(QStringLiteral("config%1").arg(v)), snapshot(v));
        QVERIFY(gravar(m_referencias.filePath(QStringLiteral("texto%1").arg(v)), textoExportado(v)));
    }
}

void TstQuedas::quedas_data()
{
    QTest::addColumn<QString>("escritor");
    QTest::addColumn<int>("passos"); // progress steps of one write to kill at (0: none)
    QTest::newRow("salvar lista") << "lista" << kLinhasLista / 100;
    QTest::newRow("copia das configuracoes") << "config" << 0;
    QTest::newRow("exportar texto") << "texto" << 0;
    QTest::newRow("exportar planilha") << "planilha" << kLinhasPlanilha / 100;
    QTest::newRow("instalar marcadores") << "marcadores" << 0;
    QTest::newRow("backup do banco") << "backup" << 0;
}

void TstQuedas::preparar(const QString& escritor, const QString& pasta)
{
    QVERIFY(QDir().mkpath(pasta + QStringLiteral("/programa")));
    QVERIFY(QDir().mkpath(pasta + QStringLiteral("/entrada")));
    if (escritor == QLatin1String("marcadores")) {
        QVERIFY(gravar(pasta + QStringLiteral("/entrada/publica.pem"), m_chaves.publica()));
        for (int i = 0; i < kMarcadores; ++i) {
            const QString nome = pasta + QStringLiteral("/entrada/m%1").arg(i);
            QVERIFY(gravar(nome, m_marcadores[i]));
            QVERIFY(gravar(nome + QStringLiteral(".sig"), m_chaves.assinar(m_marcadores[i])));
        }
        QVERIFY(gravar(pasta + QStringLiteral("/programa/marcadores.txt"), m_marcadores[0]));
        QVERIFY(gravar(pasta + QStringLiteral("/programa/marcadores.txt.anterior"), m_marcadores[kMarcadores - 1]));
    } else if (escritor == QLatin1String("backup")) {
        QByteArray banco(16 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < banco.size(); ++i)
            banco[i] = char((i * 7919) >> 3);
        QVERIFY(gravar(pasta + QStringLiteral("/programa/kestrum.bd"), banco));
    }
}

void TstQuedas::conferir(const QString& escritor, const QString& pasta)
{
    const QString programa = pasta + QStringLiteral("/programa");
    if (escritor == QLatin1String("marcadores")) {
        QCOMPARE(conteudo(programa), (QStringList{"marcadores.txt", "marcadores.txt.anterior"}));
        const qsizetype atual = m_marcadores.indexOf(ler(programa + QStringLiteral("/marcadores.txt")));
        const qsizetype anterior = m_marcadores.indexOf(ler(programa + QStringLiteral("/marcadores.txt.anterior")));
        QVERIFY2(atual >= 0, "marcadores.txt não é nenhuma das versões inteiras");
        QVERIFY2(anterior >= 0, "marcadores.txt.anterior não é nenhuma das versões inteiras");
        // The backup is the file the last install replaced, or (between the
        // backup and the commit) the current file itself.
        QVERIFY2(anterior == atual || anterior == (atual + kMarcadores - 1) % kMarcadores,
                 qPrintable(QStringLiteral("atual m%1, anterior m%2").arg(atual).arg(anterior)));
        return;
    }
    if (escritor == QLatin1String("backup")) {
        QCOMPARE(conteudo(programa), (QStringList{"backup", "kestrum.bd"}));
        const QByteArray banco = ler(programa + QStringLiteral("/kestrum.bd"));
        const QStringList copias = conteudo(programa + QStringLiteral("/backup"));
        QVERIFY2(copias.size() <= 1, qPrintable(copias.join(u',')));
        for (const QString& c : copias) {
            QVERIFY2(c.startsWith(QLatin1String("backup  ")) && c.endsWith(QLatin1String(".bd")), qPrintable(c));
            QVERIFY2(ler(programa + QStringLiteral("/backup/") + c) == banco, "cópia incompleta do banco");
        }
        return;
    }
    const QString nome = escritor == QLatin1String("planilha") ? QStringLiteral("alvo.xlsx") : QStringLiteral("alvo");
    // Saving a list also makes the program's "dados" folder.
    const QStringList esperado = escritor == QLatin1String("lista") ? QStringList{nome, QStringLiteral("dados")}
                                                                    : QStringList{nome};
    QVERIFY2(conteudo(programa) == esperado, qPrintable(conteudo(programa).join(u',')));
    const QString alvo = programa + QLatin1Char('/') + nome;
    if (escritor == QLatin1String("planilha")) {
        QString erro;
        const QJsonArray planilhas = lerXlsx(alvo, &erro);
        QVERIFY2(planilhas.size() == 1, qPrintable(erro));
        const QJsonArray linhas = planilhas[0].toObject()[QLatin1String("linhas")].toArray();
        QCOMPARE(linhas.size(), kLinhasPlanilha + 1);
        const QString primeira = linhas[1].toArray()[0].toObject()[QLatin1String("v")].toString();
        const QString ultima = linhas[kLinhasPlanilha].toArray()[0].toObject()[QLatin1String("v")].toString();
        QVERIFY2(primeira.startsWith(QLatin1String("nome v")), qPrintable(primeira));
        QCOMPARE(ultima, primeira.section(u' ', 0, 1) + QStringLiteral(" linha %1").arg(kLinhasPlanilha));
        return;
    }
    const QByteArray bytes = ler(alvo);
    bool inteiro = false;
    for (int v = 0; v < kVariantes && !inteiro; ++v)
        inteiro = bytes == ler(m_referencias.filePath(escritor + QString::number(v)));
    QVERIFY2(inteiro, qPrintable(QStringLiteral("%1 bytes que não são nenhuma versão inteira").arg(bytes.size())));
}

void TstQuedas::quedas()
{
    QFETCH(QString, escritor);
    QFETCH(int, passos);
    for (int tentativa = 0; tentativa < m_tentativas; ++tentativa) {
        QTemporaryDir tmp;
        const QString pasta = tmp.path();
        preparar(escritor, pasta);
        if (QTest::currentTestFailed())
            return;
        // Every other try with steps, the child kills itself at one of them.
        const int passo = passos > 0 && tentativa % 2 == 1 ? 1 + int(m_acaso.bounded(passos)) : 0;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--filho"), escritor, pasta, QString::number(passo)});
        QVERIFY(p.waitForStarted(30000));
        QByteArray linha;
        while (!linha.contains('\n') && p.state() == QProcess::Running && p.waitForReadyRead(120000))
            linha += p.readAll();
        QVERIFY2(linha.startsWith("pronto "), linha.constData());
        const int duracao = linha.mid(7).trimmed().toInt();
        if (passo > 0) {
            QVERIFY(p.waitForFinished(120000));
        } else {
            // Any moment within about two writes of the loop.
            QThread::msleep(m_acaso.bounded(2 * duracao + 2));
            ::kill(pid_t(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(30000));
        }
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        conferir(escritor, pasta);
        if (QTest::currentTestFailed()) {
            qWarning("tentativa %d, passo %d, escrita de %d ms", tentativa, passo, duracao);
            return;
        }
    }
}

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--filho") == 0) {
        QCoreApplication app(argc, argv);
        return filho(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    }
    QCoreApplication app(argc, argv);
    TstQuedas t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_quedas.moc"
