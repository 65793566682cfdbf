/*
 * Turns a grid into export bytes or a tabbed listing, and writes finished bytes to disk. The three
 * builders share montar, which appends each cell as UTF-8 through anexarCelula and lowers one
 * flag, cabe, at a character with no Windows-1252 byte. That flag is final only when the last row
 * is in, so codificar runs after montar and either converts the body or puts the byte-order mark
 * in front. On a cancel the builders return before touching *saida.
 */
#include "table/exportacao.h"

#include "base/progresso.h"
#include "base/texto.h"
#include "platform/arquivoanonimo.h"

#include <QFileInfo>

#include <array>
#include <vector>

namespace {

// Picks the separators, the line ends and the fate of a line break inside a cell: Texto drops it,
// Html keeps it, Tabulado makes it a tab.
enum class Formato { Texto, Html, Tabulado };

// Header and footer must stay pure ASCII: they join the body after cabe was decided, and nothing
// checks their characters.
const char kCabecalhoHtml[] = "<html><head><meta charset=\"%1\"></head><body>"
                              "<table border=\"1\" cellspacing=\"2\" cellpadding=\"5\">\r\n";
const char kRodapeHtml[] = "</table></body></html>\r\n";

// Length of the UTF-8 sequence a lead byte starts (the grid holds valid UTF-8).
inline int tamanhoSequencia(unsigned char b)
{
    return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

// n must come from tamanhoSequencia, with n bytes readable at p. For C3 A9, n is 2: 0x03 << 6 is
// 192, plus 0x29 (41) gives 233, U+00E9.
inline char32_t decodificar(const unsigned char* p, int n)
{
    switch (n) {
    case 2: return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    case 3: return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    case 4:
        return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6
               | (p[3] & 0x3F);
    default: return p[0];
    }
}

// Appends one cell in the format's form; *cabe turns false at the first
// character Windows-1252 cannot hold. Runs of plain bytes go in one append.
void anexarCelula(QByteArray& out, std::string_view v, Formato formato, bool* cabe)
{
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    const size_t n = v.size();
    auto especial = [formato](unsigned char b) {
        if (b == '\r' || b == '\n')
            return true;
        return formato == Formato::Html && (b == '&' || b == '<' || b == '>' || b == '"');
    };
    size_t i = 0;
    while (i < n) {
        // [i, fim) is the pending run. It grows over ASCII and multibyte characters alike and ends
        // only at a byte that needs special handling or at the end of the cell.
        size_t fim = i;
        while (fim < n && p[fim] < 0x80 && !especial(p[fim]))
            ++fim;
        // Characters beyond ASCII are copied as they are; they only decide
        // the encoding.
        while (fim < n && p[fim] >= 0x80) {
            // The clamp to the bytes left keeps both the decoding and fim inside the view, which
            // need not end in a zero.
            const int k = std::min<int>(tamanhoSequencia(p[fim]), int(n - fim));
            // cabe is shared by all cells of the build, so after the first misfit the lookup is
            // skipped for the rest of the table.
            if (*cabe && unicodeParaCp1252(decodificar(p + fim, k)) < 0)
                *cabe = false;
            fim += size_t(k);
            while (fim < n && p[fim] < 0x80 && !especial(p[fim]))
                ++fim;
        }
        if (fim > i)
            out.append(reinterpret_cast<const char*>(p + i), qsizetype(fim - i));
        if (fim >= n)
            break;
        const unsigned char b = p[fim];
        // i moves past the special byte before it is handled, so p[i] below is the byte after it.
        // That is how Tabulado skips the CR of a CR LF pair and lets the LF give the single tab.
        i = fim + 1;
        if (b == '\r' || b == '\n') {
            // A line break inside a cell would split the row in the file.
            if (formato == Formato::Tabulado && !(b == '\r' && i < n && p[i] == '\n'))
                out.append('\t');
            else if (formato == Formato::Html)
                out.append(char(b));
            continue;
        }
        // Only the four Html characters get here, since line breaks have continued above; default
        // is therefore the double quote.
        switch (b) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        default: out.append("&quot;"); break;
        }
    }
}

// Rewrites UTF-8 whose every character fits Windows-1252 as Windows-1252, in
// place (one byte per character is never longer).
void paraCp1252(QByteArray& bytes)
{
    // Call only when cabe is still true: a character without a byte would give -1, stored as 0xFF.
    // The write index never passes the read index; the euro sign, E2 82 AC, is read as three bytes
    // and written as the single byte 0x80.
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype escrita = 0;
    for (qsizetype i = 0; i < n;) {
        const int k = std::min<int>(tamanhoSequencia(p[i]), int(n - i));
        p[escrita++] = k == 1 ? p[i] : static_cast<unsigned char>(unicodeParaCp1252(decodificar(p + i, k)));
        i += k;
    }
    bytes.resize(escrita);
}

// Builds every row of the grid into *corpo; false when cancelled.
bool montar(const Grade& grid, Progresso& progresso, Formato formato, QByteArray* corpo, bool* cabe)
{
    const int linhas = grid.rowCount();
    const int registros = linhas - 1;
    progresso.setProgress(QStringLiteral("Preparando dados..."), registros / kPassoProgresso,
                          QStringLiteral("Total de registros: ") + formatarContagem(registros));
    const QByteArray separador = formato == Formato::Texto ? QByteArrayLiteral(";") : QByteArrayLiteral("\t");
    const QByteArray fimLinha = formato == Formato::Tabulado ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
    const int colunas = grid.colCount();
    // Room beyond the cell bytes, to avoid regrowing. With 3 columns a text row gets 5 extra bytes
    // and needs 4 (two separators, CR LF); an HTML row gets 50 and needs 38 (27 for the td tags, 9
    // for tr, CR LF). Escapes may exceed this, and then the array simply grows.
    corpo->reserve(qsizetype(grid.bytesArmazenados() + size_t(linhas) * size_t(colunas + 2)
                             * (formato == Formato::Html ? 10 : 1)));
    std::vector<std::string_view> campos;
    for (int r = 0; r < linhas; ++r) {
        // Row 0 steps too, so a cancel is noticed before any work and later at most 100 rows late.
        if (r % kPassoProgresso == 0) {
            progresso.stepProgress(QString(), QStringLiteral("Processados: ") + formatarContagem(r),
                                   QStringLiteral("Copiados: ") + formatarContagem(r));
            if (progresso.cancelou())
                return false;
        }
        grid.camposUtf8(r, campos);
        if (formato == Formato::Html)
            corpo->append("<tr>");
        for (int c = 0; c < colunas; ++c) {
            // A row may yield fewer fields than the grid has columns; the missing ones go out
            // empty so that every line keeps the same number of cells.
            const std::string_view v = c < int(campos.size()) ? campos[size_t(c)] : std::string_view();
            if (formato == Formato::Html) {
                corpo->append("<td>");
                anexarCelula(*corpo, v, formato, cabe);
                corpo->append("</td>");
            } else {
                if (c > 0)
                    corpo->append(separador);
                anexarCelula(*corpo, v, formato, cabe);
            }
        }
        if (formato == Formato::Html)
            corpo->append("</tr>");
        corpo->append(fimLinha);
    }
    // The steps leave this legend at a multiple of 100; the full row count is written at the end.
    progresso.setLegenda(3, QStringLiteral("Copiados: ") + formatarContagem(linhas));
    return true;
}

// Takes over the contents of bytes, so the caller's array must not be used afterwards. Everything
// else must already be in place, because the mark has to be the first thing in the file.
void codificar(QByteArray& bytes, bool cabe, ArquivoExportacao* saida)
{
    if (cabe) {
        paraCp1252(bytes);
        saida->codificacao = CodificacaoExportacao::Windows1252;
    } else {
        bytes.prepend("\xEF\xBB\xBF");
        saida->codificacao = CodificacaoExportacao::Utf8ComBom;
    }
    saida->bytes = std::move(bytes);
}

} // namespace

int unicodeParaCp1252(char32_t c)
{
    // These two ranges have the same number in both encodings; only bytes 0x80 to 0x9F need the
    // table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    // Built once, on the first call, by inverting cp1252ParaUnicode, so the two directions cannot
    // disagree.
    static const std::array<char16_t, 32> altos = [] {
        std::array<char16_t, 32> a{};
        for (int b = 0; b < 32; ++b)
            a[size_t(b)] = cp1252ParaUnicode(static_cast<unsigned char>(0x80 + b));
        return a;
    }();
    // The position gives the byte: U+20AC sits at index 0 and returns 0x80, while U+0100 is
    // nowhere and falls through to -1.
    for (int b = 0; b < 32; ++b)
        if (altos[size_t(b)] == c)
            return 0x80 + b;
    return -1;
}

bool montarTexto(const Grade& grid, Progresso& progresso, ArquivoExportacao* saida)
{
    QByteArray corpo;
    bool cabe = true;
    if (!montar(grid, progresso, Formato::Texto, &corpo, &cabe))
        return false;
    codificar(corpo, cabe, saida);
    return true;
}

bool montarHtml(const Grade& grid, Progresso& progresso, ArquivoExportacao* saida)
{
    QByteArray corpo;
    bool cabe = true;
    if (!montar(grid, progresso, Formato::Html, &corpo, &cabe))
        return false;
    // The declared charset must follow the same flag codificar uses, and the header goes in first
    // so that a byte-order mark ends up before it.
    corpo.prepend(QString::fromLatin1(kCabecalhoHtml)
                      .arg(cabe ? QStringLiteral("windows-1252") : QStringLiteral("utf-8"))
                      .toLatin1());
    corpo.append(kRodapeHtml);
    codificar(corpo, cabe, saida);
    return true;
}

// cabe is filled in but not used here: the result is a QString, which needs no choice of encoding.
bool montarTabulado(const Grade& grid, Progresso& progresso, QString* saida)
{
    QByteArray corpo;
    bool cabe = true;
    if (!montar(grid, progresso, Formato::Tabulado, &corpo, &cabe))
        return false;
    // Each row ended in LF; dropping the last one keeps the listing from ending in an empty line.
    // A grid without rows leaves nothing to drop.
    if (corpo.endsWith('\n'))
        corpo.chop(1);
    *saida = QString::fromUtf8(corpo);
    return true;
}

// erro must not be null. A path that does not exist yet passes the check, and a folder is refused
// with the same message as a protected file.
bool gravarArquivo(const QString& arquivo, const QByteArray& bytes, QString* erro)
{
    const QFileInfo alvo(arquivo);
    // The new file replaces the old one by a rename, which only the folder's
    // permissions govern: a file marked read-only must refuse it itself.
    if (alvo.isDir() || (alvo.exists() && !(alvo.permissions() & QFileDevice::WriteOwner))) {
        *erro = QStringLiteral("o arquivo está protegido contra gravação");
        return false;
    }
    return gravarArquivoInteiro(arquivo, bytes, erro);
}
