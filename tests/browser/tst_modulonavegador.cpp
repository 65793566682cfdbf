// The browser module's wiring of the contact manager's session buttons,
// without the engine: the browser window itself is not created here.

#include "app/tform1.h"
#include "app/modulonavegador.h"
#include "platform/pastas.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TstModuloNavegador : public QObject {
    Q_OBJECT
    QTemporaryDir m_programa;
    QTemporaryDir m_trabalho;

private slots:
    void mostrarConversasAbreOWhatsappUmaVez()
    {
        definirPastaPrograma(m_programa.path());
        QDir::setCurrent(m_trabalho.path());
        registrarModuloNavegador();
        TForm1* f = criarForm1();
        int aberturas = 0;
        QVERIFY(f->definirAcao(QStringLiteral("btnNavegador"), [&aberturas] { ++aberturas; }));
        TfrmWhatsBasic* g = f->novaJanela();
        auto* botao = g->findChild<QPushButton*>(QStringLiteral("btnMostrarConversas"));
        QVERIFY(botao);
        QTRY_VERIFY(botao->isEnabled());
        botao->click();
        QCOMPARE(aberturas, 1);
    }
};

QTEST_MAIN(TstModuloNavegador)
#include "tst_modulonavegador.moc"
