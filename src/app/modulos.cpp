#include "app/modulos.h"

namespace Modulos {

void prepararMotorNavegador(int&, char**) {}
void registrar() {}
void criarModuloDados() {}
void criarJanelasDeTabela() {}
void criarNavegador(TForm1&) {}
void criarJanelasRestantes(TForm1&) {}
void operacoesIniciais() {}
void encerrar() {}

} // namespace Modulos
