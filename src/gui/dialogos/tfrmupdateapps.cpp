/*
 * Fetches the update package, has its signature checked, opens the installer and then ends the
 * program. updateNow starts the download; the two callbacks it passes report progress and the end,
 * and concluir takes over from there. m_baixando marks a download under way, and m_cancelando
 * tells the end callback that the stop was asked for. Closing hides the window rather than
 * destroying it, so the callbacks can go on using it.
 */
#include "gui/dialogos/tfrmupdateapps.h"

#include "gui/dialogos/ocupadojanelas.h"

#include "base/acao.h"
#include "base/mensagens.h"
#include "platform/clatualizacao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

TfrmUpdateApps* g_frmUpdateApps = nullptr;

QProgressBar* barraFina()
{
    auto* b = new QProgressBar;
    b->setTextVisible(false);
    b->setFixedHeight(8);
    // A 0..0 range shows a moving busy bar until a real maximum is set.
    b->setRange(0, 0);
    return b;
}

QLabel* legenda(const QString& texto)
{
    auto* l = new QLabel(texto);
    l->setStyleSheet(QStringLiteral("color:#333;"));
    return l;
}

} // namespace

TfrmUpdateApps* frmUpdateApps() { return g_frmUpdateApps; }

void criarFrmUpdateApps(QWidget* parent)
{
    if (!g_frmUpdateApps)
        g_frmUpdateApps = new TfrmUpdateApps(parent);
}

TfrmUpdateApps::TfrmUpdateApps(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmUpdateApps"));
    setWindowTitle(QStringLiteral("Verificando atualização..."));
    setFixedSize(521, 273);
    // A QWidget subclass does not paint a style sheet background without this attribute. The name
    // selector keeps the white from spreading to the children.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#frmUpdateApps{background:white;}"));

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(5, 5, 5, 5);
    auto* quadro = new QWidget;
    quadro->setObjectName(QStringLiteral("quadro"));
    quadro->setAttribute(Qt::WA_StyledBackground, true);
    quadro->setStyleSheet(QStringLiteral("#quadro{border:1px solid #c8c8c8;}"));
    raiz->addWidget(quadro);
    auto* l = new QVBoxLayout(quadro);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(6);

    lbTitle = new QLabel(QStringLiteral("Obtendo dados..."));
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setStyleSheet(QStringLiteral("font-size:24px;"));
    lbStatus = new QLabel(QStringLiteral("Verificando se há atualizações..."));
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    pbTotal = barraFina();
    pbTotal->setObjectName(QStringLiteral("pbTotal"));
    pbAtual = barraFina();
    pbAtual->setObjectName(QStringLiteral("pbAtual"));
    lbDescricao = new QLabel(QStringLiteral("Aguarde..."));
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    lbDescricao->setStyleSheet(QStringLiteral("color:grey;"));
    indicador = new QProgressBar;
    indicador->setObjectName(QStringLiteral("indicador"));
    indicador->setRange(0, 0);
    indicador->setTextVisible(false);
    indicador->setFixedSize(120, 10);
    btnAcao = new QPushButton(QStringLiteral("Cancelar"));
    btnAcao->setObjectName(QStringLiteral("btnAcao"));
    btnAcao->setMinimumWidth(100);

    l->addWidget(lbTitle);
    l->addWidget(lbStatus);
    l->addSpacing(6);
    l->addWidget(legenda(QStringLiteral("Progresso total")));
    l->addWidget(pbTotal);
    l->addWidget(legenda(QStringLiteral("Progresso atual")));
    l->addWidget(pbAtual);
    l->addWidget(lbDescricao);
    l->addStretch();
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(indicador, 0, Qt::AlignVCenter);
    rodape->addStretch();
    rodape->addWidget(btnAcao);
    l->addLayout(rodape);

    conectarAcao(btnAcao, &QPushButton::clicked, this, &TfrmUpdateApps::btnAcaoClick);
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TfrmUpdateApps::zerarProgresso(const QString& titulo, const QString& status, int maximoTotal, int maximoAtual,
                                    const QString& descricao)
{
    lbTitle->setText(titulo);
    lbStatus->setText(status);
    lbDescricao->setText(descricao);
    // A maximum of 0 puts the bar back into busy mode.
    pbTotal->setMaximum(maximoTotal);
    pbAtual->setMaximum(maximoAtual);
    pbTotal->setValue(0);
    pbAtual->setValue(0);
}

void TfrmUpdateApps::btnAcaoClick()
{
    // The caption is the state: concluir sets "Fechar". Before that a click gives the message and
    // the download goes on; cancelarDownload is what stops it.
    if (btnAcao->text() == QLatin1String("Fechar"))
        close();
    else
        msgErro(QStringLiteral("Por favor aguarde o término da instalação"));
}

void TfrmUpdateApps::closeEvent(QCloseEvent* e)
{
    // The event is refused and the window hidden by hand, so close() returns false although the
    // window is gone from the screen; a running download goes on.
    e->ignore();
    hide();
}

void TfrmUpdateApps::updateNow()
{
    if (m_baixando) {
        show();
        raise();
        return;
    }
    CLAtualizacao::apagarPacoteAntigo();
    QApplication::processEvents();
    zerarProgresso(QStringLiteral("Quorvin"), QStringLiteral("Baixando atualização..."), 0, 0, QString());
    // The total bar is shown full at 1 of 1, while pbAtual stays at 0..0, busy, until a report
    // brings the total size.
    pbTotal->setMaximum(1);
    lbDescricao->clear();
    pbTotal->setValue(1);
    if (QFile::exists(CLAtualizacao::caminhoPacote())) {
        // The old package could not be deleted; its signature decides.
        concluir(true);
        return;
    }
    indicador->show();
    btnAcao->setText(QStringLiteral("Cancelar"));
    show();
    raise();
    repaint();
    // Set before the call, so an end callback that ran inside it would not have its false
    // overwritten.
    m_baixando = true;
    atualizacao().baixarPacote(
        [this](qint64 recebidos, qint64 total) {
            const QLocale local;
            if (total > 0) {
                // Counted in KiB because the bar takes an int: 3 GiB is past INT_MAX in bytes but
                // is 3145728 KiB. With a total of 5000000 the maximum is 4882 + 1 = 4883, and
                // 2500000 received gives 2441. The + 1 keeps a package under 1024 bytes from
                // yielding 0, which would mean busy.
                pbAtual->setMaximum(int(std::min<qint64>(total / 1024 + 1, INT_MAX)));
                pbAtual->setValue(int(std::min<qint64>(recebidos / 1024, INT_MAX)));
                lbDescricao->setText(QStringLiteral("%1 de %2").arg(local.formattedDataSize(recebidos),
                                                                    local.formattedDataSize(total)));
            } else {
                lbDescricao->setText(local.formattedDataSize(recebidos));
            }
        },
        [this](bool ok) {
            // Cleared before anything else, so each way out of the callback allows a new
            // updateNow.
            m_baixando = false;
            // Tested before ok: a requested stop wins whatever the download reports.
            if (m_cancelando) {
                // The person asked for it: no error, nothing to install.
                m_cancelando = false;
                fecharProprio(this);
                return;
            }
            concluir(ok);
        });
}

void TfrmUpdateApps::cancelarDownload()
{
    // Without a download no end callback would come to clear m_cancelando, and the next download's
    // result would be dropped as cancelled.
    if (!m_baixando)
        return;
    // Raised first, in case the end callback runs inside cancelarPacote.
    m_cancelando = true;
    atualizacao().cancelarPacote();
}

void TfrmUpdateApps::concluir(bool baixou)
{
    if (!baixou) {
        msgErro(QStringLiteral("Houve um problema ao baixar /  instalar os arquivos necessários. Por favor tente "
                               "novamente ou entre em contato conosco pela seção de Suporte Técnico"));
        fecharProprio(this);
        return;
    }
    zerarProgresso(QStringLiteral("Quorvin"), QStringLiteral("Processamento concluído!!"), 0, 0, QString());
    indicador->hide();
    btnAcao->setText(QStringLiteral("Fechar"));
    fecharProprio(this);
    // Nothing is opened, and the program keeps running, unless the package
    // carries the release's signature.
    QString motivo;
    if (!CLAtualizacao::verificarPacote(&motivo)) {
        msgErro(QStringLiteral("O arquivo da atualização foi recusado e apagado, porque não é uma versão nova "
                               "assinada pelo Quorvin (%1). Tente novamente mais tarde ou entre em contato com o "
                               "suporte.")
                    .arg(motivo));
        return;
    }
    msgInfo(QStringLiteral("O aplicativo será fechado e reaberto automaticamente, para que a atualização seja "
                           "aplicada. Clique no botão OK para continuar"));
    // Like the refusals above, a failure here returns before m_encerrar, so the program keeps
    // running.
    if (!atualizacao().abrirPacote()) {
        msgErro(QStringLiteral("Não foi possível abrir o instalador da atualização. O pacote ficou em %1.")
                    .arg(CLAtualizacao::caminhoPacote()));
        return;
    }
    QApplication::processEvents();
    // Calling an empty std::function throws, so without definirEncerrar the program simply stays
    // open.
    if (m_encerrar)
        m_encerrar();
}
