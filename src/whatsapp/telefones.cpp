#include "whatsapp/telefones.h"

#include "base/mensagens.h"
#include "base/progresso.h"
#include "recognize/formatotelefone.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "base/texto.h"

#include <algorithm>
#include <functional>

namespace {

// Limited to 0 to 9 on purpose: QChar::isDigit would also accept the digits of other scripts.
bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }
bool pontoOuHifen(QChar c) { return c == u'.' || c == u'-'; }
int contar(const QString& s, char16_t c) { return int(s.count(QChar(c))); }

// A digit between two dots, as in dates and versions (".1.").
bool temDigitoEntrePontos(const QString& s)
{
    for (qsizetype i = 0; i + 2 < s.size(); ++i)
        if (s[i] == u'.' && ehDigito(s[i + 1]) && s[i + 2] == u'.')
            return true;
    return false;
}

// Closes the progress dialog however the tool ends.
struct FecharProgresso {
    ~FecharProgresso() { frmProgress().fechar(); }
};

// Overwrites the cells in place, so an empty result blanks the cell. After a cancel, the rows
// already done keep their new text.
void reescreverColunaTelefones(Grade& grid, int coluna, const QString& titulo,
                               const std::function<QString(const QString&)>& funcao)
{
    const int linhasDeDados = grid.rowCount() - 1;
    FecharProgresso fechar;
    frmProgress().setProgress(titulo, linhasDeDados, QStringLiteral("Total: ") + formatarContagem(linhasDeDados));
    // The title row is never rewritten, and neither is a row past the end.
    const Selecao sel = grid.selecao();
    // A selection of rows 0 to 50 in a table of 21 rows, title included, is cut to rows 1 to 20.
    const int ultima = qMin(sel.bottom, grid.rowCount() - 1);
    for (int r = qMax(sel.top, 1); r <= ultima; ++r) {
        if (frmProgress().cancelou()) {
            msgInfo(QStringLiteral("O processamento foi interrompido"));
            return;
        }
        grid.setCelula(coluna, r, funcao(grid.celula(coluna, r)));
        frmProgress().stepProgress(QString(), QStringLiteral("Processados: ") + formatarContagem(r));
    }
}

void reescreverColuna(Grade& grid, CLNegGrid& negGrid, const QString& titulo,
                      const std::function<QString(const QString&)>& funcao)
{
    const int coluna = getColunaWhatsapp(grid, negGrid);
    if (coluna >= 0)
        reescreverColunaTelefones(grid, coluna, titulo, funcao);
}

} // namespace

QString GetNumbersFromString(const QString& texto)
{
    QString digitos;
    digitos.reserve(texto.size());
    for (const QChar c : texto)
        if (ehDigito(c))
            digitos.append(c);
    return digitos;
}

// The first local digit decides: 6 to 9 means mobile. 551187654321 has 12 digits and an 8 at index
// 4, so it becomes 5511987654321; 1187654321 becomes 11987654321. 551133334444 is a landline and
// stays, as do numbers of other lengths, including those without an area code.
QString TelefoneAdd9(const QString& telefone)
{
    QString d = GetNumbersFromString(telefone);
    if (d.size() == 12 && d[4] > u'5')
        d.insert(4, u'9');
    else if (d.size() == 10 && d[2] > u'5')
        d.insert(2, u'9');
    return d;
}

// Undoes TelefoneAdd9() by the same positions: 5511987654321 (13 digits) gives 551187654321, and
// 11987654321 (11 digits) gives 1187654321. The length test keeps a 9 in shorter numbers from
// being taken for the ninth digit.
QString TelefoneRemove9(const QString& telefone)
{
    QString d = GetNumbersFromString(telefone);
    if (d.size() == 13 && d[4] == u'9')
        d.remove(4, 1);
    else if (d.size() == 11 && d[2] == u'9')
        d.remove(2, 1);
    return d;
}

// "(11) 98765-4321" with 55 gives 5511987654321, without a plus sign. A text that has one is taken
// as already international and keeps its punctuation too.
QString TelefoneAddCodPais(const QString& telefone, const QString& padrao)
{
    if (telefone.contains(u'+'))
        return telefone;
    const QString d = GetNumbersFromString(telefone);
    return d.startsWith(padrao) ? d : padrao + d;
}

// Places are filled from the left, so the mask has to suit the digit count. With +XX (XX)
// XXXXX-XXXX, 5511987654321 gives +55 (11) 98765-4321, but 11987654321 gives +11 (98) 76543-21.
QString TelefoneMascara(const QString& numero, const QString& mascara)
{
    QString d = GetNumbersFromString(numero);
    if (d.isEmpty())
        return numero;
    // One leading zero, as in 011 98765-4321, is dropped so that it does not take up a place of
    // the mask.
    if (d.startsWith(u'0'))
        d.remove(0, 1);
    QString resultado = mascara;
    // Digits never turn into places, so the next place lies after the last.
    qsizetype lugar = 0;
    for (const QChar digito : std::as_const(d)) {
        while (lugar < resultado.size() && resultado[lugar] != u'X' && resultado[lugar] != u'x')
            ++lugar;
        if (lugar < resultado.size())
            resultado[lugar] = digito;
        else
            resultado.append(digito);
    }
    resultado.remove(u'X').remove(u'x');
    return resultado;
}

QString verificarTelefone(const QString& telefone)
{
    QString t = aparar(telefone);
    if (contar(t, u' ') > 2 || contar(t, u'.') > 1 || contar(t, u'-') > 1)
        return QString();

    t.replace(QLatin1String("  "), QLatin1String(" "));
    t.remove(QLatin1String(".."));
    t.replace(QLatin1String(" -"), QLatin1String("-"));
    t.replace(QLatin1String("- "), QLatin1String("-"));
    t.remove(u'"');
    t = aparar(t);
    if (t.isEmpty())
        return QString();

    if (t.endsWith(u'('))
        t.chop(1);
    if (t.isEmpty() || t.endsWith(u'.') || t.endsWith(u'-'))
        return QString();
    const QStringView aparado = aparar(QStringView(t));
    if (aparado.startsWith(u'.') || aparado.startsWith(u'-'))
        return QString();

    if (temDigitoEntrePontos(t))
        return QString();
    for (qsizetype k = qMax<qsizetype>(0, t.size() - 4); k < t.size(); ++k)
        if (pontoOuHifen(t[k]))
            return QString();
    if (t.size() >= 2 && t[1] == u'.')
        return QString();

    const qsizetype ponto = t.indexOf(u'.');
    const qsizetype hifen = t.indexOf(u'-');
    if ((ponto >= 0 && ponto < 4) || (hifen >= 0 && hifen < 4))
        return QString();

    t = aparar(t);
    const QString resto = semSinaisDeTelefone(t);
    if (resto.isEmpty())
        return t;
    // Letters survive the removal of the signs; a word whose length matches a
    // phone shape is still not a number.
    if (!std::all_of(resto.cbegin(), resto.cend(), ehDigito))
        return QString();
    // 0 + area code + 9-digit number is dialled with the trunk prefix; as
    // twelve digits it would read as country "01" and name someone else.
    const QStringView digitos = resto.size() == 12 && resto.startsWith(u'0') ? QStringView(resto).sliced(1)
                                                                              : QStringView(resto);
    const QString formatado = formatarDigitosTelefone(digitos);
    if (localComecaComZero(formatado))
        return QString();
    return formatado;
}

// Tests the characters and not the shape: an empty text passes, and so do signs without digits.
bool EhNumeroTelefone(const QString& valor)
{
    for (const QChar c : valor) {
        if (ehDigito(c))
            continue;
        switch (c.unicode()) {
        case u' ':
        case u'(':
        case u')':
        case u'+':
        case u'-':
        case u'.':
            continue;
        default:
            return false;
        }
    }
    return true;
}

int getColunaWhatsapp(Grade& grid, CLNegGrid& negGrid)
{
    int coluna = negGrid.colunabyNameGetIndice(grid, QStringLiteral("whatsapp"));
    if (coluna >= 0)
        return coluna;
    coluna = negGrid.colunaSelecionar(grid, QStringLiteral("Selecione uma coluna:"), -1);
    if (coluna < 0 || coluna >= grid.colCount()) {
        msgErro(QStringLiteral("A coluna de telefones precisa se chamar WHATSAPP, ou então você tem que informar qual "
                               "coluna tem os números, senão não tem como continuar!"));
        return -1;
    }
    // With the title set, the next tool finds this column without asking again.
    negGrid.colunaSetName(grid, coluna, QStringLiteral("whatsapp"));
    return coluna;
}

void deixarSoNumeros(Grade& grid, CLNegGrid& negGrid)
{
    reescreverColuna(grid, negGrid, QStringLiteral("Alterando números..."), GetNumbersFromString);
}

void formatarNumero(Grade& grid, CLNegGrid& negGrid)
{
    // Cells that verificarTelefone() does not recognise as a phone number end up blank.
    reescreverColuna(grid, negGrid, QStringLiteral("Formatando números..."), verificarTelefone);
}

void mascaraPersonalizada(Grade& grid, CLNegGrid& negGrid)
{
    // The column is settled before the mask is asked for, so the user is not asked in vain. A
    // column picked here keeps its new title even if the mask is then left empty.
    const int coluna = getColunaWhatsapp(grid, negGrid);
    if (coluna < 0)
        return;
    const QString mascara =
        obterValor(QStringLiteral("Defina a máscara que quer usar"), QStringLiteral("+XX (XX) XXXXX-XXXX"));
    if (mascara.isEmpty())
        return;
    // The lambda may hold the mask by reference because the loop finishes before this function
    // returns.
    reescreverColunaTelefones(grid, coluna, QStringLiteral("Definindo máscara personalizada..."),
                              [&](const QString& celula) { return TelefoneMascara(celula, mascara); });
}

void adicionarCodigo55(Grade& grid, CLNegGrid& negGrid)
{
    reescreverColuna(grid, negGrid, QStringLiteral("Adicionando código +55..."),
                     [](const QString& celula) { return TelefoneAddCodPais(celula, QStringLiteral("55")); });
}

void adicionarCodPais(Grade& grid, CLNegGrid& negGrid)
{
    const int coluna = getColunaWhatsapp(grid, negGrid);
    if (coluna < 0)
        return;
    const QString codigo = obterValor(QStringLiteral("Informe o código de país a ser aplicado (apenas números):"),
                                      QStringLiteral("55"));
    if (codigo.isEmpty())
        return;
    reescreverColunaTelefones(grid, coluna, QStringLiteral("Adicionando código de país..."),
                              [&](const QString& celula) { return TelefoneAddCodPais(celula, codigo); });
}

void adicionarDigito9(Grade& grid, CLNegGrid& negGrid)
{
    reescreverColuna(grid, negGrid, QStringLiteral("Adicionando 9º dígito..."), TelefoneAdd9);
}

void removerDigito9(Grade& grid, CLNegGrid& negGrid)
{
    reescreverColuna(grid, negGrid, QStringLiteral("Removendo 9º dígito..."), TelefoneRemove9);
}
