#pragma once

// Lets the windows handle pending input in the middle of a long scan, so they
// stay responsive. Emptying the event queue costs microseconds even when it
// holds nothing, far more than the scan spends per candidate, so calls that
// follow the previous one within a few milliseconds are folded into it: the
// user sees no difference, the scan keeps its speed.
void processarMensagensPendentes();
