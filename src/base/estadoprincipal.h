#pragma once

#include <QString>

// Main-window fields that logic reads and writes without including the
// window: the stop request set by the step strip's "(Cancelar)" and read by
// long browser sweeps, and the block the last page-source cut left behind.
struct EstadoPrincipal {
    bool gCancelou = false;
    QString gLastBloco;
};

EstadoPrincipal& estadoPrincipal();
