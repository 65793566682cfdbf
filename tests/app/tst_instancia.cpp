#include "app/instanciaunica.h"
#include "app/tform1.h"
#include "platform/pastas.h"
#include "support/fakemensagens.h"
#include "support/escalarelogio.h"
#include "support/fakeprogresso.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

QString escrever(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
    return caminho;
}

sockaddr_un enderecoUnix(const QString& caminho)
{
    sockaddr_un endereco {};
    endereco.sun_family = AF_UNIX;
    const QByteArray nome = QFile::encodeName(caminho);
    std::memcpy(endereco.sun_path, nome.constData(), std::min<size_t>(nome.size(), sizeof endereco.sun_path - 1));
    return endereco;
}

} // namespace

// This test process plays the running Quorvin (its main window and its
// listening socket); the real program, started as a second launch, hands
// its files over.
class TstInstancia : public QObject {
    Q_OBJECT
    QTemporaryDir m_programa;
    QTemporaryDir m_trabalho;
    FakeProgresso m_prog;
    InstanciaUnica m_instancia;
    TForm1* f = nullptr;

    // The real program with one file name relative to the work folder (it
    // is the second program's folder that counts); its exit code.
    int segundaChamada(const QString& arquivo)
    {
        QProcess segunda;
        segunda.setProcessChannelMode(QProcess::ForwardedChannels);
        segunda.setWorkingDirectory(m_trabalho.path());
        segunda.start(QStringLiteral(QUORVIN_PROGRAMA), {arquivo});
        if (!segunda.waitForStarted())
            return -1;
        // The event loop runs while it waits, this program has to answer;
        // the wait ends when the second launch does.
        if (segunda.state() != QProcess::NotRunning) {
            QEventLoop laco;
            QObject::connect(&segunda, &QProcess::finished, &laco, &QEventLoop::quit);
            QTimer::singleShot(60000, &laco, &QEventLoop::quit);
            laco.exec();
        }
        if (segunda.state() != QProcess::NotRunning) {
            segunda.kill();
            segunda.waitForFinished();
            return -2;
        }
        return segunda.exitStatus() == QProcess::NormalExit ? segunda.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        definirPastaPrograma(m_programa.path());
        QDir::setCurrent(m_trabalho.path());
        QCOMPARE(m_instancia.entregarOuEscutar({}), InstanciaUnica::Resultado::Primeira);
        QVERIFY(m_instancia.escutando());
        f = criarForm1();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->novaJanela();
        m_instancia.definirDestino(abrirArquivosRecebidos);
    }

    void linhaDeComando_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QStringList>("arquivos");
        QTest::newRow("relativo") << QStringList{"lista.csv"} << QStringList{"/home/ana/lista.csv"};
        QTest::newRow("subindo") << QStringList{"../bia/./b.txt"} << QStringList{"/home/bia/b.txt"};
        QTest::newRow("absoluto") << QStringList{"/tmp/c.csv"} << QStringList{"/tmp/c.csv"};
        QTest::newRow("endereço") << QStringList{"file:///tmp/com%20espa%C3%A7o.csv"}
                                  << QStringList{QStringLiteral("/tmp/com espaço.csv")};
        QTest::newRow("remoto e vazio") << QStringList{"file://servidor/x.csv", "", "d.tsv"}
                                        << QStringList{"/home/ana/d.tsv"};
    }
    void linhaDeComando()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QStringList, arquivos);
        QCOMPARE(arquivosDaLinhaDeComando(argumentos, QStringLiteral("/home/ana")), arquivos);
    }

    // The socket sits in the user's runtime folder and nobody else may
    // use it: no permission bits for group or others, and (when the test
    // runs as root and can become another user) a connection from another
    // user is refused by the system.
    void soOUsuarioAlcanca()
    {
        const QString caminho = InstanciaUnica::caminhoServidor();
        QCOMPARE(QFileInfo(caminho).absolutePath(), QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absolutePath());
        QVERIFY(caminho.endsWith(QStringLiteral("quorvin-%1").arg(getuid())));
        struct stat st {};
        QCOMPARE(lstat(QFile::encodeName(caminho).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_uid, getuid());
        QCOMPARE(st.st_mode & (S_IRWXG | S_IRWXO), 0u);
        if (getuid() != 0)
            QSKIP("becoming another user needs root");
        const sockaddr_un endereco = enderecoUnix(caminho);
        const pid_t filho = fork();
        if (filho == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
            const int s = socket(AF_UNIX, SOCK_STREAM, 0);
            _exit(::connect(s, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) == 0 ? 1 : 0);
        }
        QVERIFY(filho > 0);
        int estado = 0;
        QCOMPARE(waitpid(filho, &estado, 0), filho);
        QVERIFY(WIFEXITED(estado));
        QCOMPARE(WEXITSTATUS(estado), 0);
    }

    // A second `quorvin ARQUIVO` opens the file in this program exactly as a
    // drop on the main window does: the same refusals, the same question
    // about an edited list. The second program ends at once with code 0.
    void segundaAbertura_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<bool>("editada");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("celula");
        QTest::addColumn<int>("erros");
        QTest::newRow("lista") << QByteArray("nome;whatsapp\r\nBia;5511900000002\r\n") << false << 0
                               << QStringLiteral("Bia") << 0;
        QTest::newRow("planilha") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')
                                  << false << 0 << QStringLiteral("Ana") << 1;
        QTest::newRow("lista editada, não") << QByteArray("nome;whatsapp\r\nCaio;5511900000003\r\n") << true << 7
                                            << QStringLiteral("Ana") << 0;
        QTest::newRow("lista editada, sim") << QByteArray("nome;whatsapp\r\nDavi;5511900000004\r\n") << true << 6
                                            << QStringLiteral("Davi") << 0;
    }
    void segundaAbertura()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(bool, editada);
        QFETCH(int, resposta);
        QFETCH(QString, celula);
        QFETCH(int, erros);
        FakeMensagens msgs;
        TfrmWhatsBasic* g = frmWhatsBasic();
        g->lista().gNegGrid.zerarGrid(g->lista().gridDados);
        g->lista().gridDados.setCelula(0, 1, QStringLiteral("Ana"));
        g->lista().gEditou = editada;
        if (resposta)
            msgs.responder(resposta);
        QDir(m_trabalho.path()).mkpath(QStringLiteral("outra"));
        escrever(m_trabalho.filePath(QStringLiteral("outra/arquivo")), conteudo);

        QCOMPARE(segundaChamada(QStringLiteral("outra/arquivo")), 0);

        if (resposta)
            QTRY_COMPARE(msgs.textos(4), QStringList{QStringLiteral("As alterações feitas na lista serão perdidas. Deseja continuar?")});
        if (erros)
            QTRY_COMPARE(msgs.textos(2).size(), erros);
        QTRY_COMPARE(g->lista().gridDados.celula(0, 1), celula);
        QCOMPARE(msgs.pendentes(), 0);
        QCOMPARE(msgs.exibidas.size(), (resposta ? 1 : 0) + erros);
        QCOMPARE(g->lista().gEditou, editada && resposta == 7);
        g->lista().gEditou = false;
    }

    // Whatever is not this protocol is dropped, and the program keeps
    // serving the next launch.
    void mensagemEstranha()
    {
        QLocalSocket estranho;
        estranho.connectToServer(InstanciaUnica::caminhoServidor());
        QVERIFY(estranho.waitForConnected(5000));
        estranho.write(QByteArray("GET / HTTP/1.0\r\n\r\n"));
        QTRY_COMPARE(estranho.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(estranho.readAll(), QByteArray());
        {
            // Its ten seconds of patience pass in a tenth of a second.
            EscalaRelogio escala(0.01);
            QLocalSocket calado;
            calado.connectToServer(InstanciaUnica::caminhoServidor());
            QVERIFY(calado.waitForConnected(5000));
            QTRY_COMPARE(calado.state(), QLocalSocket::UnconnectedState);
        }
        FakeMensagens msgs;
        TfrmWhatsBasic* g = frmWhatsBasic();
        g->lista().gEditou = false;
        escrever(m_trabalho.filePath(QStringLiteral("depois.csv")), "nome;whatsapp\r\nEva;5511900000005\r\n");
        QCOMPARE(segundaChamada(QStringLiteral("depois.csv")), 0);
        QTRY_COMPARE(g->lista().gridDados.celula(0, 1), QStringLiteral("Eva"));
    }

    // A socket file left by a program that crashed: the next launch finds
    // nobody there, takes the name over and listens.
    void socketAbandonado()
    {
        QTemporaryDir execucao;
        QVERIFY(QFile::setPermissions(execucao.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(execucao.path()));
        const QString caminho = InstanciaUnica::caminhoServidor();
        QVERIFY(caminho.startsWith(execucao.path()));
        const sockaddr_un endereco = enderecoUnix(caminho);
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        QCOMPARE(bind(s, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco), 0);
        close(s);
        QVERIFY(QFileInfo::exists(caminho));

        {
            InstanciaUnica nova;
            QCOMPARE(nova.entregarOuEscutar({QStringLiteral("/tmp/x.csv")}), InstanciaUnica::Resultado::Primeira);
            QVERIFY(nova.escutando());
            QLocalSocket cliente;
            cliente.connectToServer(caminho);
            QVERIFY(cliente.waitForConnected(5000));
        }
        qputenv("XDG_RUNTIME_DIR", antes);
    }
};

QTEST_MAIN(TstInstancia)
#include "tst_instancia.moc"
