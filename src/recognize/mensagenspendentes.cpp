#include "recognize/mensagenspendentes.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
// Well under one frame at 60 Hz.
constexpr qint64 kIntervaloMinimoNs = 4'000'000;
} // namespace

void processarMensagensPendentes()
{
    static QElapsedTimer desdeUltima;
    if (desdeUltima.isValid() && desdeUltima.nsecsElapsed() < kIntervaloMinimoNs)
        return;
    QCoreApplication::processEvents();
    desdeUltima.start();
}
