/*
 * Tells the three workbook formats apart by content and gives callers one way to read them.
 * tipoPlanilha picks the format, and abrirLeitorPlanilha hands the path to the matching reader.
 * Counting rows and turning a workbook into text are both built on lerFolha, whose row callback
 * returns true to go on and false to stop.
 */
#include "table/planilha.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cstring>

namespace {

bool comeca(const QByteArray& b, const char* assinatura, int n)
{
    return b.size() >= n && memcmp(b.constData(), assinatura, size_t(n)) == 0;
}

// sizeof counts the closing zero, hence the "- 1" wherever this text is read or compared.
const char kMimeOds[] = "application/vnd.oasis.opendocument.spreadsheet";

} // namespace

TipoPlanilha tipoPlanilha(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return TipoPlanilha::Nenhuma;
    // One read serves both the signature tests and the search for entry names further down.
    const QByteArray inicio = f.read(8192);
    f.close();
    if (comeca(inicio, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return TipoPlanilha::Xls;
    // An archive without entries starts directly with its end record, PK 05 06.
    if (!comeca(inicio, "PK\x03\x04", 4) && !comeca(inicio, "PK\x05\x06", 4))
        return TipoPlanilha::Nenhuma;
    int codigo = 0;
    if (zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &codigo)) {
        TipoPlanilha tipo = TipoPlanilha::Nenhuma;
        if (zip_name_locate(z, "xl/workbook.xml", 0) >= 0 || zip_name_locate(z, "xl/workbook.bin", 0) >= 0) {
            tipo = TipoPlanilha::Xlsx;
        } else if (zip_file_t* m = zip_fopen(z, "mimetype", 0)) {
            // Only as many bytes as kMimeOds has are compared, so a longer type starting with it,
            // such as a spreadsheet template's, is Ods too. Any other mimetype leaves Nenhuma.
            char buf[sizeof kMimeOds] = {};
            const zip_int64_t n = zip_fread(m, buf, sizeof kMimeOds - 1);
            zip_fclose(m);
            if (n == zip_int64_t(sizeof kMimeOds - 1) && memcmp(buf, kMimeOds, sizeof kMimeOds - 1) == 0)
                tipo = TipoPlanilha::Ods;
        } else if (zip_name_locate(z, "[Content_Types].xml", 0) >= 0 && zip_name_locate(z, "word/document.xml", 0) < 0
                   && zip_name_locate(z, "ppt/presentation.xml", 0) < 0) {
            // A workbook part somewhere else than usual: _rels/.rels says where.
            tipo = TipoPlanilha::Xlsx;
        }
        // Closes the archive without writing anything back.
        zip_discard(z);
        return tipo;
    }
    // An archive that does not open (cut short, say) is told by the names
    // its first entries carry in the clear.
    if (inicio.contains(kMimeOds))
        return TipoPlanilha::Ods;
    if (inicio.contains("xl/") || (inicio.contains("[Content_Types].xml") && !inicio.contains("word/")))
        return TipoPlanilha::Xlsx;
    return TipoPlanilha::Nenhuma;
}

std::unique_ptr<LeitorPlanilha> abrirLeitorPlanilha(const QString& caminho, QString* erro, const LimitesPlanilha& limites)
{
    // The readers get a valid pointer even when the caller wants no message.
    QString local;
    QString* e = erro ? erro : &local;
    switch (tipoPlanilha(caminho)) {
    case TipoPlanilha::Xlsx:
        return abrirXlsx(caminho, limites, e);
    case TipoPlanilha::Ods:
        return abrirOds(caminho, limites, e);
    case TipoPlanilha::Xls:
        return abrirXls(caminho, limites, e);
    case TipoPlanilha::Nenhuma:
        break;
    }
    *e = QStringLiteral("O arquivo \"%1\" não é uma planilha.").arg(QFileInfo(caminho).fileName());
    return nullptr;
}

QString mensagemCelulasDemais(const QString& arquivo, const QString& folha, qint64 limite)
{
    // The limit is shown in whole millions: 100000000 gives 100.
    return QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 milhões de células preenchidas e foi recusada.")
        .arg(arquivo, folha)
        .arg(limite / 1000000);
}

bool LeitorPlanilha::contarLinhas(const std::atomic<bool>* parar)
{
    for (size_t k = 0; k < m_folhas.size(); ++k) {
        if (m_folhas[k].linhas >= 0)
            continue;
        // Stored only after the whole sheet was read. A stopped or failed count leaves linhas at
        // -1, and a later call starts that sheet again, while finished sheets keep theirs.
        qint64 n = 0;
        bool parou = false;
        if (!lerFolha(int(k), [&](const std::vector<std::string_view>&) {
                ++n;
                parou = parar && parar->load();
                return !parou;
            }))
            return false;
        // lerFolha does not report a stop as a failure, so the flag has to tell it from a complete
        // count.
        if (parou)
            return false;
        m_folhas[k].linhas = n;
    }
    return true;
}

bool planilhaComoTexto(const QString& caminho, std::string& texto, QString* erro)
{
    // Rows are appended to what texto already holds, and those read before a failure stay there.
    // erro must not be null, since a reading failure is written through it.
    std::unique_ptr<LeitorPlanilha> leitor = abrirLeitorPlanilha(caminho, erro);
    if (!leitor)
        return false;
    for (int k = 0; k < int(leitor->folhas().size()); ++k) {
        if (!leitor->lerFolha(k, [&](const std::vector<std::string_view>& celulas) {
                for (size_t c = 0; c < celulas.size(); ++c) {
                    // A tab goes between cells only: three cells give two tabs, and an empty row
                    // gives an empty line.
                    if (c > 0)
                        texto.push_back('\t');
                    texto.append(celulas[c]);
                }
                texto.push_back('\n');
                return true;
            })) {
            *erro = leitor->erro();
            return false;
        }
    }
    return true;
}
