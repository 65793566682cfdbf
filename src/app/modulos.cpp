#include "app/modulos.h"

#include "browser/modulonavegador.h"

namespace Modulos {

void prepararMotorNavegador(int&, char**) { prepararModuloNavegador(); }
void registrar() { registrarModuloNavegador(); }
void criarModuloDados() {}
void criarJanelasDeTabela() {}
void criarNavegador(TForm1& principal) { criarModuloNavegador(principal); }
void criarJanelasRestantes(TForm1&) {}
void operacoesIniciais() {}
void encerrar() {}

} // namespace Modulos
