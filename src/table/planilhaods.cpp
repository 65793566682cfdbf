// OpenDocument spreadsheets (.ods): every sheet is a table:table in
// content.xml; equal neighbouring rows and cells are written once with a
// repeat count, which is expanded here only where there is something to see
// (a sheet's padding to a million empty rows costs nothing).

#include "table/planilha.h"
#include "table/planilhaformato.h"
#include "table/planilhazip.h"

#include <QFileInfo>

#include <optional>

namespace {

const QString kConteudo = QStringLiteral("content.xml");

void anexarUtf8(std::string& s, QStringView t)
{
    const QByteArray b = t.toUtf8();
    s.append(b.constData(), size_t(b.size()));
}

qint64 repeticoes(const QXmlStreamAttributes& a, QLatin1StringView nome)
{
    const QStringView v = a.value(nome);
    if (v.isEmpty())
        return 1;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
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
    bool lerFolha(int indice, const Linha& linha) override { return percorrer(indice, &linha); }

private:
    // Walks content.xml. With a callback, hands out the rows of sheet
    // alvo; without one (alvo -1), lists every sheet with its row count.
    bool percorrer(int alvo, const Linha* linha);
    // The name of the only sheet, when a look at the bytes tells there is
    // exactly one; nullopt otherwise (and on a failure, with erro()).
    std::optional<QString> nomeDaFolhaUnica(const ZipPlanilha& zip);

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
        for (;;) {
            const auto t = p.proximo();
            if (t == QXmlStreamReader::Invalid)
                return falhar(p.erro());
            if (t == QXmlStreamReader::EndDocument)
                break;
            if (t == QXmlStreamReader::StartElement && p.xml.qualifiedName() == QLatin1String("manifest:encryption-data"))
                return falhar(QStringLiteral("A planilha \"%1\" está protegida por senha. Abra-a no LibreOffice, retire "
                                             "a senha, salve e abra de novo.")
                                  .arg(m_nomeArquivo));
        }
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
    QXmlStreamReader xml(etiqueta);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.attributes().value(QLatin1String("table:name")).toString();
    return std::nullopt;
}

bool LeitorOds::percorrer(int alvo, const Linha* linha)
{
    ZipPlanilha zip;
    QString erro;
    if (!zip.abrir(m_caminho, m_nomeArquivo, &erro))
        return falhar(erro);
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(kConteudo))
        return falhar(p.erro());
    const bool listar = linha == nullptr;
    int folha = -1;      // the sheet being walked
    bool naFolha = false; // inside the sheet of interest (or any, listing)
    QString nomeFolha;
    std::vector<std::string> celulas;
    size_t usadas = 0;
    qint64 coluna = 0;
    qint64 emitidas = 0; // rows handed out or counted, blank ones between included
    qint64 linhaAtual = 0; // rows of the sheet so far, blank ones included
    qint64 repLinha = 1;
    qint64 celulasFolha = 0; // handed out, repetitions included
    qint64 repCelula = 1;
    bool emCelula = false, coberta = false;
    int emParagrafo = 0, emNota = 0, paragrafos = 0;
    enum { Nenhum, Numero, Percentual, Data, Hora, Booleano, Texto } tipo = Nenhum;
    bool erroCalculo = false;
    std::string valor, texto;
    const std::vector<std::string_view> vazia;
    std::vector<std::string_view> campos;
    auto demais = [&](bool colunas) {
        if (colunas)
            return falhar(QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 colunas e foi recusada.")
                              .arg(m_nomeArquivo, nomeFolha)
                              .arg(m_limites.colunas));
        return falhar(QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 linhas e foi recusada.")
                          .arg(m_nomeArquivo, nomeFolha)
                          .arg(m_limites.linhas));
    };
    for (;;) {
        const auto t = p.proximo();
        if (t == QXmlStreamReader::Invalid)
            return falhar(p.erro());
        if (t == QXmlStreamReader::EndDocument)
            return true;
        if (t == QXmlStreamReader::Characters) {
            if (emCelula && emParagrafo > 0 && emNota == 0) {
                anexarUtf8(texto, p.xml.text());
                if (qint64(texto.size()) > m_limites.bytesCelula)
                    return falhar(QStringLiteral("A planilha \"%1\" tem uma célula com mais de %2 MB de texto e foi recusada.")
                                      .arg(m_nomeArquivo)
                                      .arg(m_limites.bytesCelula >> 20));
            }
            continue;
        }
        const QStringView n = p.xml.qualifiedName();
        if (t == QXmlStreamReader::StartElement) {
            if (n == u"table:table" && !emCelula) {
                ++folha;
                naFolha = listar || folha == alvo;
                nomeFolha = p.xml.attributes().value(QLatin1String("table:name")).toString();
                emitidas = 0;
                linhaAtual = 0;
                if (listar) {
                    if (folha > 100000)
                        return falhar(QStringLiteral("A planilha \"%1\" está corrompida (planilhas demais).").arg(m_nomeArquivo));
                    m_folhas.push_back({nomeFolha, 0});
                }
            } else if (!naFolha) {
                continue;
            } else if (emCelula) {
                if (n == u"office:annotation") {
                    ++emNota; // a comment is not what the cell shows
                } else if (n == u"text:p" || n == u"text:h") {
                    if (emNota == 0 && emParagrafo == 0 && paragrafos++ > 0)
                        texto.push_back(' ');
                    ++emParagrafo;
                } else if (emParagrafo > 0 && emNota == 0) {
                    if (n == u"text:s") {
                        const qint64 k = std::min<qint64>(repeticoes(p.xml.attributes(), QLatin1StringView("text:c")),
                                                          m_limites.bytesCelula + 1);
                        texto.append(size_t(k), ' ');
                        if (qint64(texto.size()) > m_limites.bytesCelula)
                            return falhar(QStringLiteral("A planilha \"%1\" tem uma célula com mais de %2 MB de texto e foi "
                                                         "recusada.")
                                              .arg(m_nomeArquivo)
                                              .arg(m_limites.bytesCelula >> 20));
                    } else if (n == u"text:tab" || n == u"text:line-break") {
                        texto.push_back(' ');
                    }
                }
            } else if (n == u"table:table-row") {
                repLinha = repeticoes(p.xml.attributes(), QLatin1StringView("table:number-rows-repeated"));
                for (std::string& c : celulas)
                    c.clear();
                usadas = 0;
                coluna = 0;
            } else if (n == u"table:table-cell" || n == u"table:covered-table-cell") {
                const QXmlStreamAttributes a = p.xml.attributes();
                emCelula = true;
                coberta = n == u"table:covered-table-cell";
                repCelula = repeticoes(a, QLatin1StringView("table:number-columns-repeated"));
                texto.clear();
                valor.clear();
                paragrafos = 0;
                const QStringView vt = a.value(QLatin1String("office:value-type"));
                erroCalculo = a.value(QLatin1String("calcext:value-type")) == QLatin1String("error");
                auto pegar = [&](const char* nome) { valor = a.value(QLatin1String(nome)).toUtf8().toStdString(); };
                if (vt == u"float" || vt == u"currency") {
                    tipo = Numero;
                    pegar("office:value");
                } else if (vt == u"percentage") {
                    tipo = Percentual;
                    pegar("office:value");
                } else if (vt == u"date") {
                    tipo = Data;
                    pegar("office:date-value");
                } else if (vt == u"time") {
                    tipo = Hora;
                    pegar("office:time-value");
                } else if (vt == u"boolean") {
                    tipo = Booleano;
                    pegar("office:boolean-value");
                } else if (vt == u"string") {
                    tipo = Texto;
                    pegar("office:string-value");
                } else {
                    tipo = Nenhum;
                }
            }
            continue;
        }
        if (t != QXmlStreamReader::EndElement || !naFolha)
            continue;
        if (emCelula) {
            if (n == u"office:annotation") {
                --emNota;
            } else if (n == u"text:p" || n == u"text:h") {
                --emParagrafo;
            } else if (n == u"table:table-cell" || n == u"table:covered-table-cell") {
                emCelula = false;
                std::string mostrado;
                if (!coberta) {
                    if (erroCalculo) {
                        mostrado = textoErro(texto);
                    } else {
                        switch (tipo) {
                        case Numero:
                            // The shown digits keep a format's leading zeros
                            // ("00123" for 123); anything else comes from the
                            // value, without grouping or exponent.
                            if (texto.size() > 1 && texto[0] == '0' && somenteDigitos(texto)
                                && semZeros(texto) == textoNumero(valor, FormatoNumero(), false))
                                mostrado = texto;
                            else if (!valor.empty())
                                mostrado = textoNumero(valor, FormatoNumero(), false);
                            else
                                mostrado = texto;
                            break;
                        case Percentual: {
                            FormatoNumero f;
                            f.tipo = FormatoNumero::Percentual;
                            mostrado = valor.empty() ? texto : textoNumero(valor, f, false);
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
                            mostrado = !valor.empty() ? valor : texto;
                            break;
                        case Nenhum:
                            mostrado = texto;
                            break;
                        }
                    }
                    limparCelula(mostrado);
                }
                if (mostrado.empty()) {
                    coluna += repCelula;
                    continue;
                }
                if (coluna + repCelula > m_limites.colunas)
                    return demais(true);
                if (listar) {
                    usadas = 1; // counting only needs to know the row shows something
                    coluna += repCelula;
                    continue;
                }
                if (size_t(coluna + repCelula) > celulas.size())
                    celulas.resize(size_t(coluna + repCelula));
                for (qint64 k = 0; k < repCelula; ++k)
                    celulas[size_t(coluna + k)] = mostrado;
                coluna += repCelula;
                usadas = size_t(coluna);
            }
            continue;
        }
        if (n == u"table:table-row") {
            linhaAtual = std::min<qint64>(linhaAtual + repLinha, qint64(1) << 50);
            if (usadas == 0)
                continue;
            if (linhaAtual > m_limites.linhas)
                return demais(false);
            if (listar) {
                emitidas = linhaAtual;
                m_folhas.back().linhas = emitidas;
                continue;
            }
            for (; emitidas < linhaAtual - repLinha; ++emitidas)
                if (!(*linha)(vazia))
                    return true;
            celulasFolha += qint64(usadas) * repLinha;
            if (celulasFolha > m_limites.celulas)
                return falhar(mensagemCelulasDemais(m_nomeArquivo, nomeFolha, m_limites.celulas));
            campos.assign(celulas.begin(), celulas.begin() + qsizetype(usadas));
            for (; emitidas < linhaAtual; ++emitidas)
                if (!(*linha)(campos))
                    return true;
        } else if (n == u"table:table" && !listar && folha == alvo) {
            return true;
        }
    }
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
