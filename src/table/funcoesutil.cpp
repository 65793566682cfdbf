/*
 * Fills a grid with the utility functions on offer and turns the text of a chosen row back into a
 * FuncaoUtil value. carregarFuncoes takes the rows from the saved list when it is usable and from
 * funcoesPadrao otherwise. funcaoDosDados searches funcoesPadrao in both cases, so a row from the
 * saved list resolves only if its category and name match a built-in entry.
 */
#include "table/funcoesutil.h"

#include "base/texto.h"
#include "table/clneggrid.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Beyond this the file is not a list of functions; it is not loaded.
constexpr qint64 kTamanhoMaximo = 1 << 20;

} // namespace

// Category and name together are the key funcaoDosDados searches by, so each pair must be unique,
// and renaming one stops saved lists with the old text from resolving. The description plays no
// part in the match. The order here is the order of the default table.
const QList<ItemFuncao>& funcoesPadrao()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference and to its items.
    static const QList<ItemFuncao> itens = {
        {QStringLiteral("Funções gerais"), QStringLiteral("Selecionar tudo"),
         QStringLiteral("seleciona todos os registros da tabela"), FuncaoUtil::SelecionarTudo},
        {QStringLiteral("Funções gerais"), QStringLiteral("Colar"), QStringLiteral("[CTRL + V] Cola dados na tabela"),
         FuncaoUtil::Colar},
        {QStringLiteral("Funções gerais"), QStringLiteral("Excluir coluna"), QStringLiteral("Selecione uma coluna e exclua"),
         FuncaoUtil::ExcluirColuna},
        {QStringLiteral("Funções gerais"), QStringLiteral("Copiar coluna"),
         QStringLiteral("Copia somente os valores de uma determinada coluna"), FuncaoUtil::CopiarColuna},
        {QStringLiteral("Funções gerais"), QStringLiteral("Ajustar largura"),
         QStringLiteral("Ajusta automaticamente a largura das colunas"), FuncaoUtil::AjustarLargura},
        {QStringLiteral("Ajuste nos números"), QStringLiteral("Deixar só números"),
         QStringLiteral("Retira a formatação, deixando só números"), FuncaoUtil::DeixarSoNumeros},
        {QStringLiteral("Ajuste nos números"), QStringLiteral("Formatar números"),
         QStringLiteral("Aplica uma formatação comum em telefones"), FuncaoUtil::FormatarNumeros},
        {QStringLiteral("Ajuste nos números"), QStringLiteral("Máscara personalizada"),
         QStringLiteral("Defina uma máscara personalizada para os números"), FuncaoUtil::MascaraPersonalizada},
        {QStringLiteral("Ajuste nos números"), QStringLiteral("Adicionar cód. +55"),
         QStringLiteral("Analisa e aplica o código +55 nos números selecionados"), FuncaoUtil::AdicionarCodigo55},
        {QStringLiteral("Ajuste nos números"), QStringLiteral("Adicionar cód. país"),
         QStringLiteral("Aplica um código de um país de sua escolha"), FuncaoUtil::AdicionarCodPais},
        {QStringLiteral("Ajuste nos números"), QStringLiteral("Adicionar dígito 9"),
         QStringLiteral("Analisa e aplica o nono dígito em celulares que não tiverem"), FuncaoUtil::AdicionarDigito9},
        {QStringLiteral("Utilitários"), QStringLiteral("Edição em massa"),
         QStringLiteral("Abre várias opções de edição em massa dos dados"), FuncaoUtil::EdicaoEmMassa},
        {QStringLiteral("Utilitários"), QStringLiteral("Fundir colunas"),
         QStringLiteral("Junta o conteúdo de duas colunas em uma única"), FuncaoUtil::FundirColunas},
        {QStringLiteral("Utilitários"), QStringLiteral("Definir lista de exclusão"),
         QStringLiteral("Elimina dados contidos em uma ou mais listas de exclusão"), FuncaoUtil::ListaExclusao},
        {QStringLiteral("Utilitários"), QStringLiteral("Trocar posição"),
         QStringLiteral("Troca a posição de dados selecionados em colunas adjacentes"), FuncaoUtil::TrocarPosicao},
        {QStringLiteral("Utilitários"), QStringLiteral("Eliminar repetidos"),
         QStringLiteral("Elimina dados repetidos com base na coluna selecionada atualmente"),
         FuncaoUtil::EliminarRepetidos},
        {QStringLiteral("Utilitários"), QStringLiteral("Duplicar coluna"), QStringLiteral("Cria uma cópia de uma coluna"),
         FuncaoUtil::DuplicarColuna},
    };
    return itens;
}

// The path is worked out anew on each call, so a change of the working directory changes which
// file is read.
QString arquivoFuncoes() { return QDir::current().filePath(QStringLiteral("config_utils.txt")); }

// There are three outcomes: a usable file fills the grid, a missing one gives the default list
// silently, and one that exists but is rejected gives the default list with a warning. *aviso is
// written only in the last case, so the caller should pass it in empty.
void carregarFuncoes(Grade& grid, QString* aviso)
{
    CLNegGrid neg;
    neg.zerarGrid(grid);
    const QFileInfo info(arquivoFuncoes());
    if (info.exists()) {
        // A folder of that name, or a file above 1,048,576 bytes, is rejected before anything is
        // loaded.
        if (info.isFile() && info.size() <= kTamanhoMaximo) {
            neg.abrirCSVTurbo(grid, info.filePath(), QString());
            neg.setColunaPrimeiraLinha(grid);
            // Only these two titles are required, since they form the key; a list without
            // descrição is accepted.
            if (neg.colunabyNameGetIndice(grid, QStringLiteral("categoria")) >= 0
                && neg.colunabyNameGetIndice(grid, QStringLiteral("função")) >= 0) {
                neg.eliminarColunasEmBranco(grid);
                return;
            }
        }
        // aviso may be null when the caller does not want the warning.
        if (aviso)
            *aviso = QStringLiteral("A lista de funções salva (config_utils.txt) não pôde ser lida. "
                                    "A lista padrão será usada.");
        // A rejected file may already have put its rows and columns in the grid; they must go
        // before the default list is built.
        neg.zerarGrid(grid);
    }
    grid.setCelula(0, 0, QString());
    // The columns have to exist before the records are added, because each record names its fields
    // by these titles.
    for (const QString& titulo : {QStringLiteral("categoria"), QStringLiteral("função"), QStringLiteral("descrição")})
        neg.ColunaCriarSeNaoExistir(grid, titulo, 100);
    for (const ItemFuncao& f : funcoesPadrao())
        neg.registroAdicionar(grid,
                              {QStringLiteral("categoria=") + f.categoria, QStringLiteral("função=") + f.funcao,
                               QStringLiteral("descrição=") + f.descricao},
                              QString());
}

// Expects one "title=value" field per line, in any order and any letter case.
// "Categoria=Utilitários" and "Função=Fundir colunas" become "utilitários" and "fundir colunas",
// which match the entry for FundirColunas.
FuncaoUtil funcaoDosDados(const QString& dadosFuncao)
{
    QString categoria, funcao;
    // Lower-casing the whole text at once covers titles and values alike; the built-in texts get
    // the same treatment in the search below.
    for (const QString& linha : minusculas(dadosFuncao).split(QLatin1Char('\n'))) {
        // Trims only the ends of the line. Spaces around the equals sign stay, so "categoria = x"
        // is not recognised.
        const QString l = aparar(linha);
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        // The split is at the first equals sign, so a value may contain others: "função=a=b" gives
        // "a=b".
        const QString nome = l.left(igual);
        // isNull means not seen yet: the first line with a title wins and later ones with the same
        // title are ignored.
        if (nome == QStringLiteral("categoria") && categoria.isNull())
            categoria = l.mid(igual + 1);
        else if (nome == QStringLiteral("função") && funcao.isNull())
            funcao = l.mid(igual + 1);
    }
    // A field that was not found is still null and equals no built-in text, so incomplete input
    // ends in Nenhuma.
    for (const ItemFuncao& f : funcoesPadrao())
        if (minusculas(f.categoria) == categoria && minusculas(f.funcao) == funcao)
            return f.id;
    return FuncaoUtil::Nenhuma;
}
