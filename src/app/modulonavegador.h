#pragma once

class TForm1;

// The browser's part of the start-up, called by the shell's module steps.

// Before the application object: the engine's process-wide settings.
void prepararModuloNavegador();
// Right after the application object: unpacks the engine's runtime when it
// is missing and lends the session buttons to every contact manager. When
// the runtime cannot be found the error is shown and the process ends
// without opening the main window.
void registrarModuloNavegador();
// After the one-second pause: the browser window as a child of the main
// window, "Abrir Whatsapp Web", the arrange action for the session control
// and the close query that waits for the engine.
void criarModuloNavegador(TForm1& principal);
