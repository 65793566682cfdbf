#pragma once

#include <QStringList>

class TForm1;
class TfrmGetValue;
class TfrmMsg;

struct OpcoesInicio {
    // The benchmark measures the shell alone.
    bool navegador = true;
    // Files named on the command line: once the message loop runs, they
    // open as files dropped on the main window do.
    QStringList arquivos;
};

// The start-up in its fixed order, up to the message loop: modules, the
// main window, the splash, the shared windows, the first contact manager.
// The application object must exist. Returns the main window.
TForm1* iniciarQuorvin(const OpcoesInicio& opcoes = {});
// Runs once at the end of the start-up: the first contact manager, maximized.
void operacoesIniciais();

// The shared message and value windows created at start-up.
TfrmMsg* frmMsg();
TfrmGetValue* frmGetValue();
