#pragma once

#include "base/estadoprincipal.h"
#include "base/janelapasso.h"

#include <QStringList>

// Records the step window's notes and can press its "(Cancelar)" when a
// note containing cancelarEm is shown. Installs itself; the destructor
// restores the silent stand-in. Header-only.
class FakePasso final : public JanelaPasso {
public:
    FakePasso() { instalarJanelaPasso(this); }
    ~FakePasso() override { instalarJanelaPasso(nullptr); }

    QStringList notas;
    bool aberta = false;
    int fechamentos = 0;
    QString cancelarEm;

    void showStep(const QString& mensagem) override
    {
        notas.append(mensagem);
        aberta = true;
        if (!cancelarEm.isEmpty() && mensagem.contains(cancelarEm))
            estadoPrincipal().gCancelou = true;
    }
    void fechar() override
    {
        aberta = false;
        ++fechamentos;
    }
};
