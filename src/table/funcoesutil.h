#pragma once

#include "table/grade.h"

#include <QList>
#include <QString>

// The function finder's list: the table utilities by category, name and
// description, kept in "config_utils.txt" with the ones used last on top.

enum class FuncaoUtil {
    SelecionarTudo,
    Colar,
    ExcluirColuna,
    CopiarColuna,
    AjustarLargura,
    DeixarSoNumeros,
    FormatarNumeros,
    MascaraPersonalizada,
    AdicionarCodigo55,
    AdicionarCodPais,
    AdicionarDigito9,
    EdicaoEmMassa,
    FundirColunas,
    ListaExclusao,
    TrocarPosicao,
    EliminarRepetidos,
    DuplicarColuna,
    Nenhuma
};

struct ItemFuncao {
    QString categoria;
    QString funcao;
    QString descricao;
    FuncaoUtil id;
};

// The 17 entries of the default list, in order.
const QList<ItemFuncao>& funcoesPadrao();

// The file's name in the working folder.
QString arquivoFuncoes();

// Fills grid with the list: from the file when it exists and holds the
// columns "categoria" and "função", otherwise the default list. *aviso gets
// a text for the user when the file was there but could not be used.
void carregarFuncoes(Grade& grid, QString* aviso);

// The entry named by a row's title=value lines (categoria and função,
// compared lower-cased); Nenhuma when none matches.
FuncaoUtil funcaoDosDados(const QString& dadosFuncao);
