#include "app/inicio.h"

#include "app/mensagensjanelas.h"
#include "app/modulos.h"
#include "app/tform1.h"
#include "app/tfrmgetvalue.h"
#include "app/tfrminput.h"
#include "app/tfrmmsg.h"
#include "app/tfrmprogress.h"
#include "app/tfrmsplash.h"
#include "table/tfrmfileselect.h"
#include "whatsapp/tfrmwhatsbasic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyleFactory>

namespace {

// The shared message and value windows exist from the start like every
// other shared window; messages themselves use fresh dialogs.
TfrmMsg* g_frmMsg = nullptr;
TfrmGetValue* g_frmGetValue = nullptr;

// Waits with the windows responsive: the just-shown main window and splash
// paint while the engine settles.
void pausar(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TfrmMsg* frmMsg() { return g_frmMsg; }
TfrmGetValue* frmGetValue() { return g_frmGetValue; }

TForm1* iniciarQuorvin(const OpcoesInicio& opcoes)
{
    instalarMensagensJanelas();
    if (QStyle* estilo = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(estilo);
    Modulos::registrar();

    Modulos::criarModuloDados();
    TForm1* principal = criarForm1();
    // Without a window manager (a bare X server) maximizing does nothing.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        principal->setGeometry(tela->availableGeometry());
    principal->showMaximized();
    criarFrmSplash();
    criarFrmFileSelect();
    Modulos::criarJanelasDeTabela();

    pausar(1000);
    QApplication::processEvents();

    if (opcoes.navegador)
        Modulos::criarNavegador(*principal);
    criarFrmProgress();
    g_frmMsg = new TfrmMsg;
    g_frmGetValue = new TfrmGetValue;
    criarFrmInput();
    Modulos::criarJanelasRestantes(*principal);

    operacoesIniciais();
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
