// Office Open XML workbooks (.xlsx, .xlsm): the workbook part lists the
// sheets, the styles say which number format each cell uses, the shared
// strings hold the texts the cells point at.

#include "table/planilha.h"
#include "table/planilhaformato.h"
#include "table/planilhazip.h"

#include <QFileInfo>

#include <unordered_map>

namespace {

// Element names with or without a namespace prefix (x:row and row).
bool ehLocal(const QXmlStreamReader& xml, QLatin1StringView nome)
{
    const QStringView q = xml.qualifiedName();
    if (q.size() == nome.size())
        return q == nome;
    return q.size() > nome.size() && q.endsWith(nome) && q[q.size() - nome.size() - 1] == u':';
}

void anexarUtf8(std::string& s, QStringView t)
{
    const QByteArray b = t.toUtf8();
    s.append(b.constData(), size_t(b.size()));
}

// OOXML escapes characters XML cannot carry as _xHHHH_.
void desfazerEscapes(std::string& s)
{
    if (s.find("_x") == std::string::npos)
        return;
    std::string r;
    r.reserve(s.size());
    auto hex = [](char c) {
        return (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            int v = 0;
            bool ok = true;
            for (size_t k = 2; k < 6; ++k) {
                const int h = hex(s[i + k]);
                ok = ok && h >= 0;
                v = v * 16 + h;
            }
            if (ok) {
                if (v >= 0x20 && v != 0x7f) {
                    const QByteArray b = QString(QChar(char16_t(v))).toUtf8();
                    r.append(b.constData(), size_t(b.size()));
                } else if (v == '\n' || v == '\r' || v == '\t') {
                    r.push_back(char(v));
                }
                i += 6;
                continue;
            }
        }
        r.push_back(s[i]);
    }
    s.swap(r);
}

// "AB12" -> column 27 (0-based) and row 12; false when not a reference.
bool referencia(QStringView r, qint64& coluna, qint64& linha)
{
    qsizetype i = 0;
    coluna = 0;
    while (i < r.size() && r[i] >= u'A' && r[i] <= u'Z') {
        coluna = std::min<qint64>(coluna * 26 + (r[i].unicode() - 'A' + 1), qint64(1) << 40);
        ++i;
    }
    if (i == 0 || i == r.size())
        return false;
    linha = 0;
    for (; i < r.size(); ++i) {
        if (r[i] < u'0' || r[i] > u'9')
            return false;
        linha = std::min<qint64>(linha * 10 + (r[i].unicode() - '0'), qint64(1) << 40);
    }
    --coluna;
    return true;
}

QString juntarCaminho(const QString& pasta, QString alvo)
{
    if (alvo.startsWith(u'/'))
        return alvo.mid(1);
    QStringList partes = pasta.isEmpty() ? QStringList() : pasta.split(u'/');
    for (const QString& p : alvo.split(u'/')) {
        if (p == QLatin1String(".."))
            partes.removeLast();
        else if (p != QLatin1String(".") && !p.isEmpty())
            partes << p;
        if (partes.isEmpty() && p == QLatin1String(".."))
            return QString();
    }
    return partes.join(u'/');
}

struct Relacao {
    QString tipo;
    QString alvo;
};

class LeitorXlsx final : public LeitorPlanilha {
public:
    LeitorXlsx(const QString& caminho, const LimitesPlanilha& limites)
        : m_caminho(caminho), m_orcamento(limites.descompactado)
    {
        m_limites = limites;
        m_nomeArquivo = QFileInfo(caminho).fileName();
    }

    bool abrir();
    bool lerFolha(int indice, const Linha& linha) override;

private:
    bool lerRelacoes(const ZipPlanilha& zip, const QString& parte, std::unordered_map<QString, Relacao>& rel);
    bool lerEstilos(const ZipPlanilha& zip, const QString& parte);
    bool lerCompartilhadas(const ZipPlanilha& zip, const QString& parte);
    bool lerDimensao(const ZipPlanilha& zip, const QString& parte, qint64& linhas);
    bool falharParte(const ParteXml& p) { return falhar(p.erro()); }

    QString m_caminho;
    OrcamentoZip m_orcamento;
    std::vector<QString> m_partes;
    std::vector<std::string> m_compartilhadas;
    std::vector<FormatoNumero> m_formatos;
    bool m_1904 = false;
};

bool LeitorXlsx::lerRelacoes(const ZipPlanilha& zip, const QString& parte, std::unordered_map<QString, Relacao>& rel)
{
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(parte))
        return falharParte(p);
    const QString pasta = parte.section(u'/', 0, -3); // the folder above _rels
    for (;;) {
        const auto t = p.proximo();
        if (t == QXmlStreamReader::Invalid)
            return falharParte(p);
        if (t == QXmlStreamReader::EndDocument)
            return true;
        if (t == QXmlStreamReader::StartElement && ehLocal(p.xml, QLatin1StringView("Relationship"))) {
            const QXmlStreamAttributes a = p.xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            rel[a.value(QLatin1String("Id")).toString()] = {a.value(QLatin1String("Type")).toString(),
                                                           juntarCaminho(pasta, a.value(QLatin1String("Target")).toString())};
        }
    }
}

bool LeitorXlsx::lerEstilos(const ZipPlanilha& zip, const QString& parte)
{
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(parte))
        return falharParte(p);
    std::unordered_map<int, FormatoNumero> proprios;
    bool emXfs = false;
    for (;;) {
        const auto t = p.proximo();
        if (t == QXmlStreamReader::Invalid)
            return falharParte(p);
        if (t == QXmlStreamReader::EndDocument)
            return true;
        if (t == QXmlStreamReader::StartElement) {
            if (ehLocal(p.xml, QLatin1StringView("numFmt"))) {
                const QXmlStreamAttributes a = p.xml.attributes();
                proprios[a.value(QLatin1String("numFmtId")).toInt()] =
                    formatoDoCodigo(a.value(QLatin1String("formatCode")).toUtf8().toStdString());
            } else if (ehLocal(p.xml, QLatin1StringView("cellXfs"))) {
                emXfs = true;
            } else if (emXfs && ehLocal(p.xml, QLatin1StringView("xf"))) {
                if (m_formatos.size() > 1000000)
                    return falhar(QStringLiteral("A planilha \"%1\" está corrompida (estilos demais).").arg(m_nomeArquivo));
                const int id = p.xml.attributes().value(QLatin1String("numFmtId")).toInt();
                const auto achado = proprios.find(id);
                m_formatos.push_back(achado != proprios.end() ? achado->second : formatoEmbutido(id));
            }
        } else if (t == QXmlStreamReader::EndElement && ehLocal(p.xml, QLatin1StringView("cellXfs"))) {
            emXfs = false;
        }
    }
}

bool LeitorXlsx::lerCompartilhadas(const ZipPlanilha& zip, const QString& parte)
{
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(parte))
        return falharParte(p);
    std::string atual;
    int emSi = 0, emT = 0, emFonetica = 0;
    for (;;) {
        const auto t = p.proximo();
        if (t == QXmlStreamReader::Invalid)
            return falharParte(p);
        if (t == QXmlStreamReader::EndDocument)
            return true;
        if (t == QXmlStreamReader::StartElement) {
            if (ehLocal(p.xml, QLatin1StringView("si"))) {
                ++emSi;
                atual.clear();
            } else if (ehLocal(p.xml, QLatin1StringView("t"))) {
                ++emT;
            } else if (ehLocal(p.xml, QLatin1StringView("rPh"))) {
                ++emFonetica; // the reading aid of East Asian texts is not shown
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (ehLocal(p.xml, QLatin1StringView("si"))) {
                --emSi;
                desfazerEscapes(atual);
                limparCelula(atual);
                m_compartilhadas.push_back(atual);
            } else if (ehLocal(p.xml, QLatin1StringView("t"))) {
                --emT;
            } else if (ehLocal(p.xml, QLatin1StringView("rPh"))) {
                --emFonetica;
            }
        } else if (t == QXmlStreamReader::Characters && emSi > 0 && emT > 0 && emFonetica == 0) {
            anexarUtf8(atual, p.xml.text());
            if (qint64(atual.size()) > m_limites.bytesCelula)
                return falhar(QStringLiteral("A planilha \"%1\" tem uma célula com mais de %2 MB de texto e foi recusada.")
                                  .arg(m_nomeArquivo)
                                  .arg(m_limites.bytesCelula >> 20));
        }
    }
}

bool LeitorXlsx::lerDimensao(const ZipPlanilha& zip, const QString& parte, qint64& linhas)
{
    linhas = -1;
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(parte))
        return falharParte(p);
    for (;;) {
        const auto t = p.proximo();
        if (t == QXmlStreamReader::Invalid)
            return falharParte(p);
        if (t == QXmlStreamReader::EndDocument)
            return true;
        if (t != QXmlStreamReader::StartElement)
            continue;
        if (ehLocal(p.xml, QLatin1StringView("dimension"))) {
            const QString ref = p.xml.attributes().value(QLatin1String("ref")).toString();
            const qsizetype dois = ref.indexOf(u':');
            qint64 c, l;
            // A single cell says nothing: empty sheets say A1 as well.
            if (dois > 0 && referencia(QStringView(ref).mid(dois + 1), c, l))
                linhas = l;
            return true;
        }
        if (ehLocal(p.xml, QLatin1StringView("sheetData")))
            return true;
    }
}

bool LeitorXlsx::abrir()
{
    ZipPlanilha zip;
    if (!zip.abrir(m_caminho, m_nomeArquivo, &m_erro))
        return false;
    QString livro = QStringLiteral("xl/workbook.xml");
    if (zip.existe(QStringLiteral("_rels/.rels"))) {
        std::unordered_map<QString, Relacao> raiz;
        if (!lerRelacoes(zip, QStringLiteral("_rels/.rels"), raiz))
            return false;
        for (const auto& [id, r] : raiz)
            if (r.tipo.endsWith(QLatin1String("/officeDocument")))
                livro = r.alvo;
    }
    if (livro.endsWith(QLatin1String(".bin")))
        return falhar(QStringLiteral("A planilha \"%1\" está no formato binário do Excel (.xlsb), que o programa não lê. "
                                     "Salve-a como .xlsx e abra de novo.")
                          .arg(m_nomeArquivo));
    if (!zip.existe(livro)) {
        if (zip.existe(QStringLiteral("word/document.xml")) || zip.existe(QStringLiteral("ppt/presentation.xml")))
            return falhar(QStringLiteral("O arquivo \"%1\" é um documento do Office, não uma planilha.").arg(m_nomeArquivo));
        return falhar(QStringLiteral("A planilha \"%1\" está incompleta: falta a parte %2.").arg(m_nomeArquivo, livro));
    }
    const QString pasta = livro.section(u'/', 0, -2);
    std::unordered_map<QString, Relacao> rel;
    const QString partesRel = (pasta.isEmpty() ? QString() : pasta + u'/') + QStringLiteral("_rels/")
                              + livro.section(u'/', -1) + QStringLiteral(".rels");
    if (!lerRelacoes(zip, partesRel, rel))
        return false;

    struct Folha {
        QString nome;
        QString id;
    };
    std::vector<Folha> folhas;
    {
        ParteXml p(zip, m_orcamento);
        if (!p.abrir(livro))
            return falharParte(p);
        for (bool fim = false; !fim;) {
            const auto t = p.proximo();
            if (t == QXmlStreamReader::Invalid)
                return falharParte(p);
            fim = t == QXmlStreamReader::EndDocument;
            if (t != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = p.xml.attributes();
            if (ehLocal(p.xml, QLatin1StringView("workbookPr"))) {
                const QStringView v = a.value(QLatin1String("date1904"));
                m_1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (ehLocal(p.xml, QLatin1StringView("sheet"))) {
                const QStringView estado = a.value(QLatin1String("state"));
                if (estado == QLatin1String("hidden") || estado == QLatin1String("veryHidden"))
                    continue;
                if (folhas.size() > 100000)
                    return falhar(QStringLiteral("A planilha \"%1\" está corrompida (planilhas demais).").arg(m_nomeArquivo));
                folhas.push_back({a.value(QLatin1String("name")).toString(), a.value(QLatin1String("r:id")).toString()});
            }
        }
    }
    QString estilos, compartilhadas;
    for (const auto& [id, r] : rel) {
        if (r.tipo.endsWith(QLatin1String("/styles")))
            estilos = r.alvo;
        else if (r.tipo.endsWith(QLatin1String("/sharedStrings")))
            compartilhadas = r.alvo;
    }
    if (!estilos.isEmpty() && zip.existe(estilos) && !lerEstilos(zip, estilos))
        return false;
    if (!compartilhadas.isEmpty() && zip.existe(compartilhadas) && !lerCompartilhadas(zip, compartilhadas))
        return false;
    for (const Folha& f : folhas) {
        const auto r = rel.find(f.id);
        // Chart and dialog sheets hold no cells.
        if (r == rel.end() || !r->second.tipo.endsWith(QLatin1String("/worksheet")))
            continue;
        FolhaPlanilha folha;
        folha.nome = f.nome;
        if (!lerDimensao(zip, r->second.alvo, folha.linhas))
            return false;
        m_folhas.push_back(folha);
        m_partes.push_back(r->second.alvo);
    }
    return true;
}

bool LeitorXlsx::lerFolha(int indice, const Linha& linha)
{
    if (indice < 0 || indice >= int(m_partes.size()))
        return false;
    ZipPlanilha zip;
    QString erro;
    if (!zip.abrir(m_caminho, m_nomeArquivo, &erro))
        return falhar(erro);
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(m_partes[size_t(indice)]))
        return falharParte(p);
    const QString nomeFolha = m_folhas[size_t(indice)].nome;
    std::vector<std::string> celulas;
    size_t usadas = 0; // cells of the row so far, up to the last non-empty one
    qint64 presentes = 0; // cells of the row written at all, empty ones included
    qint64 emitidas = 0; // rows handed out (blank ones between included)
    qint64 numLinha = 0; // the current row, 1-based
    qint64 coluna = -1;
    enum Tipo { Numero, Compartilhada, Booleano, Erro, Texto, Inline, DataIso } tipo = Numero;
    int estilo = 0;
    bool emSheetData = false, emV = false, emIs = false, emT = false, emFonetica = false, emCelula = false;
    std::string valor;
    auto excedeu = [&] {
        return falhar(QStringLiteral("A planilha \"%1\" tem uma célula com mais de %2 MB de texto e foi recusada.")
                          .arg(m_nomeArquivo)
                          .arg(m_limites.bytesCelula >> 20));
    };
    for (;;) {
        const auto t = p.proximo();
        if (t == QXmlStreamReader::Invalid)
            return falharParte(p);
        if (t == QXmlStreamReader::EndDocument)
            return true;
        if (t == QXmlStreamReader::Characters) {
            if (emV || (emIs && emT && !emFonetica)) {
                anexarUtf8(valor, p.xml.text());
                if (qint64(valor.size()) > m_limites.bytesCelula)
                    return excedeu();
            }
            continue;
        }
        if (t == QXmlStreamReader::StartElement) {
            if (!emSheetData) {
                emSheetData = ehLocal(p.xml, QLatin1StringView("sheetData"));
                continue;
            }
            if (emCelula) {
                if (ehLocal(p.xml, QLatin1StringView("v")))
                    emV = true;
                else if (ehLocal(p.xml, QLatin1StringView("is")))
                    emIs = true;
                else if (ehLocal(p.xml, QLatin1StringView("t")))
                    emT = true;
                else if (ehLocal(p.xml, QLatin1StringView("rPh")))
                    emFonetica = true;
                continue;
            }
            if (ehLocal(p.xml, QLatin1StringView("row"))) {
                const QStringView r = p.xml.attributes().value(QLatin1String("r"));
                bool ok = false;
                const qint64 pedido = r.isEmpty() ? 0 : r.toLongLong(&ok);
                numLinha = ok && pedido > numLinha ? pedido : numLinha + 1;
                if (numLinha > m_limites.linhas)
                    return falhar(QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 linhas e foi recusada.")
                                      .arg(m_nomeArquivo, nomeFolha)
                                      .arg(m_limites.linhas));
                for (std::string& c : celulas)
                    c.clear();
                usadas = 0;
                presentes = 0;
                coluna = -1;
            } else if (ehLocal(p.xml, QLatin1StringView("c"))) {
                emCelula = true;
                valor.clear();
                const QXmlStreamAttributes a = p.xml.attributes();
                qint64 c, l;
                const QStringView r = a.value(QLatin1String("r"));
                coluna = !r.isEmpty() && referencia(r, c, l) && c > coluna ? c : coluna + 1;
                if (coluna < m_limites.colunas)
                    presentes = coluna + 1;
                const QStringView tp = a.value(QLatin1String("t"));
                tipo = tp.isEmpty() || tp == u"n" ? Numero
                       : tp == u"s"               ? Compartilhada
                       : tp == u"b"               ? Booleano
                       : tp == u"e"               ? Erro
                       : tp == u"inlineStr"       ? Inline
                       : tp == u"d"               ? DataIso
                                                  : Texto;
                const QStringView s = a.value(QLatin1String("s"));
                estilo = s.isEmpty() ? 0 : s.toInt();
            }
            continue;
        }
        if (t != QXmlStreamReader::EndElement)
            continue;
        if (emCelula) {
            if (ehLocal(p.xml, QLatin1StringView("v"))) {
                emV = false;
            } else if (ehLocal(p.xml, QLatin1StringView("is"))) {
                emIs = false;
            } else if (ehLocal(p.xml, QLatin1StringView("t"))) {
                emT = false;
            } else if (ehLocal(p.xml, QLatin1StringView("rPh"))) {
                emFonetica = false;
            } else if (ehLocal(p.xml, QLatin1StringView("c"))) {
                emCelula = false;
                std::string texto;
                switch (tipo) {
                case Compartilhada: {
                    if (valor.empty())
                        break;
                    char* fim = nullptr;
                    const unsigned long long k = std::strtoull(valor.c_str(), &fim, 10);
                    if (*fim != '\0' || k >= m_compartilhadas.size())
                        return falhar(QStringLiteral("A planilha \"%1\" está corrompida (texto compartilhado inexistente).")
                                          .arg(m_nomeArquivo));
                    texto = m_compartilhadas[size_t(k)];
                    break;
                }
                case Booleano:
                    if (!valor.empty())
                        texto = textoBooleano(valor != "0" && valor != "false");
                    break;
                case Erro:
                    texto = textoErro(valor);
                    break;
                case Texto:
                case Inline:
                    desfazerEscapes(valor);
                    limparCelula(valor);
                    texto.swap(valor);
                    break;
                case DataIso:
                    texto = textoDataIso(valor);
                    break;
                case Numero:
                    if (!valor.empty()) {
                        const FormatoNumero f =
                            estilo >= 0 && size_t(estilo) < m_formatos.size() ? m_formatos[size_t(estilo)] : FormatoNumero();
                        texto = textoNumero(valor, f, m_1904);
                    }
                    break;
                }
                if (texto.empty())
                    continue;
                if (coluna >= m_limites.colunas)
                    return falhar(QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 colunas e foi recusada.")
                                      .arg(m_nomeArquivo, nomeFolha)
                                      .arg(m_limites.colunas));
                if (size_t(coluna) >= celulas.size())
                    celulas.resize(size_t(coluna) + 1);
                celulas[size_t(coluna)].swap(texto);
                usadas = std::max(usadas, size_t(coluna) + 1);
            }
            continue;
        }
        if (ehLocal(p.xml, QLatin1StringView("row"))) {
            if (usadas == 0)
                continue;
            // The blank rows before this one come first.
            static const std::vector<std::string> vazia;
            for (; emitidas + 1 < numLinha; ++emitidas)
                if (!linha(vazia))
                    return true;
            if (emitidas == 0)
                m_folhas[size_t(indice)].larguraTitulos = int(presentes);
            const size_t tinha = celulas.size();
            celulas.resize(usadas);
            ++emitidas;
            if (!linha(celulas))
                return true;
            celulas.resize(tinha);
        } else if (ehLocal(p.xml, QLatin1StringView("sheetData"))) {
            return true;
        }
    }
}

} // namespace

std::unique_ptr<LeitorPlanilha> abrirXlsx(const QString& caminho, const LimitesPlanilha& limites, QString* erro)
{
    auto leitor = std::make_unique<LeitorXlsx>(caminho, limites);
    if (!leitor->abrir()) {
        *erro = leitor->erro();
        return nullptr;
    }
    return leitor;
}
