#include "app/moduloatualizacao.h"

#include "app/tform1.h"
#include "base/mensagens.h"
#include "gui/dialogos/tfrmnotasonline.h"
#include "gui/dialogos/tfrmupdateapps.h"
#include "gui/storage/tfrmconfig.h"
#include "platform/clatualizacao.h"
#include "whatsapp/marcadoresonline.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <exception>

namespace {

// The normal close path: the main window's close query runs as for "Sair".
void encerrarAplicacao()
{
    if (TForm1* f = Form1())
        f->close();
    else
        QCoreApplication::quit();
}

// A build below the minimum must not keep running: the lists are offered a
// save, then the program ends whatever the answers.
void encerrarAbaixoDoMinimo()
{
    if (TForm1* f = Form1())
        f->encerrarOferecendoSalvar();
    else
        QCoreApplication::quit();
}

} // namespace

void iniciarModuloAtualizacao() { atualizacao().iniciarTmCheck(encerrarAbaixoDoMinimo); }

void ligarAtualizacaoAJanelaPrincipal(TForm1& principal)
{
    // The answers may come after the window is destroyed; the QPointer is then null and the
    // callbacks skip it.
    QPointer<TForm1> janela(&principal);
    principal.definirVerificacaoAtualizacoes([janela] {
        atualizacao().checkUpdates([janela](bool nova) {
            if (!nova || !janela)
                return;
            try {
                janela->mostrarAtualizacao();
            } catch (const std::exception& e) {
                QMessageBox::critical(janela, QStringLiteral("Quorvin"),
                                      QStringLiteral("Falha na verificação de update: ") + QString::fromUtf8(e.what()));
            }
        });
        // Once a version is installed it is no longer newer: the notice
        // comes once per version, without remembering anything.
        atualizarMarcadoresOnline([janela](qint64 versao) {
            // Refreshed on its own account, whether or not the main window still exists.
            if (TfrmConfig* config = frmConfig())
                config->exibirMarcadores();
            if (janela)
                janela->mostrarAviso(QStringLiteral("Marcadores do WhatsApp Web atualizados"),
                                     QStringLiteral("As extrações já usam os marcadores novos (versão %1), "
                                                    "recebidos do servidor do Quorvin.")
                                         .arg(versao));
        });
    });
}

void criarJanelaNotas() { criarFrmNotasOnline(); }

void criarJanelaAtualizacao(TForm1& principal)
{
    criarFrmUpdateApps(&principal);
    // The update window must already exist here, and it closes the program through the same path
    // as the minimum-build timer.
    frmUpdateApps()->definirEncerrar(encerrarAplicacao);
    principal.definirAcao(QStringLiteral("lbAtualizacao"), [] { frmUpdateApps()->updateNow(); });
}
