#include "app/inicio.h"
#include "app/quorvinapp.h"
#include "app/tform1.h"
#include "gui/dialogos/mensagensjanelas.h"
#include "gui/dialogos/tfrmfileselect.h"
#include "gui/dialogos/tfrmgetvalue.h"
#include "gui/dialogos/tfrminput.h"
#include "gui/dialogos/tfrmmsg.h"
#include "gui/dialogos/tfrmprogress.h"
#include "gui/dialogos/tfrmsplash.h"
#include "gui/storage/tfrmconfig.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "platform/pastas.h"
#include "support/fakenavegador.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Only the presence of this variable counts; the value given to it is not read.
const char* const kFecharCedo = "TST_INICIO_FECHAR_CEDO";

// The child process of fecharDuranteOInicio: the program's own start-up
// and message loop, with the main window closed before the start-up ends.
int fecharDuranteOInicio(int argc, char** argv)
{
    QuorvinApp app(argc, argv);
    QTemporaryDir programa;
    QTemporaryDir trabalho;
    definirPastaPrograma(programa.path());
    QDir::setCurrent(trabalho.path());
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [&fechar] {
        // sequencia finds the progress window in place after the start-up. A visible main window
        // without it therefore means that the start-up is still under way. The timer is stopped
        // first so that the window is closed just once.
        if (Form1() && Form1()->isVisible() && !frmProgressJanela()) {
            fechar.stop();
            Form1()->close();
        }
    });
    fechar.start(10);
    OpcoesInicio opcoes;
    opcoes.navegador = false;
    iniciarQuorvin(opcoes);
    return app.exec();
}

} // namespace

// The start-up in its order, without the browser window.
class TstInicio : public QObject {
    Q_OBJECT
    QTemporaryDir m_programa;
    // Both folders are members because they must outlast sequencia: the process keeps its current
    // directory here during the later tests.
    QTemporaryDir m_trabalho;

private slots:
    void sequencia()
    {
        definirPastaPrograma(m_programa.path());
        QDir::setCurrent(m_trabalho.path());
        OpcoesInicio opcoes;
        opcoes.navegador = false;
        // `quorvin lista.csv`: the list opens once the message loop runs.
        const QString lista = m_trabalho.filePath(QStringLiteral("lista.csv"));
        QFile arquivo(lista);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("nome;whatsapp\r\nAna;5511900000001\r\n");
        arquivo.close();
        opcoes.arquivos = {lista};
        TForm1* f = iniciarQuorvin(opcoes);
        QCOMPARE(f, Form1());
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowTitle(), QStringLiteral("Quorvin - versão 1.0 - Build: 150"));
        QVERIFY(dynamic_cast<MensagensJanelas*>(&mensagens()));
        QVERIFY(frmProgressJanela());
        QCOMPARE(&frmProgress(), static_cast<Progresso*>(frmProgressJanela()));
        QVERIFY(!frmProgressJanela()->isVisible());
        QVERIFY(frmSplash() && frmSplash()->isVisible());
        QVERIFY(frmFileSelect() && !frmFileSelect()->isVisible());
        QVERIFY(frmMsg() && !frmMsg()->isVisible());
        QVERIFY(frmGetValue() && !frmGetValue()->isVisible());
        QVERIFY(frmInput() && !frmInput()->isVisible());
        // The system's file dialogs are translated.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
        const QList<QMdiSubWindow*> filhas = f->mdiArea->subWindowList();
        QCOMPARE(filhas.size(), 1);
        QCOMPARE(filhas.first()->widget(), static_cast<QWidget*>(frmWhatsBasic()));
        QVERIFY(filhas.first()->isMaximized());
        QVERIFY(QFileInfo(m_trabalho.filePath(QStringLiteral("dados/listas"))).isDir());
        QTRY_COMPARE(frmWhatsBasic()->lista().gridDados.celula(0, 1), QStringLiteral("Ana"));
        QCOMPARE(frmWhatsBasic()->lista().gGridFile, lista);
        QVERIFY(!frmWhatsBasic()->lista().gEditou);
        // The splash hides by itself after four seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!frmSplash()->isVisible(), 6000);
    }

    // "Configurações" shows the settings only: the browser window is not
    // moved nor resized by it.
    void configuracoesNaoMexemNoNavegador()
    {
        FakeNavegador nav;
        TForm1* f = Form1();
        QVERIFY(f->btnConfig->isEnabled());
        f->btnConfig->click();
        QVERIFY(frmConfig() && frmConfig()->isVisible());
        QVERIFY(nav.travamentos.isEmpty());
        frmConfig()->close();
    }

    // "Nova janela" right after the start-up: the maximized first window
    // and the new one share the frame side by side.
    void novaJanelaDepoisDoInicio()
    {
        TForm1* f = Form1();
        // Saved before the click, since afterwards frmWhatsBasic() must return the new window.
        TfrmWhatsBasic* primeira = frmWhatsBasic();
        f->btnTarnelo->click();
        QVERIFY(frmWhatsBasic() != primeira);
        // Creation order puts the older window at index 0 and the new one at index 1, which the
        // positions checked below rely on.
        const QList<QMdiSubWindow*> filhas = f->mdiArea->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(filhas.size(), 2);
        const QRect area = f->mdiArea->viewport()->rect();
        for (int i = 0; i < 2; ++i) {
            QVERIFY(filhas[i]->isVisible());
            QVERIFY(!filhas[i]->isMaximized());
            QCOMPARE(filhas[i]->geometry().top(), area.top());
            QCOMPARE(filhas[i]->height(), area.height());
        }
        QCOMPARE(filhas[0]->geometry().left(), 0);
        // Integer division: in an area 1001 wide the second window must start at 500.
        QCOMPARE(filhas[1]->geometry().left(), area.width() / 2);
    }

    // Closing the main window ends the process, also while the start-up
    // still runs and the message loop has not begun.
    void fecharDuranteOInicio()
    {
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QString::fromLatin1(kFecharCedo), QStringLiteral("1"));
        filho.setProcessEnvironment(ambiente);
        // The child's output appears in this test's own output, which helps when it fails.
        filho.setProcessChannelMode(QProcess::ForwardedChannels);
        filho.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(filho.waitForStarted());
        const bool terminou = filho.waitForFinished(30000);
        // A hung child is killed and waited for before the check, because QVERIFY2 returns from
        // the function at once on failure.
        if (!terminou) {
            filho.kill();
            filho.waitForFinished();
        }
        QVERIFY2(terminou, "the process ran on without its main window");
        QCOMPARE(filho.exitStatus(), QProcess::NormalExit);
        QCOMPARE(filho.exitCode(), 0);
    }
};

int main(int argc, char** argv)
{
    // Must come before the QApplication, as the child builds its own QuorvinApp and a process may
    // hold one application object at a time. Without this branch the child would run the tests too
    // and start yet another child.
    if (qEnvironmentVariableIsSet(kFecharCedo))
        return fecharDuranteOInicio(argc, argv);
    QApplication app(argc, argv);
    TstInicio teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_inicio.moc"
