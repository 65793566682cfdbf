#include "browser/pausa.h"
#include "platform/relogio.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class TstPausa : public QObject {
    Q_OBJECT

private slots:
    void tempos_data();
    void tempos();
    void processaEventosDuranteAPausa();
    void meioSegundoEmTempoReal();
};

void TstPausa::tempos_data()
{
    QTest::addColumn<double>("segundos");
    QTest::addColumn<int>("minimo");
    QTest::addColumn<int>("maximo");
    QTest::newRow("um") << 1.0 << 1000 << 1100;
    QTest::newRow("meio") << 0.5 << 500 << 600;
    QTest::newRow("cinco_centesimos") << 0.05 << 0 << 50;
    QTest::newRow("zero") << 0.0 << 0 << 50;
    QTest::newRow("negativo") << -2.0 << 0 << 50;
    // From one second up the fraction is dropped, so 1.5 lasts 1000 ms, while 0.5 keeps its 500.
    QTest::newRow("um_e_meio") << 1.5 << 1000 << 1100;
    QTest::newRow("dois_e_sete") << 2.7 << 2000 << 2100;
    QTest::newRow("tres") << 3.0 << 3000 << 3100;
}

void TstPausa::tempos()
{
    QFETCH(double, segundos);
    QFETCH(int, minimo);
    QFETCH(int, maximo);
    relogio::definirEscala(0.0);
    const qint64 inicio = relogio::agoraMs();
    pausarSegundos(segundos);
    const qint64 passou = relogio::agoraMs() - inicio;
    QVERIFY2(passou >= minimo && passou < maximo, qPrintable(QString::number(passou)));
}

void TstPausa::processaEventosDuranteAPausa()
{
    relogio::definirEscala(0.0);
    for (double s : {0.5, 1.0, 2.0}) {
        int chamadas = 0;
        // A posted event, delivered by the pause's own event passes.
        QMetaObject::invokeMethod(
            this,
            [&] {
                ++chamadas;
                // Another handler pausing inside the pause.
                pausarSegundos(0.2);
            },
            Qt::QueuedConnection);
        pausarSegundos(s);
        QCOMPARE(chamadas, 1);
    }
}

void TstPausa::meioSegundoEmTempoReal()
{
    relogio::definirEscala(1.0);
    // A 10-ms timer stands for the browser's own work on this thread: it
    // must keep running through the pause, not once per 100-ms step.
    int batidas = 0;
    QTimer batida;
    batida.setTimerType(Qt::PreciseTimer);
    QObject::connect(&batida, &QTimer::timeout, [&] { ++batidas; });
    batida.start(10);
    QElapsedTimer t;
    t.start();
    pausarSegundos(0.5);
    const qint64 passou = t.elapsed();
    batida.stop();
    // Its length on the scaled clock is checked above; here only that it
    // really waited, and that the timer ran more often than once per
    // 100-ms step, however long a loaded machine made the pause.
    QVERIFY2(passou >= 450, qPrintable(QString::number(passou)));
    QVERIFY2(batidas > passou / 100 + 1, qPrintable(QStringLiteral("%1 em %2 ms").arg(batidas).arg(passou)));
}

QTEST_MAIN(TstPausa)
#include "tst_pausa.moc"
