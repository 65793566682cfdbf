// OpenDocument spreadsheets (.ods): every sheet is a table:table in
// content.xml; equal neighbouring rows and cells are written once with a
// repeat count, which is expanded here only where there is something to see
// (a sheet's padding to a million empty rows costs nothing).

#include "table/planilha.h"
#include "table/planilhaformato.h"
#include "table/planilhaxml.h"
#include "table/planilhazip.h"

#include <QByteArrayView>
#include <QFileInfo>

#include <optional>

namespace {

const QString kConteudo = QStringLiteral("content.xml");

QString textoDemais(const QString& arquivo, const QString& folha, qint64 limite)
{
    return QStringLiteral("A planilha \"%1\" (folha \"%2\") repete células até passar de %3 GB de texto e foi recusada.")
        .arg(arquivo, folha, QString::number(double(limite) / double(qint64(1) << 30), 'f', 1).replace(u'.', u','));
}

QString linhasDemais(const QString& arquivo, const QString& folha, qint64 limite)
{
    return QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 linhas e foi recusada.").arg(arquivo, folha).arg(limite);
}

qint64 repeticoes(const char** a, std::string_view nome)
{
    const std::string_view v = atributo(a, nome);
    if (v.empty())
        return 1;
    bool ok = false;
    const qint64 n = QByteArrayView(v.data(), qsizetype(v.size())).toLongLong(&ok);
    return ok && n > 0 ? n : 1;
}

bool somenteDigitos(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string semZeros(const std::string& s)
{
    const size_t i = s.find_first_not_of('0');
    return i == std::string::npos ? std::string("0") : s.substr(i);
}

class LeitorOds final : public LeitorPlanilha {
public:
    LeitorOds(const QString& caminho, const LimitesPlanilha& limites) : m_caminho(caminho), m_orcamento(limites.descompactado)
    {
        m_limites = limites;
        m_nomeArquivo = QFileInfo(caminho).fileName();
    }

    bool abrir();
    bool lerFolha(int indice, const Linha& linha) override;

private:
    enum class EmPedacos { Lida, Falhou, UmaVez };
    // The rows of sheet alvo cut into runs parsed on several threads, as
    // far as the file's shape allows: UmaVez when it must be walked in one
    // go instead, with *emitidas the rows already handed out.
    EmPedacos lerEmPedacos(int alvo, const Linha& linha, qint64* emitidas);
    // Walks content.xml. With a callback, hands out the rows of sheet
    // alvo; without one (alvo -1), lists every sheet with its row count.
    bool percorrer(int alvo, const Linha* linha);
    // The name of the only sheet, when a look at the bytes tells there is
    // exactly one; nullopt otherwise (and on a failure, with erro()).
    std::optional<QString> nomeDaFolhaUnica(const ZipPlanilha& zip);

    friend class LinhasOds;
    friend class PercursoOds;
    friend class PedacoOds;
    QString m_caminho;
    OrcamentoZip m_orcamento;
};

bool LeitorOds::abrir()
{
    ZipPlanilha zip;
    if (!zip.abrir(m_caminho, m_nomeArquivo, &m_erro))
        return false;
    // An encrypted document keeps its manifest in the clear and says so.
    if (zip.existe(QStringLiteral("META-INF/manifest.xml"))) {
        ParteXml p(zip, m_orcamento);
        if (!p.abrir(QStringLiteral("META-INF/manifest.xml")))
            return falhar(p.erro());
        struct Eventos final : EventosXml {
            QString recusa;
            void inicio(std::string_view nome, const char**) override
            {
                if (nome == "manifest:encryption-data")
                    parar(recusa);
            }
            void fim(std::string_view) override {}
            void texto(std::string_view) override {}
        } ev;
        ev.recusa = QStringLiteral("A planilha \"%1\" está protegida por senha. Abra-a no LibreOffice, retire "
                                   "a senha, salve e abra de novo.")
                        .arg(m_nomeArquivo);
        if (!p.analisar(ev))
            return falhar(p.erro());
    }
    // A document of one sheet needs no walk to list it (a walk is as long
    // as the reading itself): its rows are counted while they load. The
    // sheets' start tags are counted in the bytes; anything unusual (a
    // count other than one, a tag cut by a comment) takes the walk.
    if (const std::optional<QString> nome = nomeDaFolhaUnica(zip))
        m_folhas.push_back({*nome, -1});
    else if (!m_erro.isEmpty())
        return false;
    else
        return percorrer(-1, nullptr);
    return true;
}

std::optional<QString> LeitorOds::nomeDaFolhaUnica(const ZipPlanilha& zip)
{
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(kConteudo)) {
        falhar(p.erro());
        return std::nullopt;
    }
    QByteArray bruto;
    QByteArray etiqueta;
    int folhas = 0;
    qsizetype visto = 0;
    for (bool mais = true; mais;) {
        mais = p.lerBruto(bruto);
        if (!p.erro().isEmpty()) {
            falhar(p.erro());
            return std::nullopt;
        }
        if (bruto.contains("<!") || bruto.contains("<![CDATA["))
            return std::nullopt;
        for (qsizetype i = visto; (i = bruto.indexOf("<table:table", i)) >= 0; i += 12) {
            if (i + 12 >= bruto.size())
                break; // the next piece tells what follows
            const char c = bruto[i + 12];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '>' && c != '/')
                continue;
            if (++folhas > 1)
                return std::nullopt;
            const qsizetype fim = bruto.indexOf('>', i);
            if (fim < 0)
                return std::nullopt;
            etiqueta = bruto.mid(i, fim - i + 1);
        }
        // The tail may hold the start of a tag the next piece completes.
        visto = std::max<qsizetype>(0, bruto.size() - 64);
        bruto.remove(0, visto);
        visto = 0;
    }
    if (folhas != 1)
        return std::nullopt;
    if (!etiqueta.endsWith("/>"))
        etiqueta.insert(etiqueta.size() - 1, '/');
    struct Eventos final : EventosXml {
        std::optional<QString> nome;
        void inicio(std::string_view, const char** a) override
        {
            const std::string_view v = atributo(a, "table:name");
            nome = QString::fromUtf8(v.data(), qsizetype(v.size()));
            parar();
        }
        void fim(std::string_view) override {}
        void texto(std::string_view) override {}
    } ev;
    AnalisadorXml xml(ev, m_nomeArquivo, QStringLiteral("na parte %1").arg(kConteudo));
    xml.alimentar(etiqueta.constData(), size_t(etiqueta.size()), true);
    return ev.nome;
}

// The cells and rows of content.xml. Every row that ends goes to
// linhaFeita with its repeat count; the walk over the sheets (which one is
// read, or the listing of all) is the caller's.
class LinhasOds : public EventosXml {
public:
    LinhasOds(const LeitorOds& leitor, bool listar) : m_leitor(leitor), m_limites(leitor.m_limites), m_listar(listar) {}

    QString nomeFolha;
    bool naFolha = false; // inside the sheet of interest (or any, listing)
    std::vector<std::string> celulas;
    size_t usadas = 0;

    QString demais(bool colunas) const
    {
        if (colunas)
            return QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 colunas e foi recusada.")
                .arg(m_leitor.m_nomeArquivo, nomeFolha)
                .arg(m_limites.colunas);
        return linhasDemais(m_leitor.m_nomeArquivo, nomeFolha, m_limites.linhas);
    }

protected:
    // Between cells, with no paragraph or comment left open.
    bool foraDeCelula() const { return !emCelula && emParagrafo == 0 && emNota == 0; }
    // A table:table start or end outside a cell.
    virtual void folha(bool inicio, const char** atributos) = 0;
    virtual void linhaFeita(qint64 repLinha) = 0;

    void inicio(std::string_view n, const char** a) override
    {
        if (n == "table:table" && !emCelula) {
            folha(true, a);
        } else if (!naFolha) {
            return;
        } else if (emCelula) {
            if (n == "office:annotation") {
                ++emNota; // a comment is not what the cell shows
            } else if (n == "text:p" || n == "text:h") {
                if (emNota == 0 && emParagrafo == 0 && paragrafos++ > 0)
                    m_texto.push_back(' ');
                ++emParagrafo;
            } else if (emParagrafo > 0 && emNota == 0) {
                if (n == "text:s") {
                    const qint64 k = std::min<qint64>(repeticoes(a, "text:c"), m_limites.bytesCelula + 1);
                    m_texto.append(size_t(k), ' ');
                    if (qint64(m_texto.size()) > m_limites.bytesCelula)
                        return parar(celulaGrande());
                } else if (n == "text:tab" || n == "text:line-break") {
                    m_texto.push_back(' ');
                }
            }
            querTexto = emParagrafo > 0 && emNota == 0;
        } else if (n == "table:table-row") {
            repLinha = repeticoes(a, "table:number-rows-repeated");
            for (size_t k = 0; k < usadas && k < celulas.size(); ++k) // listing keeps no cells
                celulas[k].clear();
            usadas = 0;
            coluna = 0;
            bytesLinha = 0;
        } else if (n == "table:table-cell" || n == "table:covered-table-cell") {
            emCelula = true;
            coberta = n == "table:covered-table-cell";
            repCelula = repeticoes(a, "table:number-columns-repeated");
            m_texto.clear();
            valor.clear();
            paragrafos = 0;
            const std::string_view vt = atributo(a, "office:value-type");
            erroCalculo = atributo(a, "calcext:value-type") == "error";
            auto pegar = [&](std::string_view nome) { valor = atributo(a, nome); };
            if (vt == "float" || vt == "currency") {
                tipo = Numero;
                pegar("office:value");
            } else if (vt == "percentage") {
                tipo = Percentual;
                pegar("office:value");
            } else if (vt == "date") {
                tipo = Data;
                pegar("office:date-value");
            } else if (vt == "time") {
                tipo = Hora;
                pegar("office:time-value");
            } else if (vt == "boolean") {
                tipo = Booleano;
                pegar("office:boolean-value");
            } else if (vt == "string") {
                tipo = Texto;
                pegar("office:string-value");
            } else {
                tipo = Nenhum;
            }
            querTexto = emParagrafo > 0 && emNota == 0;
        }
    }

    void fim(std::string_view n) override
    {
        if (!naFolha)
            return;
        if (emCelula) {
            if (n == "office:annotation")
                --emNota;
            else if (n == "text:p" || n == "text:h")
                --emParagrafo;
            else if (n == "table:table-cell" || n == "table:covered-table-cell")
                fimCelula();
            querTexto = emCelula && emParagrafo > 0 && emNota == 0;
            return;
        }
        if (n == "table:table-row")
            linhaFeita(repLinha);
        else if (n == "table:table")
            folha(false, nullptr);
    }

    void texto(std::string_view t) override
    {
        m_texto.append(t);
        if (qint64(m_texto.size()) > m_limites.bytesCelula)
            parar(celulaGrande());
    }

    const LeitorOds& m_leitor;
    const LimitesPlanilha& m_limites;
    const bool m_listar;

private:
    QString celulaGrande() const
    {
        return QStringLiteral("A planilha \"%1\" tem uma célula com mais de %2 MB de texto e foi recusada.")
            .arg(m_leitor.m_nomeArquivo)
            .arg(m_limites.bytesCelula >> 20);
    }

    void fimCelula()
    {
        emCelula = false;
        std::string mostrado;
        if (!coberta) {
            if (erroCalculo) {
                mostrado = textoErro(m_texto);
            } else {
                switch (tipo) {
                case Numero:
                    // The shown digits keep a format's leading zeros
                    // ("00123" for 123); anything else comes from the
                    // value, without grouping or exponent.
                    if (m_texto.size() > 1 && m_texto[0] == '0' && somenteDigitos(m_texto)
                        && semZeros(m_texto) == textoNumero(valor, FormatoNumero(), false))
                        mostrado = m_texto;
                    else if (!valor.empty())
                        mostrado = textoNumero(valor, FormatoNumero(), false);
                    else
                        mostrado = m_texto;
                    break;
                case Percentual: {
                    FormatoNumero f;
                    f.tipo = FormatoNumero::Percentual;
                    mostrado = valor.empty() ? m_texto : textoNumero(valor, f, false);
                    break;
                }
                case Data:
                    mostrado = textoDataIso(valor);
                    break;
                case Hora:
                    mostrado = textoDuracaoIso(valor);
                    break;
                case Booleano:
                    mostrado = textoBooleano(valor == "true" || valor == "1");
                    break;
                case Texto:
                    mostrado = !valor.empty() ? valor : m_texto;
                    break;
                case Nenhum:
                    mostrado = m_texto;
                    break;
                }
            }
            limparCelula(mostrado);
        }
        if (mostrado.empty()) {
            coluna += repCelula;
            return;
        }
        if (coluna + repCelula > m_limites.colunas)
            return parar(demais(true));
        if (m_listar) {
            usadas = 1; // counting only needs to know the row shows something
            coluna += repCelula;
            return;
        }
        // A cell repeated is a few bytes in the file and as many copies in
        // memory: a row may not hold more text than the whole archive may
        // unpack to.
        bytesLinha += qint64(mostrado.size()) * repCelula;
        if (bytesLinha > m_limites.descompactado)
            return parar(textoDemais(m_leitor.m_nomeArquivo, nomeFolha, m_limites.descompactado));
        if (size_t(coluna + repCelula) > celulas.size())
            celulas.resize(size_t(coluna + repCelula));
        for (qint64 k = 0; k < repCelula; ++k)
            celulas[size_t(coluna + k)] = mostrado;
        coluna += repCelula;
        usadas = size_t(coluna);
    }

    qint64 coluna = 0;
    qint64 bytesLinha = 0; // the row's text, repeats included
    qint64 repLinha = 1;
    qint64 repCelula = 1;
    bool emCelula = false, coberta = false;
    int emParagrafo = 0, emNota = 0, paragrafos = 0;
    enum { Nenhum, Numero, Percentual, Data, Hora, Booleano, Texto } tipo = Nenhum;
    bool erroCalculo = false;
    std::string valor, m_texto;
};

// Rows handed out in order: the blank ones between, the repeats, the caps.
struct EmissaoOds {
    EmissaoOds(const LimitesPlanilha& lim, const QString& arq, const LeitorPlanilha::Linha* li) : limites(lim), arquivo(arq), linha(li) {}
    const LimitesPlanilha& limites;
    const QString& arquivo;
    const LeitorPlanilha::Linha* linha;
    QString nomeFolha;
    qint64 emitidas = 0;   // rows handed out, blank ones between included
    qint64 linhaAtual = 0; // rows of the sheet so far, blank ones included
    qint64 celulasFolha = 0; // handed out, repetitions included
    qint64 bytesFolha = 0;   // the same for their text
    bool parou = false;
    QString erro;
    const std::vector<std::string_view> vazia;
    std::vector<std::string_view> campos;

    // A row of usadas cells (preencher puts them into campos) that ends
    // repLinha rows. False when the reading ends here (parou or erro).
    template <class Preencher>
    bool emitir(qint64 repLinha, size_t usadas, Preencher&& preencher)
    {
        linhaAtual = std::min<qint64>(linhaAtual + repLinha, qint64(1) << 50);
        if (usadas == 0)
            return true;
        if (linhaAtual > limites.linhas) {
            erro = linhasDemais(arquivo, nomeFolha, limites.linhas);
            return false;
        }
        for (; emitidas < linhaAtual - repLinha; ++emitidas)
            if (!(*linha)(vazia))
                return !(parou = true);
        celulasFolha += qint64(usadas) * repLinha;
        if (celulasFolha > limites.celulas) {
            erro = mensagemCelulasDemais(arquivo, nomeFolha, limites.celulas);
            return false;
        }
        campos.clear();
        preencher(campos);
        // Rows repeated, as cells: the sheet's text stays within what the
        // whole archive may unpack to.
        for (std::string_view c : campos)
            bytesFolha += qint64(c.size()) * repLinha;
        if (bytesFolha > limites.descompactado) {
            erro = textoDemais(arquivo, nomeFolha, limites.descompactado);
            return false;
        }
        for (; emitidas < linhaAtual; ++emitidas)
            if (!(*linha)(campos))
                return !(parou = true);
        return true;
    }
};

// The whole of content.xml in one walk: the rows of sheet alvo, or (alvo
// -1) every sheet with its row count.
class PercursoOds final : public LinhasOds {
public:
    PercursoOds(LeitorOds& leitor, int alvo, const LeitorPlanilha::Linha* linha, std::vector<FolhaPlanilha>& folhas)
        : LinhasOds(leitor, linha == nullptr), m_alvo(alvo), m_folhas(folhas), m_emissao(leitor.m_limites, leitor.m_nomeArquivo, linha)
    {
    }
    QString falha() const { return m_emissao.erro; }

private:
    void folha(bool inicio, const char** a) override
    {
        if (!inicio) {
            if (!m_listar && m_folha == m_alvo)
                parar();
            return;
        }
        ++m_folha;
        naFolha = m_listar || m_folha == m_alvo;
        const std::string_view nome = atributo(a, "table:name");
        nomeFolha = QString::fromUtf8(nome.data(), qsizetype(nome.size()));
        m_emissao.nomeFolha = nomeFolha;
        m_emissao.emitidas = 0;
        m_emissao.linhaAtual = 0;
        if (m_listar) {
            if (m_folha > 100000)
                return parar(
                    QStringLiteral("A planilha \"%1\" está corrompida (planilhas demais).").arg(m_leitor.m_nomeArquivo));
            m_folhas.push_back({nomeFolha, 0});
        }
    }

    void linhaFeita(qint64 repLinha) override
    {
        if (m_listar) {
            EmissaoOds& e = m_emissao;
            e.linhaAtual = std::min<qint64>(e.linhaAtual + repLinha, qint64(1) << 50);
            if (usadas == 0)
                return;
            if (e.linhaAtual > m_limites.linhas)
                return parar(demais(false));
            e.emitidas = e.linhaAtual;
            m_folhas.back().linhas = e.emitidas;
            return;
        }
        if (!m_emissao.emitir(repLinha, usadas, [&](std::vector<std::string_view>& campos) {
                campos.assign(celulas.begin(), celulas.begin() + qsizetype(usadas));
            }))
            parar(m_emissao.erro);
    }

    const int m_alvo;
    int m_folha = -1; // the sheet being walked
    std::vector<FolhaPlanilha>& m_folhas;
    EmissaoOds m_emissao;
};

bool LeitorOds::percorrer(int alvo, const Linha* linha)
{
    ZipPlanilha zip;
    QString erro;
    if (!zip.abrir(m_caminho, m_nomeArquivo, &erro))
        return falhar(erro);
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(kConteudo))
        return falhar(p.erro());
    PercursoOds percurso(*this, alvo, linha, m_folhas);
    if (!p.analisar(percurso))
        return falhar(p.erro());
    return true;
}

// Walks content.xml up to the first row of sheet alvo: where it starts, when
// it sits right in the sheet (as every row of a plain sheet does) with
// nothing but rows from there; -1 otherwise.
class InicioFolhaOds final : public EventosXml {
public:
    explicit InicioFolhaOds(int alvo) : m_alvo(alvo) {}
    long long linha = -1;

private:
    void inicio(std::string_view n, const char**) override
    {
        ++m_profundidade;
        if (m_profundidadeFolha < 0) {
            // Before the sheet every table counts, as in the one-walk reading.
            if (n == "table:table" && ++m_folha == m_alvo)
                m_profundidadeFolha = m_profundidade;
            return;
        }
        if (n == "table:table-row" && m_profundidade == m_profundidadeFolha + 1) {
            linha = posicao();
            return parar();
        }
        if (n == "table:table-row" || n == "table:table" || n == "table:table-cell" || n == "table:covered-table-cell")
            parar();
    }
    void fim(std::string_view) override
    {
        if (m_profundidade-- == m_profundidadeFolha)
            parar(); // a sheet without rows
    }
    void texto(std::string_view) override {}

    const int m_alvo;
    int m_folha = -1;
    int m_profundidade = 0;
    int m_profundidadeFolha = -1;
};

// One run of a sheet's rows, parsed as the content of the sheet element it
// sits in. limpo tells it was a run of whole rows (the cut fell between
// rows of that sheet, outside any other element): only then are its rows
// those the one-walk reading finds.
class PedacoOds final : public LinhasOds {
public:
    PedacoOds(const LeitorOds& leitor, PedacoLinhas& saida) : LinhasOds(leitor, false), m_saida(saida) { naFolha = true; }
    bool limpo() const { return m_fechou && !m_outra; }

private:
    void folha(bool inicio, const char**) override
    {
        if (inicio) {
            if (!m_aberta) {
                m_aberta = true; // the run's own sheet element
                return;
            }
            m_outra = true; // another sheet in the run: not a run of rows
            return parar();
        }
        m_fechou = foraDeCelula(); // the run's own end: anything after it is broken XML
    }
    void linhaFeita(qint64 repLinha) override
    {
        // A paragraph or comment count left over (broken nesting) carries
        // into the next rows in one walk; a run would start afresh.
        if (!foraDeCelula()) {
            m_outra = true;
            return parar();
        }
        PedacoLinhas::Linha l{repLinha, m_saida.fins.size(), usadas, 0};
        for (size_t k = 0; k < usadas; ++k) {
            m_saida.texto += celulas[k];
            m_saida.fins.push_back(m_saida.texto.size());
        }
        m_saida.linhas.push_back(l);
    }
    PedacoLinhas& m_saida;
    bool m_aberta = false, m_fechou = false, m_outra = false;
};

bool LeitorOds::lerFolha(int indice, const Linha& linha)
{
    if (indice < 0 || size_t(indice) >= m_folhas.size())
        return percorrer(indice, &linha);
    qint64 emitidas = 0;
    const EmPedacos r = lerEmPedacos(indice, linha, &emitidas);
    if (r != EmPedacos::UmaVez)
        return r == EmPedacos::Lida;
    if (emitidas == 0)
        return percorrer(indice, &linha);
    // The rows the runs handed out are walked over, not handed out again.
    const Linha resto = [&](const std::vector<std::string_view>& c) { return emitidas-- > 0 || linha(c); };
    return percorrer(indice, &resto);
}

LeitorOds::EmPedacos LeitorOds::lerEmPedacos(int alvo, const Linha& linha, qint64* emitidas)
{
    ZipPlanilha zip;
    QString erro;
    if (!zip.abrir(m_caminho, m_nomeArquivo, &erro))
        return falhar(erro), EmPedacos::Falhou;
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(kConteudo))
        return falhar(p.erro()), EmPedacos::Falhou;

    // The sheet's first row is found by a walk; the two last pieces read
    // stay at hand, so it can be cut there (a start tag is shorter).
    QByteArray bruto;
    {
        InicioFolhaOds inicio(alvo);
        AnalisadorXml xml(inicio, m_nomeArquivo, QString());
        QByteArray anterior, atual;
        qint64 posAnterior = 0, posAtual = 0;
        for (;;) {
            const bool mais = p.lerBruto(atual);
            if (!p.erro().isEmpty())
                return falhar(p.erro()), EmPedacos::Falhou;
            const AnalisadorXml::Estado e = xml.alimentar(atual.constData(), size_t(atual.size()), !mais);
            if (e != AnalisadorXml::Continua)
                break;
            posAnterior = posAtual;
            posAtual += atual.size();
            anterior = std::move(atual);
            atual = QByteArray();
        }
        if (inicio.linha < posAnterior)
            return EmPedacos::UmaVez; // no plain first row (or a broken part: the walk tells)
        anterior += atual;
        bruto = anterior.mid(qsizetype(inicio.linha - posAnterior));
    }
    EmissaoOds emissao(m_limites, m_nomeArquivo, &linha);
    emissao.nomeFolha = m_folhas[size_t(alvo)].nome;
    const FimPedacos fim = ::lerEmPedacos(
        p, std::move(bruto), "<table:table-row", "</table:table", QString(),
        [this](const QByteArray& xmlPedaco, PedacoLinhas& destino) {
            PedacoOds eventos(*this, destino);
            AnalisadorXml xml(eventos, m_nomeArquivo, QString());
            static constexpr std::string_view abre = "<table:table>", fecha = "</table:table>";
            xml.alimentar(abre.data(), abre.size(), false);
            xml.alimentar(xmlPedaco.constData(), size_t(xmlPedaco.size()), false);
            const bool ok = xml.alimentar(fecha.data(), fecha.size(), true) != AnalisadorXml::Falhou && eventos.limpo();
            // Why a run failed is told by the one walk that follows.
            return ok ? QString() : QStringLiteral("?");
        },
        [&](PedacoLinhas& pedaco) {
            for (const PedacoLinhas::Linha& l : pedaco.linhas) {
                const bool seguir = emissao.emitir(l.r, l.n, [&](std::vector<std::string_view>& campos) {
                    for (size_t k = l.primeira; k < l.primeira + l.n; ++k) {
                        const size_t ini = k == 0 ? 0 : pedaco.fins[k - 1];
                        campos.emplace_back(pedaco.texto.data() + ini, pedaco.fins[k] - ini);
                    }
                });
                if (!seguir)
                    return false;
            }
            return true;
        });
    if (emissao.parou)
        return EmPedacos::Lida;
    if (!emissao.erro.isEmpty())
        return falhar(emissao.erro), EmPedacos::Falhou;
    if (fim.erro.isEmpty())
        return EmPedacos::Lida;
    if (!fim.doPedaco)
        return falhar(fim.erro), EmPedacos::Falhou;
    *emitidas = emissao.emitidas;
    return EmPedacos::UmaVez;
}

} // namespace

std::unique_ptr<LeitorPlanilha> abrirOds(const QString& caminho, const LimitesPlanilha& limites, QString* erro)
{
    auto leitor = std::make_unique<LeitorOds>(caminho, limites);
    if (!leitor->abrir()) {
        *erro = leitor->erro();
        return nullptr;
    }
    return leitor;
}
