// Office Open XML workbooks (.xlsx, .xlsm): the workbook part lists the
// sheets, the styles say which number format each cell uses, the shared
// strings hold the texts the cells point at.

#include "table/planilha.h"
#include "table/planilhaformato.h"
#include "table/planilhaxml.h"
#include "table/planilhazip.h"

#include <QByteArrayView>
#include <QFileInfo>

#include <algorithm>
#include <unordered_map>

namespace {

QString qtexto(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// An attribute's integer as QString::toLongLong reads it; 0 when it is none.
qint64 inteiro(std::string_view v, bool* ok = nullptr)
{
    // Fast path for plain digits. Eighteen of them stay below 10^18 and fit in 64 bits; signs,
    // spaces, longer or empty values go to Qt's parser below, which also sets ok to false when
    // there is no number.
    if (!v.empty() && v.size() <= 18) {
        qint64 n = 0;
        bool digitos = true;
        for (char c : v) {
            digitos = digitos && c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        if (digitos) {
            if (ok)
                *ok = true;
            return n;
        }
    }
    return QByteArrayView(v.data(), qsizetype(v.size())).toLongLong(ok);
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
    // "_x0041_" becomes "A": four hex digits between "_x" and "_". The output is not scanned
    // again, so "_x005F_x0041_" gives the literal text "_x0041_", which is how a file writes such
    // text on purpose.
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
                // Control characters other than tab, line feed and carriage return are dropped
                // along with their escape.
                if (v >= 0x20 && v != 0x7f) {
                    const QByteArray b = QString(QChar(char16_t(v))).toUtf8();
                    r.append(b.constData(), size_t(b.size()));
                } else if (v == '\n' || v == '\r' || v == '\t') {
                    r.push_back(char(v));
                }
                // The escape is seven characters long; the loop's own step takes the seventh. A
                // sequence with a bad hex digit is not skipped but copied as it stands.
                i += 6;
                continue;
            }
        }
        r.push_back(s[i]);
    }
    s.swap(r);
}

// "AB12" -> column 27 (0-based) and row 12; false when not a reference.
bool referencia(std::string_view r, qint64& coluna, qint64& linha)
{
    size_t i = 0;
    coluna = 0;
    while (i < r.size() && r[i] >= 'A' && r[i] <= 'Z') {
        // Letters are digits from 1 to 26, so "AB" is 1 * 26 + 2 = 28, made 0-based at the end.
        // The cap at 2^40 keeps a long run of letters from overflowing while still lying far
        // beyond a real column.
        coluna = std::min<qint64>(coluna * 26 + (r[i] - 'A' + 1), qint64(1) << 40);
        ++i;
    }
    // Both letters and digits are required, so "AB" and "12" are refused. The outputs may have
    // been written by then; they count only when the result is true.
    if (i == 0 || i == r.size())
        return false;
    linha = 0;
    for (; i < r.size(); ++i) {
        if (r[i] < '0' || r[i] > '9')
            return false;
        linha = std::min<qint64>(linha * 10 + (r[i] - '0'), qint64(1) << 40);
    }
    --coluna;
    return true;
}

// Resolves a relationship's target to a path inside the zip. "xl" with "worksheets/sheet1.xml"
// gives "xl/worksheets/sheet1.xml", "xl/worksheets" with "../drawings/d.xml" gives
// "xl/drawings/d.xml", and a target with a leading slash counts from the root of the zip.
QString juntarCaminho(const QString& pasta, QString alvo)
{
    if (alvo.startsWith(u'/'))
        return alvo.mid(1);
    // Splitting an empty string would give one empty part, and the joined path would then begin
    // with a slash.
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

// tipo is the type URI, compared by its ending only; alvo is already resolved to a path inside the
// zip.
struct Relacao {
    QString tipo;
    QString alvo;
};


// abrir builds the tables that cells refer to (shared texts, formats, date system) and the list of
// sheets. lerFolha opens the zip again and only looks things up in those tables, so abrir has to
// succeed first.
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
    // The row parser reads the tables, the limits and the file name straight from the reader.
    friend class LinhasXlsx;
    bool falharParte(const ParteXml& p) { return falhar(p.erro()); }

    QString m_caminho;
    // One object for every part this reader opens, so opening the workbook and reading its sheets
    // draw on the same budget.
    OrcamentoZip m_orcamento;
    // Runs parallel to m_folhas: m_partes[i] is the part that holds the rows of m_folhas[i].
    std::vector<QString> m_partes;
    // A cell points here by position, so each <si> must add exactly one entry, an empty one
    // included.
    std::vector<std::string> m_compartilhadas;
    // Indexed by a cell's "s" attribute, in the order of the xf elements under cellXfs.
    std::vector<FormatoNumero> m_formatos;
    bool m_1904 = false;
};

bool LeitorXlsx::lerRelacoes(const ZipPlanilha& zip, const QString& parte, std::unordered_map<QString, Relacao>& rel)
{
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(parte))
        return falharParte(p);
    struct Eventos final : EventosXml {
        QString pasta;
        std::unordered_map<QString, Relacao>* rel;
        void inicio(std::string_view nome, const char** a) override
        {
            // An external target is an address outside the package, not a part that could be
            // opened.
            if (!ehLocal(nome, "Relationship") || atributo(a, "TargetMode") == "External")
                return;
            (*rel)[qtexto(atributo(a, "Id"))] = {qtexto(atributo(a, "Type")), juntarCaminho(pasta, qtexto(atributo(a, "Target")))};
        }
        void fim(std::string_view) override {}
        void texto(std::string_view) override {}
    } ev;
    // "xl/_rels/workbook.xml.rels" gives "xl", and "_rels/.rels" gives the empty string, the root.
    ev.pasta = parte.section(u'/', 0, -3); // the folder above _rels
    ev.rel = &rel;
    return p.analisar(ev) || falharParte(p);
}

bool LeitorXlsx::lerEstilos(const ZipPlanilha& zip, const QString& parte)
{
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(parte))
        return falharParte(p);
    struct Eventos final : EventosXml {
        LeitorXlsx* leitor;
        std::unordered_map<int, FormatoNumero> proprios;
        // xf elements also occur under cellStyleXfs. Taking those in would shift the indices that
        // the cells use.
        bool emXfs = false;
        void inicio(std::string_view nome, const char** a) override
        {
            if (ehLocal(nome, "numFmt")) {
                proprios[int(inteiro(atributo(a, "numFmtId")))] = formatoDoCodigo(atributo(a, "formatCode"));
            } else if (ehLocal(nome, "cellXfs")) {
                emXfs = true;
            } else if (emXfs && ehLocal(nome, "xf")) {
                if (leitor->m_formatos.size() > 1000000)
                    return parar(QStringLiteral("A planilha \"%1\" está corrompida (estilos demais).").arg(leitor->m_nomeArquivo));
                const int id = int(inteiro(atributo(a, "numFmtId")));
                // The file's own formats come first, the built-in ones after. With numFmt 164
                // declared as "0.00%", an xf with id 164 gets that format, while one with id 14
                // and no declaration goes to formatoEmbutido. This works in one pass because the
                // schema puts numFmts before cellXfs.
                const auto achado = proprios.find(id);
                leitor->m_formatos.push_back(achado != proprios.end() ? achado->second : formatoEmbutido(id));
            }
        }
        void fim(std::string_view nome) override
        {
            if (ehLocal(nome, "cellXfs"))
                emXfs = false;
        }
        void texto(std::string_view) override {}
    } ev;
    ev.leitor = this;
    return p.analisar(ev) || falharParte(p);
}

bool LeitorXlsx::lerCompartilhadas(const ZipPlanilha& zip, const QString& parte)
{
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(parte))
        return falharParte(p);
    struct Eventos final : EventosXml {
        LeitorXlsx* leitor;
        std::string atual;
        // Open-element counters. Text counts only inside a <t> of an <si>, outside any <rPh>.
        int emSi = 0, emT = 0, emFonetica = 0;
        void inicio(std::string_view nome, const char**) override
        {
            if (ehLocal(nome, "si")) {
                ++emSi;
                // Cleared per <si> and not per <t>, because rich text is split into runs: "To" and
                // "tal" in two <t> elements become the one entry "Total".
                atual.clear();
            } else if (ehLocal(nome, "t")) {
                ++emT;
            } else if (ehLocal(nome, "rPh")) {
                ++emFonetica; // the reading aid of East Asian texts is not shown
            }
            // texto appends whatever it receives without a test of its own, so this flag has to be
            // brought up to date after every start and end tag.
            querTexto = emSi > 0 && emT > 0 && emFonetica == 0;
        }
        void fim(std::string_view nome) override
        {
            if (ehLocal(nome, "si")) {
                --emSi;
                // Escapes are undone first, so that the characters they produce pass through
                // limparCelula as well.
                desfazerEscapes(atual);
                limparCelula(atual);
                // Checked before the entry is added, so the table never grows past the limit.
                if (qint64(leitor->m_compartilhadas.size()) >= leitor->m_limites.compartilhadas)
                    return parar(QStringLiteral("A planilha \"%1\" tem mais de %2 milhões de textos e foi recusada.")
                                     .arg(leitor->m_nomeArquivo)
                                     .arg(leitor->m_limites.compartilhadas / 1000000));
                leitor->m_compartilhadas.push_back(atual);
            } else if (ehLocal(nome, "t")) {
                --emT;
            } else if (ehLocal(nome, "rPh")) {
                --emFonetica;
            }
            querTexto = emSi > 0 && emT > 0 && emFonetica == 0;
        }
        void texto(std::string_view t) override
        {
            atual.append(t);
            // Checked at each piece of text, so an oversized entry stops the parse while it is
            // still growing.
            if (qint64(atual.size()) > leitor->m_limites.bytesCelula)
                parar(QStringLiteral("A planilha \"%1\" tem uma célula com mais de %2 MB de texto e foi recusada.")
                          .arg(leitor->m_nomeArquivo)
                          .arg(leitor->m_limites.bytesCelula >> 20));
        }
    } ev;
    ev.leitor = this;
    return p.analisar(ev) || falharParte(p);
}

// Gets the row count that the sheet declares for itself; linhas stays -1 when it declares none.
// The number is only the file's claim, and lerFolha does not rely on it.
bool LeitorXlsx::lerDimensao(const ZipPlanilha& zip, const QString& parte, qint64& linhas)
{
    linhas = -1;
    ParteXml p(zip, m_orcamento);
    if (!p.abrir(parte))
        return falharParte(p);
    struct Eventos final : EventosXml {
        qint64* linhas;
        void inicio(std::string_view nome, const char** a) override
        {
            if (ehLocal(nome, "dimension")) {
                const std::string_view ref = atributo(a, "ref");
                // For "A1:D500" the part after the colon is "D500", so the count is 500; the
                // column is not used.
                const size_t dois = ref.find(':');
                qint64 c, l;
                // A single cell says nothing: empty sheets say A1 as well.
                if (dois != std::string_view::npos && dois > 0 && referencia(ref.substr(dois + 1), c, l))
                    *linhas = l;
                parar();
            } else if (ehLocal(nome, "sheetData")) {
                // The dimension comes before the rows, so reaching sheetData means there is none.
                // Stopping here keeps the listing of sheets from parsing their rows.
                parar();
            }
        }
        void fim(std::string_view) override {}
        void texto(std::string_view) override {}
    } ev;
    ev.linhas = &linhas;
    return p.analisar(ev) || falharParte(p);
}

// The order follows the references: the root relationships name the workbook part, the workbook's
// own relationships turn sheet ids into parts, and only then can styles, shared texts and
// dimensions be found. A failure in any part that is read fails the whole opening.
bool LeitorXlsx::abrir()
{
    ZipPlanilha zip;
    if (!zip.abrir(m_caminho, m_nomeArquivo, &m_erro))
        return false;
    // The usual place, kept when the zip has no root relationships or they name no main document.
    QString livro = QStringLiteral("xl/workbook.xml");
    if (zip.existe(QStringLiteral("_rels/.rels"))) {
        std::unordered_map<QString, Relacao> raiz;
        if (!lerRelacoes(zip, QStringLiteral("_rels/.rels"), raiz))
            return false;
        for (const auto& [id, r] : raiz)
            if (r.tipo.endsWith(QLatin1String("/officeDocument")))
                livro = r.alvo;
    }
    // Tested before the existence check, because the .xlsb main part does exist in the zip but is
    // not XML.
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
    // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels"; for a workbook at the root the
    // folder and its slash fall away.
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
        struct Eventos final : EventosXml {
            LeitorXlsx* leitor;
            std::vector<Folha>* folhas;
            void inicio(std::string_view nome, const char** a) override
            {
                if (ehLocal(nome, "workbookPr")) {
                    const std::string_view v = atributo(a, "date1904");
                    leitor->m_1904 = v == "1" || v == "true";
                } else if (ehLocal(nome, "sheet")) {
                    const std::string_view estado = atributo(a, "state");
                    // Hidden sheets never enter the list, so a sheet index counts only the listed
                    // ones and may differ from the position in the workbook.
                    if (estado == "hidden" || estado == "veryHidden")
                        return;
                    if (folhas->size() > 100000)
                        return parar(
                            QStringLiteral("A planilha \"%1\" está corrompida (planilhas demais).").arg(leitor->m_nomeArquivo));
                    folhas->push_back({qtexto(atributo(a, "name")), qtexto(atributo(a, "r:id"))});
                }
            }
            void fim(std::string_view) override {}
            void texto(std::string_view) override {}
        } ev;
        ev.leitor = this;
        ev.folhas = &folhas;
        if (!p.analisar(ev))
            return falharParte(p);
    }
    QString estilos, compartilhadas;
    for (const auto& [id, r] : rel) {
        if (r.tipo.endsWith(QLatin1String("/styles")))
            estilos = r.alvo;
        else if (r.tipo.endsWith(QLatin1String("/sharedStrings")))
            compartilhadas = r.alvo;
    }
    // Both parts are optional. Without styles each number gets a default FormatoNumero; without
    // shared texts a cell that points at one is refused when its sheet is read.
    if (!estilos.isEmpty() && zip.existe(estilos) && !lerEstilos(zip, estilos))
        return false;
    if (!compartilhadas.isEmpty() && zip.existe(compartilhadas) && !lerCompartilhadas(zip, compartilhadas))
        return false;
    for (const Folha& f : folhas) {
        // Walking folhas and not the map keeps the workbook's order of sheets, as an unordered map
        // has none.
        const auto r = rel.find(f.id);
        // Chart and dialog sheets hold no cells.
        if (r == rel.end() || !r->second.tipo.endsWith(QLatin1String("/worksheet")))
            continue;
        FolhaPlanilha folha;
        folha.nome = f.nome;
        if (!lerDimensao(zip, r->second.alvo, folha.linhas))
            return false;
        // Both lists grow together, after the last check that can skip or fail the sheet, so their
        // indices stay in step.
        m_folhas.push_back(folha);
        m_partes.push_back(r->second.alvo);
    }
    return true;
}

// Parses a sheet's rows until the end of sheetData into saida, handing full
// batches to descarregar (when given) as it goes.
class LinhasXlsx final : public EventosXml {
public:
    // The sheet name, the output and the callback are kept by reference or pointer and must
    // outlive this object. With a null descarregar all rows stay in saida for the caller to take.
    LinhasXlsx(const LeitorXlsx& leitor, const QString& nomeFolha, PedacoLinhas& saida,
               const std::function<bool(PedacoLinhas&)>* descarregar)
        : m_leitor(leitor), m_limites(leitor.m_limites), m_nomeFolha(nomeFolha), m_saida(saida), m_descarregar(descarregar)
    {
    }

    void inicio(std::string_view nome, const char** a) override
    {
        // Everything before sheetData is ignored, column widths and views included.
        if (!emSheetData) {
            emSheetData = ehLocal(nome, "sheetData");
            return;
        }
        if (emCelula) {
            if (ehLocal(nome, "v"))
                emV = true;
            else if (ehLocal(nome, "is"))
                emIs = true;
            else if (ehLocal(nome, "t"))
                emT = true;
            else if (ehLocal(nome, "rPh"))
                emFonetica = true;
            // Text is wanted from <v>, or from <t> inside <is> but outside <rPh>. A formula in <f>
            // sets none of these flags, so only its stored result is read.
            querTexto = emV || (emIs && emT && !emFonetica);
            return;
        }
        if (ehLocal(nome, "row")) {
            const std::string_view r = atributo(a, "r");
            bool ok = false;
            numero = r.empty() ? 0 : inteiro(r, &ok);
            // Zero stands for an unknown row number; lerFolha then counts on from the row before.
            if (!ok || numero < 0)
                numero = 0;
            // Only the cells used by the previous row are cleared, and the strings keep their
            // memory for the next one. Cells from usadas onwards are empty at all times, which
            // lets gaps in a row read as empty text.
            for (size_t k = 0; k < usadas; ++k)
                celulas[k].clear();
            usadas = 0;
            presentes = 0;
            coluna = -1;
            emLinha = true;
        } else if (emLinha && ehLocal(nome, "c")) {
            emCelula = true;
            valor.clear();
            qint64 c, l;
            const std::string_view r = atributo(a, "r");
            // A reference is accepted only to the right of the previous cell; otherwise the cell
            // takes the next column. After column 2, "F5" gives 5, but "B5" or no reference gives
            // 3. Two cells of a row can therefore never share a column.
            coluna = !r.empty() && referencia(r, c, l) && c > coluna ? c : coluna + 1;
            // Counts cells that exist even when they are empty, unlike usadas, which reaches only
            // to the last one with text.
            if (coluna < m_limites.colunas)
                presentes = coluna + 1;
            const std::string_view tp = atributo(a, "t");
            // A missing type means a number. Types not named here, such as "str" for a formula's
            // text, are read as plain text.
            tipo = tp.empty() || tp == "n" ? Numero
                   : tp == "s"             ? Compartilhada
                   : tp == "b"             ? Booleano
                   : tp == "e"             ? Erro
                   : tp == "inlineStr"     ? Inline
                   : tp == "d"             ? DataIso
                                           : Texto;
            const std::string_view st = atributo(a, "s");
            estilo = st.empty() ? 0 : int(inteiro(st));
        }
    }

    void fim(std::string_view nome) override
    {
        if (emCelula) {
            if (ehLocal(nome, "v"))
                emV = false;
            else if (ehLocal(nome, "is"))
                emIs = false;
            else if (ehLocal(nome, "t"))
                emT = false;
            else if (ehLocal(nome, "rPh"))
                emFonetica = false;
            else if (ehLocal(nome, "c"))
                fimCelula();
            querTexto = emV || (emIs && emT && !emFonetica);
            return;
        }
        if (ehLocal(nome, "row")) {
            emLinha = false;
            // The row remembers where its cells begin in fins. Cells "ab", "" and "c" append "abc"
            // to the text and the ends 2, 2 and 3. Offsets stay right when the text buffer moves
            // as it grows, which pointers would not.
            PedacoLinhas::Linha l{numero, m_saida.fins.size(), usadas, presentes};
            for (size_t k = 0; k < usadas; ++k) {
                m_saida.texto += celulas[k];
                m_saida.fins.push_back(m_saida.texto.size());
            }
            // Rows without text are recorded too, since their numbers decide where the later rows
            // fall.
            m_saida.linhas.push_back(l);
            // Hands the rows over in batches of 256. The callback has to empty the batch, or it
            // would be called again at each row with the old rows still in it.
            if (m_descarregar && m_saida.linhas.size() >= 256 && !(*m_descarregar)(m_saida))
                parar();
        } else if (ehLocal(nome, "sheetData")) {
            // Nothing after the rows is needed, so the rest of the part is not parsed.
            parar();
        }
    }

    void texto(std::string_view t) override
    {
        valor.append(t);
        if (qint64(valor.size()) > m_limites.bytesCelula)
            parar(QStringLiteral("A planilha \"%1\" tem uma célula com mais de %2 MB de texto e foi recusada.")
                      .arg(m_leitor.m_nomeArquivo)
                      .arg(m_limites.bytesCelula >> 20));
    }

private:
    void fimCelula()
    {
        emCelula = false;
        std::string texto;
        switch (tipo) {
        case Compartilhada: {
            if (valor.empty())
                break;
            char* fim = nullptr;
            const unsigned long long k = std::strtoull(valor.c_str(), &fim, 10);
            // The whole value must be digits that name an existing entry. "12x" leaves a rest and
            // is refused; "-1" wraps round to a huge number and fails the range check.
            if (*fim != '\0' || k >= m_leitor.m_compartilhadas.size())
                return parar(QStringLiteral("A planilha \"%1\" está corrompida (texto compartilhado inexistente).")
                                 .arg(m_leitor.m_nomeArquivo));
            texto = m_leitor.m_compartilhadas[size_t(k)];
            break;
        }
        case Booleano:
            // Any value other than "0" and "false" counts as true, but an empty one leaves the
            // cell empty.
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
                const std::vector<FormatoNumero>& formatos = m_leitor.m_formatos;
                // A style number outside the table falls back to the default format and does not
                // fail the sheet.
                const FormatoNumero f = estilo >= 0 && size_t(estilo) < formatos.size() ? formatos[size_t(estilo)] : FormatoNumero();
                texto = textoNumero(valor, f, m_leitor.m_1904);
            }
            break;
        }
        // A cell without text ends here: it neither widens the row nor breaks the column limit, so
        // formatted but empty cells far to the right do no harm.
        if (texto.empty())
            return;
        if (coluna >= m_limites.colunas)
            return parar(QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 colunas e foi recusada.")
                             .arg(m_leitor.m_nomeArquivo, m_nomeFolha)
                             .arg(m_limites.colunas));
        if (size_t(coluna) >= celulas.size())
            celulas.resize(size_t(coluna) + 1);
        // With text only in A and D, usadas becomes 4 and B and C go out as empty cells.
        celulas[size_t(coluna)].swap(texto);
        usadas = std::max(usadas, size_t(coluna) + 1);
    }

    // Runs of one sheet are parsed on several threads that share this reader. The tables, limits
    // and file name read through it must therefore stay unchanged while lerFolha works.
    const LeitorXlsx& m_leitor;
    const LimitesPlanilha& m_limites;
    const QString& m_nomeFolha;
    PedacoLinhas& m_saida;
    const std::function<bool(PedacoLinhas&)>* m_descarregar;
    std::vector<std::string> celulas;
    size_t usadas = 0;
    qint64 presentes = 0;
    qint64 coluna = -1;
    qint64 numero = 0;
    enum Tipo { Numero, Compartilhada, Booleano, Erro, Texto, Inline, DataIso } tipo = Numero;
    int estilo = 0;
    bool emSheetData = false, emLinha = false, emV = false, emIs = false, emT = false, emFonetica = false, emCelula = false;
    std::string valor;
};

// Returns true at the end of the sheet or when the callback stops it, false with a message on
// failure; a bad index gives false without one. Rows already handed out are not taken back when a
// later one fails.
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

    // The rows go out in the file's order, the blank ones between included.
    qint64 numLinha = 0;
    // Rows handed to the callback so far, blank ones included; it trails numLinha by the blank
    // rows still owed.
    qint64 emitidas = 0;
    qint64 celulasFolha = 0;
    bool parou = false;
    std::vector<std::string_view> campos;
    const std::vector<std::string_view> vazia;
    QString erroEmissao;
    // Called with the batches in file order, whichever way the sheet is parsed. False means stop,
    // and parou or erroEmissao then holds the reason, which acabar reads.
    auto emitir = [&](PedacoLinhas& pedaco) {
        for (const PedacoLinhas::Linha& l : pedaco.linhas) {
            // Row numbers only go up: after row 5, a stated 9 gives 9, while 0 or 3 gives 6.
            numLinha = l.r > numLinha ? l.r : numLinha + 1;
            // Only the number moves on. The blank row goes out when a row with text follows, so
            // blank rows at the end are neither delivered nor held against the row limit.
            if (l.n == 0)
                continue;
            if (numLinha > m_limites.linhas) {
                erroEmissao = QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 linhas e foi recusada.")
                                  .arg(m_nomeArquivo, nomeFolha)
                                  .arg(m_limites.linhas);
                return false;
            }
            // With 5 rows handed out and the next text in row 9, three blank rows go out here for
            // 6, 7 and 8.
            for (; emitidas + 1 < numLinha; ++emitidas)
                if (!linha(vazia)) {
                    parou = true;
                    return false;
                }
            celulasFolha += qint64(l.n);
            if (celulasFolha > m_limites.celulas) {
                erroEmissao = mensagemCelulasDemais(m_nomeArquivo, nomeFolha, m_limites.celulas);
                return false;
            }
            // Holds only when the text begins in row 1, because blank rows before it would have
            // raised emitidas by now.
            if (emitidas == 0)
                m_folhas[size_t(indice)].larguraTitulos = int(l.presentes);
            campos.clear();
            for (size_t k = l.primeira; k < l.primeira + l.n; ++k) {
                // A cell starts where the previous one in the batch ends, across rows as well. The
                // views point into the batch's text and end with limpar.
                const size_t ini = k == 0 ? 0 : pedaco.fins[k - 1];
                campos.emplace_back(pedaco.texto.data() + ini, pedaco.fins[k] - ini);
            }
            ++emitidas;
            if (!linha(campos)) {
                parou = true;
                return false;
            }
        }
        pedaco.limpar();
        return true;
    };
    // Order matters: a stop by the callback is a success whatever the parser says, and an error
    // from emitir is more precise than the one the parser gives for having been stopped.
    auto acabar = [&](const QString& e) {
        if (parou)
            return true;
        if (!erroEmissao.isEmpty())
            return falhar(erroEmissao);
        if (e.isEmpty())
            return true;
        return falhar(e);
    };

    // The sheet's rows are cut into runs parsed on several threads (XML
    // parsing is most of the time); the runs come back in order. The part
    // is cut only after its opening, checked whole: anything but a plain
    // <sheetData> (a prefix, a DTD) is read in one run instead.
    QByteArray bruto;
    qsizetype inicioDados = -1;
    while (inicioDados < 0) {
        const bool mais = p.lerBruto(bruto);
        const qsizetype sd = bruto.indexOf("<sheetData");
        if (sd >= 0) {
            const qsizetype fimTag = bruto.indexOf('>', sd);
            if (fimTag >= 0)
                inicioDados = fimTag + 1;
        }
        // The search for the opening tag gives up after 8 MiB, and the sheet is then read in one
        // run.
        if (!mais || bruto.size() > (8 << 20))
            break;
    }
    if (!p.erro().isEmpty())
        return falharParte(p);
    const QByteArrayView abertura(bruto.constData(), std::max<qsizetype>(inicioDados, 0));
    // The test on the end also turns away a tag with attributes and the self-closing
    // "<sheetData/>", which has no closing tag to look for.
    const bool emPedacos = inicioDados > 0 && !abertura.contains("<!") && abertura.endsWith("<sheetData>");
    if (!emPedacos) {
        PedacoLinhas pedaco;
        // The wrapper copies the lambda, but its captures are references, so counters and errors
        // are still the ones above.
        const std::function<bool(PedacoLinhas&)> descarregar = emitir;
        LinhasXlsx eventos(*this, nomeFolha, pedaco, &descarregar);
        // The bytes in bruto have already been taken from the part, so they are passed along to be
        // parsed first.
        const bool ok = p.analisar(eventos, bruto);
        bruto.clear();
        // Hands out the last rows, fewer than 256, which never filled a batch.
        if (ok && !parou && erroEmissao.isEmpty())
            emitir(pedaco);
        return acabar(ok ? QString() : p.erro());
    }

    bruto.remove(0, inicioDados);
    // Runs are cut in front of "<row", so no row is split. A run knows nothing of the rows before
    // it: a row without a number leaves its parser as 0, and emitir, which gets the runs in order,
    // gives it the right one. The message given here is for a sheet whose closing tag never comes.
    const FimPedacos fim = lerEmPedacos(
        p, std::move(bruto), "<row", "</sheetData",
        QStringLiteral("A planilha \"%1\" está incompleta ou corrompida (a folha \"%2\" termina no meio).").arg(m_nomeArquivo, nomeFolha),
        [this, nomeFolha](const QByteArray& xmlPedaco, PedacoLinhas& destino) {
            // The run is parsed as the element it sits in, which its opening
            // was checked to be.
            LinhasXlsx eventos(*this, nomeFolha, destino, nullptr);
            AnalisadorXml xml(eventos, m_nomeArquivo, QStringLiteral("na folha \"%1\"").arg(nomeFolha));
            static constexpr std::string_view abre = "<sheetData>", fecha = "</sheetData>";
            // A run is a bare series of rows, not a document with a single root. The tags fed
            // around it supply that root and also switch on emSheetData, without which the rows
            // would be ignored.
            xml.alimentar(abre.data(), abre.size(), false);
            xml.alimentar(xmlPedaco.constData(), size_t(xmlPedaco.size()), false);
            return xml.alimentar(fecha.data(), fecha.size(), true) == AnalisadorXml::Falhou ? xml.erro() : QString();
        },
        emitir);
    return acabar(fim.erro);
}

} // namespace

// The reader comes back with its sheets listed and its tables loaded, ready for lerFolha. On
// failure the result is null and the reason is written through erro, which must point to a string.
std::unique_ptr<LeitorPlanilha> abrirXlsx(const QString& caminho, const LimitesPlanilha& limites, QString* erro)
{
    auto leitor = std::make_unique<LeitorXlsx>(caminho, limites);
    if (!leitor->abrir()) {
        *erro = leitor->erro();
        return nullptr;
    }
    return leitor;
}
