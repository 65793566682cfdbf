#include "whatsapp/extracao.h"

#include "base/progresso.h"
#include "base/texto.h"
#include "table/clneggrid.h"
#include "table/grade.h"

#include <QLocale>

#include <exception>

bool semMarcador(QStringView fonte, const QString& marcador)
{
    return !aparar(fonte).isEmpty() && !fonte.contains(marcador);
}

QString resumoExtracao(const ResultadoExtracao& r)
{
    const QLocale l;
    return QStringLiteral("Encontrados: %1 / Adicionados: %2").arg(l.toString(r.encontrados), l.toString(r.adicionados));
}

QString dataCadastro(const QDate& hoje) { return QLocale().toString(hoje, QLocale::ShortFormat); }

void moverColunasPrincipais(Grade& grid, CLNegGrid& neg)
{
    neg.colunaMoverPeloNome(grid, QStringLiteral("cadastro"), 0);
    neg.colunaMoverPeloNome(grid, QStringLiteral("nome"), 1);
    neg.colunaMoverPeloNome(grid, QStringLiteral("whatsapp"), 2);
}

FecharProgressoSeErro::FecharProgressoSeErro(Progresso& p) : m_p(p), m_excecoes(std::uncaught_exceptions()) {}

FecharProgressoSeErro::~FecharProgressoSeErro()
{
    // Compared with the count at construction, so an exception already in flight back then does
    // not close the window.
    if (std::uncaught_exceptions() > m_excecoes)
        m_p.fechar();
}
