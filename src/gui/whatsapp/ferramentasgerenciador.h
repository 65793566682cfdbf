#pragma once

#include <QString>

class TfrmWhatsBasic;

// The contact manager's table tools: the side panel's function finder,
// general functions and utilities, and the toolbar's "Filtrar".
void montarFerramentasGerenciador(TfrmWhatsBasic& g);
// Lends the mass edit window to the export window's "Utilitários".
void registrarUtilitariosExportacao();

// The side panel's actions, on the window's data table.
void encontrarFuncoes(TfrmWhatsBasic& g);
void execFuncion(TfrmWhatsBasic& g, const QString& dadosFuncao);
void excluirColuna(TfrmWhatsBasic& g);
void copiarColuna(TfrmWhatsBasic& g);
void duplicarColuna(TfrmWhatsBasic& g);
void edicaoEmMassa(TfrmWhatsBasic& g);
void edicaoMassaEliminarRepetidos(TfrmWhatsBasic& g);
void fundirColunas(TfrmWhatsBasic& g);
void listaExclusao(TfrmWhatsBasic& g);
void trocarPosicao(TfrmWhatsBasic& g);
void filtrar(TfrmWhatsBasic& g);
