#pragma once

#include "table/grade.h"

#include <QString>
#include <QStringList>

class Progresso;

// The table operations. A CLNegGrid owns no table: every operation takes the
// grid it works on, so one instance serves any number of grids. The view's
// rules and their mouse and sort state are the view's (configGGrid in
// gui/table).
class CLNegGrid {
public:
    CLNegGrid();
    ~CLNegGrid();

    // Set when a cell of the attached view was edited.
    bool gEditou = false;

    // Look-up and values.
    int colunabyNameGetIndice(const Grade& grid, const QString& nomeColuna) const;
    QString colunaByNameGetValue(const Grade& grid, const QString& nomeColuna, int linha) const;
    int valorLocalizar(const Grade& grid, const QString& valor, const QString& coluna) const;
    int ColunaCriarSeNaoExistir(Grade& grid, const QString& nomeColuna, int largura);
    void colunaSetValue(Grade& grid, int linha, const QString& nomeColuna, const QString& valor);
    QString linhaGetValues(const Grade& grid, int indiceLinha) const;
    QString colunaGetDistinctValues(const Grade& grid, int indiceColuna) const;
    bool gridVazio(const Grade& grid) const;

    // Structure.
    void colunaSetName(Grade& grid, int colunaIndice, const QString& nome);
    void colunaRenomear(Grade& grid, int coluna);
    bool colunaMover(Grade& grid, int fromIndex, int toIndex);
    bool colunaMoverPeloNome(Grade& grid, const QString& nomeColuna, int toIndex);
    bool linhaMover(Grade& grid, int fromIndex, int toIndex);
    void colunaExcluir(Grade& grid, int coluna);
    void novaColuna(Grade& grid);
    int newLine(Grade& grid);
    int novalinha(Grade& grid, bool irColuna1);
    bool registroAdicionar(Grade& grid, const QStringList& aLista, const QString& colunaPk);

    // Whole table.
    void zerarGrid(Grade& grid);
    void NomearColunasVazias(Grade& grid);
    void setColunaPrimeiraLinha(Grade& grid);
    void eliminarColunasEmBranco(Grade& grid);
    // Drops the blank columns (no title, no cell) at the right end from
    // column aPartirDe on, always keeping one: the width a load only padded
    // to is no column of the list, and must not be named nor saved.
    void eliminarColunasEnchimento(Grade& grid, int aPartirDe);
    void selecionarTudo(Grade& grid);
    void AutoSizeGrid(Grade& grid);
    // The items a column drop-down lists (povoaColunas in gui/table), one per column.
    QStringList itensColunas(const Grade& grid) const;
    int colunaSelecionar(const Grade& grid, const QString& titulo, int indiceDefault);
    void SortStringGrid(Grade& grid, int ThatCol, bool desc);
    // The same sort reporting to the given progress (progressoSilencioso()
    // for none).
    void SortStringGrid(Grade& grid, int ThatCol, bool desc, Progresso& progresso);

    // Filter and locate.
    // One rule on the cell (colunaIndex, linha); see TesteLogico.
    bool gridTesteLogico(const Grade& grid, int colunaIndex, int linha, const QString& operacao,
                         const QString& valor) const;
    // Copies into destino (reset first, with grid's titles) the rows whose
    // lower-cased cell of the column coluna, or row text with an empty
    // coluna, contains the lower-cased valor.
    void valorFiltrar(const Grade& grid, Grade& destino, const QString& valor, const QString& coluna);

    // Files and clipboard.
    // Appends a text file's lines to the table. False when the file could
    // not be read at all (missing, empty, unreadable: said to the user) and
    // the table kept its rows; true once rows came in, even when a cancel or
    // a read error stopped the load part way.
    bool abrirCSVTurbo(Grade& grid, const QString& filename, const QString& delimitador);
    bool salvarComo(Grade& grid, const QString& arquivo, bool silent);
    void executarColar(Grade& grid, const QString& texto);
    QString copiarSelecionados(const Grade& grid, bool retornarValor);
    void deletarConteudoSelecionado(Grade& grid);
    void deletarLinhasSelecionados(Grade& grid);
};
