#pragma once

class TForm1;

// Where the other modules join the start-up, each at its step. The shell
// calls these in order; a module fills in its own function and lends its
// features to the main window and the contact managers
// (TForm1::definirAcao, TfrmWhatsBasic::registrarMontagem). Whatever a
// module has not filled in stays disabled on screen.
namespace Modulos {

// Before the application object exists: the browser engine's process-wide
// start and anything Qt must know that early.
void prepararMotorNavegador(int& argc, char** argv);
// Right after the application object: registrations with the contact
// manager and anything the main window's creation relies on.
void registrar();
// First of the shared modules: the database module dtmPrincipal.
void criarModuloDados();
// Right after the main window's creation, before its first show: the
// update check that the first show runs.
void prepararJanelaPrincipal(TForm1& principal);
// After the file chooser: the exclusion-list and filter windows, the
// online notes window.
void criarJanelasDeTabela();
// After the one-second pause: the browser window TfrmNavegador, a child of
// the main window, and the "Abrir Whatsapp Web" action.
void criarNavegador(TForm1& principal);
// After the shared dialogs: the step strip, the column chooser, the
// settings and update windows, the text recognizer module; the backup menu
// and the settings button are lent here.
void criarJanelasRestantes(TForm1& principal);
// First of the initial operations: the settings window's file.
void operacoesIniciais();
// After the message loop ended.
void encerrar();

} // namespace Modulos
