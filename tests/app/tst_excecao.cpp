/*
 * Checks how exceptions turn into messages on two paths: thrown from an event handler and caught
 * by QuorvinApp, or thrown inside an action and caught by conectarAcao or executarAcao before they
 * leave the signal. Both paths share one table of texts and expected errors, and a FakeMensagens
 * in each test records what would have been shown.
 */
#include "base/abortosilencioso.h"
#include "base/acao.h"
#include "app/quorvinapp.h"
#include "support/fakemensagens.h"

#include <QTest>

#include <stdexcept>

// Its methods are ordinary members, not slots, because conectarAcao is given pointers to them.
class Receptor : public QObject {
public:
    QString recebido;
    void nome(const QString& n) { recebido = n; }
    void falhar() { throw std::runtime_error("falhou"); }
};

class TstExcecao : public QObject {
    Q_OBJECT
private slots:
    void regras_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("erros");
        // An empty list means the exception is swallowed without a message. A unique constraint
        // failure gets a readable text in place of the database's own, and other texts are shown
        // unchanged.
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
        // Posted events arrive in order: the second one runs once the
        // first handler's exception has been dealt with.
        QMetaObject::invokeMethod(qApp, [mensagem] { throw std::runtime_error(mensagem.toStdString()); },
                                  Qt::QueuedConnection);
        QMetaObject::invokeMethod(qApp, [&depois] { depois = true; }, Qt::QueuedConnection);
        // Nothing has been thrown until this wait turns the event loop, which then delivers both
        // posted calls.
        QTRY_VERIFY(depois);
        QCOMPARE(msgs.textos(2), erros);
        // The total is compared too, so a message of any other type would also fail the row.
        QCOMPARE(msgs.exibidas.size(), erros.size());
    }

    // The action runner gives the same reactions, inside the slot: nothing
    // leaves the signal that started it.
    void acao_data() { regras_data(); }
    void acao()
    {
        QFETCH(QString, mensagem);
        QFETCH(QStringList, erros);
        FakeMensagens msgs;
        QObject emissor;
        QString recebido;
        conectarAcao(&emissor, &QObject::objectNameChanged, &emissor, [&recebido](const QString& nome) {
            recebido = nome;
            throw std::runtime_error(nome.toStdString());
        });
        try {
            // The signal runs its connected action before setObjectName returns, so an exception
            // that got out would arrive right here. The new name doubles as the text to throw.
            emissor.setObjectName(mensagem);
        } catch (...) {
            QFAIL("a exceção atravessou o sinal");
        }
        QCOMPARE(recebido, mensagem);
        QCOMPARE(msgs.textos(2), erros);
        QCOMPARE(msgs.exibidas.size(), erros.size());
    }

    void acaoAbortoEDesconhecida()
    {
        FakeMensagens msgs;
        // The result tells whether the action ran to its end. A silent abort gives false and no
        // message, a thrown value that is no std::exception gives false and a general text, and a
        // normal finish gives true.
        QVERIFY(!executarAcao([] { throw AbortoSilencioso(); }));
        QVERIFY(msgs.exibidas.isEmpty());
        QVERIFY(!executarAcao([] { throw 42; }));
        QCOMPARE(msgs.textos(2), QStringList{QStringLiteral("Ocorreu um erro inesperado.")});
        bool rodou = false;
        QVERIFY(executarAcao([&rodou] { rodou = true; }));
        QVERIFY(rodou);
    }

    // A member function of the receiver, with and without the signal's argument.
    void acaoMetodo()
    {
        FakeMensagens msgs;
        QObject emissor;
        Receptor r;
        conectarAcao(&emissor, &QObject::objectNameChanged, &r, &Receptor::nome);
        conectarAcao(&emissor, &QObject::objectNameChanged, &r, &Receptor::falhar);
        // One change of name runs both connections in the order they were made: nome stores the
        // argument, then falhar, which takes none, throws and is reported.
        emissor.setObjectName(QStringLiteral("lista"));
        QCOMPARE(r.recebido, QStringLiteral("lista"));
        QCOMPARE(msgs.textos(2), QStringList{QStringLiteral("falhou")});
    }

    void abortoSilencioso()
    {
        FakeMensagens msgs;
        bool depois = false;
        QMetaObject::invokeMethod(qApp, [] { throw AbortoSilencioso(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(qApp, [&depois] { depois = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(depois);
        QVERIFY(msgs.exibidas.isEmpty());
    }

    // A silent abort inside a nested loop ends only the handler that threw it.
    void abortoEmLacoAninhado()
    {
        FakeMensagens msgs;
        QEventLoop laco;
        bool continuou = false;
        QMetaObject::invokeMethod(qApp, [] { throw AbortoSilencioso(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                continuou = true;
                laco.quit();
            },
            Qt::QueuedConnection);
        // Both calls were posted beforehand, so the abort is thrown inside this nested loop. If it
        // ended the loop as well, exec() would return with continuou still false.
        laco.exec();
        QVERIFY(continuou);
        QVERIFY(msgs.exibidas.isEmpty());
    }
};

// QTEST_MAIN would create a plain QApplication, so main is written by hand to run the tests under
// QuorvinApp, whose exception handling is being tested.
int main(int argc, char** argv)
{
    QuorvinApp app(argc, argv);
    TstExcecao t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_excecao.moc"
