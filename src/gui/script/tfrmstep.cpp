/*
 * Shows a thin strip near the top of the screen with one message and a cancel label. Callers reach
 * it through frmStep(), which builds the single instance and installs it; showStep() then places
 * the strip and sets its text. Both labels pass their mouse events to eventFilter(), where a left
 * press on the message drags the window and a left release on the cancel label sets gCancelou in
 * the shared main state. The strip itself neither hides nor stops the work at that point.
 */
#include "gui/script/tfrmstep.h"

#include "base/estadoprincipal.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {
// The strip's light orange (stored as 8512766: blue 0x81, green 0xE4, red 0xFE).
constexpr QRgb kCor = qRgb(0xFE, 0xE4, 0x81);
} // namespace

TfrmStep::TfrmStep(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_comentario(new QLabel(QStringLiteral("Descrição do script"), this))
    , m_cancelar(new QLabel(QStringLiteral("(Cancelar)"), this))
{
    setWindowTitle(QStringLiteral("Comentário do script"));
    setFixedSize(651, 22);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(kCor));
    setPalette(pal);

    QFont fonte = m_comentario->font();
    fonte.setPixelSize(13);
    m_comentario->setFont(fonte);
    m_comentario->setAlignment(Qt::AlignCenter);
    // The comment is the script's own text.
    m_comentario->setTextFormat(Qt::PlainText);
    m_cancelar->setFont(fonte);
    m_cancelar->setFixedWidth(79);
    m_cancelar->setAlignment(Qt::AlignCenter);
    m_cancelar->setCursor(Qt::PointingHandCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_comentario, 1);
    layout->addWidget(m_cancelar);

    m_comentario->installEventFilter(this);
    m_cancelar->installEventFilter(this);
}

bool TfrmStep::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(evento);
        // windowHandle() is null until the native window exists, so it is tested before the window
        // system is asked to take over the drag.
        if (me->button() == Qt::LeftButton && alvo == m_comentario && windowHandle()) {
            windowHandle()->startSystemMove();
            return true;
        }
    } else if (evento->type() == QEvent::MouseButtonRelease && alvo == m_cancelar) {
        if (static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
            estadoPrincipal().gCancelou = true;
            return true;
        }
    }
    return QWidget::eventFilter(alvo, evento);
}

void TfrmStep::showStep(const QString& mensagem)
{
    const QScreen* tela = QGuiApplication::primaryScreen();
    // With no screen the strip's own size stands in for the area, which puts it at (0, 1). On a
    // screen 1920 wide starting at x = 0, the left edge is (1920 - 651) / 2 = 634.
    const QRect area = tela ? tela->geometry() : QRect(0, 0, width(), height());
    move(area.x() + (area.width() - width()) / 2, area.y() + 1);
    show();
    m_comentario->setText(mensagem);
}

TfrmStep& frmStep()
{
    static TfrmStep* instancia = [] {
        auto* f = new TfrmStep;
        instalarJanelaPasso(f);
        return f;
    }();
    return *instancia;
}
