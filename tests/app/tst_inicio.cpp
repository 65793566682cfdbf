#include "app/inicio.h"
#include "app/mensagensjanelas.h"
#include "app/tform1.h"
#include "app/tfrmgetvalue.h"
#include "app/tfrminput.h"
#include "app/tfrmmsg.h"
#include "app/tfrmprogress.h"
#include "app/tfrmsplash.h"
#include "platform/pastas.h"
#include "table/tfrmfileselect.h"
#include "whatsapp/tfrmwhatsbasic.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

// The start-up in its order, without the browser window.
class TstInicio : public QObject {
    Q_OBJECT
    QTemporaryDir m_programa;
    QTemporaryDir m_trabalho;

private slots:
    void sequencia()
    {
        definirPastaPrograma(m_programa.path());
        QDir::setCurrent(m_trabalho.path());
        OpcoesInicio opcoes;
        opcoes.navegador = false;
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
        const QList<QMdiSubWindow*> filhas = f->mdiArea->subWindowList();
        QCOMPARE(filhas.size(), 1);
        QCOMPARE(filhas.first()->widget(), static_cast<QWidget*>(frmWhatsBasic()));
        QVERIFY(filhas.first()->isMaximized());
        QVERIFY(QFileInfo(m_trabalho.filePath(QStringLiteral("dados/listas"))).isDir());
        // The splash hides by itself after four seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!frmSplash()->isVisible(), 6000);
    }
};

QTEST_MAIN(TstInicio)
#include "tst_inicio.moc"
