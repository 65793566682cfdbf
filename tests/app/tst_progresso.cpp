/*
 * Drives the progress window directly, with no real work behind it. setProgress opens a job,
 * stepProgress advances it and setConcluido ends it, while the button or Esc asks before raising
 * gCancelou. The last argument of setProgress and stepProgress is a code compared with
 * gBloqueadoCode, so that one owner can keep others out. The window is made anew for every test
 * and data row, so no state passes between them.
 */
#include "gui/dialogos/tfrmprogress.h"
#include "support/fakemensagens.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

class TstProgresso : public QObject {
    Q_OBJECT
    TfrmProgress* p = nullptr;

private slots:
    void init()
    {
        p = new TfrmProgress;
        instalarProgresso(p);
    }
    void cleanup()
    {
        // Uninstalled before the delete, so that the installed progress never points to a
        // destroyed window.
        instalarProgresso(nullptr);
        delete p;
    }

    void iniciaTrabalhando()
    {
        // Set beforehand so that the check below proves that setProgress clears it; a cancel left
        // over from an earlier job would otherwise carry into the new one.
        p->gCancelou = true;
        p->setProgress(QStringLiteral("Carregando"), 3, QStringLiteral("Total de linhas: 3"),
                       QStringLiteral("Processadas: 0"), QString(), 0);
        QVERIFY(p->isVisible());
        QCOMPARE(p->windowTitle(), QStringLiteral("Aguarde..."));
        QCOMPARE(p->lbOperacao->text(), QStringLiteral("Carregando"));
        QCOMPARE(p->lbLegenda1->text(), QStringLiteral("Total de linhas: 3"));
        QCOMPARE(p->lbLegenda3->text(), QString());
        QCOMPARE(p->btnCancelar->text(), QStringLiteral("Cancelar"));
        QVERIFY(!p->gCancelou);
        QCOMPARE(p->posicao(), 0);
    }

    void passosAlemDoMaximo()
    {
        p->setProgress(QStringLiteral("x"), 2, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), 0);
        // Empty texts leave the labels as they were but the step still counts.
        p->stepProgress(QString(), QString(), QString(), 0);
        QCOMPARE(p->lbLegenda1->text(), QStringLiteral("a"));
        QCOMPARE(p->lbLegenda2->text(), QStringLiteral("b"));
        p->stepProgress(QString(), QStringLiteral("Processadas: 2"), QString(), 0);
        QCOMPARE(p->lbLegenda2->text(), QStringLiteral("Processadas: 2"));
        // With the two steps above this makes seven against a maximum of 2, and the position must
        // stay at 2.
        for (int i = 0; i < 5; ++i)
            p->stepProgress(QString(), QString(), QString(), 0);
        QCOMPARE(p->posicao(), 2);
        // Compared with the gauge's own maximum, so the test holds whatever scale the bar uses.
        QCOMPARE(p->Gauge1->value(), p->Gauge1->maximum());
    }

    void outroDonoNaoMexe()
    {
        // Code 5 owns the window. The calls with code 7 must change neither the text nor the
        // position.
        p->gBloqueadoCode = 5;
        p->setProgress(QStringLiteral("dono"), 10, QString(), QString(), QString(), 5);
        p->setProgress(QStringLiteral("intruso"), 10, QString(), QString(), QString(), 7);
        p->stepProgress(QString(), QString(), QString(), 7);
        QCOMPARE(p->lbOperacao->text(), QStringLiteral("dono"));
        QCOMPARE(p->posicao(), 0);
    }

    void maximoNegativoNaoMostra()
    {
        p->setProgress(QStringLiteral("a"), 4, QString(), QString(), QString(), 0);
        // The first call showed the window; it is hidden here so that the test can tell whether
        // the next call shows it again.
        p->hide();
        // A maximum of -1 replaces the text only: the earlier maximum of 4 stays and the window
        // remains hidden.
        p->setProgress(QStringLiteral("b"), -1, QString(), QString(), QString(), 0);
        QCOMPARE(p->lbOperacao->text(), QStringLiteral("b"));
        QCOMPARE(p->maximo(), 4);
        QVERIFY(!p->isVisible());
    }

    // Answer 6 confirms the cancelling and 7 declines it. The Esc row must end just like the
    // button with the same answer.
    void cancelar_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("porEsc");
        QTest::addColumn<bool>("cancelado");
        QTest::newRow("não") << 7 << false << false;
        QTest::newRow("sim") << 6 << false << true;
        QTest::newRow("esc sim") << 6 << true << true;
    }
    void cancelar()
    {
        QFETCH(int, resposta);
        QFETCH(bool, porEsc);
        QFETCH(bool, cancelado);
        FakeMensagens msgs;
        p->setProgress(QStringLiteral("x"), 10, QString(), QString(), QString(), 0);
        // The answer has to be ready before the click, since the question comes up while the click
        // is being handled.
        msgs.responder(resposta);
        if (porEsc)
            QTest::keyClick(p, Qt::Key_Escape);
        else
            p->btnCancelar->click();
        QCOMPARE(msgs.textos(4), QStringList{QStringLiteral("Deseja cancelar esse processamento?")});
        QCOMPARE(p->gCancelou, cancelado);
        QCOMPARE(p->isVisible(), !cancelado);
        // A new job must bring the window back and clear the flag, whichever way the question was
        // answered.
        p->setProgress(QStringLiteral("próxima"), 10, QString(), QString(), QString(), 0);
        QVERIFY(!p->gCancelou);
        QVERIFY(p->isVisible());
    }

    void concluidoEFechar()
    {
        FakeMensagens msgs;
        p->setProgress(QStringLiteral("x"), 10, QStringLiteral("a"), QString(), QString(), 0);
        p->setConcluido(QStringLiteral("Fim da operação"));
        QCOMPARE(p->windowTitle(), QStringLiteral("Processamento concluído!"));
        QCOMPARE(p->btnCancelar->text(), QStringLiteral("Fechar"));
        QCOMPARE(p->lbOperacao->text(), QStringLiteral("Fim da operação"));
        QVERIFY(p->Gauge1->isHidden());
        // After setConcluido the same button closes without a question. It also empties the
        // labels, so old texts do not reappear with the next job.
        p->btnCancelar->click();
        QVERIFY(msgs.exibidas.isEmpty());
        QVERIFY(!p->isVisible());
        QCOMPARE(p->lbOperacao->text(), QString());
        QCOMPARE(p->lbLegenda1->text(), QString());
    }

    void caixaDeFecharSoEsconde()
    {
        p->setProgress(QStringLiteral("x"), 10, QString(), QString(), QString(), 0);
        // Closing the window is not a cancel: the job goes on behind it and the next step is still
        // counted.
        p->close();
        QVERIFY(!p->isVisible());
        QVERIFY(!p->gCancelou);
        p->stepProgress(QString(), QString(), QString(), 0);
        QCOMPARE(p->posicao(), 1);
    }
};

QTEST_MAIN(TstProgresso)
#include "tst_progresso.moc"
