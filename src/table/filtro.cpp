#include "table/filtro.h"

#include "base/progresso.h"
#include "base/texto.h"
#include "table/clneggrid.h"
#include "table/testelogico.h"

#include <optional>

namespace {

// The column a rule's Campo names: by title, or an untitled column by the
// place its Campo list gives it ("Coluna 3").
int colunaDoCampo(const CLNegGrid& neg, const Grade& dados, const QString& campo)
{
    const int c = neg.colunabyNameGetIndice(dados, campo);
    if (c >= 0)
        return c;
    const QString alvo = minusculas(aparar(campo));
    const QStringList itens = neg.itensColunas(dados);
    for (int k = 0; k < itens.size(); ++k)
        if (aparar(dados.celula(k, 0)).isEmpty() && minusculas(itens[k]) == alvo)
            return k;
    return -1;
}

} // namespace

QList<RegraFiltro> regrasDaTabela(const Grade& regras)
{
    QList<RegraFiltro> out;
    for (int r = 1; r < regras.rowCount(); ++r)
        out.append({regras.celula(0, r), regras.celula(1, r), regras.celula(2, r)});
    return out;
}

ResultadoFiltro executarFiltro(Grade& dados, const QList<RegraFiltro>& regras, bool todas, Progresso& progresso)
{
    ResultadoFiltro resultado;
    CLNegGrid neg;
    // Each usable rule is prepared once: its column and its test.
    struct Preparada {
        int coluna;
        std::optional<TesteLogico> teste; // none: the rule has no Operação
    };
    std::vector<Preparada> preparadas;
    QString campoAnterior;
    int colunaAnterior = -1;
    for (const RegraFiltro& r : regras) {
        if (r.campo.isEmpty())
            continue;
        if (preparadas.empty() || r.campo != campoAnterior) {
            colunaAnterior = colunaDoCampo(neg, dados, r.campo);
            campoAnterior = r.campo;
        }
        Preparada p{colunaAnterior, std::nullopt};
        if (!r.operacao.isEmpty())
            p.teste.emplace(r.operacao, r.valor);
        preparadas.push_back(std::move(p));
    }

    std::optional<GradeOcupada> ocupada(std::in_place, dados);
    const int total = dados.rowCount();
    progresso.setProgress(QStringLiteral("Filtrando dados..."), total / 10,
                          QStringLiteral("Total de registros: ") + formatarContagem(total - 1));
    auto terminar = [&](ResultadoFiltro::Situacao s) {
        progresso.fechar();
        ocupada.reset();
        resultado.situacao = s;
        if (s != ResultadoFiltro::Situacao::Concluido)
            resultado.linhas.clear();
        return resultado;
    };
    // A missing column stops the run only when a row's walk reaches its
    // rule, as the walk itself decides.
    std::vector<std::string_view> campos;
    for (int r = 1; r < total; ++r) {
        if (r % 10 == 0)
            progresso.stepProgress(QString(), QStringLiteral("Processados: ") + formatarContagem(r));
        if (progresso.cancelou())
            return terminar(ResultadoFiltro::Situacao::Interrompido);
        dados.camposUtf8(r, campos);
        bool tomar = todas;
        for (const Preparada& p : preparadas) {
            if (p.coluna < 0)
                return terminar(ResultadoFiltro::Situacao::CampoInexistente);
            if (!p.teste)
                continue;
            const std::string_view celula = p.coluna < int(campos.size()) ? campos[size_t(p.coluna)] : std::string_view();
            const bool verdadeira = p.teste->testarUtf8(celula);
            if (!todas && verdadeira) {
                tomar = true;
                break;
            }
            if (todas && !verdadeira) {
                tomar = false;
                break;
            }
        }
        if (tomar)
            resultado.linhas.push_back(r);
    }
    return terminar(ResultadoFiltro::Situacao::Concluido);
}

QString textoResultadoFiltro(const Grade& dados, const std::vector<int>& linhas)
{
    std::vector<std::string_view> campos;
    std::string tudo;
    for (int r : linhas) {
        dados.camposUtf8(r, campos);
        for (int c = 0; c < dados.colCount(); ++c) {
            if (c < int(campos.size()))
                tudo.append(campos[size_t(c)]);
            tudo.push_back(';');
        }
        tudo.append("\r\n");
    }
    return QString::fromStdString(tudo);
}

QStringList titulosDaTabela(const Grade& dados) { return dados.linha(0); }

void copiarLinhas(const Grade& dados, const std::vector<int>& linhas, Grade& destino)
{
    destino.setColCount(dados.colCount());
    destino.setRowCount(std::max<int>(2, int(linhas.size()) + 1));
    destino.setLinha(0, dados.linha(0));
    if (linhas.empty())
        destino.setLinha(1, {});
    std::vector<std::string_view> campos;
    for (size_t k = 0; k < linhas.size(); ++k) {
        dados.camposUtf8(linhas[k], campos);
        destino.setLinhaUtf8(int(k) + 1, campos.data(), int(campos.size()));
    }
    destino.setCelulaAtual(0, 1);
}
