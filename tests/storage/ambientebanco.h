#pragma once

#include "platform/pastas.h"
#include "storage/tdtmprincipal.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"

#include <QTemporaryDir>

#include <memory>

// A fresh program folder with its own database module for every test
// function: iniciar() from init(), encerrar() from cleanup().
class AmbienteBanco {
protected:
    void iniciar()
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        definirPastaPrograma(m_pasta->path());
        m_msg = std::make_unique<FakeMensagens>();
        m_prog = std::make_unique<FakeProgresso>();
        m_dtm = std::make_unique<TdtmPrincipal>();
    }
    void encerrar()
    {
        m_dtm.reset();
        m_prog.reset();
        m_msg.reset();
        m_pasta.reset();
    }

    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<FakeMensagens> m_msg;
    std::unique_ptr<FakeProgresso> m_prog;
    std::unique_ptr<TdtmPrincipal> m_dtm;
};
