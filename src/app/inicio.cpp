#include "app/inicio.h"

#include "app/modulos.h"
#include "app/tform1.h"
#include "base/acao.h"
#include "gui/dialogos/mensagensjanelas.h"
#include "gui/dialogos/ocupadojanelas.h"
#include "gui/dialogos/tfrmfileselect.h"
#include "gui/dialogos/tfrmgetvalue.h"
#include "gui/dialogos/tfrminput.h"
#include "gui/dialogos/tfrmmsg.h"
#include "gui/dialogos/tfrmprogress.h"
#include "gui/dialogos/tfrmsplash.h"
#include "gui/script/tfrmstep.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "platform/relogio.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyleFactory>
#include <QTranslator>

namespace {

// The shared message and value windows exist from the start like every
// other shared window; messages themselves use fresh dialogs.
TfrmMsg* g_frmMsg = nullptr;
TfrmGetValue* g_frmGetValue = nullptr;

} // namespace

TfrmMsg* frmMsg() { return g_frmMsg; }
TfrmGetValue* frmGetValue() { return g_frmGetValue; }

TForm1* iniciarQuorvin(const OpcoesInicio& opcoes)
{
    // The system's own dialogs (the file dialogs behind "Abrir de outro
    // local" and "Prefiro salvar em outro local...") speak Portuguese too.
    auto* traducao = new QTranslator(qApp);
    if (traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traducao);
    instalarMensagensJanelas();
    instalarOcupadoJanelas();
    if (QStyle* estilo = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(estilo);
    Modulos::registrar();

    Modulos::criarModuloDados();
    TForm1* principal = criarForm1();
    Modulos::prepararJanelaPrincipal(*principal);
    // Without a window manager (a bare X server) maximizing does nothing.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        principal->setGeometry(tela->availableGeometry());
    principal->showMaximized();
    criarFrmSplash();
    criarFrmFileSelect();
    Modulos::criarJanelasDeTabela();

    // The just-shown main window and splash paint while the engine settles;
    // the wait sleeps in the event loop instead of polling it.
    relogio::aguardarMs(1000);
    QApplication::processEvents();

    if (opcoes.navegador)
        Modulos::criarNavegador(*principal);
    criarFrmProgress();
    g_frmMsg = new TfrmMsg;
    g_frmGetValue = new TfrmGetValue;
    frmStep();
    criarFrmInput();
    Modulos::criarJanelasRestantes(*principal);

    operacoesIniciais();
    // Closed before the message loop began: that quit came too early to
    // count, and the loop would run on without a window.
    if (principal->fechada())
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    else if (!opcoes.arquivos.isEmpty())
        QMetaObject::invokeMethod(
            principal,
            [principal, arquivos = opcoes.arquivos] {
                executarAcao([&] { principal->abrirArquivosArrastados(arquivos); });
            },
            Qt::QueuedConnection);
    return principal;
}

void operacoesIniciais()
{
    Modulos::operacoesIniciais();
    QApplication::processEvents();
    Form1()->btnTarneloClick();
    QApplication::processEvents();
    if (TfrmWhatsBasic* g = frmWhatsBasic())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(g->parentWidget()))
            sub->showMaximized();
}
