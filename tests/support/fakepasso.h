#pragma once

#include "base/estadoprincipal.h"
#include "base/janelapasso.h"

#include <QStringList>

#include <functional>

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
    // Run after each note is recorded, as the events a real step window
    // lets through would.
    std::function<void(const QString& nota)> aoMostrar;

    void showStep(const QString& mensagem) override
    {
        notas.append(mensagem);
        aberta = true;
        if (!cancelarEm.isEmpty() && mensagem.contains(cancelarEm))
            estadoPrincipal().gCancelou = true;
        if (aoMostrar)
            aoMostrar(mensagem);
    }
    void fechar() override
    {
        aberta = false;
        ++fechamentos;
    }
};
