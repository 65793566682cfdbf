#pragma once

#include "platform/relogio.h"

// Runs the clock at the given scale for one scope: a test that waits out a
// time-out sees the whole time-out pass in a fraction of its real length.
class EscalaRelogio {
public:
    explicit EscalaRelogio(double escala) : m_anterior(relogio::escala()) { relogio::definirEscala(escala); }
    ~EscalaRelogio() { relogio::definirEscala(m_anterior); }
    EscalaRelogio(const EscalaRelogio&) = delete;
    EscalaRelogio& operator=(const EscalaRelogio&) = delete;

private:
    double m_anterior;
};
