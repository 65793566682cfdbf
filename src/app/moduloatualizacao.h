#pragma once

class TForm1;

// The update check's place in the start-up: the minimum-build timer with
// the data module, the notice on the main window's first show, the notes
// window, the update window behind "Tem atualização!!".
void iniciarModuloAtualizacao();
void ligarAtualizacaoAJanelaPrincipal(TForm1& principal);
void criarJanelaNotas();
void criarJanelaAtualizacao(TForm1& principal);
