#include "table/testelogico.h"

#include "base/texto.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// ASCII digits only: the readers subtract '0' or narrow the character to char, which digits of
// other scripts would not survive.
bool digito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool ascii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Bytes a date or a number can be made of.
bool caractereNumerico(char c)
{
    // A cell with any other byte cannot be read by lerData or lerNumero. Passing proves nothing:
    // "1/e" passes and is neither.
    return (c >= '0' && c <= '9') || c == '/' || c == ',' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

bool soDigitos(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), digito);
}

// The text form of a number read from texto: a whole number written as
// plain digits is those digits without leading zeros, exact at any length
// (a double keeps fifteen).
QString formaTextoNumero(const QString& texto, double numero)
{
    if (!soDigitos(texto))
        return TesteLogico::textoNumero(numero);
    qsizetype z = 0;
    while (z + 1 < texto.size() && texto[z] == u'0')
        ++z;
    return texto.mid(z);
}

TesteLogico::Operacao lerOperacao(const QString& texto)
{
    // Lower-casing accepts any capitalisation of the names; an unknown name ends as Nenhuma, for
    // which no cell passes.
    const QString op = minusculas(texto);
    if (op == QStringLiteral("contém"))
        return TesteLogico::Operacao::Contem;
    if (op == QStringLiteral("igual a"))
        return TesteLogico::Operacao::Igual;
    if (op == QStringLiteral("maior que"))
        return TesteLogico::Operacao::Maior;
    if (op == QStringLiteral("menor que"))
        return TesteLogico::Operacao::Menor;
    if (op == QStringLiteral("diferente de"))
        return TesteLogico::Operacao::Diferente;
    return TesteLogico::Operacao::Nenhuma;
}

} // namespace

bool TesteLogico::lerData(const QString& texto, QDate* data)
{
    // dd/MM/yyyy, as typed: one or two digits for day and month, two or
    // four for the year.
    int partes[3] = {0, 0, 0};
    int digitos[3] = {0, 0, 0};
    int p = 0;
    for (QChar c : texto) {
        if (digito(c)) {
            // The limit of four digits also keeps partes far from overflowing.
            if (++digitos[p] > 4)
                return false;
            partes[p] = partes[p] * 10 + (c.unicode() - '0');
        } else if (c == QLatin1Char('/') && p < 2 && digitos[p] > 0) {
            // A slash counts only after a digit and at most twice, so p stays within the arrays.
            ++p;
        } else {
            return false;
        }
    }
    if (p != 2 || digitos[0] > 2 || digitos[1] > 2 || (digitos[2] != 2 && digitos[2] != 4))
        return false;
    int ano = partes[2];
    // Two-digit years span 1950 to 2049: 49 gives 2049, 50 gives 1950.
    if (digitos[2] == 2)
        ano += ano < 50 ? 2000 : 1900;
    const QDate d(ano, partes[1], partes[0]);
    // Refuses impossible days such as 31/02; data is written only on success.
    if (!d.isValid())
        return false;
    *data = d;
    return true;
}

bool TesteLogico::lerNumero(const QString& texto, double* numero)
{
    // Sign, digits, an optional decimal comma with digits, an optional
    // exponent; no thousands separators and nothing around it.
    const qsizetype n = texto.size();
    qsizetype i = 0;
    std::string c;
    c.reserve(size_t(n));
    if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
        c.push_back(char(texto[i++].unicode()));
    int mantissa = 0;
    while (i < n && digito(texto[i])) {
        c.push_back(char(texto[i++].unicode()));
        ++mantissa;
    }
    if (i < n && texto[i] == QLatin1Char(',')) {
        c.push_back('.');
        ++i;
        while (i < n && digito(texto[i])) {
            c.push_back(char(texto[i++].unicode()));
            ++mantissa;
        }
    }
    // Digits on both sides of the comma are counted together, so ",5" and "5," are numbers while
    // "," or "-" is not.
    if (mantissa == 0)
        return false;
    if (i < n && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E'))) {
        c.push_back('e');
        ++i;
        if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
            c.push_back(char(texto[i++].unicode()));
        int expoente = 0;
        while (i < n && digito(texto[i])) {
            c.push_back(char(texto[i++].unicode()));
            ++expoente;
        }
        if (expoente == 0)
            return false;
    }
    if (i != n)
        return false;
    const double v = std::strtod(c.c_str(), nullptr);
    // An overflowing text such as 1e999 becomes infinity and is refused, so it is compared as
    // text.
    if (!std::isfinite(v))
        return false;
    *numero = v;
    return true;
}

QString TesteLogico::textoData(const QDate& data) { return data.toString(QStringLiteral("dd/MM/yyyy")); }

QString TesteLogico::textoNumero(double numero)
{
    // Fifteen significant digits, decimal comma, no grouping: whole numbers
    // as plain digits.
    if (numero == 0)
        return QStringLiteral("0");
    // Below 1e15 the cast to qint64 fits and is exact, so 1e3 is written as 1000.
    if (std::fabs(numero) < 1e15 && numero == std::trunc(numero))
        return QString::number(qint64(numero));
    static const QLocale ptBR = [] {
        QLocale l(QLocale::Portuguese, QLocale::Brazil);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return ptBR.toString(numero, 'g', 15);
}

TesteLogico::TesteLogico(const QString& operacao, const QString& valor)
    : m_operacao(lerOperacao(operacao)), m_valor(minusculas(valor))
{
    m_valorUtf8 = m_valor.toStdString();
    m_valorData = lerData(m_valor, &m_data);
    m_valorNumero = !m_valorData && lerNumero(m_valor, &m_numero);
    m_textoValor = m_valorData ? textoData(m_data) : m_valorNumero ? formaTextoNumero(m_valor, m_numero) : m_valor;
    m_textoValorUtf8 = m_textoValor.toStdString();
    m_valorTemLetra = std::any_of(m_valorUtf8.begin(), m_valorUtf8.end(),
                                  [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool TesteLogico::compararResultado(int cmp) const
{
    switch (m_operacao) {
    case Operacao::Igual:
        return cmp == 0;
    case Operacao::Maior:
        return cmp > 0;
    case Operacao::Menor:
        return cmp < 0;
    case Operacao::Diferente:
        return cmp != 0;
    // "contém" is answered by the callers' own searches, not by an ordering.
    case Operacao::Contem:
    case Operacao::Nenhuma:
        break;
    }
    return false;
}

bool TesteLogico::testar(const QString& celula) const
{
    if (m_operacao == Operacao::Nenhuma)
        return false;
    return testarMinusculo(minusculas(aparar(celula)));
}

bool TesteLogico::testarMinusculo(const QString& a) const
{
    // The empty text occurs in every text.
    const bool contem = m_operacao == Operacao::Contem;
    if (contem && m_valor.isEmpty())
        return true;
    if (m_valorData) {
        QDate d;
        if (lerData(a, &d))
            return contem ? textoData(d).contains(m_textoValor) : compararResultado(d < m_data ? -1 : d > m_data ? 1 : 0);
    } else if (m_valorNumero) {
        double v;
        if (lerNumero(a, &v))
            return contem ? formaTextoNumero(a, v).contains(m_textoValor)
                          : compararResultado(v < m_numero ? -1 : v > m_numero ? 1 : 0);
    }
    if (contem)
        return a.contains(m_valor);
    return compararResultado(compararIgnorandoCaixa(a, m_valor));
}

bool TesteLogico::testarUtf8(std::string_view celula) const
{
    if (m_operacao == Operacao::Nenhuma)
        return false;
    if (m_operacao == Operacao::Contem && m_valor.isEmpty())
        return true;
    const std::string_view a = apararUtf8(celula);
    if (m_operacao == Operacao::Contem && ascii(a)) {
        bool numerica = true;
        bool soDigitos = !a.empty();
        for (char c : a) {
            numerica = numerica && caractereNumerico(c);
            soDigitos = soDigitos && c >= '0' && c <= '9';
        }
        thread_local std::string minusc;
        if (!numerica || (!m_valorData && !m_valorNumero)) {
            // Plain text: ASCII lower-casing is the full one here; a value
            // without letters is found the same in the cell as it is.
            if (!m_valorTemLetra)
                return a.find(m_valorUtf8) != std::string_view::npos;
            minusc.assign(a);
            for (char& c : minusc)
                if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
            return minusc.find(m_valorUtf8) != std::string::npos;
        }
        if (m_valorNumero && soDigitos) {
            // A whole number's text form: its digits without leading zeros.
            size_t z = 0;
            while (z + 1 < a.size() && a[z] == '0')
                ++z;
            return a.substr(z).find(m_textoValorUtf8) != std::string_view::npos;
        }
        if (m_valorNumero && a.size() > 1 && (a[0] == '+' || a[0] == '-')) {
            // A signed whole number of up to fifteen digits reads exactly
            // and is written back as its digits without leading zeros, after
            // a minus when it is not zero (textoNumero).
            std::string_view d = a.substr(1);
            if (std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                while (d.size() > 1 && d[0] == '0')
                    d.remove_prefix(1);
                if (d.size() <= 15) {
                    minusc.clear();
                    if (a[0] == '-' && d != "0")
                        minusc.push_back('-');
                    minusc.append(d);
                    return minusc.find(m_textoValorUtf8) != std::string::npos;
                }
            }
        }
    }
    return testarMinusculo(minusculas(QString::fromUtf8(a.data(), qsizetype(a.size()))));
}
