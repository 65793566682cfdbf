/*
 * Starts the real program as a child process whose environment offers no display it can reach,
 * then checks how it ended and what it wrote to its error output.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// The program itself, started without a usable display: a Portuguese
// message and exit code 1, not Qt's abort.
class TstSemTela : public QObject {
    Q_OBJECT
private slots:
    void semTelaAvisaESai_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("sem DISPLAY") << QString();
        QTest::newRow("DISPLAY sem servidor") << QStringLiteral(":97");
    }
    void semTelaAvisaESai()
    {
        QFETCH(QString, display);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A platform such as offscreen inherited from the test run would let the program start
        // without a display, and the case would not be tested.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // An empty value leaves DISPLAY unset, which is not the same as setting it to an empty
        // string.
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUORVIN_PROGRAMA), {});
        QVERIFY(p.waitForFinished(30000));
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(erro.contains(QStringLiteral("O Quorvin precisa de uma sessão gráfica")), qPrintable(erro));
        QVERIFY2(erro.contains(QStringLiteral("xvfb-run -a")), qPrintable(erro));
        // Qt's own connection error must not appear beside the Portuguese text.
        QVERIFY2(!erro.contains(QLatin1String("could not connect")), qPrintable(erro));
    }
};

// Without a GUI application the test itself needs no display.
QTEST_GUILESS_MAIN(TstSemTela)
#include "tst_semtela.moc"
