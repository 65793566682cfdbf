#pragma once

#include <QtGlobal>

// The one clock every pause goes through. The application always runs at
// scale 1; tests lower the scale so long waits take little real time while
// the waiting code still sees the full length pass (virtual time advances by
// the whole requested sleep, real time by the scaled part).
namespace relogio {

// Milliseconds since the process's first look at the clock, in the clock's
// own (possibly scaled) time.
qint64 agoraMs();
// Blocks the thread: nothing else runs meanwhile.
void dormirMs(int ms);
// Waits while the user-interface thread keeps running its events, so the
// embedded browser (whose work shares that thread) is not starved the way a
// sleep between single event passes starves it. Off that thread it sleeps.
void aguardarMs(int ms);
// Runs pending events of the user-interface thread; handlers may re-enter.
void processarEventos();

// Test hook: 1 is real time, 0 makes sleeps instantaneous.
void definirEscala(double escala);
double escala();

} // namespace relogio
