#pragma once

#include <QString>

// The script comment strip as logic sees it: a one-line note of what a long
// browser workflow is doing, whose "(Cancelar)" raises the main window's
// stop request (estadoPrincipal().gCancelou). The application installs the
// real strip; tests install a fake that records the notes.
class JanelaPasso {
public:
    virtual ~JanelaPasso() = default;

    // Shows the strip at the top of the screen with mensagem.
    virtual void showStep(const QString& mensagem) = 0;
    // Hides the strip.
    virtual void fechar() = 0;
};

// The caller keeps ownership; nullptr restores the silent stand-in.
void instalarJanelaPasso(JanelaPasso* j);
JanelaPasso& janelaPasso();
