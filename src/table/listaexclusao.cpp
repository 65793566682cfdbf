#include "table/listaexclusao.h"

#include "base/mensagens.h"
#include "base/paralelo.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "table/clneggrid.h"
#include "table/conjuntochaves.h"
#include "table/ordenacao.h"
#include "table/planilha.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

// Legends are text work: every 10th row steps, every 1000th writes them.
constexpr int kLegendaACada = 1000;

std::vector<std::string_view> dividirLinhas(std::string_view texto)
{
    std::vector<std::string_view> linhas;
    size_t ini = 0;
    for (size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '\r' && texto[i] != '\n')
            continue;
        linhas.push_back(texto.substr(ini, i - ini));
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
            ++i;
        ini = i + 1;
    }
    if (ini < texto.size())
        linhas.push_back(texto.substr(ini));
    return linhas;
}

// The lines that are not blank, split over the cores: pieces cut just after
// a line break (a CR LF stays whole), each split as one pass would, then
// joined in order.
std::vector<std::string_view> linhasNaoBrancas(std::string_view texto)
{
    constexpr size_t kMinimo = 256 << 10;
    const size_t n = texto.size();
    const size_t pecas = faixasParalelas(n, kMinimo);
    std::vector<size_t> pontos(pecas + 1, n);
    pontos[0] = 0;
    for (size_t k = 1; k < pecas; ++k) {
        size_t q = std::max(pontos[k - 1], n * k / pecas);
        while (q < n && texto[q] != '\n' && texto[q] != '\r')
            ++q;
        if (q < n)
            q += (texto[q] == '\r' && q + 1 < n && texto[q + 1] == '\n') ? 2 : 1;
        pontos[k] = q;
    }
    std::vector<std::vector<std::string_view>> partes(pecas);
    paraleloPorItem(pecas, 1, [&](size_t k) {
        partes[k] = dividirLinhas(texto.substr(pontos[k], pontos[k + 1] - pontos[k]));
        std::erase_if(partes[k], [](std::string_view l) { return apararUtf8(l).empty(); });
    });
    if (pecas == 1)
        return std::move(partes[0]);
    size_t total = 0;
    for (const auto& p : partes)
        total += p.size();
    std::vector<std::string_view> linhas;
    linhas.reserve(total);
    for (const auto& p : partes)
        linhas.insert(linhas.end(), p.begin(), p.end());
    return linhas;
}

// A file's text as UTF-8: valid UTF-8 (with or without its mark) is taken
// as it is, not decoded to UTF-16 and encoded back, which gives the same
// bytes; anything else is decoded into guarda.
std::string_view textoUtf8(const QByteArray& bytes, std::string& guarda)
{
    int bom = 0;
    const Codificacao c = detectarCodificacao(bytes, &bom);
    const char* p = bytes.constData() + bom;
    const qsizetype n = bytes.size() - bom;
    // Without a mark, detecting UTF-8 already checked every byte.
    if (c == Codificacao::Utf8 && (bom == 0 || utf8Valido(p, n)))
        return std::string_view(p, size_t(n));
    guarda = decodificarTexto(bytes).toStdString();
    return guarda;
}

int compararTextos(std::string_view a, std::string_view b)
{
    if (a == b)
        return 0;
    std::string ka, kb;
    if (ChavesOrdenacao::chaveRapida(a, ka) && ChavesOrdenacao::chaveRapida(b, kb))
        return ka.compare(kb);
    return compararIgnorandoCaixa(QString::fromUtf8(a.data(), qsizetype(a.size())),
                                  QString::fromUtf8(b.data(), qsizetype(b.size())));
}

// Equal once lower-cased (the one pt-BR rule). Equal bytes stay equal and
// an ASCII letter lower-cases alone, so only a difference at a non-ASCII
// byte needs the full lower-casing.
bool iguaisIgnorandoCaixa(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80) {
            thread_local std::string la, lb;
            minusculasUtf8(a, la);
            minusculasUtf8(b, lb);
            return la == lb;
        }
        const unsigned char lx = x | 0x20, ly = y | 0x20;
        if (lx != ly || lx < 'a' || lx > 'z')
            return false;
    }
    return a.size() == b.size();
}

// ASCII without capitals: what lower-casing leaves as it is.
bool semMaiusculas(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z'))
            return false;
    return true;
}

// Substring look-ups of many short keys in one big text: the text's
// positions sorted by the bytes that follow them (as far as the longest
// key), then one binary search per key.
class IndiceTexto {
public:
    // A big text takes seconds to index: pieces sorted over the cores and
    // merged in pairs, on a worker thread while this one calls aoEsperar.
    // Positions whose bytes are equal as far as the reach may land in any
    // order: a look-up only asks whether one of them holds the key.
    IndiceTexto(std::string_view texto, size_t maiorChave, const std::function<void()>& aoEsperar)
        : m_texto(texto), m_alcance(std::max<size_t>(1, maiorChave))
    {
        if (texto.size() < kDireto)
            return;
        m_posicoes.resize(texto.size());
        const auto menor = [this](quint32 a, quint32 b) {
            const std::string_view sa = m_texto.substr(a, m_alcance), sb = m_texto.substr(b, m_alcance);
            const int r = memcmp(sa.data(), sb.data(), std::min(sa.size(), sb.size()));
            return r != 0 ? r < 0 : sa.size() < sb.size();
        };
        executarEmSegundoPlano(
            [&] {
                constexpr size_t kPeca = 1 << 16;
                const size_t n = m_posicoes.size();
                const auto inicio = m_posicoes.begin();
                // The same cuts paraleloEmFaixas makes.
                const size_t pecas = faixasParalelas(n, kPeca);
                std::vector<size_t> limites;
                for (size_t p = 0; p <= pecas; ++p)
                    limites.push_back(n * p / pecas);
                paraleloEmFaixas(n, kPeca, [&](size_t ini, size_t fim, size_t) {
                    std::iota(inicio + qsizetype(ini), inicio + qsizetype(fim), quint32(ini));
                    std::sort(inicio + qsizetype(ini), inicio + qsizetype(fim), menor);
                });
                while (limites.size() > 2) {
                    paraleloPorItem((limites.size() - 1) / 2, 1, [&](size_t k) {
                        std::inplace_merge(inicio + qsizetype(limites[2 * k]), inicio + qsizetype(limites[2 * k + 1]),
                                           inicio + qsizetype(limites[2 * k + 2]), menor);
                    });
                    std::vector<size_t> novos;
                    for (size_t k = 0; k < limites.size(); k += 2)
                        novos.push_back(limites[k]);
                    if (novos.back() != limites.back())
                        novos.push_back(limites.back());
                    limites.swap(novos);
                }
            },
            aoEsperar);
    }
    bool contem(std::string_view chave) const
    {
        if (chave.empty())
            return false;
        if (m_posicoes.empty())
            return m_texto.find(chave) != std::string_view::npos;
        auto it = std::lower_bound(m_posicoes.begin(), m_posicoes.end(), chave, [this, &chave](quint32 p, std::string_view) {
            const std::string_view s = m_texto.substr(p, chave.size());
            const int r = memcmp(s.data(), chave.data(), std::min(s.size(), chave.size()));
            return r != 0 ? r < 0 : s.size() < chave.size();
        });
        return it != m_posicoes.end() && m_texto.substr(*it, chave.size()) == chave;
    }

private:
    static constexpr size_t kDireto = 64 << 10;
    std::string_view m_texto;
    size_t m_alcance;
    std::vector<quint32> m_posicoes;
};

// A set of keys dealt by hash to parts that are filled at once, one part
// per core; a key is looked for in its own part only.
class ConjuntoRepartido {
public:
    explicit ConjuntoRepartido(size_t partes = 1) : m_partes(std::max<size_t>(partes, 1)) {}
    size_t parte(uint64_t h) const { return size_t(h >> 40) % m_partes.size(); }
    size_t partes() const { return m_partes.size(); }
    ConjuntoChaves& daParte(size_t p) { return m_partes[p]; }
    void preBuscar(uint64_t h) const { m_partes[parte(h)].preBuscar(h); }
    bool contem(std::string_view chave, uint64_t h) const { return m_partes[parte(h)].contem(chave, h); }

private:
    std::vector<ConjuntoChaves> m_partes;
};

// An exclusion file's lines without duplicates (ignoring case): the first
// spelling of each, in the file's order, and the set of their lower-cased
// forms. A blank line is no value: it excludes nothing.
struct LinhasArquivo {
    ConjuntoRepartido minusculas;
    std::vector<std::string_view> unicas;
};

LinhasArquivo lerLinhas(std::string_view texto)
{
    std::vector<std::string_view> todas = linhasNaoBrancas(texto);
    // The lower-casing and hashing over the cores, then the first spelling
    // of each key, then the set, each part filled by its own thread in the
    // file's order with its slots fetched ahead.
    const size_t n = todas.size();
    const ChavesMinusculas c = chavesMinusculas(n, 8192, 0, [&](size_t k) { return todas[k]; });
    std::vector<char> primeira(n);
    const size_t repetidas = marcarPrimeiras(c.chaves.data(), c.hashes.data(), n, primeira.data());
    std::vector<size_t> escolhidas;
    escolhidas.reserve(n - repetidas);
    for (size_t k = 0; k < n; ++k)
        if (primeira[k])
            escolhidas.push_back(k);
    const size_t m = escolhidas.size();
    LinhasArquivo r{ConjuntoRepartido(faixasParalelas(m, 16384)), {}};
    std::vector<std::vector<size_t>> daParte(r.minusculas.partes());
    for (size_t k : escolhidas)
        daParte[r.minusculas.parte(c.hashes[k])].push_back(k);
    paraleloPorItem(daParte.size(), 1, [&](size_t p) {
        const std::vector<size_t>& ks = daParte[p];
        ConjuntoChaves& conjunto = r.minusculas.daParte(p);
        conjunto = ConjuntoChaves(ks.size());
        constexpr size_t kAdiante = 16;
        for (size_t j = 0; j < ks.size(); ++j) {
            if (j + kAdiante < ks.size())
                conjunto.preBuscar(c.hashes[ks[j + kAdiante]]);
            conjunto.inserir(c.chaves[ks[j]], c.hashes[ks[j]]);
        }
    });
    r.unicas.reserve(m);
    for (size_t k : escolhidas)
        r.unicas.push_back(todas[k]);
    return r;
}

// The first of the lines in sorted order. When every line has a byte key,
// each piece finds its first smallest key over the cores and the pieces are
// compared in order (the first smallest overall, as one pass gives it);
// otherwise one pass with the collator where a key is missing.
std::string_view primeiraEmOrdem(const std::vector<std::string_view>& unicas)
{
    const size_t n = unicas.size();
    struct Menor {
        size_t indice = SIZE_MAX;
        std::string chave;
        bool todasRapidas = true;
    };
    std::vector<Menor> menores(faixasParalelas(n, 8192));
    paraleloEmFaixas(n, 8192, [&](size_t ini, size_t fim, size_t faixa) {
        Menor& m = menores[faixa];
        std::string chave;
        for (size_t k = ini; k < fim; ++k) {
            chave.clear();
            if (!ChavesOrdenacao::chaveRapida(unicas[k], chave)) {
                m.todasRapidas = false;
                return;
            }
            if (m.indice == SIZE_MAX || chave < m.chave) {
                m.indice = k;
                m.chave.swap(chave);
            }
        }
    });
    if (std::all_of(menores.begin(), menores.end(), [](const Menor& m) { return m.todasRapidas; })) {
        const Menor* melhor = nullptr;
        for (const Menor& m : menores)
            if (m.indice != SIZE_MAX && (!melhor || m.chave < melhor->chave))
                melhor = &m;
        return melhor ? unicas[melhor->indice] : std::string_view();
    }
    // The sample's byte key is kept between comparisons.
    std::string_view amostra;
    std::string chaveAmostra, chave;
    bool amostraRapida = false;
    for (std::string_view l : unicas) {
        if (!amostra.empty() && l == amostra)
            continue;
        chave.clear();
        const bool rapida = ChavesOrdenacao::chaveRapida(l, chave);
        const bool menor =
            amostra.empty() || (rapida && amostraRapida ? chave < chaveAmostra : compararTextos(l, amostra) < 0);
        if (menor) {
            amostra = l;
            chaveAmostra.swap(chave);
            amostraRapida = rapida;
        }
    }
    return amostra;
}

// A row keeps its cells as they are only when none has blanks at its ends
// or a double quote.
bool porLimpar(const std::vector<std::string_view>& campos)
{
    for (const auto& c : campos)
        if (apararUtf8(c).size() != c.size() || c.find('"') != std::string_view::npos)
            return true;
    return false;
}

// Each row's fate after the look-ups.
enum Destino : char { Eliminar = 0, Manter = 1, ManterLimpando = 2 };

// The table after one file: kept rows cleaned as pasting cleans them,
// sorted by their cells, equal rows once, blank columns removed.
void reconstruir(Grade& grid, const std::vector<char>& destino)
{
    CLNegGrid neg;
    std::vector<int> ordem;
    ordem.reserve(destino.size());
    // The rows to clean, by their place once the kept rows have closed up.
    std::vector<int> sujas;
    const int n = grid.rowCount() - 1;
    for (int k = 0; k < n; ++k)
        if (destino[size_t(k)] != Eliminar) {
            if (destino[size_t(k)] == ManterLimpando)
                sujas.push_back(1 + int(ordem.size()));
            ordem.push_back(k);
        }
    const int mantidas = int(ordem.size());
    for (int k = 0; k < n; ++k)
        if (destino[size_t(k)] == Eliminar)
            ordem.push_back(k);
    if (n > 0)
        grid.reordenarLinhas(1, ordem);
    if (mantidas == 0) {
        grid.excluirLinhas(2, n - 1);
        grid.setLinha(1, {});
    } else if (mantidas < n) {
        grid.excluirLinhas(1 + mantidas, n - mantidas);
    }

    // Cells to clean are rare (the look-ups found them): rewritten here.
    std::vector<std::string_view> campos;
    std::vector<std::string> limpos;
    std::vector<std::string_view> vistas;
    for (const int r : sujas) {
        grid.camposUtf8(r, campos);
        limpos.assign(campos.size(), std::string());
        for (size_t k = 0; k < campos.size(); ++k) {
            std::string& l = limpos[k];
            for (char ch : campos[k])
                if (ch != '"')
                    l.push_back(ch);
            l = std::string(apararUtf8(l));
        }
        vistas.assign(limpos.begin(), limpos.end());
        grid.setLinhaUtf8(r, vistas.data(), int(vistas.size()));
    }

    neg.SortStringGrid(grid, 0, false);

    // Neighbours equal in every cell (ignoring case) are one row. Equality
    // ignoring case is transitive, so each row is checked against the one
    // above it, whatever became of that one, over the cores.
    const size_t ordenadas = size_t(std::max(0, grid.rowCount() - 1));
    std::vector<char> unicas(ordenadas, 1);
    std::vector<char> repetidasNaFaixa(faixasParalelas(ordenadas, 16384), 0);
    paraleloEmFaixas(ordenadas, 16384, [&](size_t ini, size_t fim, size_t faixa) {
        std::vector<std::string_view> anterior, atual;
        if (ini > 0)
            grid.camposUtf8(int(ini), anterior);
        for (size_t k = ini; k < fim; ++k) {
            grid.camposUtf8(int(k) + 1, atual);
            if (k + 8 < fim)
                grid.preCarregar(int(k) + 9);
            if (k > 0) {
                bool igual = true;
                const size_t largura = std::max(atual.size(), anterior.size());
                for (size_t c = 0; igual && c < largura; ++c) {
                    const std::string_view a = c < anterior.size() ? anterior[c] : std::string_view();
                    const std::string_view b = c < atual.size() ? atual[c] : std::string_view();
                    igual = iguaisIgnorandoCaixa(a, b);
                }
                if (igual) {
                    unicas[k] = 0;
                    repetidasNaFaixa[faixa] = 1;
                }
            }
            anterior.swap(atual);
        }
    });
    if (std::find(repetidasNaFaixa.begin(), repetidasNaFaixa.end(), 1) != repetidasNaFaixa.end()) {
        std::vector<int> ordem2;
        for (size_t k = 0; k < unicas.size(); ++k)
            if (unicas[k])
                ordem2.push_back(int(k));
        const int ficam = int(ordem2.size());
        for (size_t k = 0; k < unicas.size(); ++k)
            if (!unicas[k])
                ordem2.push_back(int(k));
        grid.reordenarLinhas(1, ordem2);
        grid.excluirLinhas(1 + ficam, int(unicas.size()) - ficam);
    }
    neg.eliminarColunasEmBranco(grid);
}

} // namespace

ResultadoExclusao exclusaoAvancada(Grade& grid, int coluna, const QStringList& arquivos, Progresso& progresso)
{
    ResultadoExclusao resultado;
    resultado.arquivos = int(arquivos.size());
    for (int indice = 0; indice < arquivos.size(); ++indice) {
        const QString& caminho = arquivos[indice];
        // A workbook is known by its content; text files by their name.
        const bool planilha = tipoPlanilha(caminho) != TipoPlanilha::Nenhuma;
        const QString nome = QFileInfo(caminho).fileName();
        if (!planilha && !caminho.contains(QLatin1String(".txt"), Qt::CaseInsensitive)
            && !caminho.contains(QLatin1String(".csv"), Qt::CaseInsensitive)) {
            resultado.ignorados << nome;
            continue;
        }
        progresso.setProgress(QStringLiteral("Preparando o arquivo ") + nome, 1,
                              QStringLiteral("Essa operação pode demorar um pouco. Aguarde..."));
        progresso.stepProgress();

        QByteArray bytes;
        std::string decodificado;
        std::string_view texto;
        if (planilha) {
            QString erro;
            if (!planilhaComoTexto(caminho, decodificado, &erro)) {
                msgErro(erro);
                resultado.ignorados << nome;
                continue;
            }
            texto = decodificado;
        } else {
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly)) {
                msgErro(QStringLiteral("Não foi possível ler o arquivo de exclusão ") + nome);
                resultado.ignorados << nome;
                continue;
            }
            bytes = f.readAll();
            f.close();
            texto = textoUtf8(bytes, decodificado);
        }

        const LinhasArquivo arquivo = lerLinhas(texto);
        const ConjuntoRepartido& linhas = arquivo.minusculas;
        const std::vector<std::string_view>& unicas = arquivo.unicas;
        const std::string_view amostra = primeiraEmOrdem(unicas);
        const bool aspas = amostra.find('"') != std::string_view::npos;
        const bool multiColuna = amostra.find_first_of("\t;,") != std::string_view::npos;
        std::string textoBusca;
        if (multiColuna) {
            msgAviso(QStringLiteral("O arquivo de exclusão ") + nome
                     + QStringLiteral(" tem mais de uma coluna de dados e isso faz a consulta ser muito mais lenta. "
                                      "Para obter velocidade máxima, os arquivos usados como listas de exclusão devem "
                                      "ter uma única coluna de dados, contendo um e-mail em cada linha. ")
                     + QStringLiteral("O procedimento irá seguir normalmente agora, mas com um método mais lento de "
                                      "processamento"));
            for (std::string_view l : unicas) {
                textoBusca.append(l);
                textoBusca.push_back('\n');
            }
        }

        const int total = grid.rowCount();
        progresso.setProgress(QStringLiteral("Exclusão avançada via arquivo"), total / 10,
                              QStringLiteral("Total de arquivos: ") + QString::number(indice + 1) + QStringLiteral(" / ")
                                  + QString::number(arquivos.size()) + QStringLiteral(" -> ") + nome,
                              QStringLiteral("Processando: 0"),
                              QStringLiteral("Identificados: ") + QString::number(resultado.eliminados));
        // The look-ups are pure work over the rows, spread over the cores
        // before any step (steps run events); the steps then walk the rows
        // with the running count. The key is the trimmed cell, quoted when
        // the file is. The same pass over the rows notes those the rebuild
        // will have to clean.
        const size_t n = size_t(std::max(0, total - 1));
        std::vector<char> manter(n, Manter);
        auto celulaDe = [&](size_t k, std::vector<std::string_view>& campos) {
            grid.camposUtf8(int(k) + 1, campos);
            if (porLimpar(campos))
                manter[k] = ManterLimpando;
            return coluna >= 0 && coluna < int(campos.size()) ? campos[size_t(coluna)] : std::string_view();
        };
        auto chaveDe = [&](std::string_view celula, std::string& guarda) {
            celula = apararUtf8(celula);
            if (!aspas)
                return celula;
            guarda.assign(1, '"');
            guarda.append(celula);
            guarda.push_back('"');
            return std::string_view(guarda);
        };
        if (multiColuna) {
            // The text index reaches as far as the longest key.
            std::vector<size_t> maiores(faixasParalelas(n, 16384), 0);
            paraleloEmFaixas(n, 16384, [&](size_t ini, size_t fim, size_t faixa) {
                std::string guarda;
                std::vector<std::string_view> campos;
                for (size_t k = ini; k < fim; ++k)
                    maiores[faixa] = std::max(maiores[faixa], chaveDe(celulaDe(k, campos), guarda).size());
            });
            // The bar stays at its start meanwhile; the steps only let events through.
            const IndiceTexto indiceTexto(textoBusca, *std::max_element(maiores.begin(), maiores.end()), [&] {
                progresso.stepProgress();
                progresso.setPosicao(0);
            });
            paraleloEmFaixas(n, 4096, [&](size_t ini, size_t fim, size_t) {
                std::string guarda;
                for (size_t k = ini; k < fim; ++k)
                    if (indiceTexto.contem(chaveDe(grid.celulaUtf8(coluna, int(k) + 1), guarda)))
                        manter[k] = Eliminar;
            });
        } else {
            // A big set is all cache misses: rows go in batches whose slots
            // are asked for before the first is looked at.
            paraleloEmFaixas(n, 16384, [&](size_t ini, size_t fim, size_t) {
                constexpr size_t kLote = 16;
                std::string guarda, guardas[kLote];
                std::string_view minusc[kLote];
                uint64_t hashes[kLote];
                size_t linhasLote[kLote];
                std::vector<std::string_view> campos;
                for (size_t k = ini; k < fim;) {
                    size_t m = 0;
                    for (; k < fim && m < kLote; ++k) {
                        const std::string_view chave = chaveDe(celulaDe(k, campos), guarda);
                        if (apararUtf8(chave).empty())
                            continue;
                        // A cell of the grid with nothing to lower-case (a
                        // number) is its own key; a quoted key lives in
                        // guarda, which the next row overwrites.
                        if (!aspas && semMaiusculas(chave)) {
                            minusc[m] = chave;
                        } else {
                            minusculasUtf8(chave, guardas[m]);
                            minusc[m] = guardas[m];
                        }
                        hashes[m] = ConjuntoChaves::hash(minusc[m]);
                        linhas.preBuscar(hashes[m]);
                        linhasLote[m++] = k;
                    }
                    for (size_t j = 0; j < m; ++j)
                        if (linhas.contem(minusc[j], hashes[j]))
                            manter[linhasLote[j]] = Eliminar;
                }
            });
        }
        for (int r = 1; r < total; ++r) {
            if (manter[size_t(r - 1)] == Eliminar)
                ++resultado.eliminados;
            if (r % 10 == 0) {
                if (r % kLegendaACada == 0 || r + 10 >= total)
                    progresso.stepProgress(QString(), QStringLiteral("Processando: ") + formatarContagem(r),
                                           QStringLiteral("Identificados: ") + QString::number(resultado.eliminados));
                else
                    progresso.stepProgress();
            }
        }
        reconstruir(grid, manter);
    }
    grid.setRow(1);
    progresso.fechar();
    return resultado;
}
