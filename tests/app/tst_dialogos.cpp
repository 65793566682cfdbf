/*
 * Drives the real message box, the tips that can be silenced and the value prompt, and checks what
 * each call returns, shows or stores. The calls block until their dialog closes, so a test first
 * hands quandoAbrir a callback that works the dialog, then makes the call and compares the result.
 * Layout and wheel tests build the dialogs directly and show them without blocking. Silenced tips
 * are kept in the file named by Dicas::arquivo(), inside a temporary program folder, and that file
 * is removed before each row so that no choice carries over.
 */
#include "storage/dicas.h"
#include "base/mensagens.h"
#include "gui/dialogos/mensagensjanelas.h"
#include "gui/dialogos/tfrmgetvalue.h"
#include "gui/dialogos/tfrmmsg.h"
#include "platform/pastas.h"
#include "support/modal.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <functional>

namespace {

// Records, and closes, any modal dialog shown while it lives: it sees the
// dialog's show event itself, so a dialog is caught the moment it opens.
struct SemDialogo : QObject {
    bool apareceu = false;
    // A filter on the application object sees the events of every object in its thread, so no
    // dialog has to be known beforehand.
    SemDialogo() { qApp->installEventFilter(this); }
    ~SemDialogo() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter also receives events of objects that are not widgets, such as QWindow, so the
        // type is checked before the cast.
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w->isModal()) {
                apareceu = true;
                // The close is queued because the dialog is still being shown at this point. It
                // runs once the dialog's own event loop is turning and ends the blocking call, so
                // an unexpected dialog fails the test instead of hanging it.
                QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
            }
        }
        // The event is only watched; returning true would keep it from the dialog.
        return false;
    }
};

// A file that cannot be opened reads as an empty text, so the contains() checks simply fail.
QString lerDicas()
{
    QFile f(Dicas::arquivo());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TstDialogos : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;

private slots:
    void initTestCase()
    {
        // The folder is set before the first use of Dicas::arquivo(), and the real message windows
        // are installed because the callbacks below cast what opens to TfrmMsg.
        definirPastaPrograma(m_pasta.path());
        instalarMensagensJanelas();
    }
    void init() { QFile::remove(Dicas::arquivo()); }

    // The result tells how the box was left: 6 for the left button, 7 for the right one, 2 for Esc
    // or the close box, and 1 for Enter where Enter is accepted. A question that times out gives
    // 7, the same as a no.
    void resultados_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<int>("esperado");
        QTest::newRow("info ok") << 1 << "esquerdo" << 6;
        QTest::newRow("info enter") << 1 << "enter" << 1;
        QTest::newRow("erro esc") << 2 << "esc" << 2;
        QTest::newRow("aviso fechar") << 3 << "fechar" << 2;
        QTest::newRow("pergunta sim") << 4 << "esquerdo" << 6;
        QTest::newRow("pergunta nao") << 4 << "direito" << 7;
        QTest::newRow("pergunta esc") << 4 << "esc" << 2;
        QTest::newRow("pergunta fechar") << 4 << "fechar" << 2;
        QTest::newRow("pergunta tempo") << 4 << "tempo" << 7;
        QTest::newRow("ajuda enter") << 6 << "enter" << 1;
    }
    void resultados()
    {
        QFETCH(int, tipo);
        QFETCH(QString, acao);
        QFETCH(int, esperado);
        quandoAbrir([acao](QWidget* w) {
            auto* dlg = qobject_cast<TfrmMsg*>(w);
            QVERIFY(dlg);
            if (acao == QLatin1String("esquerdo"))
                dlg->btnOk->click();
            else if (acao == QLatin1String("direito"))
                dlg->btnCancelar->click();
            else if (acao == QLatin1String("esc"))
                QTest::keyClick(dlg, Qt::Key_Escape);
            else if (acao == QLatin1String("enter"))
                QTest::keyClick(dlg, Qt::Key_Return);
            else if (acao == QLatin1String("fechar"))
                dlg->close();
        });
        // Only the "tempo" row passes a time limit. Its callback matches no action and leaves the
        // dialog alone, so the box has to close by itself.
        const int tempo = acao == QLatin1String("tempo") ? 1 : 0;
        QCOMPARE(mensagens().exibirMensagem(tipo, QStringLiteral("Texto"), tempo, 0), esperado);
    }

    void enterNaoRespondePergunta()
    {
        // Stays 0 if the callback did not run, becomes 1 if the question survived both Enter keys
        // and -1 if one of them closed it. The no button then ends the call, hence the 7.
        int passos = 0;
        quandoAbrir([&passos](QWidget* w) {
            auto* dlg = qobject_cast<TfrmMsg*>(w);
            QTest::keyClick(dlg, Qt::Key_Return);
            QTest::keyClick(dlg, Qt::Key_Enter);
            passos = dlg->isVisible() ? 1 : -1;
            dlg->btnCancelar->click();
        });
        QCOMPARE(msgPergunta(QStringLiteral("Continuar?")), 7);
        QCOMPARE(passos, 1);
    }

    void legendasEBotoes_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("esquerdo");
        QTest::addColumn<bool>("direitoVisivel");
        QTest::newRow("1") << 1 << "Informação" << "Ok" << false;
        QTest::newRow("2") << 2 << "Erro" << "Ok" << false;
        QTest::newRow("3") << 3 << "Aviso" << "Ok" << false;
        QTest::newRow("4") << 4 << "Pergunta" << "&Sim" << true;
        QTest::newRow("5") << 5 << "Dica" << "Ok" << false;
        QTest::newRow("6") << 6 << "Ajuda" << "Ok" << false;
    }
    void legendasEBotoes()
    {
        QFETCH(int, tipo);
        QFETCH(QString, legenda);
        QFETCH(QString, esquerdo);
        QFETCH(bool, direitoVisivel);
        TfrmMsg dlg;
        dlg.exibirMensagem(QStringLiteral("x"), tipo, 0);
        // The dialog must be on screen before the buttons are checked, since isVisible() is false
        // for any child of a hidden window.
        dlg.show();
        QCOMPARE(dlg.windowTitle(), legenda);
        QCOMPARE(dlg.btnOk->text(), esquerdo);
        QCOMPARE(dlg.btnCancelar->isVisible(), direitoVisivel);
        if (direitoVisivel)
            QCOMPARE(dlg.btnCancelar->text(), QStringLiteral("&Não"));
        QVERIFY(!dlg.imgTipo->pixmap().isNull());
    }

    void barraNViraQuebra_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mostrado");
        // The input holds a backslash followed by a letter, two characters, and the label must
        // show one real line break. Either case of the letter counts, while a backslash before
        // another letter stays as it is.
        QTest::newRow("minúscula") << "linha 1\\nlinha 2" << "linha 1\nlinha 2";
        QTest::newRow("maiúscula") << "a\\Nb\\nc" << "a\nb\nc";
        QTest::newRow("sem") << "a\\b" << "a\\b";
    }
    void barraNViraQuebra()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mostrado);
        TfrmMsg dlg;
        dlg.exibirMensagem(texto, 1, 0);
        QCOMPARE(dlg.lbMsg->text(), mostrado);
    }

    void dicaSilenciadaENaoSilenciada()
    {
        const QString texto = QStringLiteral("Use as teclas SHIFT + DEL para remover as linhas envolvidas no conteúdo selecionado");
        int altura = 0;
        // First showing: the callback reads the height, which must equal the 250 passed in, ticks
        // the hide box and confirms. That must store 211805=true.
        quandoAbrir([&altura](QWidget* w) {
            auto* dlg = qobject_cast<TfrmMsg*>(w);
            QVERIFY(dlg->ckbHide->isVisible());
            altura = dlg->height();
            dlg->ckbHide->click();
            dlg->btnOk->click();
        });
        exibirDica(QStringLiteral("211805"), texto, 250);
        QCOMPARE(altura, 250);
        QVERIFY(lerDicas().contains(QStringLiteral("211805=true")));
        {
            // The watcher lives only in this block. If it were still installed further down, it
            // would also close the second tip, which is supposed to open.
            SemDialogo vigia;
            exibirDica(QStringLiteral("211805"), texto, 250);
            QVERIFY(!vigia.apareceu);
        }
        bool outraApareceu = false;
        quandoAbrir([&outraApareceu](QWidget* w) {
            outraApareceu = true;
            qobject_cast<TfrmMsg*>(w)->btnOk->click();
        });
        // Silencing goes by the tip's own id, so another id must still open its window.
        exibirDica(QStringLiteral("200908"), QStringLiteral("Outra dica"), 250);
        QVERIFY(outraApareceu);
    }

    void desmarcarGravaFalse()
    {
        QFile f(Dicas::arquivo());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("99=true\r\n");
        // Closed here so that the seeded line is on disk before the tip code reads the file.
        f.close();
        quandoAbrir([](QWidget* w) {
            auto* dlg = qobject_cast<TfrmMsg*>(w);
            // Ticking and unticking ends with the box clear. The choice is stored as false, not
            // left out, and the entry of the other tip has to survive the rewrite.
            dlg->ckbHide->click();
            dlg->ckbHide->click();
            dlg->btnOk->click();
        });
        exibirDica(QStringLiteral("211805"), QStringLiteral("x"), 0);
        const QString conteudo = lerDicas();
        QVERIFY(conteudo.contains(QStringLiteral("211805=false")));
        QVERIFY(conteudo.contains(QStringLiteral("99=true")));
        QVERIFY(!Dicas::silenciada(QStringLiteral("211805")));
    }

    void obterValor_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<QString>("esperado");
        // A cancelled prompt returns an empty text, not the initial value. An empty "digitado"
        // leaves the field as it opened, and a value with several lines comes back with CR LF
        // breaks: "a\nb" becomes "a\r\nb".
        QTest::newRow("cancelado") << "valor inicial" << "" << false << "";
        QTest::newRow("55") << "" << "55" << true << "55";
        QTest::newRow("valor com linhas") << "a\nb" << "" << true << "a\r\nb";
    }
    void obterValor()
    {
        QFETCH(QString, inicial);
        QFETCH(QString, digitado);
        QFETCH(bool, confirmar);
        QFETCH(QString, esperado);
        quandoAbrir([=](QWidget* w) {
            auto* dlg = qobject_cast<TfrmGetValue*>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Entrada de valor"));
            // A line break in the initial value decides which field is used: the memo with one,
            // the single-line edit without. Exactly one of the two may be visible.
            const bool linhas = inicial.contains(QLatin1Char('\n'));
            QCOMPARE(dlg->mmoValor->isVisible(), linhas);
            QCOMPARE(dlg->edtValor->isVisible(), !linhas);
            QCOMPARE(linhas ? dlg->mmoValor->toPlainText() : dlg->edtValor->text(), inicial);
            if (!digitado.isEmpty())
                dlg->edtValor->setText(digitado);
            if (confirmar)
                dlg->btnOk->click();
            else
                QTest::keyClick(dlg, Qt::Key_Escape);
        });
        // The leading :: is needed because this test method has the same name as the function and
        // would hide it.
        QCOMPARE(::obterValor(QStringLiteral("Valor:"), inicial), esperado);
    }

    // A one-line question confirms with Enter: the mask prompt once took
    // the Enter as a line break and the mask began with it.
    void obterValorEnterConfirma()
    {
        bool ficouAberta = false;
        quandoAbrir([&ficouAberta](QWidget* w) {
            auto* dlg = qobject_cast<TfrmGetValue*>(w);
            QVERIFY(dlg);
            // Typed where the window puts the focus, as a user types.
            QWidget* campo = dlg->focusWidget() ? dlg->focusWidget() : dlg;
            // End drops any selection and moves the cursor behind the existing mask, so "-X" is
            // appended and does not replace it.
            QTest::keyClick(campo, Qt::Key_End);
            QTest::keyClicks(campo, QStringLiteral("-X"));
            QTest::keyClick(campo, Qt::Key_Return);
            // Still open: the Enter did not confirm, and the call must end.
            if (dlg->isVisible()) {
                // The button ends the call when Enter did not, so a failure is reported by the
                // check below and the test does not hang.
                ficouAberta = true;
                dlg->btnOk->click();
            }
        });
        const QString valor = ::obterValor(QStringLiteral("Defina a máscara que quer usar"),
                                           QStringLiteral("+XX (XX) XXXXX-XXXX"));
        QVERIFY(!ficouAberta);
        QCOMPARE(valor, QStringLiteral("+XX (XX) XXXXX-XXXX-X"));
    }

    // Messages and prompts are ordinary top-level windows, so each has its
    // own task-bar entry and is not tied to (or hidden with) another window.
    void janelasComBotaoNaBarraDeTarefas_data()
    {
        QTest::addColumn<bool>("mensagem");
        QTest::newRow("TfrmMsg") << true;
        QTest::newRow("TfrmGetValue") << false;
    }
    void janelasComBotaoNaBarraDeTarefas()
    {
        QFETCH(bool, mensagem);
        TfrmMsg msg;
        TfrmGetValue valor;
        QWidget* w = mensagem ? static_cast<QWidget*>(&msg) : static_cast<QWidget*>(&valor);
        w->show();
        // windowHandle() gives null until the native window exists, so the dialog is shown and
        // waited for before its handle is read.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowHandle()->type(), Qt::Window);
        QVERIFY(!w->windowHandle()->transientParent());
        QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    }

    // Script prompts can be long: the whole prompt stays readable above the
    // edit box and the buttons stay inside the window.
    void promptLongoNaoCorta_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::newRow("curto") << QStringLiteral("Informe o valor de ddd:");
        QTest::newRow("longo") << QStringLiteral(
            "Informe o texto que será colocado no lugar de cada ocorrência encontrada na coluna selecionada. ")
                                      .repeated(5);
        QTest::newRow("linhas") << QStringLiteral("Linha 1\nLinha 2\nLinha 3\nLinha 4\nLinha 5\nLinha 6\nLinha 7");
    }
    void promptLongoNaoCorta()
    {
        QFETCH(QString, prompt);
        TfrmGetValue dlg;
        dlg.lbtitle->setText(prompt);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.width() >= 707);
        QVERIFY(dlg.height() >= 231);
        // The wrapped prompt needs heightForWidth() at its present width; a label lower than that
        // would cut off text. The window may grow beyond 707 by 231 for it, but the edit keeps its
        // width of 512.
        QVERIFY(dlg.lbtitle->height() >= dlg.lbtitle->heightForWidth(dlg.lbtitle->width()));
        QVERIFY(dlg.edtValor->y() >= dlg.lbtitle->geometry().bottom());
        QCOMPARE(dlg.edtValor->width(), 512);
        for (QWidget* b : {static_cast<QWidget*>(dlg.btnOk), static_cast<QWidget*>(dlg.btnCancelar)}) {
            QVERIFY(b->y() > dlg.edtValor->geometry().bottom());
            QVERIFY(b->geometry().bottom() < dlg.height());
        }
    }

    void rodaDoMouseRolaMensagem()
    {
        TfrmMsg dlg;
        QString longo;
        // The doubled backslash puts the two-character mark in the text, and exibirMensagem turns
        // it into the line breaks that make the message taller than its view.
        for (int i = 0; i < 80; ++i)
            longo += QStringLiteral("Linha %1 de uma mensagem bem comprida\\n").arg(i);
        dlg.exibirMensagem(longo, 1, 0);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QScrollBar* barra = dlg.scbMsg->verticalScrollBar();
        // The range must be wide enough that the positions expected below, up to 36, are not cut
        // off at the end of the bar.
        QVERIFY(barra->maximum() > 100);
        QWidget* vp = dlg.scbMsg->viewport();
        const QPointF p(vp->width() / 2.0, vp->height() / 2.0);
        auto roda = [&](int delta) {
            QWheelEvent ev(p, vp->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &ev);
        };
        // The bar moves one unit for every 10 of wheel delta: -120 gives 12 and a further -240
        // gives 36. Scrolling up by 1200 would go 120 back, so it stops at 0.
        roda(-120);
        QCOMPARE(barra->value(), 12);
        roda(-240);
        QCOMPARE(barra->value(), 36);
        roda(1200);
        QCOMPARE(barra->value(), 0);
    }
};

QTEST_MAIN(TstDialogos)
#include "tst_dialogos.moc"
