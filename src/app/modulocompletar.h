#pragma once

// Contact completion's part of the start-up: lends "Completar contato
// selecionado" and "Completar todos os contatos" to every contact manager.
void registrarModuloCompletar();
