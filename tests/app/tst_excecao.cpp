#include "base/abortosilencioso.h"
#include "app/quorvinapp.h"
#include "support/fakemensagens.h"

#include <QTest>
#include <QTimer>

#include <stdexcept>

class TstExcecao : public QObject {
    Q_OBJECT
private slots:
    void regras_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("erros");
        QTest::newRow("access violation") << "Access violation at address 0040" << QStringList();
        QTest::newRow("unique") << "UNIQUE constraint failed: tbnumeros.numero"
                                << QStringList{"Esse registro não pode ser salvo pois contém dados repetidos que não são permitidos"};
        QTest::newRow("outra") << "Arquivo corrompido" << QStringList{"Arquivo corrompido"};
    }
    // Thrown from an event handler, caught by the application object.
    void regras()
    {
        QFETCH(QString, mensagem);
        QFETCH(QStringList, erros);
        FakeMensagens msgs;
        bool depois = false;
        QTimer::singleShot(0, [mensagem] { throw std::runtime_error(mensagem.toStdString()); });
        QTimer::singleShot(5, [&depois] { depois = true; });
        QTRY_VERIFY(depois);
        QCOMPARE(msgs.textos(2), erros);
        QCOMPARE(msgs.exibidas.size(), erros.size());
    }

    void abortoSilencioso()
    {
        FakeMensagens msgs;
        bool depois = false;
        QTimer::singleShot(0, [] { throw AbortoSilencioso(); });
        QTimer::singleShot(5, [&depois] { depois = true; });
        QTRY_VERIFY(depois);
        QVERIFY(msgs.exibidas.isEmpty());
    }

    // A silent abort inside a nested loop ends only the handler that threw it.
    void abortoEmLacoAninhado()
    {
        FakeMensagens msgs;
        QEventLoop laco;
        bool continuou = false;
        QTimer::singleShot(0, [] { throw AbortoSilencioso(); });
        QTimer::singleShot(10, [&] {
            continuou = true;
            laco.quit();
        });
        laco.exec();
        QVERIFY(continuou);
        QVERIFY(msgs.exibidas.isEmpty());
    }
};

int main(int argc, char** argv)
{
    QuorvinApp app(argc, argv);
    TstExcecao t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_excecao.moc"
