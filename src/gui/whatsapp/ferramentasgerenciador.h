#pragma once

#include <QString>

class ListaContatos;
class QWidget;
class TfrmWhatsBasic;

// The contact manager's table tools: the side panel's function finder,
// general functions and utilities, and the toolbar's "Filtrar".
void montarFerramentasGerenciador(TfrmWhatsBasic& g);
// Lends the mass edit window to the export window's "Utilitários".
void registrarUtilitariosExportacao();

// The side panel's actions, on a contact list. dono is the parent of the
// windows a tool opens (the contact manager that shows the list).
void encontrarFuncoes(ListaContatos& l, QWidget* dono);
void execFuncion(ListaContatos& l, QWidget* dono, const QString& dadosFuncao);
void excluirColuna(ListaContatos& l);
void copiarColuna(ListaContatos& l);
void duplicarColuna(ListaContatos& l);
void edicaoEmMassa(ListaContatos& l, QWidget* dono);
void edicaoMassaEliminarRepetidos(ListaContatos& l, QWidget* dono);
void fundirColunas(ListaContatos& l, QWidget* dono);
void listaExclusao(ListaContatos& l, QWidget* dono);
void trocarPosicao(ListaContatos& l);
void filtrar(ListaContatos& l);
