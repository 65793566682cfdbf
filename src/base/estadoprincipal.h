#pragma once


// Main-window fields that logic reads and writes without including the
// window: the stop request set by the step strip's "(Cancelar)" and read by
// long browser sweeps.
struct EstadoPrincipal {
    bool gCancelou = false;
};

EstadoPrincipal& estadoPrincipal();
