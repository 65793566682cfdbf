#pragma once

// Waits without freezing the interface: pending events run between short
// sleeps, so other handlers (cancel buttons, timers) may run meanwhile.
//  - exactly 1: ten passes of 100 ms, each followed by processing events;
//  - below 1: the whole part of segundos x 10 such passes (0.5 -> five);
//  - above 1: until the whole seconds have passed, processing events all
//    the while (2.7 waits about 2 s).
void pausarSegundos(double segundos);
