/*
 * Runs long pauses against the clock and short ones as a fixed number of passes.
 */
#include "browser/pausa.h"

#include "platform/relogio.h"

#include <cmath>

void pausarSegundos(double segundos)
{
    if (segundos > 1.0) {
        const qint64 limite = relogio::agoraMs() + qint64(std::trunc(segundos)) * 1000;
        while (relogio::agoraMs() <= limite)
            relogio::aguardarMs(10);
        return;
    }
    // 0.05 truncates to zero passes and returns at once.
    const int passos = segundos == 1.0 ? 10 : int(std::trunc(segundos * 10.0));
    for (int i = 0; i < passos; ++i) {
        relogio::aguardarMs(100);
    }
}
