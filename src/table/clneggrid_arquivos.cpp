#include "table/clneggrid.h"

#include "base/mensagens.h"
#include "base/paralelo.h"
#include "base/progresso.h"
#include "platform/arquivoanonimo.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "table/abrirplanilha.h"
#include "table/leitortexto.h"
#include "table/planilha.h"
#include "table/tipoarquivo.h"
#include "table/varint.h"
#include "base/texto.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringDecoder>

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#endif

namespace {

// Splits a file line into fields: a delimiter followed by one blank counts
// as the delimiter with that blank. The views point into linha.
void dividirLinha(std::string_view linha, std::string_view delim, std::vector<std::string_view>& campos)
{
    campos.clear();
    if (delim.empty()) {
        campos.push_back(linha);
        return;
    }
    size_t ini = 0;
    for (;;) {
        size_t p;
        if (delim.size() == 1) {
            const void* achado = ini < linha.size() ? memchr(linha.data() + ini, delim[0], linha.size() - ini) : nullptr;
            p = achado ? size_t(static_cast<const char*>(achado) - linha.data()) : std::string_view::npos;
        } else {
            p = linha.find(delim, ini);
        }
        if (p == std::string_view::npos) {
            campos.push_back(linha.substr(ini));
            return;
        }
        campos.push_back(linha.substr(ini, p - ini));
        ini = p + delim.size();
        if (ini < linha.size() && linha[ini] == ' ')
            ++ini;
    }
}

std::string_view semAspas(std::string_view linha, std::string& area)
{
    if (linha.empty() || !memchr(linha.data(), '"', linha.size()))
        return linha;
    area.clear();
    for (char c : linha)
        if (c != '"')
            area.push_back(c);
    return area;
}

// A line of this many bytes or more is split over the cores.
constexpr size_t kLinhaLonga = 4 << 20;

// Calls fn with each field of a text split at a one-character delimiter,
// as dividirLinha splits it.
template <typename Fn>
void paraCadaCampo(std::string_view texto, char d, Fn&& fn)
{
    size_t ini = 0;
    for (;;) {
        // An empty view may have no data at all, which memchr must not see.
        const void* achado = ini < texto.size() ? memchr(texto.data() + ini, d, texto.size() - ini) : nullptr;
        if (!achado) {
            fn(texto.substr(ini));
            return;
        }
        const size_t p = size_t(static_cast<const char*>(achado) - texto.data());
        fn(texto.substr(ini, p - ini));
        ini = p + 1;
        if (ini < texto.size() && texto[ini] == ' ')
            ++ini;
    }
}

// One trimmed line of many fields (a list saved as one line) made a row of
// lote on all cores, with the record anexar would write. The line is cut
// just after delimiters (never a double quote or a blank, so each piece can
// drop its own quotes and a piece's first blank is the one a delimiter
// swallows); the fields are counted, then measured, then written at their
// offsets. False when the line is too short to be worth it.
bool analisarLinhaLonga(std::string_view linha, char d, LoteLinhas& lote)
{
    const size_t n = linha.size();
    const size_t pecas = faixasParalelas(n, 1 << 20);
    if (pecas < 2)
        return false;
    std::vector<size_t> pontos(pecas + 1, n);
    pontos[0] = 0;
    for (size_t k = 1; k < pecas; ++k) {
        const size_t de = std::max(pontos[k - 1], n * k / pecas);
        const void* achado = de < n ? memchr(linha.data() + de, d, n - de) : nullptr;
        pontos[k] = achado ? size_t(static_cast<const char*>(achado) - linha.data()) + 1 : n;
    }
    const bool aspas = memchr(linha.data(), '"', n) != nullptr;
    std::vector<std::string> limpas(aspas ? pecas : 0);
    // The fields of piece k: after the blank that follows its delimiter,
    // and before the delimiter that ends it (the line's last piece has none).
    std::vector<std::string_view> textos(pecas);
    std::vector<size_t> contagens(pecas, 0);
    paraleloPorItem(pecas, 1, [&](size_t k) {
        if (pontos[k] == pontos[k + 1])
            return;
        std::string_view t = linha.substr(pontos[k], pontos[k + 1] - pontos[k]);
        if (aspas) {
            std::string& l = limpas[k];
            l.reserve(t.size());
            for (char c : t)
                if (c != '"')
                    l.push_back(c);
            t = l;
        }
        if (k > 0 && !t.empty() && t.front() == ' ')
            t.remove_prefix(1);
        if (pontos[k + 1] < n)
            t.remove_suffix(1);
        textos[k] = t;
        size_t c = 0;
        paraCadaCampo(t, d, [&](std::string_view) { ++c; });
        contagens[k] = c;
    });
    std::vector<size_t> primeiro(pecas + 1, 0); // the global index of each piece's first field
    for (size_t k = 0; k < pecas; ++k)
        primeiro[k + 1] = primeiro[k] + contagens[k];
    // Fields past the table's width are dropped, and then trailing empty
    // ones, as anexar does.
    const size_t cabem = std::min(primeiro[pecas], size_t(std::max(0, lote.colunas())));
    std::vector<size_t> bytes(pecas, 0);
    std::vector<size_t> ultimo(pecas, 0); // one past the last non-empty field kept
    paraleloPorItem(pecas, 1, [&](size_t k) {
        size_t i = primeiro[k];
        paraCadaCampo(textos[k], d, [&](std::string_view c) {
            if (i < cabem) {
                bytes[k] += tamanhoVarint(c.size()) + c.size();
                if (!c.empty())
                    ultimo[k] = i + 1;
            }
            ++i;
        });
        if (contagens[k] == 0)
            bytes[k] = 0;
    });
    const size_t campos = *std::max_element(ultimo.begin(), ultimo.end());
    if (campos == 0) {
        lote.anexar(nullptr, 0);
        return true;
    }
    // The empty fields after the last kept one take a byte each.
    for (size_t k = 0; k < pecas; ++k) {
        const size_t de = std::max(primeiro[k], campos), ate = std::min(primeiro[k + 1], cabem);
        if (ate > de)
            bytes[k] -= ate - de;
    }
    std::vector<size_t> onde(pecas + 1, tamanhoVarint(campos));
    for (size_t k = 0; k < pecas; ++k)
        onde[k + 1] = onde[k] + bytes[k];
    char* registro = lote.anexarRegistro(onde[pecas]);
    escreverVarint(registro, campos);
    paraleloPorItem(pecas, 1, [&](size_t k) {
        char* p = registro + onde[k];
        size_t i = primeiro[k];
        paraCadaCampo(textos[k], d, [&](std::string_view c) {
            if (i++ >= campos || contagens[k] == 0)
                return;
            p = escreverVarint(p, c.size());
            if (!c.empty())
                memcpy(p, c.data(), c.size());
            p += c.size();
        });
    });
    return true;
}

// The first byte from p on that is a line break, a double quote or the
// delimiter d; fim when there is none.
inline const char* proximoEspecial(const char* p, const char* fim, char d)
{
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), aspas = _mm_set1_epi8('"'), dl = _mm_set1_epi8(d);
    while (fim - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, aspas), _mm_cmpeq_epi8(v, dl)));
        if (const int bits = _mm_movemask_epi8(m))
            return p + __builtin_ctz(unsigned(bits));
        p += 16;
    }
#endif
    for (; p < fim; ++p)
        if (*p == '\n' || *p == '\r' || *p == '"' || *p == d)
            return p;
    return fim;
}

// One trimmed line made a row of lote, as a load stores it: its double
// quotes removed, split at the delimiter; a very long one over the cores.
void analisarLinha(std::string_view aparada, std::string_view delim, LoteLinhas& lote, std::vector<std::string_view>& campos,
                   std::string& area)
{
    if (aparada.size() < kLinhaLonga || delim.size() != 1 || delim[0] == ' ' || delim[0] == '"'
        || !analisarLinhaLonga(aparada, delim[0], lote)) {
        dividirLinha(semAspas(aparada, area), delim, campos);
        lote.anexar(campos.data(), int(campos.size()));
    }
}

// Splits a run of whole lines into rows of lote, as a load stores them:
// each line trimmed, its double quotes removed, split at the delimiter.
// Returns the number of lines.
size_t analisarLinhas(std::string_view texto, std::string_view delim, LoteLinhas& lote)
{
    std::vector<std::string_view> campos;
    std::string area;
    size_t linhas = 0;
    const char* p = texto.data();
    const char* fim = p + texto.size();
    // A delimiter that is no blank and no quote lies inside the trimmed
    // line, and a line without quotes is split where it was found: the
    // common line is read once, its breaks, quotes and delimiters found
    // together, instead of a search for each.
    const bool numaPassada = delim.size() == 1 && static_cast<unsigned char>(delim[0]) > 0x20 && delim[0] != '"';
    std::vector<quint32> delims; // offsets from the line's start
    while (p < fim) {
        const char* q = nullptr;
        bool simples = numaPassada;
        if (numaPassada) {
            delims.clear();
            for (const char* s = p;;) {
                s = proximoEspecial(s, fim, delim[0]);
                if (s == fim || *s == '\n' || *s == '\r') {
                    q = s;
                    break;
                }
                if (*s == '"' || size_t(s - p) >= kLinhaLonga) {
                    // Quotes come off before the split; a long line is
                    // split by its own code: the line's end found as below.
                    simples = false;
                    break;
                }
                delims.push_back(quint32(s - p));
                ++s;
            }
        }
        if (!q) {
            // The first LF, then any CR before it: both at memchr speed.
            const char* lf = static_cast<const char*>(memchr(p, '\n', size_t(fim - p)));
            const char* ate = lf ? lf : fim;
            const char* cr = static_cast<const char*>(memchr(p, '\r', size_t(ate - p)));
            q = cr ? cr : ate;
        }
        const std::string_view aparada = apararUtf8(std::string_view(p, size_t(q - p)));
        if (simples) {
            // As dividirLinha splits it: a delimiter followed by one blank
            // counts as the delimiter with that blank.
            campos.clear();
            const char* ini = aparada.data();
            const char* fimLinha = ini + aparada.size();
            for (const quint32 k : delims) {
                const char* x = p + k;
                campos.emplace_back(ini, size_t(x - ini));
                ini = x + 1;
                if (ini < fimLinha && *ini == ' ')
                    ++ini;
            }
            campos.emplace_back(ini, size_t(fimLinha - ini));
            lote.anexar(campos.data(), int(campos.size()));
        } else {
            analisarLinha(aparada, delim, lote, campos, area);
        }
        ++linhas;
        if (q == fim)
            break;
        p = q + 1;
        if (*q == '\r' && p < fim && *p == '\n')
            ++p;
    }
    return linhas;
}

// One range of a file loaded in parallel: its whole lines, and a last one
// cut by the end of the range (the file's last line, or one the file lost).
struct FaixaCarga {
    size_t completas = 0;
    bool cauda = false;
    bool erro = false;
};

#ifdef Q_OS_UNIX
// The first line start at or after pos (pos > 0): just after the first LF,
// or CR not followed by one, from pos - 1 on; the end of the file when no
// break comes.
qint64 inicioDeLinha(int fd, qint64 pos)
{
    char buf[64 << 10];
    for (qint64 p = pos - 1;;) {
        const ssize_t lidos = pread(fd, buf, sizeof buf, off_t(p));
        if (lidos <= 0)
            return p;
        const auto* lf = static_cast<const char*>(memchr(buf, '\n', size_t(lidos)));
        const auto* cr = static_cast<const char*>(memchr(buf, '\r', lf ? size_t(lf - buf) : size_t(lidos)));
        if (const char* q = cr ? cr : lf) {
            const ssize_t i = q - buf;
            if (*q == '\n')
                return p + i + 1;
            if (i + 1 < lidos)
                return p + i + 1 + (buf[i + 1] == '\n' ? 1 : 0);
            char depois;
            return p + i + 1 + (pread(fd, &depois, 1, off_t(p + i + 1)) == 1 && depois == '\n' ? 1 : 0);
        }
        p += lidos;
    }
}

// What the load needs of the first line of a UTF-8 file, read from the file
// itself (a first line of hundreds of megabytes is neither copied nor
// searched on one core): it starts at the text's first non-blank byte.
struct PrimeiraLinha {
    qint64 inicio = 0;
    qint64 fimAparado = 0; // before the blanks that end the line
    bool tabNoFimBranco = false;
    size_t tabs = 0, pontoEVirgulas = 0, virgulas = 0, dado = 0; // counts in the trimmed line
    char ultimo = 0;                              // its last byte
};

bool lerPrimeiraLinha(int fd, qint64 inicio, qint64 tamanho, char dado, PrimeiraLinha& r)
{
    r.inicio = inicio;
    // Its end: the first LF or CR, or the end of the file.
    qint64 fim = tamanho;
    {
        std::vector<char> buf(1 << 20);
        for (qint64 p = inicio; p < tamanho;) {
            const ssize_t lidos = pread(fd, buf.data(), buf.size(), off_t(p));
            if (lidos <= 0)
                return false;
            const auto* lf = static_cast<const char*>(memchr(buf.data(), '\n', size_t(lidos)));
            const auto* cr = static_cast<const char*>(memchr(buf.data(), '\r', lf ? size_t(lf - buf.data()) : size_t(lidos)));
            if (const char* q = cr ? cr : lf) {
                fim = p + (q - buf.data());
                break;
            }
            p += lidos;
        }
    }
    // The blanks at its end, read backwards (the first byte is not blank).
    r.fimAparado = fim;
    for (char c = 0; r.fimAparado > inicio; --r.fimAparado) {
        if (pread(fd, &c, 1, off_t(r.fimAparado - 1)) != 1)
            return false;
        if (static_cast<unsigned char>(c) > 0x20) {
            r.ultimo = c;
            break;
        }
        r.tabNoFimBranco = r.tabNoFimBranco || c == '\t';
    }
    const size_t n = size_t(r.fimAparado - inicio);
    struct Contagem {
        size_t tabs = 0, pontoEVirgulas = 0, virgulas = 0, dado = 0;
        bool erro = false;
    };
    std::vector<Contagem> contagens(faixasParalelas(n, 1 << 20));
    paraleloEmFaixas(n, 1 << 20, [&](size_t de, size_t ate, size_t f) {
        Contagem& c = contagens[f];
        std::vector<char> buf(std::min<size_t>(ate - de, 1 << 20));
        for (size_t p = de; p < ate;) {
            const ssize_t lidos = pread(fd, buf.data(), std::min(buf.size(), ate - p), off_t(inicio + qint64(p)));
            if (lidos <= 0) {
                c.erro = true;
                return;
            }
            for (ssize_t i = 0; i < lidos; ++i) {
                const char b = buf[size_t(i)];
                c.tabs += b == '\t';
                c.pontoEVirgulas += b == ';';
                c.virgulas += b == ',';
                c.dado += b == dado;
            }
            p += size_t(lidos);
        }
    });
    for (const Contagem& c : contagens) {
        if (c.erro)
            return false;
        r.tabs += c.tabs;
        r.pontoEVirgulas += c.pontoEVirgulas;
        r.virgulas += c.virgulas;
        r.dado += c.dado;
    }
    return true;
}

// Reads [de, ate) of the file (ate < 0: to its end) in pieces that stay in
// the processor's cache and makes its lines rows of lote.
void carregarFaixa(int fd, qint64 de, qint64 ate, std::string_view delim, LoteLinhas& lote, FaixaCarga& r,
                   std::atomic<size_t>& feitas, const std::atomic<bool>& parar)
{
    constexpr size_t kPedaco = 512 << 10;
    size_t capacidade = kPedaco * 2;
    std::unique_ptr<char[]> buf(new char[capacidade]);
    size_t usado = 0;
    // The bytes at the buffer's start that hold no break a cut may use: a
    // long line is not searched again after every piece.
    size_t semQuebra = 0;
    qint64 pos = de;
    bool fim = false;
    while (!fim && !parar) {
        if (capacidade - usado < kPedaco) {
            // A line longer than the buffer: room for it, and at once for
            // the rest of the range. Pages not written to cost no memory,
            // and a long line is not copied again at every doubling.
            qint64 fimFaixa = ate;
            struct stat st {};
            if (fimFaixa < 0 && fstat(fd, &st) == 0)
                fimFaixa = qint64(st.st_size);
            capacidade = std::max(capacidade * 2, usado + size_t(std::max<qint64>(0, fimFaixa - pos)) + kPedaco);
            std::unique_ptr<char[]> maior(new char[capacidade]);
            memcpy(maior.get(), buf.get(), usado);
            buf.swap(maior);
        }
        // Left from the last pass: no LF and no CR but maybe a last CR
        // waiting for its LF.
        semQuebra = usado > 0 ? usado - 1 : 0;
        const qint64 pedir = ate < 0 ? qint64(kPedaco) : std::min<qint64>(qint64(kPedaco), ate - pos);
        ssize_t lidos = 0;
        if (pedir > 0) {
            lidos = pread(fd, buf.get() + usado, size_t(pedir), off_t(pos));
            if (lidos < 0) {
                r.erro = true;
                return;
            }
        }
        pos += lidos;
        usado += size_t(lidos);
        if (lidos == 0) {
            // The end of the range, or of the file before it.
            if (ate >= 0 && pos < ate) {
                r.erro = true;
                usado = 0;
            }
            fim = true;
        }
        // Whole lines up to the last break; a CR at the very end may have
        // its LF in the next piece.
        const char* ini = buf.get();
        size_t corte = 0;
        for (size_t k = usado; k > semQuebra; --k) {
            const char c = ini[k - 1];
            if (c == '\n' || (c == '\r' && (k < usado || fim))) {
                corte = k;
                break;
            }
        }
        if (corte > 0) {
            r.completas += analisarLinhas(std::string_view(ini, corte), delim, lote);
            memmove(buf.get(), buf.get() + corte, usado - corte);
            usado -= corte;
            feitas = r.completas;
        }
    }
    if (!fim) {
        r.erro = true; // stopped by a cancel: the range is not whole
        return;
    }
    if (usado > 0) {
        analisarLinhas(std::string_view(buf.get(), usado), delim, lote);
        r.cauda = true;
    }
}
#endif

// How many columns the first line brings: its fields, less a last empty
// one (a line that ends in the delimiter). A one-character delimiter is
// counted on all cores, as each of its bytes ends a field; the blank a
// delimiter may swallow is never one.
int larguraPrimeiraLinha(std::string_view linha, std::string_view delim)
{
    if (delim.size() != 1 || delim[0] == ' ') {
        std::vector<std::string_view> campos;
        dividirLinha(linha, delim, campos);
        return int(campos.size()) - (campos.size() > 1 && campos.back().empty() ? 1 : 0);
    }
    const char d = delim[0];
    std::vector<size_t> contagens(faixasParalelas(linha.size(), 1 << 20), 0);
    paraleloEmFaixas(linha.size(), 1 << 20, [&](size_t ini, size_t fim, size_t f) {
        size_t n = 0;
        for (size_t i = ini; i < fim; ++i)
            n += linha[i] == d;
        contagens[f] = n;
    });
    size_t campos = 1;
    for (size_t n : contagens)
        campos += n;
    // The last field is empty when the delimiter ends the line, or ends it
    // but for the one blank it swallows (trimmed lines end in no blank).
    if (campos > 1 && linha.back() == d)
        --campos;
    return int(std::min<size_t>(campos, INT_MAX));
}

bool tabelaVazia(const Grade& grid) { return grid.rowCount() == 2 && grid.linhaEmBranco(1); }

// Whether a cell of the row holds a title word in any case. Cells are looked
// at one by one (no word spans two), and a cell of ASCII bytes without a
// letter is passed over at once: lower-casing it yields no letter (a list
// saved as one line of numbers has millions of such cells).
bool temPalavraDeTitulo(const Grade& grid, int row)
{
    static const QStringList palavras = {QStringLiteral("whatsapp"), QStringLiteral("nome"),
                                         QStringLiteral("número"), QStringLiteral("email"),
                                         QStringLiteral("e-mail")};
    return grid.algumaCelulaUtf8(row, [](std::string_view c) {
        bool semLetra = true;
        for (const char b : c) {
            const auto u = static_cast<unsigned char>(b);
            if (u >= 0x80 || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z')) {
                semLetra = false;
                break;
            }
        }
        if (semLetra)
            return false;
        const QString minusc = minusculas(QString::fromUtf8(c.data(), qsizetype(c.size())));
        for (const QString& p : palavras)
            if (minusc.contains(p))
                return true;
        return false;
    });
}

// ------------------------------------------------------------ saving

// A table file line: every cell quoted unless empty, ";" between cells, CR LF
// at the end. The loader does not count a trailing empty field of the first
// line: a last title left empty gets one more ";", or its column (and the
// data in it) would be lost when the file is opened again.
bool ultimoTituloVazio(const std::vector<std::string_view>& campos, int colunas)
{
    return colunas > 1 && (int(campos.size()) < colunas || campos[size_t(colunas - 1)].empty());
}

size_t tamanhoLinhaArquivo(const std::vector<std::string_view>& campos, int colunas, bool titulo)
{
    size_t tamanho = size_t(colunas - 1) + 2;
    for (int c = 0; c < colunas && c < int(campos.size()); ++c)
        if (!campos[size_t(c)].empty())
            tamanho += campos[size_t(c)].size() + 2;
    if (titulo && ultimoTituloVazio(campos, colunas))
        ++tamanho;
    return tamanho;
}

char* formatarLinhaArquivo(char* p, const std::vector<std::string_view>& campos, int colunas, bool titulo)
{
    for (int c = 0; c < colunas; ++c) {
        if (c > 0)
            *p++ = ';';
        if (c < int(campos.size()) && !campos[size_t(c)].empty()) {
            *p++ = '"';
            memcpy(p, campos[size_t(c)].data(), campos[size_t(c)].size());
            p += campos[size_t(c)].size();
            *p++ = '"';
        }
    }
    if (titulo && ultimoTituloVazio(campos, colunas))
        *p++ = ';';
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

constexpr char kBom[] = "\xEF\xBB\xBF";

// Past this many columns a row is written from its record cell by cell.
constexpr int kColunasLargas = 1 << 16;

// The written file's wait for the disk, here on the worker as in the
// parallel path: the rename's own sync then finds nothing left.
bool terminarNoDisco(ArquivoAnonimo& saida)
{
#ifdef Q_OS_LINUX
    return fdatasync(saida.fd()) == 0;
#else
    (void)saida;
    return true;
#endif
}

// Plain writes, one range after the other: where a range cannot be written
// at its offset, and for rows of very many cells.
bool gravarEmSequencia(const Grade& grid, ArquivoAnonimo& saida, std::atomic<int>& construidas,
                       const std::atomic<bool>& parar)
{
    // The buffer starts small and doubles at each write up to its full
    // size, so a short list does not pay for a big one.
    constexpr size_t kPedaco = 4 << 20;
    std::vector<char> buffer(64 << 10);
    memcpy(buffer.data(), kBom, 3);
    size_t usado = 3;
    bool falhou = false;
    auto despejar = [&] {
        if (!falhou && usado > 0)
            falhou = !saida.escrever(buffer.data(), qint64(usado));
        usado = 0;
    };
    std::vector<std::string_view> campos;
    const int colunas = grid.colCount();
    if (colunas > kColunasLargas) {
        // Rows of very many cells are written cell by cell from the record:
        // neither a view per cell nor a buffer the size of a row.
        auto pedaco = [&](const char* p, size_t n) {
            while (n > 0 && !falhou) {
                if (usado == buffer.size()) {
                    despejar();
                    if (buffer.size() < kPedaco)
                        buffer.resize(std::min(kPedaco, buffer.size() * 2));
                }
                const size_t k = std::min(n, buffer.size() - usado);
                memcpy(buffer.data() + usado, p, k);
                usado += k;
                p += k;
                n -= k;
            }
        };
        for (int r = 0; r < grid.rowCount() && !parar && !falhou; ++r) {
            int c = 0;
            bool ultimaVazia = true;
            grid.algumaCelulaUtf8(r, [&](std::string_view celula) {
                if (c++ > 0)
                    pedaco(";", 1);
                if (!celula.empty()) {
                    pedaco("\"", 1);
                    pedaco(celula.data(), celula.size());
                    pedaco("\"", 1);
                }
                ultimaVazia = celula.empty();
                return parar.load() || falhou;
            });
            // The cells the record does not hold are empty.
            for (int k = std::max(c, 1); k < colunas; ++k)
                pedaco(";", 1);
            if (r == 0 && colunas > 1 && (c < colunas || ultimaVazia))
                pedaco(";", 1);
            pedaco("\r\n", 2);
        }
        despejar();
        construidas = grid.rowCount();
        return !falhou && (parar || terminarNoDisco(saida));
    }
    for (int r = 0; r < grid.rowCount() && !parar; ++r) {
        grid.preCarregar(r + 32);
        grid.camposUtf8(r, campos);
        const size_t tamanho = tamanhoLinhaArquivo(campos, colunas, r == 0);
        if (usado + tamanho > buffer.size()) {
            despejar();
            if (buffer.size() < kPedaco)
                buffer.resize(std::min(kPedaco, buffer.size() * 2));
            if (tamanho > buffer.size())
                buffer.resize(tamanho);
        }
        usado = size_t(formatarLinhaArquivo(buffer.data() + usado, campos, colunas, r == 0) - buffer.data());
        if (r % 1024 == 1023)
            construidas += 1024;
    }
    despejar();
    construidas = grid.rowCount();
    return !falhou && (parar || terminarNoDisco(saida));
}

#ifdef Q_OS_LINUX
// Writes one range of a file at its own offset: every range's thread
// writes its formatted rows with pwrite(2) at the place the size pass
// computed, with no mapping whose fresh pages the kernel would first zero
// and then fault in one by one.
class EscritaEmPosicao {
public:
    EscritaEmPosicao(int fd, size_t pos) : m_fd(fd), m_pos(pos), m_inicioSemSync(pos) {}
    bool escrever(const char* p, size_t n)
    {
        while (n > 0) {
            const ssize_t k = pwrite(m_fd, p, n, off_t(m_pos));
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                return false;
            m_pos += size_t(k);
            p += k;
            n -= size_t(k);
        }
        // What is written starts its way to the disk at once: the commit's
        // sync then has little left to wait for.
        if (m_pos - m_inicioSemSync >= kSync) {
            sync_file_range(m_fd, off_t(m_inicioSemSync), off_t(m_pos - m_inicioSemSync), SYNC_FILE_RANGE_WRITE);
            m_inicioSemSync = m_pos;
        }
        return true;
    }

private:
    static constexpr size_t kSync = 4 << 20;
    int m_fd;
    size_t m_pos;
    size_t m_inicioSemSync;
};
#endif

// Writes the whole table as a table file into saida (opened, empty): false
// when writing failed. Row ranges are measured, then built and copied into
// their places in the file in parallel.
bool gravarLinhas(const Grade& grid, ArquivoAnonimo& saida, std::atomic<int>& construidas,
                  const std::atomic<bool>& parar)
{
    const size_t linhas = size_t(grid.rowCount());
    const int colunas = grid.colCount();
#ifdef Q_OS_LINUX
    constexpr size_t kMinimo = 20000;
    constexpr size_t kAdiante = 16;
    const size_t faixas = faixasParalelas(linhas, kMinimo);
    const int fd = saida.fd();
    if (faixas > 1 && fd >= 0 && colunas <= kColunasLargas) {
        std::vector<size_t> bytes(faixas + 1, 0);
        paraleloEmFaixas(linhas, kMinimo, [&](size_t ini, size_t fim, size_t f) {
            std::vector<std::string_view> campos;
            size_t total = 0;
            for (size_t r = ini; r < fim; ++r) {
                if (r == 0) {
                    grid.camposUtf8(0, campos);
                    total += tamanhoLinhaArquivo(campos, colunas, true);
                    continue;
                }
                // After a sort the records lie scattered over the arena:
                // each one is asked for a few rows before it is read.
                grid.preCarregar(int(r + kAdiante));
                // As tamanhoLinhaArquivo, from the cell sizes alone.
                int naoVazias;
                total += grid.bytesCelulas(int(r), colunas, naoVazias) + 2 * size_t(naoVazias) + size_t(colunas - 1) + 2;
            }
            bytes[f + 1] = total;
        });
        bytes[1] += 3; // the byte-order mark opens the first range
        for (size_t f = 1; f <= faixas; ++f)
            bytes[f] += bytes[f - 1];
        // The room is taken first: a full disk is an error here, before
        // any range is written.
        if (posix_fallocate(fd, 0, off_t(bytes[faixas])) == 0) {
            std::atomic<bool> falhou{false};
            paraleloEmFaixas(linhas, kMinimo, [&](size_t ini, size_t fim, size_t f) {
                EscritaEmPosicao escrita(fd, bytes[f]);
                if (f == 0 && !escrita.escrever(kBom, 3))
                    falhou = true;
                std::vector<std::string_view> campos;
                std::vector<char> local(256 << 10);
                size_t usado = 0;
                for (size_t r = ini; r < fim && !parar && !falhou; ++r) {
                    grid.preCarregar(int(r + kAdiante));
                    grid.camposUtf8(int(r), campos);
                    const size_t tamanho = tamanhoLinhaArquivo(campos, colunas, r == 0);
                    if (usado + tamanho > local.size()) {
                        if (!escrita.escrever(local.data(), usado))
                            falhou = true;
                        usado = 0;
                        if (tamanho > local.size())
                            local.resize(tamanho);
                    }
                    usado = size_t(formatarLinhaArquivo(local.data() + usado, campos, colunas, r == 0) - local.data());
                    if ((r - ini) % 1024 == 1023)
                        construidas += 1024;
                }
                if (!escrita.escrever(local.data(), usado))
                    falhou = true;
            });
            if (!falhou || parar) {
                construidas = int(linhas);
                // The wait for the disk happens here on the worker, while
                // the window keeps running its events; the commit's own
                // sync then finds nothing left.
                if (!falhou && !parar && fdatasync(fd) != 0)
                    return false;
                return !falhou;
            }
            // A write at an offset failed: plain writes, from the start.
            construidas = 0;
        }
        // No room could be taken (a file system without it, or a full
        // disk), or a write at an offset failed: plain writes say which.
        if (ftruncate(fd, 0) != 0)
            return false;
    }
#endif
    return gravarEmSequencia(grid, saida, construidas, parar);
}

} // namespace

bool CLNegGrid::abrirCSVTurbo(Grade& grid, const QString& filename, const QString& delimitador)
{
    // A workbook is read as one, whatever its name.
    if (tipoPlanilha(filename) != TipoPlanilha::Nenhuma)
        return abrirPlanilhaNaGrade(grid, filename);
    Progresso& progresso = frmProgress();
    // Any other binary file would load as noise: nothing of it reaches the
    // table.
    if (const QString recusa = recusaArquivoDeLista(filename); !recusa.isEmpty()) {
        msgErro(recusa);
        return false;
    }
    std::optional<GradeOcupada> ocupada;
    auto terminar = [&] {
        grid.setRow(1);
        ocupada.reset();
        progresso.fechar();
    };
    const QFileInfo info(filename);
    if (filename.isEmpty() || !info.exists()) {
        msgErro(QStringLiteral("Não foi possível abrir o arquivo: ")
                + QDir::toNativeSeparators(filename.isEmpty() ? filename : info.absoluteFilePath()));
        terminar();
        return false;
    }
    LeitorTexto leitor;
    std::string_view bloco;
    if (!leitor.abrir(filename)) {
        msgErro(leitor.erro());
        terminar();
        return false;
    }
    const qint64 total = leitor.linhas();
    if (total == 0) {
        msgErro(QStringLiteral("O arquivo ") + info.fileName() + QStringLiteral(" está vazio"));
        terminar();
        return false;
    }
    // A file read as UTF-8 bytes is loaded in ranges of its own, each read
    // by its thread (ranges cut at line starts, one batch each); the others
    // are decoded in runs of lines, each split in pieces.
#ifdef Q_OS_UNIX
    const bool emFaixas = leitor.codificacao() == Codificacao::Utf8 && leitor.inicioTexto() >= 0;
#else
    const bool emFaixas = false;
#endif
    // The first line is read before anything else: it decides the delimiter
    // and the width. The whole text is trimmed, so a lone line loses its
    // trailing blanks too (and with them any tab that would choose the tab).
    std::string delim = delimitador.toStdString();
    int largura = 0;
#ifdef Q_OS_UNIX
    if (emFaixas) {
        PrimeiraLinha p;
        const char dado = delim.size() == 1 ? delim[0] : '\0';
        if (!lerPrimeiraLinha(leitor.descritor(), leitor.inicioTexto(), leitor.tamanho(), dado, p)) {
            msgErro(QStringLiteral("Não foi possível ler o arquivo: ")
                    + QDir::toNativeSeparators(info.absoluteFilePath()));
            terminar();
            return false;
        }
        if (delim.empty())
            delim.assign(1, p.tabs > 0 || (total > 1 && p.tabNoFimBranco) ? '\t' : p.pontoEVirgulas > 0 ? ';' : ',');
        const char d = delim.size() == 1 ? delim[0] : '\0';
        if (d != '\0' && d != ' ') {
            // Each delimiter ends a field; a last one ends an empty field.
            const size_t n = d == '\t' ? p.tabs : d == ';' ? p.pontoEVirgulas : d == ',' ? p.virgulas : p.dado;
            largura = int(std::min<size_t>(n + 1 - (n > 0 && p.ultimo == d ? 1 : 0), INT_MAX));
        } else {
            // A blank or a longer delimiter: the trimmed line itself.
            std::string linha(size_t(p.fimAparado - p.inicio), '\0');
            size_t lidos = 0;
            while (lidos < linha.size()) {
                const ssize_t k = pread(leitor.descritor(), linha.data() + lidos, linha.size() - lidos,
                                        off_t(p.inicio + qint64(lidos)));
                if (k <= 0)
                    break;
                lidos += size_t(k);
            }
            if (lidos < linha.size()) {
                msgErro(QStringLiteral("Não foi possível ler o arquivo: ")
                        + QDir::toNativeSeparators(info.absoluteFilePath()));
                terminar();
                return false;
            }
            largura = larguraPrimeiraLinha(linha, delim);
        }
    }
#endif
    if (!emFaixas) {
        if (!leitor.proximoBloco(bloco)) {
            msgErro(leitor.erro());
            terminar();
            return false;
        }
        const std::string_view lida = bloco.substr(0, std::min(bloco.find('\n'), bloco.find('\r')));
        // A view: a first line of hundreds of megabytes is not copied.
        const std::string_view primeira = total == 1 ? apararUtf8(lida) : lida;
        if (delim.empty()) {
            const char escolhido = primeira.find('\t') != std::string::npos   ? '\t'
                                   : primeira.find(';') != std::string::npos ? ';'
                                                                             : ',';
            delim.assign(1, escolhido);
        }
        largura = larguraPrimeiraLinha(apararUtf8(primeira), delim);
    }

    // Only a file that brings rows widens the table.
    if (grid.colCount() < 4)
        grid.setColCount(4);
    if (largura > grid.colCount())
        grid.setColCount(largura);

    const bool vaziaAntes = tabelaVazia(grid);
    progresso.setProgress(QStringLiteral("Carregando dados..."), int(total / 1000),
                          QStringLiteral("Total de linhas: ") + formatarContagem(total),
                          QStringLiteral("Processados: 0"));
    ocupada.emplace(grid);

    // The lines are read and split into rows on a worker thread, each run
    // of lines in pieces on all cores, into batches of rows the table takes
    // at the end. Meanwhile this thread takes the steps the lines done so
    // far allow (one per thousand lines, the cancel looked at after each).
    const int colunas = grid.colCount();
    const size_t maxPecas = faixasParalelas(size_t(1) << 40, 1);
    std::vector<LoteLinhas> lotes;
    for (size_t k = 0; k < maxPecas; ++k)
        lotes.emplace_back(colunas);
    std::vector<TrechoLote> trechos;
    std::atomic<qint64> feitas{0};
    std::atomic<bool> parar{false};
    QString erro;
    std::vector<FaixaCarga> faixas;
    std::unique_ptr<std::atomic<size_t>[]> feitasFaixa;
    std::unique_ptr<std::atomic<bool>[]> faixaPronta;
    if (emFaixas) {
        const qint64 de = leitor.inicioTexto();
        const size_t bytes = size_t(std::max<qint64>(0, leitor.tamanho() - de));
        faixas.resize(faixasParalelas(bytes, 4 << 20));
        // Ranges of equal bytes hold about equal shares of the lines (a
        // little more is room to spare).
        const size_t porFaixa = size_t(std::max<qint64>(0, total)) / faixas.size();
        for (size_t f = 0; f < faixas.size(); ++f)
            lotes[f].prever(bytes / faixas.size(), porFaixa + porFaixa / 16 + 64);
        feitasFaixa.reset(new std::atomic<size_t>[faixas.size()]);
        faixaPronta.reset(new std::atomic<bool>[faixas.size()]);
        for (size_t f = 0; f < faixas.size(); ++f) {
            feitasFaixa[f] = 0;
            faixaPronta[f] = false;
        }
    }
    std::atomic<bool> combinadas{false};
    auto prontas = [&]() -> qint64 {
        if (!emFaixas || combinadas)
            return feitas.load();
        // Lines done without a gap from the first.
        qint64 n = 0;
        for (size_t f = 0; f < faixas.size(); ++f) {
            n += qint64(feitasFaixa[f].load());
            if (!faixaPronta[f].load())
                break;
        }
        return std::min(n, total);
    };
    // A cancel at the last line's step comes too late to keep fewer lines.
    PassosProgresso passos(progresso, 1000, parar, total);
    auto passar = [&] {
        // A thousand lines can take seconds (a list saved as one line):
        // the window runs its events meanwhile; a cancel counts at the next
        // step.
        if (!passos.passar(prontas()))
            relogio::processarEventos();
    };
    executarEmSegundoPlano(
        [&] {
#ifdef Q_OS_UNIX
            if (emFaixas) {
                const int fd = leitor.descritor();
                const qint64 de = leitor.inicioTexto();
                const qint64 n = std::max<qint64>(0, leitor.tamanho() - de);
                std::vector<qint64> inicios(faixas.size() + 1, -1);
                inicios[0] = de;
                for (size_t f = 1; f < faixas.size(); ++f) {
                    const qint64 nominal = de + n * qint64(f) / qint64(faixas.size());
                    // A line that runs past this range's nominal start
                    // starts it too: a long line is searched to its end once.
                    inicios[f] = inicios[f - 1] >= nominal ? inicios[f - 1]
                                                           : std::max(inicios[f - 1], inicioDeLinha(fd, nominal));
                }
                paraleloPorItem(faixas.size(), 1, [&](size_t f) {
                    carregarFaixa(fd, inicios[f], inicios[f + 1], delim, lotes[f], faixas[f], feitasFaixa[f], parar);
                    feitasFaixa[f] = faixas[f].completas;
                    faixaPronta[f] = true;
                });
                // The ranges in order: whole lines up to the count of the
                // trimmed text (blank lines after it are not rows); a line
                // cut short is the text's last one only where the count
                // says so, otherwise the file changed after the scan.
                qint64 carregadas = 0;
                for (size_t f = 0; f < faixas.size() && carregadas < total; ++f) {
                    const FaixaCarga& r = faixas[f];
                    const size_t cabem = size_t(std::min<qint64>(qint64(r.completas), total - carregadas));
                    if (cabem > 0)
                        trechos.push_back({f, 0, cabem});
                    carregadas += qint64(cabem);
                    if (carregadas >= total)
                        break;
                    bool resto = false; // later ranges brought something
                    for (size_t g = f + 1; g < faixas.size(); ++g)
                        resto = resto || faixas[g].completas > 0 || faixas[g].cauda || faixas[g].erro;
                    if (r.cauda && !r.erro && !resto && carregadas + 1 == total) {
                        trechos.push_back({f, r.completas, r.completas + 1});
                        carregadas = total;
                        break;
                    }
                    if (r.erro || r.cauda || !resto) {
                        erro = QStringLiteral("Não foi possível ler o arquivo: ")
                               + QDir::toNativeSeparators(QFileInfo(filename).absoluteFilePath());
                        break;
                    }
                }
                feitas = carregadas;
                combinadas = true;
                return;
            }
#endif
            qint64 carregadas = 0;
            std::vector<size_t> pontos;
            std::vector<size_t> contagens;
            for (;;) {
                // Pieces cut after line breaks (a CR LF stays whole).
                const size_t n = bloco.size();
                const size_t pecas = faixasParalelas(n, 256 << 10);
                pontos.assign(pecas + 1, n);
                pontos[0] = 0;
                for (size_t k = 1; k < pecas; ++k) {
                    size_t q = std::max(pontos[k - 1], n * k / pecas);
                    while (q < n && bloco[q] != '\n' && bloco[q] != '\r')
                        ++q;
                    if (q < n)
                        q += (bloco[q] == '\r' && q + 1 < n && bloco[q + 1] == '\n') ? 2 : 1;
                    pontos[k] = q;
                }
                contagens.assign(pecas, 0);
                std::vector<size_t> inicios(pecas);
                for (size_t k = 0; k < pecas; ++k)
                    inicios[k] = lotes[k].linhas();
                paraleloPorItem(pecas, 1, [&](size_t k) {
                    contagens[k] = analisarLinhas(bloco.substr(pontos[k], pontos[k + 1] - pontos[k]), delim, lotes[k]);
                });
                // Lines past the counted text (blank ones after it) are not
                // rows.
                qint64 doBloco = 0;
                for (size_t k = 0; k < pecas; ++k) {
                    const qint64 cabem = std::min<qint64>(qint64(contagens[k]), total - carregadas - doBloco);
                    if (cabem > 0)
                        trechos.push_back({k, inicios[k], inicios[k] + size_t(cabem)});
                    doBloco += std::max<qint64>(cabem, 0);
                }
                carregadas += doBloco;
                leitor.linhasLidas(doBloco);
                feitas = carregadas;
                if (carregadas >= total || parar)
                    return;
                if (!leitor.proximoBloco(bloco)) {
                    erro = leitor.erro();
                    return;
                }
            }
        },
        passar);
    passar();
    if (passos.cancelado()) {
        // The rows read past the cancel are left out.
        qint64 resto = passos.mantidas();
        std::vector<TrechoLote> cortados;
        for (TrechoLote t : trechos) {
            if (resto <= 0)
                break;
            t.fim = std::min(t.fim, t.inicio + size_t(resto));
            resto -= qint64(t.fim - t.inicio);
            cortados.push_back(t);
        }
        trechos.swap(cortados);
    }
    grid.anexarLotes(lotes, trechos, vaziaAntes);
    std::vector<LoteLinhas>().swap(lotes);
    trechos = {};
    if (passos.cancelado()) {
        msgInfo(QStringLiteral("Procedimento cancelado"));
        terminar();
        return true;
    }
    if (!erro.isEmpty()) {
        msgErro(erro);
        terminar();
        return true;
    }
    // The title check walks every cell of the first row: millions in a list
    // saved as one line, so on a worker while the window runs its events
    // (the grid is still hidden).
    bool titulos = false;
    if (vaziaAntes && grid.colCount() > kColunasLargas)
        executarEmSegundoPlano([&] { titulos = temPalavraDeTitulo(grid, 1); },
                               [] { relogio::processarEventos(); });
    else if (vaziaAntes)
        titulos = temPalavraDeTitulo(grid, 1);
    if (titulos)
        setColunaPrimeiraLinha(grid);
    terminar();
    return true;
}

bool CLNegGrid::salvarComo(Grade& grid, const QString& arquivo, bool silent)
{
    Progresso& progresso = frmProgress();
    QDir().mkpath(caminhoPrograma(QStringLiteral("dados")));
    std::optional<GradeOcupada> ocupada(std::in_place, grid);
    const int registros = grid.rowCount() - 1;
    progresso.setProgress(QStringLiteral("Preparando dados..."), registros / 100,
                          QStringLiteral("Total de registros: ") + formatarContagem(registros));
    auto terminar = [&](bool resultado) {
        progresso.fechar();
        ocupada.reset();
        return resultado;
    };

    // The lines go to a file without a name in the target's folder; only
    // the final rename replaces the old file, so a cancel, a "no", a failure
    // or a crash leaves it untouched and nothing beside it.
    const QFileInfo alvo(arquivo);
    const bool existia = alvo.exists();
    // The new file replaces the old one by a rename, which the folder alone
    // permits (for root always): a file marked read-only must refuse it.
    const bool somenteLeitura = existia && !(alvo.permissions() & QFileDevice::WriteOwner);
    if (!arquivo.isEmpty())
        ArquivoAnonimo::limparSobras(arquivo);
    ArquivoAnonimo saida(arquivo);
    // A save the user asked for never fails in silence: the list would look
    // saved while the file on disk is old or missing.
    auto falhar = [&] {
        progresso.fechar();
        ocupada.reset();
        if (!silent)
            msgErro(QStringLiteral("Não foi possível salvar o arquivo: ") + QDir::toNativeSeparators(arquivo));
        return false;
    };
    if (arquivo.isEmpty() || alvo.isDir() || somenteLeitura || !saida.aberto())
        return falhar();
#ifdef Q_OS_UNIX
    // The replaced file's permissions carry over to the new one.
    struct stat antigo;
    if (existia && ::stat(QFile::encodeName(arquivo).constData(), &antigo) == 0)
        (void)::fchmod(saida.fd(), antigo.st_mode & 07777);
#endif

    // The lines are built and written on a worker thread, row ranges in
    // parallel, while this thread steps the progress as they get done (one
    // step per hundred rows, the cancel looked at after each).
    const int linhas = grid.rowCount();
    std::atomic<int> construidas{0};
    std::atomic<bool> parar{false};
    bool falhou = false;
    int passos = 0;
    bool cancelado = false;
    auto passar = [&] {
        const int feitas = construidas.load();
        // A row can take seconds (a table of millions of columns): the
        // window runs its events meanwhile; a cancel counts at the next step
        // or after the last row.
        if (!cancelado && passos * 100 >= std::min(feitas, linhas))
            relogio::processarEventos();
        while (!cancelado && passos * 100 < std::min(feitas, linhas)) {
            const int r = passos * 100;
            progresso.stepProgress(QString(), QStringLiteral("Processados: ") + formatarContagem(r));
            ++passos;
            if (r > 0)
                progresso.setLegenda(3, QStringLiteral("Copiados: ") + formatarContagem(r));
            if (progresso.cancelou()) {
                cancelado = true;
                parar = true;
            }
        }
    };
    executarEmSegundoPlano([&] { falhou = !gravarLinhas(grid, saida, construidas, parar); }, passar);
    passar();
    // The last rows were built after the last step; their cancel check.
    if (!cancelado && progresso.cancelou())
        cancelado = true;
    if (cancelado) {
        msgInfo(QStringLiteral("Procedimento cancelado"));
        return terminar(false);
    }
    progresso.setLegenda(3, QStringLiteral("Copiados: ") + formatarContagem(linhas));
    if (!silent && existia && msgPergunta(QStringLiteral("O arquivo já existe. Deseja sobrepor?")) != 6)
        return terminar(false);
    if (falhou || !saida.substituir(nullptr))
        return falhar();
    return terminar(true);
}

void CLNegGrid::executarColar(Grade& grid, const QString& texto)
{
    Progresso& progresso = frmProgress();
    std::optional<GradeOcupada> ocupada;
    auto terminar = [&] {
        progresso.fechar();
        // The view brings the table up to date as the grid is free again;
        // the events run then, before the blank columns go.
        ocupada.reset();
        QCoreApplication::processEvents();
        eliminarColunasEmBranco(grid);
    };
    if (aparar(texto).isEmpty()) {
        terminar();
        return;
    }
    ocupada.emplace(grid);
    // The lines at CR LF, LF or CR; a final line break ends the last line,
    // it does not start a blank one (copied cells always end that way).
    std::vector<QStringView> linhas;
    {
        const QChar* p = texto.constData();
        const QChar* fimTexto = p + texto.size();
        const QChar* inicio = p;
        for (; p < fimTexto; ++p) {
            if (*p != QLatin1Char('\n') && *p != QLatin1Char('\r'))
                continue;
            linhas.emplace_back(inicio, p);
            if (*p == QLatin1Char('\r') && p + 1 < fimTexto && p[1] == QLatin1Char('\n'))
                ++p;
            inicio = p + 1;
        }
        if (inicio < fimTexto)
            linhas.emplace_back(inicio, fimTexto);
    }
    const QStringView primeira = linhas.front();
    QString delim;
    if (primeira.contains(QLatin1Char(';')))
        delim = QStringLiteral(";");
    else if (primeira.contains(QLatin1Char('\t')))
        delim = QStringLiteral("\t");
    else if (primeira.contains(QLatin1Char(',')))
        delim = QStringLiteral(",");

    const qsizetype total = qsizetype(linhas.size());
    progresso.setProgress(QStringLiteral("Carregando dados..."), int(total / 10),
                          QStringLiteral("Total de registros: ") + formatarContagem(total));

    // The lines become rows on a worker thread, ranges of lines in parallel,
    // into row batches the table takes at the end; meanwhile this thread
    // steps the progress for the lines done in order (one step per ten, the
    // cancel looked at after each).
    constexpr size_t kMinimo = 4096;
    const size_t faixas = faixasParalelas(size_t(total), kMinimo);
    std::vector<LoteLinhas> lotes;
    for (size_t f = 0; f < faixas; ++f)
        lotes.emplace_back(INT_MAX);
    std::vector<std::vector<int>> larguras(faixas); // fields of each line
    std::unique_ptr<std::atomic<size_t>[]> feitas(new std::atomic<size_t>[faixas]);
    for (size_t f = 0; f < faixas; ++f)
        feitas[f] = 0;
    std::atomic<bool> parar{false};
    auto inicioFaixa = [&](size_t f) { return size_t(total) * f / faixas; };
    PassosProgresso passos(progresso, 10, parar);
    auto passar = [&] {
        // Lines done without a gap from the first.
        size_t prontas = 0;
        for (size_t f = 0; f < faixas; ++f) {
            const size_t n = feitas[f].load();
            prontas += n;
            if (inicioFaixa(f) + n < inicioFaixa(f + 1))
                break;
        }
        passos.passar(qint64(prontas));
    };
    executarEmSegundoPlano(
        [&] {
            paraleloEmFaixas(size_t(total), kMinimo, [&](size_t de, size_t ate, size_t f) {
                std::vector<QByteArray> utf8;
                std::vector<std::string_view> campos;
                for (size_t i = de; i < ate && !parar; ++i) {
                    QStringList partes = delim.isEmpty() ? QStringList{linhas[i].toString()}
                                                         : linhas[i].toString().split(delim);
                    utf8.resize(size_t(partes.size()));
                    campos.resize(size_t(partes.size()));
                    for (qsizetype k = 0; k < partes.size(); ++k) {
                        utf8[size_t(k)] = aparar(partes[k].remove(QLatin1Char('"'))).toUtf8();
                        campos[size_t(k)] = std::string_view(utf8[size_t(k)].constData(), size_t(utf8[size_t(k)].size()));
                    }
                    lotes[f].anexar(campos.data(), int(campos.size()));
                    larguras[f].push_back(int(campos.size()));
                    feitas[f] = i + 1 - de;
                }
            });
        },
        passar);
    passar();
    // The rows taken: all, or those up to the line whose step saw the cancel.
    std::vector<TrechoLote> trechos;
    int largura = 0;
    qsizetype resto = passos.cancelado() ? qsizetype(passos.mantidas()) : total;
    for (size_t f = 0; f < faixas && resto > 0; ++f) {
        const size_t n = std::min(lotes[f].linhas(), size_t(resto));
        trechos.push_back({f, 0, n});
        for (size_t k = 0; k < n; ++k)
            largura = std::max(largura, larguras[f][k]);
        resto -= qsizetype(n);
    }
    if (largura > grid.colCount())
        grid.setColCount(largura);
    grid.anexarLotes(lotes, trechos, false);
    if (passos.cancelado()) {
        msgInfo(QStringLiteral("Operação cancelada"));
        progresso.setCancelou(false);
        terminar();
        return;
    }
    if (grid.rowCount() > 2 && grid.linhaEmBranco(1))
        grid.excluirLinha(1);
    grid.setRow(1);
    terminar();
}

namespace {

// The UTF-16 length of s when it is well-formed UTF-8 holding no byte order
// mark and no noncharacter (text every decoder reads alike, whole or cut
// at any ASCII byte); -1 otherwise.
qsizetype unidadesUtf16(std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const fim = p + s.size();
    qsizetype n = 0;
    while (p < fim) {
        // Mostly ASCII: eight bytes at a time.
        if (fim - p >= 8) {
            quint64 palavra;
            memcpy(&palavra, p, 8);
            if ((palavra & 0x8080808080808080ULL) == 0) {
                p += 8;
                n += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            ++n;
            continue;
        }
        int tam;
        unsigned menor = 0x80, maior = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            tam = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            tam = 3;
            if (c == 0xE0)
                menor = 0xA0;
            else if (c == 0xED)
                maior = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            tam = 4;
            if (c == 0xF0)
                menor = 0x90;
            else if (c == 0xF4)
                maior = 0x8F;
        } else {
            return -1;
        }
        if (fim - p < tam || p[1] < menor || p[1] > maior)
            return -1;
        char32_t cp = c & (0xFFu >> (tam + 1));
        cp = (cp << 6) | (p[1] & 0x3F);
        for (int k = 2; k < tam; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return -1;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if (cp == 0xFEFF || (cp & 0xFFFE) == 0xFFFE || (cp >= 0xFDD0 && cp <= 0xFDEF))
            return -1;
        n += tam == 4 ? 2 : 1;
        p += tam;
    }
    return n;
}

} // namespace

QString CLNegGrid::copiarSelecionados(const Grade& grid, bool retornarValor)
{
    const Selecao s = grid.selecao();
    // A million rows took half a second on one core with no events: the
    // rows' text is built in pieces over the cores, as UTF-8 copied from the
    // records, and decoded straight into the joined text.
    const size_t linhas = s.bottom >= s.top ? size_t(s.bottom - s.top) + 1 : 0;
    constexpr size_t kMinimo = 20'000;
    struct Parte {
        std::string utf8;
        qsizetype unidades = -1; // UTF-16 length of utf8; -1: decoded cell by cell into texto
        QString texto;
        qsizetype inicio = 0;
    };
    std::vector<Parte> partes(faixasParalelas(linhas, kMinimo));
    auto celula = [&](const std::vector<std::string_view>& campos, int c) {
        return c >= 0 && c < grid.colCount() && size_t(c) < campos.size() ? campos[size_t(c)] : std::string_view();
    };
    paraleloEmFaixas(linhas, kMinimo, [&](size_t ini, size_t fim, size_t faixa) {
        Parte& parte = partes[faixa];
        // Room for about the piece's share of the table's bytes: no regrowth.
        const double parcela = double(fim - ini) / double(std::max(1, grid.rowCount()));
        parte.utf8.reserve(size_t(double(grid.bytesTabela()) * parcela * 1.1) +
                           (fim - ini) * size_t(s.right - s.left + 2));
        std::vector<std::string_view> campos;
        for (int r = s.top + int(ini); r < s.top + int(fim); ++r) {
            grid.camposUtf8(r, campos);
            for (int c = s.left; c <= s.right; ++c) {
                if (c > s.left)
                    parte.utf8 += '\t';
                parte.utf8 += celula(campos, c);
            }
            parte.utf8 += "\r\n";
        }
        parte.unidades = unidadesUtf16(parte.utf8);
        if (parte.unidades >= 0)
            return;
        // Malformed bytes decode cell by cell, as each cell's text reads.
        std::string().swap(parte.utf8);
        for (int r = s.top + int(ini); r < s.top + int(fim); ++r) {
            grid.camposUtf8(r, campos);
            for (int c = s.left; c <= s.right; ++c) {
                if (c > s.left)
                    parte.texto += QLatin1Char('\t');
                const std::string_view v = celula(campos, c);
                parte.texto += QString::fromUtf8(v.data(), qsizetype(v.size()));
            }
            parte.texto += QLatin1String("\r\n");
        }
    });
    qsizetype total = 0;
    for (Parte& p : partes) {
        p.inicio = total;
        total += p.unidades >= 0 ? p.unidades : p.texto.size();
    }
    QString texto(total, Qt::Uninitialized);
    QChar* destino = texto.data();
    paraleloEmFaixas(partes.size(), 1, [&](size_t ini, size_t fim, size_t) {
        for (size_t k = ini; k < fim; ++k) {
            Parte& p = partes[k];
            if (p.unidades >= 0) {
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                              QStringDecoder::Flag::ConvertInitialBom);
                utf8.appendToBuffer(destino + p.inicio, QByteArrayView(p.utf8.data(), qsizetype(p.utf8.size())));
                std::string().swap(p.utf8);
            } else if (!p.texto.isEmpty()) {
                memcpy(destino + p.inicio, p.texto.constData(), size_t(p.texto.size()) * sizeof(QChar));
                p.texto = QString();
            }
        }
    });
    if (retornarValor)
        return texto;
    // Without a GUI application (a command-line run) there is no clipboard.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(texto);
    return QString();
}

void CLNegGrid::deletarConteudoSelecionado(Grade& grid)
{
    const Selecao s = grid.selecao();
    if (s.left == 0 && s.right == grid.colCount() - 1) {
        deletarLinhasSelecionados(grid);
        return;
    }
    grid.limparIntervalo(s);
}

void CLNegGrid::deletarLinhasSelecionados(Grade& grid)
{
    const Selecao s = grid.selecao();
    const int quantas = s.bottom - s.top + 1;
    if (quantas <= 0)
        return;
    // Deleting at Top until two rows are left, then emptying row 1, is one
    // bulk delete plus at most one clear.
    const int apagaveis = std::min(quantas, grid.rowCount() - 2);
    if (apagaveis > 0)
        grid.excluirLinhas(s.top, apagaveis);
    if (quantas > apagaveis)
        grid.setLinha(1, {});
    if (!grid.setRow(s.top - 1))
        grid.setRow(s.top);
    if (grid.row() == 0)
        grid.setRow(1);
}
