#pragma once

#include <QDate>
#include <QString>

#include <string>
#include <string_view>

// One filter rule (operation and value) prepared once and tested against
// many cells. Both sides are lower-cased, the cell is also trimmed; when
// both read as pt-BR short dates they compare as dates, else when both read
// as numbers (decimal comma) as numbers, else as text under the pt-BR
// collation. "contém" compares the text forms, dates and numbers written
// back in the locale's form first (a cell 007 contains 7; a whole number in
// plain digits keeps all of them, however many); an empty value is
// contained in every cell.
class TesteLogico {
public:
    enum class Operacao { Contem, Igual, Maior, Menor, Diferente, Nenhuma };

    TesteLogico(const QString& operacao, const QString& valor);

    bool testar(const QString& celula) const;
    // The same on a cell in UTF-8 (the grid's own storage), faster for the
    // common cells: ASCII text that is neither a date nor a number.
    bool testarUtf8(std::string_view celula) const;

    Operacao operacao() const { return m_operacao; }

    // The locale's readings and text forms, shared with the tests.
    static bool lerData(const QString& texto, QDate* data);
    static bool lerNumero(const QString& texto, double* numero);
    static QString textoData(const QDate& data);
    static QString textoNumero(double numero);

private:
    bool testarMinusculo(const QString& a) const;
    bool compararResultado(int cmp) const;

    Operacao m_operacao;
    QString m_valor;           // lower-cased, not trimmed
    std::string m_valorUtf8;   // the same, in UTF-8
    bool m_valorData = false;
    bool m_valorNumero = false;
    QDate m_data;
    double m_numero = 0;
    QString m_textoValor;      // text form of the value for "contém"
    std::string m_textoValorUtf8;
    bool m_valorTemLetra = false; // an ASCII letter in m_valorUtf8
};
