#pragma once

class QObject;
class QWidget;

// The windows' side of "busy" (base/ocupado.h). Installs, once:
// - what an action's context works on: the window that holds it (a top-level
//   window, or the window inside a child frame of the main window);
// - a watch on the whole application: closing a busy window, a window that
//   holds one (its owner, its frame) or the main window while anything is
//   busy asks "Deseja cancelar esse processamento?"; "Sim" raises the
//   progress window's and the step strip's cancel flags and the window
//   closes by itself once the operation has unwound, anything else keeps
//   both going. Keys and clicks on the tables of a busy window, or of one
//   whose document (its contact list, a child object) is busy, are ignored,
//   and once its run waits, the window's action buttons look off and its
//   menu items are disabled.
// Every window that runs actions calls it; calling again does nothing.
void instalarOcupadoJanelas();

// Closes janela from inside its own running action (a "Salvar" that also
// closes): no question, as the window itself asked for it.
void fecharProprio(QWidget* janela);

// janela's actions also hold alvo busy (a tool window on another window's
// table).
void ocuparTambem(QWidget* janela, QObject* alvo);
