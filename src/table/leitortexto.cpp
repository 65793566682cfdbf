#include "table/leitortexto.h"

#include <QDir>
#include <QFileInfo>

#include "base/paralelo.h"

#include <atomic>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#include <vector>

namespace {

// Line feeds, and carriage returns not followed by one, in [ini, fim), in
// pieces on all cores. The byte at fim[-1] is not a CR (it is not blank), so
// no look past fim is needed.
qint64 contarQuebras(const char* ini, const char* fim)
{
    std::vector<qint64> contagens(faixasParalelas(size_t(fim - ini), 1 << 20), 0);
    paraleloEmFaixas(size_t(fim - ini), 1 << 20, [&](size_t a, size_t b, size_t f) {
        qint64 n = 0;
        const char* de = ini + a;
        const char* ate = ini + b;
        for (const char* p = de; (p = static_cast<const char*>(memchr(p, '\n', size_t(ate - p)))); ++p)
            ++n;
        for (const char* p = de; (p = static_cast<const char*>(memchr(p, '\r', size_t(ate - p)))); ++p)
            if (p[1] != '\n')
                ++n;
        contagens[f] = n;
    });
    qint64 total = 0;
    for (qint64 n : contagens)
        total += n;
    return total;
}

// utf8Valido of [p, p + n), in pieces cut after line feeds (never inside a
// character) on all cores.
bool utf8ValidoParalelo(const char* p, qsizetype n)
{
    const size_t faixas = faixasParalelas(size_t(n), 1 << 20);
    std::vector<qsizetype> pontos(faixas + 1, n);
    pontos[0] = 0;
    for (size_t k = 1; k < faixas; ++k) {
        const qsizetype nominal = std::max(pontos[k - 1], qsizetype(size_t(n) * k / faixas));
        const void* lf = memchr(p + nominal, '\n', size_t(n - nominal));
        pontos[k] = lf ? qsizetype(static_cast<const char*>(lf) - p) + 1 : n;
    }
    std::atomic<bool> valido{true};
    paraleloPorItem(faixas, 1, [&](size_t k) {
        if (valido && !utf8Valido(p + pontos[k], pontos[k + 1] - pontos[k]))
            valido = false;
    });
    return valido;
}

// Counts the lines of the trimmed text as units (bytes or UTF-16 code units)
// go by: breaks between the first and the last non-blank unit, plus one.
struct ContadorLinhas {
    qint64 quebras = 0;
    qint64 pendentes = 0;
    bool vistoTexto = false;
    bool crAnterior = false;

    inline void unidade(quint32 u)
    {
        if (u > 0x20) {
            vistoTexto = true;
            quebras += pendentes;
            pendentes = 0;
            crAnterior = false;
            return;
        }
        if (u == '\n') {
            if (!crAnterior && vistoTexto)
                ++pendentes;
            crAnterior = false;
        } else if (u == '\r') {
            if (vistoTexto)
                ++pendentes;
            crAnterior = true;
        } else {
            crAnterior = false;
        }
    }
    qint64 linhas() const { return vistoTexto ? quebras + 1 : 0; }

    // A piece of single-byte units at once: every break between its first
    // and last non-blank byte counts, found at memchr speed.
    void bytes(const unsigned char* u, qsizetype n)
    {
        qsizetype a = 0;
        if (!vistoTexto) {
            while (a < n && u[a] <= 0x20)
                unidade(u[a++]);
            if (a == n)
                return;
        }
        qsizetype z = n - 1;
        while (z >= a && u[z] <= 0x20)
            --z;
        if (z < a) {
            for (qsizetype i = a; i < n; ++i)
                unidade(u[i]);
            return;
        }
        const auto* ini = reinterpret_cast<const char*>(u + a);
        const auto* fim = reinterpret_cast<const char*>(u + z + 1);
        qint64 achadas = contarQuebras(ini, fim);
        if (a == 0 && crAnterior && u[0] == '\n')
            --achadas;
        quebras += pendentes + achadas;
        pendentes = 0;
        vistoTexto = true;
        crAnterior = false;
        for (qsizetype i = z + 1; i < n; ++i)
            unidade(u[i]);
    }
};

int tamanhoSequencia(unsigned char lider)
{
    return lider >= 0xF0 ? 4 : lider >= 0xE0 ? 3 : lider >= 0xC0 ? 2 : 1;
}

// Length of the incomplete UTF-8 sequence at the end of a piece (0..3).
int sequenciaCortada(const unsigned char* p, qsizetype n)
{
    for (int volta = 1; volta <= 3 && volta <= n; ++volta) {
        const unsigned char c = p[n - volta];
        if ((c & 0xC0) == 0x80)
            continue;
        int precisa = 1;
        if (c >= 0xF0)
            precisa = 4;
        else if (c >= 0xE0)
            precisa = 3;
        else if (c >= 0xC0)
            precisa = 2;
        return precisa > volta ? volta : 0;
    }
    return 0;
}

void anexarUtf8(std::string& out, quint32 cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

void LeitorTexto::falhar(const QString& texto)
{
    if (m_erro.isEmpty())
        m_erro = texto + QDir::toNativeSeparators(QFileInfo(m_caminho).absoluteFilePath());
    m_fim = true;
}

bool LeitorTexto::abrir(const QString& caminho)
{
    m_caminho = caminho;
    m_erro.clear();
    if (QFileInfo(caminho).isDir()) {
        falhar(QStringLiteral("Não foi possível abrir o arquivo: "));
        return false;
    }
    m_arquivo.setFileName(caminho);
    if (!m_arquivo.open(QIODevice::ReadOnly)) {
        falhar(QStringLiteral("Não foi possível abrir o arquivo: "));
        return false;
    }
    if (!varrer())
        return false;
    if (!m_arquivo.seek(m_bom)) {
        falhar(QStringLiteral("Não foi possível ler o arquivo: "));
        return false;
    }
    return true;
}

qint64 LeitorTexto::tamanhoPedaco() const
{
    // A small file gets a small buffer; one byte more than what is left
    // lets the same read see the end.
    return qBound<qint64>(4096, m_arquivo.size() - m_arquivo.pos() + 1, kTamanhoPedaco);
}

#ifdef Q_OS_UNIX
namespace {

// Line breaks in [de, ate) of a piece of n bytes: every LF, and every CR not
// followed by one (the byte after the piece, when there is one, at u[n]).
qint64 quebrasEm(const unsigned char* u, qsizetype de, qsizetype ate, qsizetype lidos)
{
    qint64 n = 0;
    const char* base = reinterpret_cast<const char*>(u);
    for (const char* p = base + de; (p = static_cast<const char*>(memchr(p, '\n', size_t(base + ate - p)))); ++p)
        ++n;
    for (const char* p = base + de; (p = static_cast<const char*>(memchr(p, '\r', size_t(base + ate - p)))); ++p) {
        const qsizetype i = p - base;
        if (i + 1 >= lidos || u[i + 1] != '\n')
            ++n;
    }
    return n;
}

// Reads exactly n bytes at pos (fewer only at the end of the file); -1 on
// an error.
qint64 lerEm(int fd, void* destino, qint64 n, qint64 pos)
{
    qint64 lidos = 0;
    while (lidos < n) {
        const ssize_t r = pread(fd, static_cast<char*>(destino) + lidos, size_t(n - lidos), off_t(pos + lidos));
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        lidos += r;
    }
    return lidos;
}

} // namespace

bool LeitorTexto::varrerEmFaixas(qint64 inicio, bool checarUtf8)
{
    // Ranges of whole pieces, each read and counted by its own thread in
    // pieces that stay in the processor's cache. A range counts every break
    // in it, and those before its first and after its last non-blank byte;
    // its UTF-8 check starts after the end of a character begun in the range
    // before, which that range completes.
    constexpr qint64 kPedaco = 256 << 10;
    const int fd = m_arquivo.handle();
    const qint64 tamanho = m_arquivo.size();
    const qint64 total = std::max<qint64>(0, tamanho - inicio);
    const size_t faixas = faixasParalelas(size_t(total), 4 << 20);
    std::vector<qint64> limites(faixas + 1, tamanho);
    for (size_t f = 0; f < faixas; ++f)
        limites[f] = inicio + qint64(size_t(total) * f / faixas) / kPedaco * kPedaco;
    struct Faixa {
        qint64 quebras = 0;
        qint64 antes = 0;  // breaks before the first non-blank byte
        qint64 ateUltimo = 0; // breaks up to the last non-blank byte
        bool texto = false;
        qint64 primeiro = 0; // offset of the first non-blank byte
        bool utf8 = true;
        bool erro = false;
    };
    std::vector<Faixa> res(faixas);
    paraleloPorItem(faixas, 1, [&](size_t f) {
        Faixa& r = res[f];
        const qint64 a = limites[f], b = limites[f + 1];
        std::unique_ptr<unsigned char[]> buf(new unsigned char[size_t(kPedaco) + 4]);
        unsigned char cortado[4];
        int nCortado = 0;
        qint64 validarDe = a;
        if (checarUtf8 && a > inicio) {
            unsigned char atras[3];
            const qint64 k = std::min<qint64>(3, a - inicio);
            if (lerEm(fd, atras, k, a - k) != k) {
                r.erro = true;
                return;
            }
            const int c = sequenciaCortada(atras, k);
            if (c > 0)
                validarDe = a + tamanhoSequencia(atras[k - c]) - c;
        }
        auto completar = [&](const unsigned char* u, qsizetype n) -> qsizetype {
            // Bytes of the character cut at the end of the last piece.
            const int precisa = tamanhoSequencia(cortado[0]);
            qsizetype usados = 0;
            while (nCortado < precisa && usados < n)
                cortado[nCortado++] = u[usados++];
            if (nCortado == precisa) {
                r.utf8 = r.utf8 && utf8Valido(reinterpret_cast<const char*>(cortado), precisa);
                nCortado = 0;
            }
            return usados;
        };
        for (qint64 p = a; p < b;) {
            const qint64 m = std::min(kPedaco, b - p);
            const qint64 lidos = lerEm(fd, buf.get(), m + (p + m < tamanho ? 1 : 0), p);
            if (lidos < m) {
                r.erro = true;
                return;
            }
            const unsigned char* u = buf.get();
            qsizetype i = 0;
            if (!r.texto) {
                while (i < m && u[i] <= 0x20)
                    ++i;
                if (i < m) {
                    r.texto = true;
                    r.primeiro = p + i;
                    r.antes = r.quebras + quebrasEm(u, 0, i, lidos);
                }
            }
            qsizetype z = m - 1;
            while (z >= 0 && u[z] <= 0x20)
                --z;
            if (z >= 0) {
                const qint64 ate = quebrasEm(u, 0, z + 1, lidos);
                r.ateUltimo = r.quebras + ate;
                r.quebras += ate + quebrasEm(u, z + 1, m, lidos);
            } else {
                r.quebras += quebrasEm(u, 0, m, lidos);
            }
            if (checarUtf8 && r.utf8) {
                qsizetype de = qsizetype(std::max<qint64>(0, validarDe - p));
                if (nCortado > 0)
                    de += completar(u + de, m - de);
                if (r.utf8 && de < m && nCortado == 0) {
                    const int corte = sequenciaCortada(u + de, m - de);
                    r.utf8 = utf8Valido(reinterpret_cast<const char*>(u + de), m - de - corte);
                    for (int k = 0; k < corte; ++k)
                        cortado[nCortado++] = u[m - corte + k];
                }
            }
            p += m;
        }
        if (checarUtf8 && r.utf8 && nCortado > 0) {
            // The character runs into the next range, or is cut by the end.
            unsigned char depois[4];
            const qint64 falta = tamanhoSequencia(cortado[0]) - nCortado;
            const qint64 k = lerEm(fd, depois, falta, b);
            if (k < 0) {
                r.erro = true;
                return;
            }
            completar(depois, qsizetype(k));
            if (nCortado > 0)
                r.utf8 = false;
        }
    });
    bool utf8 = true;
    qint64 quebras = 0;
    int primeira = -1, ultima = -1;
    for (size_t f = 0; f < faixas; ++f) {
        if (res[f].erro) {
            falhar(QStringLiteral("Não foi possível ler o arquivo: "));
            return false;
        }
        utf8 = utf8 && res[f].utf8;
        if (res[f].texto) {
            if (primeira < 0)
                primeira = int(f);
            ultima = int(f);
        }
    }
    if (primeira >= 0) {
        for (int f = primeira; f <= ultima; ++f)
            quebras += res[size_t(f)].quebras;
        quebras -= res[size_t(primeira)].antes;
        quebras -= res[size_t(ultima)].quebras - res[size_t(ultima)].ateUltimo;
        m_linhas = quebras + 1;
        m_inicioTexto = res[size_t(primeira)].primeiro;
    } else {
        m_linhas = 0;
    }
    m_codificacao = checarUtf8 && !utf8 ? Codificacao::Windows1252 : Codificacao::Utf8;
    return true;
}
#endif

bool LeitorTexto::varrer()
{
#ifdef Q_OS_UNIX
    {
        // A byte-order mark decides alone; the rest settles between UTF-8
        // and Windows-1252, counted in parallel ranges.
        char inicio[3];
        const qint64 k = lerEm(m_arquivo.handle(), inicio, 3, 0);
        if (k < 0) {
            falhar(QStringLiteral("Não foi possível ler o arquivo: "));
            return false;
        }
        const Codificacao c = detectarCodificacao(QByteArray(inicio, int(k)), &m_bom);
        if (m_bom == 0 || c == Codificacao::Utf8) {
            m_codificacao = Codificacao::Utf8;
            return varrerEmFaixas(m_bom, m_bom == 0);
        }
    }
#endif
    ContadorLinhas contador;
    bool utf8 = true;
    bool primeiro = true;
    QByteArray cortado;
    QByteArray pedaco;
    for (;;) {
        const qint64 pedir = tamanhoPedaco();
        pedaco.resize(pedir);
        const qint64 lidos = m_arquivo.read(pedaco.data(), pedir);
        if (lidos < 0) {
            falhar(QStringLiteral("Não foi possível ler o arquivo: "));
            return false;
        }
        pedaco.resize(lidos);
        if (primeiro) {
            primeiro = false;
            m_codificacao = detectarCodificacao(pedaco.left(3), &m_bom);
            // Only a byte-order mark is decided by the first bytes; the rest
            // of the file settles between UTF-8 and Windows-1252.
            if (m_bom == 0)
                m_codificacao = Codificacao::Utf8;
            pedaco.remove(0, m_bom);
        }
        if (lidos == 0)
            break;
        const auto* u = reinterpret_cast<const unsigned char*>(pedaco.constData());
        const qsizetype n = pedaco.size();
        if (m_codificacao == Codificacao::Utf16LE || m_codificacao == Codificacao::Utf16BE) {
            const bool le = m_codificacao == Codificacao::Utf16LE;
            qsizetype i = 0;
            if (!cortado.isEmpty() && n > 0) {
                const auto a = static_cast<unsigned char>(cortado[0]);
                contador.unidade(le ? quint32(a | (u[0] << 8)) : quint32((a << 8) | u[0]));
                cortado.clear();
                i = 1;
            }
            for (; i + 1 < n; i += 2)
                contador.unidade(le ? quint32(u[i] | (u[i + 1] << 8)) : quint32((u[i] << 8) | u[i + 1]));
            if (i < n)
                cortado = QByteArray(1, char(u[i]));
        } else {
            contador.bytes(u, n);
            if (utf8) {
                // A character cut by the previous piece is completed first.
                qsizetype inicio = 0;
                if (!cortado.isEmpty()) {
                    const int precisa = tamanhoSequencia(static_cast<unsigned char>(cortado[0]));
                    const QByteArray sequencia = cortado + pedaco.left(precisa - cortado.size());
                    inicio = precisa - cortado.size();
                    utf8 = sequencia.size() == precisa && utf8Valido(sequencia.constData(), sequencia.size());
                    cortado.clear();
                }
                if (utf8 && inicio < n) {
                    const int corte = sequenciaCortada(u + inicio, n - inicio);
                    utf8 = utf8ValidoParalelo(pedaco.constData() + inicio, n - inicio - corte);
                    cortado = pedaco.right(corte);
                }
            }
        }
    }
    if (m_codificacao == Codificacao::Utf8 && m_bom == 0 && (!utf8 || !cortado.isEmpty()))
        m_codificacao = Codificacao::Windows1252;
    m_linhas = contador.linhas();
    return true;
}

bool LeitorTexto::encher()
{
    if (m_fim)
        return false;
    if (m_codificacao == Codificacao::Utf8) {
        // Straight into the line buffer: no decoding, no extra copy.
        if (m_pos > 0) {
            m_buffer.erase(0, m_pos);
            m_pos = 0;
        }
        const size_t antes = m_buffer.size();
        const qint64 pedir = tamanhoPedaco();
        m_buffer.resize(antes + size_t(pedir));
        const qint64 lidos = m_arquivo.read(m_buffer.data() + antes, pedir);
        m_buffer.resize(antes + size_t(std::max<qint64>(0, lidos)));
        if (lidos < 0)
            falhar(QStringLiteral("Não foi possível ler o arquivo: "));
        else if (lidos == 0)
            m_fim = true;
        return lidos > 0;
    }
    const qint64 pedir = tamanhoPedaco();
    m_bruto.resize(pedir);
    const qint64 lidos = m_arquivo.read(m_bruto.data(), pedir);
    if (lidos < 0) {
        falhar(QStringLiteral("Não foi possível ler o arquivo: "));
        return false;
    }
    if (lidos == 0) {
        m_fim = true;
        if (m_resto.size() < 2)
            return false;
        // A high surrogate with nothing after it: the scan counted it as
        // text, as elsewhere it stands for a replacement character.
        m_resto.clear();
        anexarUtf8(m_buffer, 0xFFFD);
        return true;
    }
    m_bruto.resize(lidos);
    // Drop what the lines already handed out, then append the new piece.
    if (m_pos > 0) {
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    const auto* u = reinterpret_cast<const unsigned char*>(m_bruto.constData());
    const qsizetype n = m_bruto.size();
    switch (m_codificacao) {
    case Codificacao::Utf8:
        break;
    case Codificacao::Windows1252:
        m_buffer.reserve(m_buffer.size() + size_t(n) * 2);
        for (qsizetype i = 0; i < n; ++i)
            anexarUtf8(m_buffer, cp1252ParaUnicode(u[i]));
        break;
    case Codificacao::Utf16LE:
    case Codificacao::Utf16BE: {
        const bool le = m_codificacao == Codificacao::Utf16LE;
        QByteArray junto = m_resto + m_bruto;
        m_resto.clear();
        const auto* b = reinterpret_cast<const unsigned char*>(junto.constData());
        const qsizetype m = junto.size();
        m_buffer.reserve(m_buffer.size() + size_t(m) * 3 / 2);
        qsizetype i = 0;
        for (; i + 1 < m; i += 2) {
            const quint32 w = le ? quint32(b[i] | (b[i + 1] << 8)) : quint32((b[i] << 8) | b[i + 1]);
            if (w >= 0xD800 && w <= 0xDBFF) {
                if (i + 3 >= m) {
                    break; // the pair continues in the next piece
                }
                const quint32 w2 = le ? quint32(b[i + 2] | (b[i + 3] << 8)) : quint32((b[i + 2] << 8) | b[i + 3]);
                if (w2 >= 0xDC00 && w2 <= 0xDFFF) {
                    anexarUtf8(m_buffer, 0x10000 + ((w - 0xD800) << 10) + (w2 - 0xDC00));
                    i += 2;
                } else {
                    anexarUtf8(m_buffer, 0xFFFD);
                }
            } else if (w >= 0xDC00 && w <= 0xDFFF) {
                anexarUtf8(m_buffer, 0xFFFD);
            } else {
                anexarUtf8(m_buffer, w);
            }
        }
        m_resto = junto.mid(i);
        break;
    }
    }
    return true;
}

void LeitorTexto::pularInicio()
{
    if (m_inicioPulado)
        return;
    for (;;) {
        while (m_pos < m_buffer.size() && static_cast<unsigned char>(m_buffer[m_pos]) <= 0x20)
            ++m_pos;
        if (m_pos < m_buffer.size() || !encher())
            break;
    }
    m_inicioPulado = true;
}

bool LeitorTexto::proximoBloco(std::string_view& bloco)
{
    if (m_emitidas >= m_linhas)
        return false;
    pularInicio();
    size_t busca = m_pos;
    for (;;) {
        const char* base = m_buffer.data();
        const char* ini = base + busca;
        const char* fim = base + m_buffer.size();
        // The last break; a CR at the very end may have its LF in the next
        // piece, so the run stops before it.
        const char* lf = static_cast<const char*>(memrchr(ini, '\n', size_t(fim - ini)));
        const char* cr = static_cast<const char*>(memrchr(ini, '\r', size_t(fim - ini)));
        const char* ultima = std::max(lf ? lf : nullptr, cr ? cr : nullptr, std::less<>());
        if (ultima && *ultima == '\r' && ultima + 1 == fim && !m_fim) {
            const char* lf2 = static_cast<const char*>(memrchr(ini, '\n', size_t(ultima - ini)));
            const char* cr2 = static_cast<const char*>(memrchr(ini, '\r', size_t(ultima - ini)));
            ultima = std::max(lf2 ? lf2 : nullptr, cr2 ? cr2 : nullptr, std::less<>());
        }
        if (ultima) {
            const size_t corte = size_t(ultima - base) + 1;
            bloco = std::string_view(base + m_pos, corte - m_pos);
            m_pos = corte;
            return true;
        }
        // The last byte is searched again: a CR there may end a line after all.
        const size_t rel = m_buffer.size() - m_pos;
        const bool fimAntes = m_fim;
        if (encher() || (!fimAntes && m_fim && m_erro.isEmpty())) {
            busca = m_pos + (rel > 0 ? rel - 1 : 0);
            continue;
        }
        if (!m_erro.isEmpty())
            return false;
        // As in proximaLinha: a file that ends before its last counted line
        // was cut down after the scan.
        if (m_emitidas + 1 < m_linhas || m_pos == m_buffer.size()) {
            falhar(QStringLiteral("Não foi possível ler o arquivo: "));
            return false;
        }
        bloco = std::string_view(m_buffer.data() + m_pos, m_buffer.size() - m_pos);
        m_pos = m_buffer.size();
        return true;
    }
}

bool LeitorTexto::proximaLinha(std::string_view& linha)
{
    if (m_emitidas >= m_linhas)
        return false;
    pularInicio();
    size_t busca = m_pos;
    for (;;) {
        const char* fim = m_buffer.data() + m_buffer.size();
        const char* ini = m_buffer.data() + busca;
        // The first LF, then any CR before it: both searches run at memchr speed.
        const char* lf = static_cast<const char*>(memchr(ini, '\n', size_t(fim - ini)));
        const char* ate = lf ? lf : fim;
        const char* cr = static_cast<const char*>(memchr(ini, '\r', size_t(ate - ini)));
        const char* p = cr ? cr : ate;
        if (p == fim) {
            const size_t rel = m_buffer.size() - m_pos;
            if (encher()) {
                busca = m_pos + rel;
                continue;
            }
            if (!m_erro.isEmpty())
                return false;
            // The counted text ends with a non-blank character, so the file
            // ending before the last line, or with nothing left for it, was
            // cut down after the scan: its lines are gone, not blank.
            if (m_emitidas + 1 < m_linhas || m_pos == m_buffer.size()) {
                falhar(QStringLiteral("Não foi possível ler o arquivo: "));
                return false;
            }
            // The last line runs to the end of the file.
            linha = std::string_view(m_buffer.data() + m_pos, m_buffer.size() - m_pos);
            m_pos = m_buffer.size();
            ++m_emitidas;
            return true;
        }
        size_t q = size_t(p - m_buffer.data());
        if (*p == '\r' && q + 1 == m_buffer.size() && !m_fim) {
            // A CR at the end of the piece: its LF may start the next one.
            const size_t rel = q - m_pos;
            if (encher()) {
                busca = m_pos + rel;
                continue;
            }
            if (!m_erro.isEmpty())
                return false;
            q = m_pos + rel;
        }
        linha = std::string_view(m_buffer.data() + m_pos, q - m_pos);
        size_t depois = q + 1;
        if (m_buffer[q] == '\r' && depois < m_buffer.size() && m_buffer[depois] == '\n')
            ++depois;
        m_pos = depois;
        ++m_emitidas;
        return true;
    }
}
