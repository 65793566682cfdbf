#include "browser/pausa.h"

#include "platform/relogio.h"

#include <cmath>

void pausarSegundos(double segundos)
{
    if (segundos > 1.0) {
        const qint64 limite = relogio::agoraMs() + qint64(std::trunc(segundos)) * 1000;
        // One wait for what is left, not a wake-up every 10 ms; a handler
        // that ran long inside it may already have used the time up.
        for (qint64 agora = relogio::agoraMs(); agora <= limite; agora = relogio::agoraMs())
            relogio::aguardarMs(int(limite - agora + 1));
        return;
    }
    const int passos = segundos == 1.0 ? 10 : int(std::trunc(segundos * 10.0));
    for (int i = 0; i < passos; ++i) {
        relogio::aguardarMs(100);
    }
}
