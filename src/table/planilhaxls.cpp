// The old binary Excel workbooks (.xls, BIFF inside an OLE compound file),
// through libfreexl. FreeXL holds one active sheet per handle, so the
// sheets are read one after the other.

#include "table/planilha.h"
#include "table/planilhaformato.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cmath>
#include <cstdio>

namespace {

QString protegida(const QString& nome)
{
    return QStringLiteral("A planilha \"%1\" está protegida por senha. Abra-a no Excel ou no LibreOffice, retire a "
                          "senha, salve e abra de novo.")
        .arg(nome);
}

// An encrypted .xlsx is an OLE compound file too, holding the real
// workbook in a stream of that name (UTF-16 in the directory).
bool pacoteCriptografado(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray nomes[] = {QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e", 31),
                                       QByteArray("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o", 27)};
    QByteArray resto;
    while (!f.atEnd()) {
        const QByteArray pedaco = resto + f.read(1 << 20);
        for (const QByteArray& n : nomes)
            if (pedaco.contains(n))
                return true;
        resto = pedaco.right(64);
    }
    return false;
}

// The cell as a person sees it; FreeXL tells dates apart but keeps no
// number formats.
std::string textoCelula(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return std::to_string(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return textoNumero(v.value.double_value, FormatoNumero(), false);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        std::string s = v.value.text_value ? v.value.text_value : "";
        limparCelula(s);
        return s;
    }
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return v.value.text_value ? textoDataIso(v.value.text_value) : std::string();
    case FREEXL_CELL_TIME:
        return v.value.text_value ? std::string(v.value.text_value) : std::string();
    default:
        return {};
    }
}

class LeitorXls final : public LeitorPlanilha {
public:
    LeitorXls(const QString& caminho, const LimitesPlanilha& limites) : m_caminho(caminho)
    {
        m_limites = limites;
        m_nomeArquivo = QFileInfo(caminho).fileName();
    }
    ~LeitorXls() override
    {
        if (m_xls)
            freexl_close(m_xls);
    }

    bool abrir();
    bool lerFolha(int indice, const Linha& linha) override;

private:
    QString m_caminho;
    const void* m_xls = nullptr;
    std::vector<unsigned short> m_indices; // FreeXL's index of each listed sheet
    std::mutex m_trava;
};

bool LeitorXls::abrir()
{
    const int r = freexl_open(QFile::encodeName(m_caminho).constData(), &m_xls);
    if (r != FREEXL_OK) {
        if (m_xls) {
            freexl_close(m_xls);
            m_xls = nullptr;
        }
        if (pacoteCriptografado(m_caminho))
            return falhar(protegida(m_nomeArquivo));
        if (r == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
            return falhar(QStringLiteral("O arquivo \"%1\" é um documento do Office, mas não uma planilha do Excel.")
                              .arg(m_nomeArquivo));
        return falhar(QStringLiteral("A planilha \"%1\" está corrompida ou incompleta e não pôde ser lida.").arg(m_nomeArquivo));
    }
    unsigned int info = 0;
    if (freexl_get_info(m_xls, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return falhar(protegida(m_nomeArquivo));
    unsigned int folhas = 0;
    if (freexl_get_info(m_xls, FREEXL_BIFF_SHEET_COUNT, &folhas) != FREEXL_OK)
        return falhar(QStringLiteral("A planilha \"%1\" está corrompida ou incompleta e não pôde ser lida.").arg(m_nomeArquivo));
    for (unsigned int k = 0; k < folhas && k < 65535; ++k) {
        const char* nome = nullptr;
        unsigned int linhas = 0;
        unsigned short colunas = 0;
        if (freexl_get_worksheet_name(m_xls, (unsigned short)k, &nome) != FREEXL_OK
            || freexl_select_active_worksheet(m_xls, (unsigned short)k) != FREEXL_OK
            || freexl_worksheet_dimensions(m_xls, &linhas, &colunas) != FREEXL_OK)
            return falhar(QStringLiteral("A planilha \"%1\" está corrompida ou incompleta e não pôde ser lida.").arg(m_nomeArquivo));
        m_folhas.push_back({nome ? QString::fromUtf8(nome) : QStringLiteral("Planilha%1").arg(k + 1), -1});
        m_indices.push_back((unsigned short)k);
    }
    return true;
}

bool LeitorXls::lerFolha(int indice, const Linha& linha)
{
    if (indice < 0 || indice >= int(m_indices.size()))
        return false;
    const std::lock_guard<std::mutex> trava(m_trava);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_select_active_worksheet(m_xls, m_indices[size_t(indice)]) != FREEXL_OK
        || freexl_worksheet_dimensions(m_xls, &linhas, &colunas) != FREEXL_OK)
        return falhar(QStringLiteral("A planilha \"%1\" está corrompida ou incompleta e não pôde ser lida.").arg(m_nomeArquivo));
    if (qint64(colunas) > m_limites.colunas)
        colunas = (unsigned short)m_limites.colunas; // cells past the limit are checked one by one below
    std::vector<std::string> celulas;
    const std::vector<std::string> vazia;
    qint64 emitidas = 0;
    for (unsigned int r = 0; r < linhas; ++r) {
        celulas.clear();
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(m_xls, r, c, &v) != FREEXL_OK)
                return falhar(
                    QStringLiteral("A planilha \"%1\" está corrompida ou incompleta e não pôde ser lida.").arg(m_nomeArquivo));
            std::string s = textoCelula(v);
            if (qint64(s.size()) > m_limites.bytesCelula)
                return falhar(QStringLiteral("A planilha \"%1\" tem uma célula com mais de %2 MB de texto e foi recusada.")
                                  .arg(m_nomeArquivo)
                                  .arg(m_limites.bytesCelula >> 20));
            if (s.empty())
                continue;
            celulas.resize(size_t(c) + 1);
            celulas[c].swap(s);
        }
        if (celulas.empty())
            continue;
        if (qint64(r) + 1 > m_limites.linhas)
            return falhar(QStringLiteral("A planilha \"%1\" (folha \"%2\") tem mais de %3 linhas e foi recusada.")
                              .arg(m_nomeArquivo, m_folhas[size_t(indice)].nome)
                              .arg(m_limites.linhas));
        for (; emitidas < qint64(r); ++emitidas)
            if (!linha(vazia))
                return true;
        ++emitidas;
        if (!linha(celulas))
            return true;
    }
    return true;
}

} // namespace

std::unique_ptr<LeitorPlanilha> abrirXls(const QString& caminho, const LimitesPlanilha& limites, QString* erro)
{
    auto leitor = std::make_unique<LeitorXls>(caminho, limites);
    if (!leitor->abrir()) {
        *erro = leitor->erro();
        return nullptr;
    }
    return leitor;
}
