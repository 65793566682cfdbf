// The script's typing commands with no desktop (offscreen): keys reach
// Quorvin's own focused widget as Qt events. A widget is needed, so this
// is a windowed test, run on the offscreen platform like the core ones.
#include "platform/entrada.h"
#include "platform/relogio.h"
#include "script/clscript.h"

#include <QLineEdit>
#include <QTest>

class TstScriptNoAplicativo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { relogio::definirEscala(0.0); }
    void entregaNoAplicativoSemDesktop();
};

void TstScriptNoAplicativo::entregaNoAplicativoSemDesktop()
{
    // Offscreen there is no desktop: keys still reach Quorvin's own widget.
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    QVERIFY(!entrada().disponivel());
    CLScript s;
    QCOMPARE(s.execFunction(QStringLiteral("&TextoColar(Olá, João).")), QStringLiteral("OK"));
    s.execFunction(QStringLiteral("&TextoDigitar( Ab!)."));
    QCOMPARE(edit.text(), QStringLiteral("Olá, JoãoAb1"));
    s.execFunction(QStringLiteral("&TeclarControlMais(\"a\")."));
    QCOMPARE(edit.selectedText(), edit.text());
    s.execFunction(QStringLiteral("&JanelaAtivar(x)."));
    QCOMPARE(s.gResultado, QStringLiteral("FALHA"));
}

QTEST_MAIN(TstScriptNoAplicativo)
#include "tst_scriptnoaplicativo.moc"
