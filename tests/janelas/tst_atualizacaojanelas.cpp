#include "app/moduloatualizacao.h"
#include "app/tform1.h"
#include "gui/dialogos/tfrmnotasonline.h"
#include "gui/dialogos/tfrmupdateapps.h"
#include "gui/storage/tfrmconfig.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "platform/clatualizacao.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "platform/servidor.h"
#include "storage/tdtmprincipal.h"
#include "support/fakemensagens.h"
#include "support/servidoratualizacao.h"
#include "whatsapp/marcadores.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Saves a picture of a window when QUORVIN_CAPTURAS names a folder.
void capturar(QWidget* w, const QString& nome)
{
    // Without the variable nothing is drawn or written. The result of the save is ignored, so a
    // folder that cannot be written to does not fail a test.
    const QString pasta = qEnvironmentVariable("QUORVIN_CAPTURAS");
    if (!pasta.isEmpty())
        w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}
} // namespace

// The update windows and the notice, against a local HTTPS server, with the
// clock running fast (5 s of time-out are 100 ms here).
class TstAtualizacaoJanelas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before each data row, not just once per test function, so the recorders
    // start empty for every row.
    void init();
    void avisoNaBarra_data();
    void avisoNaBarra();
    void janelaDeAtualizacao();
    void updateNow_data();
    void updateNow();
    void cancelarDuranteODownload();
    void fecharDuranteODownload_data();
    void fecharDuranteODownload();
    void notas_data();
    void notas();
    void notasFechamEDestroem_data();
    void notasFechamEDestroem();
    void avisoDeMarcadores();
    void importarMarcadores_data();
    void importarMarcadores();
    void restaurarMarcadoresENota();
    // Qt Test runs the slots in the order they are declared, so a test that uses the shared main
    // window has to be declared above this one.
    void abaixoDoMinimoEncerraMesmoComNao();

private:
    // Publishes the package, its manifest and the signature. The name in caso picks what is wrong
    // with them, and the two times are passed on to the server's answer for the package alone.
    void servirPacote(const QString& caso, int pausaMs = 0, int esperaMs = 0);
    // A markers file of the given version signed with the test key, written
    // to arquivo with its signature at arquivo + ".sig"; the text.
    QByteArray marcadoresAssinados(const QString& arquivo, qint64 versao);
    // The markers window page's (table, name, value) rows.
    static QStringList linhasMarcadores(const TfrmConfig& w);

    ServidorAtualizacao m_servidor{300};
    // Holds the key pair made at the start, and also the package, manifest and marker files that
    // the tests sign with it.
    QTemporaryDir m_chaves;
    // Set as the program's folder, which is where a test looks for leftovers of an interrupted
    // download.
    QTemporaryDir m_programa;
    QTemporaryDir m_trabalho;
    // The main window shared by the tests. Tests that need a first show or a close of their own
    // build a separate TForm1 instead.
    TForm1* m_principal = nullptr;
    // Targets handed to the opener, in order: the package path for an installation, or the support
    // address from the notes window.
    QStringList m_abertos;
    // How many times the update window asked for the program to end.
    int m_encerrado = 0;
};

// The order matters here: the server must be listening before its address is read, and the
// address, clock scale, folder, key and opener are all in place before the first window exists.
void TstAtualizacaoJanelas::initTestCase()
{
    QString erro;
    QVERIFY2(m_servidor.iniciar(&erro), qPrintable(erro));
    m_servidor.confiarNoCertificado();
    qputenv("QUORVIN_SERVIDOR", m_servidor.endereco().toString().toUtf8());
    relogio::definirEscala(0.02);
    definirPastaPrograma(m_programa.path());
    // Files written under a relative path land in a temporary folder instead of wherever the test
    // was started.
    QDir::setCurrent(m_trabalho.path());
    QProcess p;
    // The script fills the folder with the key pair: publica.pem is read just below, and
    // privada.pem signs the manifests and marker files later on.
    p.start(QStringLiteral("bash"), {QStringLiteral(QUORVIN_SCRIPTS "/assinar.sh"), QStringLiteral("chaves"), m_chaves.path()});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QFile f(m_chaves.filePath(QStringLiteral("publica.pem")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // From here on the program checks signatures against the generated key, so only files signed
    // by this run's private key can pass.
    servidor::definirChavePublica(f.readAll());
    // Records the target and reports success without launching anything, so an accepted package
    // goes through the whole flow with no installer run.
    atualizacao().definirAbridor([this](const QString& alvo) {
        m_abertos << alvo;
        return true;
    });
    m_principal = criarForm1();
    criarJanelaAtualizacao(*m_principal);
    // The update window must have been created by the line above. Counting in place of quitting
    // keeps the test process alive after a successful update.
    frmUpdateApps()->definirEncerrar([this] { ++m_encerrado; });
}

// Clears only the recorders. Files on the server, the environment and the loaded markers carry
// over from one test to the next.
void TstAtualizacaoJanelas::init()
{
    m_abertos.clear();
    m_encerrado = 0;
}

void TstAtualizacaoJanelas::avisoNaBarra_data()
{
    // The rows pin down the running build: 150 is not newer and 151 is, so it is 150. Text that is
    // not a number gives no notice, and the line break after 151 does no harm.
    QTest::addColumn<QByteArray>("build");
    QTest::addColumn<bool>("aviso");
    QTest::newRow("150 sem aviso") << QByteArray("150") << false;
    QTest::newRow("abc sem aviso") << QByteArray("abc") << false;
    QTest::newRow("151 com aviso") << QByteArray("151\n") << true;
}

// The first show asks; the link appears first among the right-hand
// buttons when the answer is a newer build.
void TstAtualizacaoJanelas::avisoNaBarra()
{
    QFETCH(QByteArray, build);
    QFETCH(bool, aviso);
    m_servidor.definir("/quorvin/download/buildatual.txt", build);
    TForm1 f;
    // Has to come before the first show, because that show is what sends the request.
    ligarAtualizacaoAJanelaPrincipal(f);
    // The server's list of requests grows over the whole run, so the test compares with the count
    // taken beforehand rather than with 1.
    const qsizetype antes = m_servidor.pedidos().count(QStringLiteral("/quorvin/download/buildatual.txt"));
    f.resize(1200, 700);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTRY_COMPARE(m_servidor.pedidos().count(QStringLiteral("/quorvin/download/buildatual.txt")), antes + 1);
    if (aviso) {
        QTRY_VERIFY(f.pnAtualizacao->isVisible());
        auto* barra = qobject_cast<QHBoxLayout*>(f.pnOpcoes->layout());
        QVERIFY(barra);
        // The notice sits directly before the Organizar button in the layout: if the notice has
        // index 2, the button must have index 3.
        QCOMPARE(barra->indexOf(f.pnAtualizacao) + 1, barra->indexOf(f.btnOrganizar));
        QVERIFY(f.pnAtualizacao->x() < f.btnOrganizar->x());
        QVERIFY(f.lbAtualizacao->text().contains(QStringLiteral("Tem atualização!!")));
        QCOMPARE(f.lbAtualizacao->cursor().shape(), Qt::PointingHandCursor);
        capturar(f.pnOpcoes, QStringLiteral("barra-com-aviso"));
    } else {
        // The answer is handled once no request is left to end.
        QTRY_COMPARE(atualizacao().pedidosEmCurso(), 0);
        // isHidden() looks at the widget's own state, so it cannot pass merely because a parent is
        // not on screen.
        QVERIFY(f.pnAtualizacao->isHidden());
    }
    // Once per run: another show asks nothing.
    f.hide();
    f.show();
    // Gives anything queued by the second show a chance to run before the two checks that no new
    // request was made.
    QCoreApplication::processEvents();
    QCOMPARE(atualizacao().pedidosEmCurso(), 0);
    QCOMPARE(m_servidor.pedidos().count(QStringLiteral("/quorvin/download/buildatual.txt")), antes + 1);
}

void TstAtualizacaoJanelas::janelaDeAtualizacao()
{
    // A window of its own, apart from the shared one, so its texts are still those set at
    // construction.
    TfrmUpdateApps w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Verificando atualização..."));
    QCOMPARE(w.size(), QSize(521, 273));
    QVERIFY(w.windowFlags().testFlag(Qt::Tool));
    QCOMPARE(w.lbTitle->text(), QStringLiteral("Obtendo dados..."));
    QCOMPARE(w.lbStatus->text(), QStringLiteral("Verificando se há atualizações..."));
    QCOMPARE(w.lbDescricao->text(), QStringLiteral("Aguarde..."));
    QCOMPARE(w.btnAcao->text(), QStringLiteral("Cancelar"));
    QStringList legendas;
    for (QLabel* l : w.findChildren<QLabel*>())
        legendas << l->text();
    QVERIFY(legendas.contains(QStringLiteral("Progresso total")));
    QVERIFY(legendas.contains(QStringLiteral("Progresso atual")));
    // The two numbers become the maximum of the total bar (7) and of the current bar (9), and both
    // bars go back to 0.
    w.zerarProgresso(QStringLiteral("T"), QStringLiteral("S"), 7, 9, QStringLiteral("D"));
    QCOMPARE(w.lbTitle->text(), QStringLiteral("T"));
    QCOMPARE(w.lbStatus->text(), QStringLiteral("S"));
    QCOMPARE(w.lbDescricao->text(), QStringLiteral("D"));
    QCOMPARE(w.pbTotal->maximum(), 7);
    QCOMPARE(w.pbAtual->maximum(), 9);
    QCOMPARE(w.pbTotal->value(), 0);
    QCOMPARE(w.pbAtual->value(), 0);
    // Closing hides; the window lives on.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The pointer would turn null if closing destroyed the window. The window is reused for each
    // download, so closing may only hide it.
    QPointer<TfrmUpdateApps> vivo(&w);
    w.close();
    QVERIFY(vivo);
    QVERIFY(w.isHidden());
}

// The manifest is made from the intact package first, and the damage is done afterwards to what is
// served. That way each bad case differs from the good one in a single respect.
void TstAtualizacaoJanelas::servirPacote(const QString& caso, int pausaMs, int esperaMs)
{
    // The 8-byte archive header and 200000 filler bytes make 200008 bytes in all, so the byte
    // changed later at offset 150000 lies well inside the filler.
    const QByteArray pacote = QByteArray("!<arch>\n") + QByteArray(200000, 'n');
    const QString arquivo = m_chaves.filePath(QStringLiteral("pacote.deb"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(pacote);
    f.close();
    // The release's manifest: build 151 and the package's hash, signed.
    QProcess p;
    // For "antigo" the manifest carries build 149 with a valid signature. Being older than the
    // running 150 is then the only ground for refusing it.
    p.start(QStringLiteral("bash"), {QStringLiteral(QUORVIN_SCRIPTS "/assinar.sh"), QStringLiteral("manifesto"),
                                     m_chaves.filePath(QStringLiteral("privada.pem")), arquivo,
                                     caso == QLatin1String("antigo") ? QStringLiteral("149") : QStringLiteral("151")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QFile m(arquivo + QStringLiteral(".manifesto"));
    QFile s(arquivo + QStringLiteral(".manifesto.sig"));
    QVERIFY(m.open(QIODevice::ReadOnly) && s.open(QIODevice::ReadOnly));
    const QByteArray manifesto = m.readAll();
    const QByteArray sig = s.readAll();
    // A copy, so the signed hash still describes the original bytes. Swapping one 'n' for 'x'
    // keeps the size the same, which leaves the hash as the only thing that can tell.
    QByteArray servido = pacote;
    if (caso == QLatin1String("adulterado"))
        servido[150000] = 'x';
    ServidorAtualizacao::Resposta r;
    r.corpo = servido;
    r.pausaMs = pausaMs;
    r.esperaMs = esperaMs;
    // The package may still be there from an earlier call, so this case has to remove it. The next
    // call with another case puts it back.
    if (caso == QLatin1String("ausente"))
        m_servidor.remover("/quorvin/download/quorvin-setup.deb");
    else
        m_servidor.definir("/quorvin/download/quorvin-setup.deb", r);
    m_servidor.definir("/quorvin/download/quorvin-setup.deb.manifesto", manifesto);
    // The same holds for the signature: one left by an earlier row would otherwise be served for
    // this case.
    if (caso == QLatin1String("sem assinatura"))
        m_servidor.remover("/quorvin/download/quorvin-setup.deb.manifesto.sig");
    else
        m_servidor.definir("/quorvin/download/quorvin-setup.deb.manifesto.sig", sig);
}

void TstAtualizacaoJanelas::updateNow_data()
{
    // Only the first row may reach the installer. The others must each end in a single error with
    // no file left behind.
    QTest::addColumn<QString>("caso");
    QTest::newRow("assinatura boa") << "boa";
    QTest::newRow("um byte trocado") << "adulterado";
    QTest::newRow("sem assinatura") << "sem assinatura";
    QTest::newRow("versao mais antiga assinada") << "antigo";
    QTest::newRow("download falha") << "ausente";
}

// "Tem atualização!!" end to end: the old package goes, the window shows
// the download, and only a package with the release's signature reaches
// the installer, after which the program closes.
void TstAtualizacaoJanelas::updateNow()
{
    QFETCH(QString, caso);
    servirPacote(caso);
    // Plants an old package at the download path, so that its disappearance right after the click
    // shows that the old file is deleted before the new one arrives.
    QFile velho(CLAtualizacao::caminhoPacote());
    QVERIFY(velho.open(QIODevice::WriteOnly));
    velho.write("pacote antigo");
    velho.close();
    FakeMensagens msg;
    TfrmUpdateApps* w = frmUpdateApps();
    // Emits the label's signal directly, which runs the same handler as a click on the link
    // without having to find the link's position.
    m_principal->lbAtualizacao->linkActivated(QStringLiteral("#"));
    // No event loop has run since the link was activated, so this and the checks down to the
    // picture see the state set up synchronously at the start of the download.
    QVERIFY(w->baixando());
    QVERIFY(w->isVisible());
    QVERIFY(!QFile::exists(CLAtualizacao::caminhoPacote()));
    QCOMPARE(w->lbTitle->text(), QStringLiteral("Quorvin"));
    QCOMPARE(w->lbStatus->text(), QStringLiteral("Baixando atualização..."));
    QCOMPARE(w->pbTotal->value(), 1);
    capturar(w, QStringLiteral("atualizacao-baixando"));
    // Runs the event loop until the package, manifest and signature have been dealt with. The
    // outcome is complete once the window no longer reports a download.
    QTRY_VERIFY(!w->baixando());
    QVERIFY(w->isHidden());
    const QString recusado = QStringLiteral("O arquivo da atualização foi recusado e apagado");
    if (caso == QLatin1String("boa")) {
        // Messages are recorded by kind: in these tests 1 carries information, 2 errors and 4
        // questions.
        QCOMPARE(msg.textos(2), QStringList());
        QCOMPARE(msg.textos(1), QStringList{QStringLiteral("O aplicativo será fechado e reaberto automaticamente, para que "
                                                           "a atualização seja aplicada. Clique no botão OK para continuar")});
        QCOMPARE(m_abertos, QStringList{CLAtualizacao::caminhoPacote()});
        QCOMPARE(m_encerrado, 1);
        QCOMPARE(w->lbStatus->text(), QStringLiteral("Processamento concluído!!"));
        QCOMPARE(w->btnAcao->text(), QStringLiteral("Fechar"));
        QVERIFY(w->indicador->isHidden());
        QFile f(CLAtualizacao::caminhoPacote());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The archive header proves that the file is the downloaded package and not the "pacote
        // antigo" text planted above.
        QVERIFY(f.readAll().startsWith("!<arch>\n"));
    } else {
        // A failed download and a refused file give different texts: the first asks the person to
        // try again, the second says that the file was refused and deleted.
        QCOMPARE(msg.textos(2).size(), 1);
        if (caso == QLatin1String("ausente"))
            QCOMPARE(msg.textos(2).first(), QStringLiteral("Houve um problema ao baixar /  instalar os arquivos necessários. "
                                                           "Por favor tente novamente ou entre em contato conosco pela "
                                                           "seção de Suporte Técnico"));
        else
            QVERIFY2(msg.textos(2).first().startsWith(recusado), qPrintable(msg.textos(2).first()));
        QCOMPARE(msg.textos(1), QStringList());
        QCOMPARE(m_abertos, QStringList());
        QCOMPARE(m_encerrado, 0);
        // The manifest and signature must go along with the package, so that nothing from a
        // refused update stays on disk.
        QVERIFY(!QFile::exists(CLAtualizacao::caminhoPacote()));
        QVERIFY(!QFile::exists(CLAtualizacao::caminhoManifesto()));
        QVERIFY(!QFile::exists(CLAtualizacao::caminhoAssinatura()));
    }
}

void TstAtualizacaoJanelas::cancelarDuranteODownload()
{
    // The pause between parts keeps the download running while the button is clicked and the link
    // is used again.
    servirPacote(QStringLiteral("boa"), 60);
    FakeMensagens msg;
    TfrmUpdateApps* w = frmUpdateApps();
    w->updateNow();
    QVERIFY(w->baixando());
    QCOMPARE(w->btnAcao->text(), QStringLiteral("Cancelar"));
    QTest::mouseClick(w->btnAcao, Qt::LeftButton);
    // During the download the button only answers with a message. The download is neither stopped
    // nor hidden, and further down it still ends with the package handed to the opener.
    QCOMPARE(msg.textos(2), QStringList{QStringLiteral("Por favor aguarde o término da instalação")});
    QVERIFY(w->baixando());
    QVERIFY(w->isVisible());
    // A second click on the link does not start another download.
    const qsizetype pedidos = m_servidor.pedidos().count(QStringLiteral("/quorvin/download/quorvin-setup.deb"));
    // Called on the window directly while a download is running, the request count for the package
    // must stay the same.
    w->updateNow();
    QCOMPARE(m_servidor.pedidos().count(QStringLiteral("/quorvin/download/quorvin-setup.deb")), pedidos);
    QTRY_VERIFY(!w->baixando());
    QCOMPARE(m_abertos, QStringList{CLAtualizacao::caminhoPacote()});
    QCOMPARE(m_encerrado, 1);
}

void TstAtualizacaoJanelas::fecharDuranteODownload_data()
{
    QTest::addColumn<bool>("sair"); // "Sair" rather than the main window's close
    QTest::addColumn<int>("resposta");
    // The rows cross both ways of closing with both answers: 6 stands for "Sim" and 7 for "Não".
    QTest::newRow("fechar, sim") << false << 6;
    QTest::newRow("fechar, nao") << false << 7;
    QTest::newRow("sair, sim") << true << 6;
    QTest::newRow("sair, nao") << true << 7;
}

// Closing the program half-way through the package asks first; "Sim" ends
// the download with nothing half-written and closes, "Não" keeps both.
void TstAtualizacaoJanelas::fecharDuranteODownload()
{
    QFETCH(bool, sair);
    QFETCH(int, resposta);
    // The half arrives late enough for a progress report of its own.
    servirPacote(QStringLiteral("boa"), 300, 300);
    FakeMensagens msg;
    TfrmUpdateApps* w = frmUpdateApps();
    // A main window of its own: the shared one must stay open for the
    // tests after this one (the update window is the program's only one).
    TForm1 janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    bool fez = false;
    bool baixandoDepois = false;
    // The moment: the first half of the package is in, the rest not yet.
    QObject ligacao;
    connect(w->pbAtual, &QProgressBar::valueChanged, &ligacao, [&](int v) {
        // Lets through only a report from the middle of the download, and only once. With a
        // maximum of 100, values from 1 to 98 pass, while 0, 99 and 100 do not.
        if (fez || v <= 0 || v >= w->pbAtual->maximum() - 1)
            return;
        // Set before the close, because the closing code or later progress can change the bar
        // again and would start a second close from here.
        fez = true;
        if (sair)
            msg.responder(6); // "Fechar o Quorvin?"
        // Answers are used in the order queued. "Sair" first asks whether to close the program, so
        // it needs the extra 6 ahead of this one, while closing the window goes straight to the
        // question about the download.
        msg.responder(resposta);
        if (sair)
            QTest::mouseClick(janela.SpeedButton3, Qt::LeftButton);
        else
            janela.close();
        // Read before returning to the event loop, so it shows whether the close itself ended the
        // download and not whether it finished later.
        baixandoDepois = w->baixando();
    });
    const QString manifesto = QStringLiteral("/quorvin/download/quorvin-setup.deb.manifesto");
    // The manifest is the file to watch: if its count has not grown after a "Sim", the update did
    // not go on past the package.
    const qsizetype manifestosAntes = m_servidor.pedidos().count(manifesto);
    w->updateNow();
    QVERIFY(w->baixando());
    QTRY_VERIFY(fez);
    QCOMPARE(msg.textos(4).count(QStringLiteral("Deseja cancelar esse processamento?")), 1);
    // Every queued answer was used, so neither way of closing skipped one of its questions.
    QCOMPARE(msg.pendentes(), 0);
    if (resposta == 6) {
        QVERIFY(!baixandoDepois);
        QVERIFY(!janela.isVisible());
        QVERIFY(janela.fechada());
        QVERIFY(w->isHidden());
        // Ended by the person: no error, nothing to install.
        QCOMPARE(msg.textos(2), QStringList());
        QCOMPARE(m_abertos, QStringList());
        QCOMPARE(m_encerrado, 0);
        // Matches every name that starts with quorvin-setup, which also catches partial or
        // companion files with another ending.
        const QStringList restos =
            QDir(m_programa.path()).entryList({QStringLiteral("quorvin-setup*")}, QDir::Files | QDir::Hidden);
        QVERIFY2(restos.isEmpty(), qPrintable(restos.join(u' ')));
        // Nothing more is asked for the package.
        QCOMPARE(m_servidor.pedidos().count(manifesto), manifestosAntes);
    } else {
        QVERIFY(baixandoDepois);
        QVERIFY(janela.isVisible());
        // After "Não" the update runs to its normal end. The window stays open here because the
        // request to quit is only counted.
        QTRY_VERIFY(!w->baixando());
        QCOMPARE(m_abertos, QStringList{CLAtualizacao::caminhoPacote()});
        QCOMPARE(m_encerrado, 1);
        QVERIFY(janela.isVisible());
    }
}

void TstAtualizacaoJanelas::notas_data()
{
    // The window needs text in at least one of the two files: an empty highlight with a filled log
    // still opens it, while white space in both does not.
    QTest::addColumn<bool>("servidorNoAr");
    QTest::addColumn<QByteArray>("destaque");
    QTest::newRow("com notas") << true << QStringLiteral("Validação 2x mais rápida").toUtf8();
    QTest::newRow("só o log") << true << QByteArray();
    // Nothing to show: no window, let alone an empty one on top.
    QTest::newRow("servidor fora do ar") << false << QByteArray();
    QTest::newRow("notas em branco") << true << QByteArray(" \r\n");
}

void TstAtualizacaoJanelas::notas()
{
    QFETCH(bool, servidorNoAr);
    QFETCH(QByteArray, destaque);
    // True only for the row with white space: " \r\n" trims to nothing but is not empty itself,
    // while the empty highlight of "só o log" gives false and keeps the normal log.
    const bool branco = destaque.trimmed().isEmpty() && !destaque.isEmpty();
    m_servidor.definir("/dev-log/quorvin_dev_destaque.txt", destaque);
    m_servidor.definir("/dev-log/quorvin_dev_log.txt", branco ? destaque : QByteArray("151: ajustes\n150: primeira"));
    // Points the program at a local port where the test server does not listen, so the requests
    // fail. The right address has to be restored before this row returns, or every later test
    // would fail too.
    if (!servidorNoAr)
        qputenv("QUORVIN_SERVIDOR", "https://127.0.0.1:9");
    FakeMensagens msg;
    criarJanelaNotas();
    QPointer<TfrmNotasOnline> w = frmNotasOnline();
    QVERIFY(w);
    if (!servidorNoAr || branco) {
        // Waiting for the requests to end makes the check below meaningful, since the window is
        // also invisible while the answers are still on their way.
        QTRY_COMPARE(atualizacao().pedidosEmCurso(), 0);
        QVERIFY(!w->isVisible());
        qputenv("QUORVIN_SERVIDOR", m_servidor.endereco().toString().toUtf8());
        // This window was never shown, so no close will destroy it, and the test deletes it
        // itself.
        delete w;
        return;
    }
    QTRY_VERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Notas de desenvolvimento"));
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(w->pgcNotas->tabText(0), QStringLiteral("Destaque"));
    QCOMPARE(w->pgcNotas->tabText(1), QStringLiteral("Log de atualizações"));
    QVERIFY(w->mmoDestaque->isReadOnly() && w->mmoLog->isReadOnly());
    QCOMPARE(w->mmoDestaque->font().pixelSize(), 15);
    QCOMPARE(w->mmoLog->font().pixelSize(), 13);
    QVERIFY(w->mmoLog->font().fixedPitch());
    // The height is 70% of the screen with the fraction cut off: on a screen 768 high, 537.6
    // becomes 537.
    QCOMPARE(w->height(), int(w->screen()->geometry().height() * 0.7));
    QVERIFY(w->tmFrente->isSingleShot());
    QCOMPARE(w->tmFrente->interval(), 40);
    // Waits for the 40 ms single-shot timer to run out before the contents are compared and the
    // picture is taken.
    QTRY_VERIFY(!w->tmFrente->isActive());
    QTRY_COMPARE(w->mmoDestaque->toPlainText(), QString::fromUtf8(destaque));
    QTRY_COMPARE(w->mmoLog->toPlainText(), QStringLiteral("151: ajustes\n150: primeira"));
    capturar(w, QStringLiteral("notas"));
    // The help button and the support chat.
    QTest::mouseClick(w->btnAjuda, Qt::LeftButton);
    QCOMPARE(msg.exibidas.size(), 1);
    QCOMPARE(msg.exibidas.first().tipo, 6);
    QCOMPARE(msg.exibidas.first().altura, 300);
    QVERIFY(msg.exibidas.first().texto.startsWith(QStringLiteral("Aqui você pode ver informações importantes sobre o Quorvin,")));
    QTest::mouseClick(w->btnSuporte, Qt::LeftButton);
    // The support chat goes through the recorded opener, so no browser starts.
    QCOMPARE(m_abertos, QStringList{servidor::enderecoSuporte()});
    w->close();
    // Closing destroys the window, but only once the event loop has run, hence the wait on the
    // pointer.
    QTRY_VERIFY(!w);
}

void TstAtualizacaoJanelas::notasFechamEDestroem_data()
{
    QTest::addColumn<bool>("esc");
    QTest::newRow("Esc") << true;
    QTest::newRow("&Ok") << false;
}

void TstAtualizacaoJanelas::notasFechamEDestroem()
{
    QFETCH(bool, esc);
    // The log must be replaced here, because the last row of the previous test left white space in
    // it and the window would not open.
    m_servidor.definir("/dev-log/quorvin_dev_log.txt", QByteArray("151: ajustes"));
    criarJanelaNotas();
    QPointer<TfrmNotasOnline> w = frmNotasOnline();
    QVERIFY(w);
    QTRY_VERIFY(w->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->btnOk->text(), QStringLiteral("&Ok"));
    if (esc)
        QTest::keyClick(w, Qt::Key_Escape);
    else
        QTest::mouseClick(w->btnOk, Qt::LeftButton);
    QTRY_VERIFY(!w);
    // The global accessor must be empty as well, otherwise it would hand out a destroyed window.
    QVERIFY(!frmNotasOnline());
}

// Returns an empty array when writing or signing fails, so callers check for that before using the
// file.
QByteArray TstAtualizacaoJanelas::marcadoresAssinados(const QString& arquivo, qint64 versao)
{
    // The version line comes first, followed by one table with a single marker. All other names
    // are left out, which lets a test check that they fall back to the built-in values.
    const QByteArray texto = "versao=" + QByteArray::number(versao) +
                             "\n[recentes]\nbloco=<div data-testid=\"cell-frame-container\">\n";
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size())
        return {};
    // The file must be closed before the script runs, so that the whole text is on disk when it is
    // signed.
    f.close();
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(QUORVIN_SCRIPTS "/assinar.sh"), QStringLiteral("assinar"),
                                     m_chaves.filePath(QStringLiteral("privada.pem")), arquivo});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return texto;
}

// Each row becomes one string such as "recentes|bloco|value", so that tests can search for a row
// or compare whole tables.
QStringList TstAtualizacaoJanelas::linhasMarcadores(const TfrmConfig& w)
{
    QStringList linhas;
    for (int r = 0; r < w.tbMarcadores->rowCount(); ++r)
        linhas << w.tbMarcadores->item(r, 0)->text() + QLatin1Char('|') + w.tbMarcadores->item(r, 1)->text() +
                      QLatin1Char('|') + w.tbMarcadores->item(r, 2)->text();
    return linhas;
}

// A newer signed markers file on the server: installed after the first
// show, announced in the top bar without a dialog; the next run finds it no
// longer newer and says nothing.
void TstAtualizacaoJanelas::avisoDeMarcadores()
{
    QTemporaryDir pasta;
    // The path leads to an empty folder, so loading falls back to the built-in version 2022010100,
    // which is lower than the 2023060100 served below.
    marcadores::definirCaminho(pasta.filePath(QStringLiteral("marcadores.txt")));
    marcadores::carregar();
    const QString servido = m_chaves.filePath(QStringLiteral("marcadores-servidor.txt"));
    const QByteArray texto = marcadoresAssinados(servido, 2023060100);
    QVERIFY(!texto.isEmpty());
    QFile sig(servido + QStringLiteral(".sig"));
    QVERIFY(sig.open(QIODevice::ReadOnly));
    m_servidor.definir("/quorvin/download/marcadores.txt", texto);
    m_servidor.definir("/quorvin/download/marcadores.txt.sig", sig.readAll());
    FakeMensagens msg;
    for (int vez = 1; vez <= 2; ++vez) {
        // The signature marks progress here. Its count must rise in both rounds, so the second run
        // does ask again and stays quiet only because the version is no longer newer.
        const qsizetype antes = m_servidor.pedidos().count(QStringLiteral("/quorvin/download/marcadores.txt.sig"));
        // A new window stands in for a new run of the program. The markers installed in the first
        // round stay in place for the second.
        TForm1 f;
        ligarAtualizacaoAJanelaPrincipal(f);
        f.resize(1200, 700);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_COMPARE(m_servidor.pedidos().count(QStringLiteral("/quorvin/download/marcadores.txt.sig")), antes + 1);
        if (vez == 1) {
            QTRY_VERIFY(f.lbAviso->isVisible());
            QVERIFY(f.lbAviso->text().contains(QStringLiteral("Marcadores do WhatsApp Web atualizados")));
            QVERIFY(f.lbAviso->toolTip().contains(QStringLiteral("2023060100")));
            // The notice must end before the Organizar button, and the next check makes sure that
            // its text is not cut off to fit.
            QVERIFY(f.lbAviso->x() + f.lbAviso->width() <= f.btnOrganizar->x());
            QVERIFY(f.lbAviso->width() >= f.lbAviso->sizeHint().width());
            capturar(f.pnOpcoes, QStringLiteral("barra-marcadores"));
            QCOMPARE(marcadores::atuais().versao, qint64(2023060100));
            // A minute later (1.2 s on this clock) it goes by itself.
            QTRY_VERIFY_WITH_TIMEOUT(!f.lbAviso->isVisible(), 5000);
        } else {
            QTRY_COMPARE(atualizacao().pedidosEmCurso(), 0);
            QVERIFY(f.lbAviso->isHidden());
        }
    }
    QCOMPARE(msg.exibidas.size(), 0);
    // Without this, a later test that starts the update check could find these markers and install
    // them.
    m_servidor.remover("/quorvin/download/marcadores.txt");
    m_servidor.remover("/quorvin/download/marcadores.txt.sig");
    // The temporary folder is deleted at the end of the test, so the path is moved off it and the
    // markers are loaded again in place of version 2023060100.
    marcadores::definirCaminho(QString());
    marcadores::carregar();
}

void TstAtualizacaoJanelas::importarMarcadores_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("assinado") << "assinado";
    QTest::newRow("um byte trocado") << "adulterado";
    QTest::newRow("assinatura escolhida a parte") << "assinatura a parte";
    QTest::newRow("sem assinatura, escolha cancelada") << "sem assinatura";
    QTest::newRow("escolha cancelada") << "cancelado";
}

// "Importar marcadores...": the file given by support, its signature beside
// it or chosen next; only a file signed with the release key is taken.
void TstAtualizacaoJanelas::importarMarcadores()
{
    QFETCH(QString, caso);
    QTemporaryDir pasta;
    marcadores::definirCaminho(pasta.filePath(QStringLiteral("marcadores.txt")));
    marcadores::carregar();
    // Declared before the window, so it is destroyed after it.
    TdtmPrincipal dtm;
    TfrmConfig w;
    w.resize(1000, 560);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.pgcConfig->setCurrentIndex(1);
    QCOMPARE(w.pgcConfig->tabText(1), QStringLiteral("Marcadores do WhatsApp Web"));
    QCOMPARE(w.lbVersaoMarcadores->text(), QStringLiteral("Versão: <b>2022010100</b>"));
    QCOMPARE(w.lbOrigemMarcadores->text(), QStringLiteral("Origem: marcadores padrão do programa"));
    QVERIFY(w.lbNotaMarcadores->isHidden());
    QVERIFY(!w.btnRestaurarMarcadores->isEnabled()); // no file, nothing to restore
    // Taken before the import, to compare the table against afterwards: unchanged when refused,
    // and with the same number of rows when accepted.
    const QStringList padrao = linhasMarcadores(w);
    QVERIFY(padrao.contains(QStringLiteral("recentes|bloco|") + marcadores::padrao().valor(QStringLiteral("recentes"), u"bloco")));
    QVERIFY(w.tbMarcadores->editTriggers() == QAbstractItemView::NoEditTriggers);

    const QString suporte = pasta.filePath(QStringLiteral("marcadores-suporte.txt"));
    QVERIFY(!marcadoresAssinados(suporte, 2023060100).isEmpty());
    const QString assinatura = suporte + QStringLiteral(".sig");
    const QString outra = pasta.filePath(QStringLiteral("assinatura-enviada.sig"));
    // The line is added after signing, so the signature beside the file is genuine but belongs to
    // a different text.
    if (caso == QLatin1String("adulterado")) {
        QFile f(suporte);
        QVERIFY(f.open(QIODevice::Append));
        f.write("# mais uma linha\n");
    } else if (caso == QLatin1String("assinatura a parte") || caso == QLatin1String("sem assinatura")) {
        // Moves the signature out of the place where it is looked for. One case then offers it in
        // the second file dialog, and the other cancels that dialog.
        QVERIFY(QFile::rename(assinatura, outra));
    }
    FakeMensagens msg;
    // Answers for the file dialogs, in order: the markers file, then the signature if it is asked
    // for. An empty string means that the dialog was cancelled.
    msg.responder(caso == QLatin1String("cancelado") ? QString() : suporte);
    if (caso == QLatin1String("assinatura a parte"))
        msg.responder(outra);
    else if (caso == QLatin1String("sem assinatura"))
        msg.responder(QString());
    QTest::mouseClick(w.btnImportarMarcadores, Qt::LeftButton);
    // Nothing left over means that the signature dialog appeared in the cases that queued an
    // answer for it.
    QCOMPARE(msg.pendentes(), 0);

    const bool aceito = caso == QLatin1String("assinado") || caso == QLatin1String("assinatura a parte");
    // Builds the expected information messages in order. "assinatura a parte" gives two, the
    // request for the signature and then the success, while a cancelled first dialog gives none.
    QStringList info;
    if (caso == QLatin1String("assinatura a parte") || caso == QLatin1String("sem assinatura"))
        info << QStringLiteral("A assinatura \"marcadores-suporte.txt.sig\" não está ao lado do arquivo. Escolha a "
                               "seguir o arquivo de assinatura (.sig) enviado junto com os marcadores.");
    if (aceito)
        info << QStringLiteral("Marcadores importados: versão 2023060100.");
    QCOMPARE(msg.textos(1), info);
    // Only a signature that does not match counts as an error. Cancelling either dialog ends the
    // import without one.
    if (caso == QLatin1String("adulterado"))
        QCOMPARE(msg.textos(2), QStringList{QStringLiteral("Os marcadores não foram importados: a assinatura dos "
                                                           "marcadores não confere. Os marcadores em uso não mudaram.")});
    else
        QCOMPARE(msg.textos(2), QStringList());
    QCOMPARE(marcadores::atuais().versao, aceito ? qint64(2023060100) : qint64(2022010100));
    // An accepted import leaves a file at the markers path, and a refused or cancelled one must
    // not create it.
    QCOMPARE(QFile::exists(marcadores::caminho()), aceito);
    QCOMPARE(w.lbVersaoMarcadores->text(),
             aceito ? QStringLiteral("Versão: <b>2023060100</b>") : QStringLiteral("Versão: <b>2022010100</b>"));
    if (aceito) {
        QVERIFY(w.lbOrigemMarcadores->text().contains(QStringLiteral("marcadores.txt")));
        QVERIFY(linhasMarcadores(w).contains(QStringLiteral("recentes|bloco|<div data-testid=\"cell-frame-container\">")));
        QCOMPARE(linhasMarcadores(w).size(), padrao.size()); // the names the file leaves out keep the built-in value
        capturar(&w, QStringLiteral("config-marcadores-importados"));
    } else {
        QCOMPARE(linhasMarcadores(w), padrao);
    }
    marcadores::definirCaminho(QString());
    marcadores::carregar();
}

// "Restaurar marcadores padrão" asks first; a markers file that cannot be
// used shows why the built-in set is in use.
void TstAtualizacaoJanelas::restaurarMarcadoresENota()
{
    QTemporaryDir pasta;
    marcadores::definirCaminho(pasta.filePath(QStringLiteral("marcadores.txt")));
    const QString suporte = pasta.filePath(QStringLiteral("m.txt"));
    QVERIFY(!marcadoresAssinados(suporte, 2023060100).isEmpty());
    QString erro;
    // Imported before the window is built, so the page starts with version 2023060100 and with
    // restoring enabled.
    QVERIFY2(marcadores::importar(suporte, QString(), &erro), qPrintable(erro));
    TdtmPrincipal dtm;
    TfrmConfig w;
    w.resize(1000, 560);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.pgcConfig->setCurrentIndex(1);
    QCOMPARE(w.lbVersaoMarcadores->text(), QStringLiteral("Versão: <b>2023060100</b>"));
    QVERIFY(w.btnRestaurarMarcadores->isEnabled());

    FakeMensagens msg;
    // Answering "Não" to the question must leave the version, the file and the messages as they
    // were.
    msg.responder(7);
    QTest::mouseClick(w.btnRestaurarMarcadores, Qt::LeftButton);
    QCOMPARE(msg.textos(4).size(), 1);
    QCOMPARE(msg.textos(1), QStringList());
    QCOMPARE(marcadores::atuais().versao, qint64(2023060100));
    QVERIFY(QFile::exists(marcadores::caminho()));

    // Forgets the first question, so the count of 1 below refers to the second click alone.
    msg.limpar();
    msg.responder(6);
    QTest::mouseClick(w.btnRestaurarMarcadores, Qt::LeftButton);
    QCOMPARE(msg.textos(4).size(), 1);
    QCOMPARE(msg.textos(1), QStringList{QStringLiteral("Marcadores padrão restaurados: versão 2022010100.")});
    QCOMPARE(marcadores::atuais().versao, qint64(2022010100));
    QVERIFY(!QFile::exists(marcadores::caminho()));
    // Restoring renames the file rather than deleting it, so the earlier markers can still be
    // found under the .anterior ending.
    QVERIFY(QFile::exists(marcadores::caminho() + QStringLiteral(".anterior")));
    QCOMPARE(w.lbVersaoMarcadores->text(), QStringLiteral("Versão: <b>2022010100</b>"));
    QCOMPARE(w.lbOrigemMarcadores->text(), QStringLiteral("Origem: marcadores padrão do programa"));
    QVERIFY(!w.btnRestaurarMarcadores->isEnabled());

    // A broken file at the next start: built-in set, and the note says why.
    w.hide();
    QFile ruim(marcadores::caminho());
    QVERIFY(ruim.open(QIODevice::WriteOnly));
    // This text has no version line and no signature was made for it, so loading must reject it
    // and leave a note.
    ruim.write("[recentes]\nbloco=x\n");
    ruim.close();
    marcadores::carregar();
    QVERIFY(!marcadores::nota().isEmpty());
    // The window was hidden during the reload, and showing it again must bring the page up to date
    // with the note.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.lbNotaMarcadores->isVisible());
    QCOMPARE(w.lbNotaMarcadores->text(), marcadores::nota());
    QVERIFY(w.btnRestaurarMarcadores->isEnabled()); // restoring moves the broken file aside
    QCOMPARE(w.lbVersaoMarcadores->text(), QStringLiteral("Versão: <b>2022010100</b>"));
    // The note is read whole: its label is as tall as its wrapped text.
    QVERIFY(w.lbNotaMarcadores->height() >= w.lbNotaMarcadores->heightForWidth(w.lbNotaMarcadores->width()));
    capturar(&w, QStringLiteral("config-marcadores-nota"));
    marcadores::definirCaminho(QString());
    marcadores::carregar();
}

// A build below the minimum ends the run: an edited list is offered a save,
// and "Não" ends without one instead of keeping the program open. Last in
// the class: it closes the main window.
void TstAtualizacaoJanelas::abaixoDoMinimoEncerraMesmoComNao()
{
    // The running build is 150, so a minimum of 151 puts it exactly one below what is allowed.
    m_servidor.definir("/quorvin/download/buildminimo.txt", QByteArray("151"));
    m_principal->resize(1200, 700);
    m_principal->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_principal));
    TfrmWhatsBasic* g = m_principal->novaJanela();
    // Changing a cell marks the list as edited, which is what makes the closing code offer to
    // save.
    g->lista().gridDados.setCelula(0, 1, QStringLiteral("5511955554444"));
    QVERIFY(g->lista().gEditou);
    FakeMensagens msg;
    // The one question expected is the offer to save. Its "Não" must be taken as leaving without
    // saving, not as a refusal to close.
    msg.responder(7);
    iniciarModuloAtualizacao();
    // The minimum is fetched from the server, so the close comes later, from the event loop.
    QTRY_VERIFY(m_principal->fechada());
    QCOMPARE(msg.textos(2).size(), 1);
    QCOMPARE(msg.textos(4).size(), 1);
    QCOMPARE(msg.pendentes(), 0);
    QVERIFY(!m_principal->isVisible());
}

// The class is declared in this source file, so its moc output is included below. Without it there
// would be no meta-object, through which Qt Test finds the slots to run.
QTEST_MAIN(TstAtualizacaoJanelas)
#include "tst_atualizacaojanelas.moc"
