/*
 * Drives one shared progress window from inside the operation that is running: setProgress starts
 * a run, stepProgress or setPosicao moves it, and setConcluido or fechar ends it. The count lives
 * in m_maximo and m_posicao, and mostrarPosicao copies it to the bar. setProgress and stepProgress
 * call processEvents, so clicks are handled in the middle of a run. Cancelling just sets
 * gCancelou; the operation has to ask cancelou() and stop itself.
 */
#include "gui/dialogos/tfrmprogress.h"

#include "base/acao.h"
#include "base/mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
TfrmProgress* g_frmProgress = nullptr;

QLabel* legenda(int px)
{
    auto* l = new QLabel;
    // Legends carry file names and counts: shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("font-size:%1px;").arg(px));
    return l;
}
} // namespace

TfrmProgress* frmProgressJanela() { return g_frmProgress; }

void criarFrmProgress()
{
    if (g_frmProgress)
        return;
    g_frmProgress = new TfrmProgress;
    instalarProgresso(g_frmProgress);
}

TfrmProgress::TfrmProgress(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    setFixedSize(456, 230);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(23, 14, 23, 12);
    raiz->setSpacing(6);
    lbOperacao = legenda(16);
    lbOperacao->setObjectName(QStringLiteral("lbOperacao"));
    raiz->addWidget(lbOperacao);
    Gauge1 = new QProgressBar;
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setFixedSize(409, 34);
    Gauge1->setTextVisible(false);
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar{background:silver;border:1px solid gray;}"
                                         "QProgressBar::chunk{background:lime;}"));
    raiz->addWidget(Gauge1);
    lbLegenda1 = legenda(13);
    lbLegenda2 = legenda(13);
    lbLegenda3 = legenda(13);
    lbLegenda1->setObjectName(QStringLiteral("lbLegenda1"));
    lbLegenda2->setObjectName(QStringLiteral("lbLegenda2"));
    lbLegenda3->setObjectName(QStringLiteral("lbLegenda3"));
    raiz->addWidget(lbLegenda1);
    raiz->addWidget(lbLegenda2);
    raiz->addWidget(lbLegenda3);
    raiz->addStretch();
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setMinimumSize(110, 30);
    raiz->addWidget(btnCancelar, 0, Qt::AlignRight);
    conectarAcao(btnCancelar, &QPushButton::clicked, this, &TfrmProgress::btnCancelarClick);

    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TfrmProgress::mostrarPosicao()
{
    // QProgressBar turns a 0..0 range into a busy indicator; an empty bar it is.
    Gauge1->setRange(0, qMax(1, m_maximo));
    // The range is set first because setValue ignores a value outside the current one.
    Gauge1->setValue(m_maximo == 0 ? 0 : m_posicao);
}

// Leaves m_maximo, the title and a hidden bar as they are; setProgress restores those itself.
void TfrmProgress::zerarLegendas()
{
    lbLegenda1->clear();
    lbLegenda2->clear();
    lbLegenda3->clear();
    lbOperacao->clear();
    m_posicao = 0;
    mostrarPosicao();
    btnCancelar->setText(QStringLiteral("Cancelar"));
    // A cancel left from the previous run would otherwise stop the next one at its first check.
    gCancelou = false;
}

void TfrmProgress::setProgress(const QString& aOperacao, int aValorMax, const QString& aLegenda1,
                               const QString& aLegenda2, const QString& aLegenda3, int aBloqueadoCode)
{
    // With gBloqueadoCode at 7, codes 0 and 7 pass, while 3 returns before anything changes.
    if (!aceita(aBloqueadoCode))
        return;
    zerarLegendas();
    // Undoes what setConcluido did to the title and the bar.
    setWindowTitle(QStringLiteral("Aguarde..."));
    Gauge1->show();
    btnCancelar->setText(QStringLiteral("Cancelar"));
    lbOperacao->setText(aOperacao);
    lbLegenda1->setText(aLegenda1);
    lbLegenda2->setText(aLegenda2);
    lbLegenda3->setText(aLegenda3);
    // A negative count is refused: the old range stays and the window stays as it is.
    if (aValorMax < 0)
        return;
    m_maximo = aValorMax;
    m_posicao = 0;
    mostrarPosicao();
    show();
    if (aoPassarTeste)
        aoPassarTeste(m_posicao);
    // Paints the window just shown; the clock starts after it, so the 30 ms count from the end of
    // this pass.
    QApplication::processEvents();
    m_ultimosEventos.start();
}

void TfrmProgress::stepProgress(const QString& aLegenda1, const QString& aLegenda2, const QString& aLegenda3,
                                int aBloqueadoCode)
{
    if (!aceita(aBloqueadoCode))
        return;
    // With m_maximo at 3, the third step gives 3 == 3 and encheu is true; a fourth fails the first
    // test, so the position stays at 3 and encheu is false.
    const bool encheu = m_posicao < m_maximo && ++m_posicao == m_maximo;
    mostrarPosicao();
    if (!aLegenda1.isEmpty())
        lbLegenda1->setText(aLegenda1);
    if (!aLegenda2.isEmpty())
        lbLegenda2->setText(aLegenda2);
    if (!aLegenda3.isEmpty())
        lbLegenda3->setText(aLegenda3);
    if (aoPassarTeste)
        aoPassarTeste(m_posicao);
    // Painting is most of a step's cost (a row rewritten per step ran at
    // ~150 rows/s); every 30 ms the bar, the legends and the cancel button
    // stay as live as a user can tell. The step that fills the bar always
    // takes its events: a cancel pressed at the end is still the run's.
    if (!encheu && m_ultimosEventos.isValid() && m_ultimosEventos.elapsed() < kIntervaloEventosMs)
        return;
    QApplication::processEvents();
    m_ultimosEventos.start();
}

void TfrmProgress::setConcluido(const QString& legendaPrincipal)
{
    lbOperacao->setText(legendaPrincipal);
    // The caption "Fechar" is also the state btnCancelarClick tests, so the two texts must stay
    // equal. The window stays up until the user dismisses it or fechar is called.
    btnCancelar->setText(QStringLiteral("Fechar"));
    setWindowTitle(QStringLiteral("Processamento concluído!"));
    Gauge1->hide();
}

// Hides without resetting, so cancelou() can still be read afterwards.
void TfrmProgress::fechar() { hide(); }

void TfrmProgress::setOperacao(const QString& texto) { lbOperacao->setText(texto); }

void TfrmProgress::setPosicao(int posicao)
{
    // With m_maximo at 10, 15 becomes 10 and -2 becomes 0. No events run here, so the new position
    // is painted at the next event pass.
    m_posicao = std::clamp(posicao, 0, std::max(m_maximo, 0));
    mostrarPosicao();
    if (aoPassarTeste)
        aoPassarTeste(m_posicao);
}

void TfrmProgress::setLegenda(int numero, const QString& texto)
{
    QLabel* l = numero == 1 ? lbLegenda1 : numero == 2 ? lbLegenda2 : numero == 3 ? lbLegenda3 : nullptr;
    if (l)
        l->setText(texto);
}

void TfrmProgress::btnCancelarClick()
{
    // After setConcluido the run is over: closing needs no question, and the reset puts "Cancelar"
    // back.
    if (btnCancelar->text() == QLatin1String("Fechar")) {
        zerarLegendas();
        hide();
        return;
    }
    if (msgPergunta(QStringLiteral("Deseja cancelar esse processamento?")) == 6) {
        gCancelou = true;
        hide();
    }
}

// gCancelou is not touched, and stepProgress does not show the window again; the next accepted
// setProgress with a count of zero or more does.
void TfrmProgress::closeEvent(QCloseEvent* e)
{
    // The close box only hides: the operation goes on unseen.
    e->accept();
}

void TfrmProgress::showEvent(QShowEvent* e)
{
    btnCancelar->show();
    QWidget::showEvent(e);
}

void TfrmProgress::keyPressEvent(QKeyEvent* e)
{
    // Escape counts as a click on the button: it asks during a run and closes at once after
    // setConcluido.
    if (e->key() == Qt::Key_Escape) {
        btnCancelarClick();
        return;
    }
    QWidget::keyPressEvent(e);
}
