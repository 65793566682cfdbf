#include "table/tipoarquivo.h"

#include "table/planilha.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

bool comeca(const QByteArray& b, const char* assinatura, int n) { return b.size() >= n && memcmp(b.constData(), assinatura, size_t(n)) == 0; }

const QString kComoTrazerPlanilha = QStringLiteral(
    "Para trazer os dados de uma planilha, abra-a no Excel ou no LibreOffice, selecione e copie as células "
    "(Ctrl+C) e cole-as aqui na tabela com Ctrl+V.");

} // namespace

QString recusaArquivoDeLista(const QString& caminho)
{
    if (tipoPlanilha(caminho) != TipoPlanilha::Nenhuma)
        return {};
    return recusaArquivoDeTexto(caminho);
}

QString recusaArquivoDeTexto(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray inicio = f.read(8192);
    const QString nome = QFileInfo(caminho).fileName();
    // ZIP: .xlsx and .ods are archives of XML parts.
    if (comeca(inicio, "PK\x03\x04", 4) || comeca(inicio, "PK\x05\x06", 4)) {
        const bool planilha = inicio.contains("xl/") || inicio.contains("[Content_Types].xml")
                              || inicio.contains("application/vnd.oasis.opendocument.spreadsheet");
        if (planilha)
            return QStringLiteral("O arquivo \"%1\" é uma planilha, não uma lista em texto. ").arg(nome)
                   + kComoTrazerPlanilha;
        return QStringLiteral("O arquivo \"%1\" é um arquivo compactado (ZIP), não uma lista em texto. "
                              "Extraia dele a lista (.txt ou .csv) e abra-a. ")
                   .arg(nome)
               + kComoTrazerPlanilha;
    }
    if (comeca(inicio, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return QStringLiteral("O arquivo \"%1\" é uma planilha do Excel (.xls), não uma lista em texto. ").arg(nome)
               + kComoTrazerPlanilha;
    // Text in UTF-16 holds zero bytes by nature; it announces itself. So
    // does UTF-8 with its mark, as salvarComo writes it: a cell that came
    // from UTF-16 with a zero in it must not make the saved list unopenable.
    if (comeca(inicio, "\xFF\xFE", 2) || comeca(inicio, "\xFE\xFF", 2) || comeca(inicio, "\xEF\xBB\xBF", 3))
        return {};
    if (comeca(inicio, "%PDF", 4) || inicio.contains('\0'))
        return QStringLiteral("O arquivo \"%1\" não é uma lista em texto (é um arquivo binário, como um PDF, uma "
                              "imagem ou um programa). Abra listas salvas como texto (.txt ou .csv). ")
                   .arg(nome)
               + kComoTrazerPlanilha;
    return {};
}
