#include "table/filtro.h"

#include "base/paralelo.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "table/clneggrid.h"
#include "table/testelogico.h"

#include <optional>

namespace {

// Legends are text work: every 10th row steps, every 1000th writes them.
constexpr int kLegendaACada = 1000;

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
    // Row 0 holds the titles. Blank rows are copied too; executarFiltro leaves out those without a
    // Campo.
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
    // Each row's walk over the rules is pure work: a block of rows is
    // walked over the cores, then this thread steps through the block in
    // order with the answers, so the steps, the cancel checks and the stop
    // at a missing column happen at the rows they always did. A block is
    // small enough for the window to stay responsive between steps.
    enum Destino : char { Deixar = 0, Tomar = 1, SemCampo = 2 };
    auto caminhar = [&](int r) {
        for (const Preparada& p : preparadas) {
            if (p.coluna < 0)
                return SemCampo;
            if (!p.teste)
                continue;
            const bool verdadeira = p.teste->testarUtf8(dados.celulaUtf8(p.coluna, r));
            if (!todas && verdadeira)
                return Tomar;
            if (todas && !verdadeira)
                return Deixar;
        }
        return todas ? Tomar : Deixar;
    };
    constexpr int kBloco = 1 << 16;
    std::vector<char> destinos;
    for (int bloco = 1; bloco < total; bloco += kBloco) {
        const int fimBloco = std::min(total, bloco + kBloco);
        destinos.assign(size_t(fimBloco - bloco), Deixar);
        paraleloEmFaixas(destinos.size(), 4096, [&](size_t ini, size_t fim, size_t) {
            for (size_t k = ini; k < fim; ++k)
                destinos[k] = caminhar(bloco + int(k));
        });
        for (int r = bloco; r < fimBloco; ++r) {
            if (r % 10 == 0) {
                // The count is text work: written every kLegendaACada rows.
                if (r % kLegendaACada == 0 || r + 10 >= total)
                    progresso.stepProgress(QString(), QStringLiteral("Processados: ") + formatarContagem(r));
                else
                    progresso.stepProgress();
            }
            if (progresso.cancelou())
                return terminar(ResultadoFiltro::Situacao::Interrompido);
            const char d = destinos[size_t(r - bloco)];
            if (d == SemCampo)
                return terminar(ResultadoFiltro::Situacao::CampoInexistente);
            if (d == Tomar)
                resultado.linhas.push_back(r);
        }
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
            // A field the row lacks is written as empty, but its ";" is still added, so columns
            // stay aligned: "a" in a table of 2 columns gives "a;;".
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
    destino.setRowCount(2);
    destino.setLinha(0, dados.linha(0));
    destino.setRowCount(1);
    // The rows' records are copied whole, in pieces over the cores, into
    // batches the table then takes in order.
    const size_t n = linhas.size();
    constexpr size_t kMinimo = 16384;
    std::vector<LoteLinhas> lotes;
    for (size_t k = faixasParalelas(n, kMinimo); k > 0; --k)
        lotes.emplace_back(dados.colCount());
    std::vector<TrechoLote> trechos(lotes.size());
    paraleloEmFaixas(n, kMinimo, [&](size_t ini, size_t fim, size_t faixa) {
        for (size_t k = ini; k < fim; ++k)
            dados.copiarLinhas(linhas[k], linhas[k] + 1, 0, lotes[faixa]);
        trechos[faixa] = TrechoLote{faixa, 0, fim - ini};
    });
    destino.reservarLinhas(int(n) + 1);
    destino.anexarLotes(lotes, trechos, false);
    if (destino.rowCount() < 2)
        destino.setRowCount(2);
    destino.setCelulaAtual(0, 1);
}
