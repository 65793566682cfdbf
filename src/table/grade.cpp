/*
 * Stores a table's cells as UTF-8 records in an arena of append-only blocks, with one 64-bit
 * reference per row. A changed row is written again at the arena's end, its old bytes are only
 * counted as garbage, and the arena is rewritten once that garbage outweighs the live text.
 * Mutators share an order: check the arguments, tell the observer, write the new records, release
 * the old ones, compact if due, then notify the view. Batches fill blocks of their own, which the
 * grid takes over without copying text. Views handed out point into the arena, so they last only
 * until their block is replaced.
 */
#include "table/grade.h"

#include "base/paralelo.h"

#include "table/varint.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// Usual block size, 4 MiB; a larger record gets a block of its own size, since a record never
// spans two blocks. It is also the size from which a batch counts as big.
constexpr quint32 kTamanhoBloco = 4u << 20;

// Records of at least this many fields get an index for reading one cell.
constexpr size_t kCamposIndice = 1 << 16;

// Bytes up to 0x20 (space, tab, line breaks, other controls) count as blank, and so does empty
// text. The unsigned cast matters: where char is signed, a lead byte such as 0xC3 would be
// negative and pass for blank.
inline bool emBranco(std::string_view s)
{
    // UTF-8 continuation and lead bytes are >= 0x80, so a byte test is exact.
    for (char c : s)
        if (static_cast<unsigned char>(c) > 0x20)
            return false;
    return true;
}

} // namespace

// A grid has at least one column and one row, whatever is asked; the clamps elsewhere and the
// deletions that refuse to take the last one rely on it.
Grade::Grade(int colunas, int linhas)
{
    m_colCount = std::max(1, colunas);
    m_larguras.assign(size_t(m_colCount), kLarguraPadrao);
    m_linhas.assign(size_t(std::max(1, linhas)), kVazia);
}

Grade::~Grade()
{
    if (m_visao)
        m_visao->gradeDestruida();
}

// Splits a record into views of its fields without copying text. The layout is a varint field
// count, then a varint length and the bytes of each field. The reference's high 32 bits pick the
// block and its low 32 bits the offset, so block 2 at offset 100 is (2 << 32) | 100. The result
// may have fewer fields than the grid has columns.
void Grade::decodificar(quint64 ref, Registro& out) const
{
    out.campos.clear();
    if (ref == kVazia)
        return;
    const Bloco& b = m_blocos[size_t(ref >> 32)];
    const char* p = b.dados.get() + quint32(ref);
    size_t n;
    p = lerVarint(p, n);
    out.campos.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        size_t len;
        p = lerVarint(p, len);
        out.campos.emplace_back(p, len);
        p += len;
    }
}

// Reads one field by walking the lengths before it, so the cost grows with the column. A column
// past the stored fields reads as empty, which is how short records stand for full rows.
std::string_view Grade::campo(quint64 ref, int col) const
{
    if (ref == kVazia || col < 0)
        return {};
    const Bloco& b = m_blocos[size_t(ref >> 32)];
    const char* p = b.dados.get() + quint32(ref);
    size_t n;
    p = lerVarint(p, n);
    if (size_t(col) >= n)
        return {};
    int i = 0;
    constexpr size_t kPasso = 4096;
    // Very wide records keep the offset of every 4096th field. Column 10000 gives k = 2, so the
    // walk starts at field 8192 and passes 1808 fields instead of 10000.
    if (n >= kCamposIndice && size_t(col) >= kPasso) {
        // One index is shared by all readers of this const method, and another thread may rebuild
        // it for a different record, so both the check and the read of pontos happen under the
        // lock.
        const std::lock_guard<std::mutex> trava(m_indiceMutex);
        // The reference alone does not identify a record: after the arena is rebuilt the same
        // number can name another one, hence the version. Appending needs no new version, as
        // existing records do not move.
        if (m_indice.ref != ref || m_indice.versao != m_versaoBlocos) {
            m_indice.ref = ref;
            m_indice.versao = m_versaoBlocos;
            m_indice.pontos.clear();
            const char* q = p;
            for (size_t k = 0; k < n; ++k) {
                // Offsets count from the first field, just after the field count, which is where p
                // stands when they are added to it below.
                if (k % kPasso == 0)
                    m_indice.pontos.push_back(quint32(q - p));
                size_t len;
                q = lerVarint(q, len);
                q += len;
            }
        }
        const size_t k = size_t(col) / kPasso;
        p += m_indice.pontos[k];
        i = int(k * kPasso);
    }
    for (;; ++i) {
        size_t len;
        p = lerVarint(p, len);
        if (i == col)
            return std::string_view(p, len);
        p += len;
    }
}

namespace {

// Has to be the same value as Grade's kVazia: what gravarEm returns goes straight into the row
// index, where the other methods test for kVazia.
constexpr quint64 kRegistroVazio = ~0ULL;

// A new block of the arena. A block is written once, front to back, and
// then read in any order (sorts, saves): on Linux a big one of a big table
// (grandes) is aligned to and asked for in huge pages, so filling it takes
// a fault per 2 MiB instead of per 4 KiB and reading it scattered misses
// the address cache less. A small table's only block stays in small pages:
// a huge page is taken whole.
std::unique_ptr<char[], LiberarBlocoGrade> novoBloco(size_t capacidade, bool grandes)
{
    char* p = nullptr;
#ifdef Q_OS_LINUX
    constexpr size_t kPaginaGrande = 2u << 20;
    if (grandes && capacidade >= kPaginaGrande) {
        // aligned_alloc wants a size that is a multiple of the alignment, so 5 MiB becomes 6 MiB
        // while 4 MiB stays as it is. If it fails, the plain malloc below is tried before giving
        // up.
        const size_t inteiro = (capacidade + kPaginaGrande - 1) & ~(kPaginaGrande - 1);
        p = static_cast<char*>(std::aligned_alloc(kPaginaGrande, inteiro));
        if (p)
            (void)madvise(p, inteiro, MADV_HUGEPAGE);
    }
#endif
    if (!p)
        p = static_cast<char*>(std::malloc(capacidade));
    if (!p)
        throw std::bad_alloc();
    return std::unique_ptr<char[], LiberarBlocoGrade>(p);
}

// A batch's last block is seldom full, and its huge page takes memory in
// whole: the pages past its records go back to the system (a later write
// there gets fresh zeroed pages).
void devolverSobra(const BlocoGrade& b)
{
#ifdef Q_OS_LINUX
    constexpr uintptr_t kPagina = 4096;
    // The start is rounded up and the end down to whole pages, so neither the last record nor
    // memory beyond the block is touched. In a page-aligned block with 5000 bytes used, the
    // release starts at byte 8192.
    const uintptr_t ini = (reinterpret_cast<uintptr_t>(b.dados.get()) + b.usado + kPagina - 1) & ~(kPagina - 1);
    const uintptr_t fim = (reinterpret_cast<uintptr_t>(b.dados.get()) + b.capacidade) & ~(kPagina - 1);
    if (b.capacidade >= (2u << 20) && fim > ini)
        (void)madvise(reinterpret_cast<void*>(ini), fim - ini, MADV_DONTNEED);
#else
    (void)b;
#endif
}

// Appends one record to the blocks; its reference, or kRegistroVazio for a
// row of empty cells (nothing stored). tam receives the record's bytes.
// A table past its first block, or a batch told it is big (grandes),
// takes its new blocks in huge pages.
quint64 gravarEm(std::vector<BlocoGrade>& blocos, const std::string_view* campos, int n, size_t& tam, bool grandes)
{
    // Trailing empty cells are not stored: a short record reads as empty.
    while (n > 0 && campos[n - 1].empty())
        --n;
    tam = 0;
    if (n == 0)
        return kRegistroVazio;
    // The size is worked out first so the record can be placed in one piece. With one-byte
    // varints, the cells "ab", "", "c", "" lose the last one and take 1 + (1+2) + (1+0) + (1+1) =
    // 7 bytes.
    tam = tamanhoVarint(size_t(n));
    for (int i = 0; i < n; ++i)
        tam += tamanhoVarint(campos[i].size()) + campos[i].size();

    // Only the last block is ever written to. When the record does not fit, the rest of that block
    // is left unused and a new one is opened; earlier records stay where they are, and views of
    // them stay valid, because growing the vector moves the block pointers and not their buffers.
    if (blocos.empty() || blocos.back().capacidade - blocos.back().usado < tam) {
        BlocoGrade novo;
        novo.capacidade = quint32(std::max<size_t>(kTamanhoBloco, tam));
        novo.dados = novoBloco(novo.capacidade, grandes || !blocos.empty());
        blocos.push_back(std::move(novo));
    }
    BlocoGrade& b = blocos.back();
    const quint64 ref = (quint64(blocos.size() - 1) << 32) | b.usado;
    char* p = b.dados.get() + b.usado;
    p = escreverVarint(p, size_t(n));
    for (int i = 0; i < n; ++i) {
        p = escreverVarint(p, campos[i].size());
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!campos[i].empty())
            memcpy(p, campos[i].data(), campos[i].size());
        p += campos[i].size();
    }
    b.usado += quint32(tam);
    return ref;
}

} // namespace

// Adds a record to the grid's own arena and counts it as live. The caller puts the reference in
// the row index and releases the old one; campos may point into the arena, as nothing there moves
// during the call.
quint64 Grade::gravar(const std::string_view* campos, int n)
{
    size_t tam;
    const quint64 ref = gravarEm(m_blocos, campos, n, tam, false);
    m_bytesVivos += tam;
    m_bytesTotais += tam;
    return ref;
}

// Cells beyond the batch's column count are dropped. An empty row still adds a reference, so
// positions in m_refs match the rows appended.
void LoteLinhas::anexar(const std::string_view* campos, int n)
{
    size_t tam;
    m_refs.push_back(gravarEm(m_blocos, campos, std::min(n, m_colunas), tam, m_grande));
    m_bytes += tam;
}

// Hints given before the rows arrive: from 4 MiB of expected text on, even the batch's first block
// may use huge pages, and the row references are reserved in one go.
void LoteLinhas::prever(size_t bytes, size_t linhas)
{
    m_grande = bytes >= kTamanhoBloco;
    m_refs.reserve(linhas);
}

// Reserves tam bytes as the next row and returns where to write them. The row is already counted,
// so the caller must fill exactly tam bytes with a valid record; the methods that walk it trust
// its lengths.
char* LoteLinhas::anexarRegistro(size_t tam)
{
    if (m_blocos.empty() || m_blocos.back().capacidade - m_blocos.back().usado < tam) {
        BlocoGrade novo;
        novo.capacidade = quint32(std::max<size_t>(kTamanhoBloco, tam));
        novo.dados = novoBloco(novo.capacidade, m_grande || !m_blocos.empty() || tam >= kTamanhoBloco);
        m_blocos.push_back(std::move(novo));
    }
    BlocoGrade& b = m_blocos.back();
    m_refs.push_back((quint64(m_blocos.size() - 1) << 32) | b.usado);
    char* p = b.dados.get() + b.usado;
    b.usado += quint32(tam);
    m_bytes += tam;
    return p;
}

// Moves the batches' blocks into the grid and appends the rows the trechos name, in the trechos'
// order. The batches end up empty.
void Grade::anexarLotes(std::vector<LoteLinhas>& lotes, const std::vector<TrechoLote>& trechos, bool ocuparLinha1)
{
    // Every batch's blocks keep their order, after the grid's own. The
    // rows no trecho takes (cut off by the caller) are garbage at once.
    std::vector<size_t> base(lotes.size());
    std::vector<size_t> cobertas(lotes.size(), 0);
    for (size_t l = 0; l < lotes.size(); ++l) {
        // A batch's references count blocks from its own first one. Adding the grid's block count
        // at this point, shifted to the high half, turns them into grid references: batch block 1
        // with base 3 becomes block 4.
        base[l] = m_blocos.size();
        for (BlocoGrade& b : lotes[l].m_blocos) {
            devolverSobra(b);
            m_blocos.push_back(std::move(b));
        }
        m_bytesVivos += lotes[l].m_bytes;
        m_bytesTotais += lotes[l].m_bytes;
    }
    // Releases a range of a batch's rows. It needs the blocks already moved in, since liberar
    // reads the record through the grid.
    auto descartar = [&](size_t l, size_t de, size_t ate) {
        for (size_t k = de; k < ate; ++k)
            if (lotes[l].m_refs[k] != kVazia)
                liberar(lotes[l].m_refs[k] + (quint64(base[l]) << 32));
    };
    // Releases the gaps between a batch's trechos, so these must come in ascending order and not
    // overlap. With 10 rows and trechos [2,5) and [7,9), rows 0-1 and 5-6 go here and row 9 in the
    // loop after it.
    for (const TrechoLote& t : trechos) {
        descartar(t.lote, cobertas[t.lote], t.inicio);
        cobertas[t.lote] = t.fim;
    }
    for (size_t l = 0; l < lotes.size(); ++l)
        descartar(l, cobertas[l], lotes[l].m_refs.size());
    const size_t antes = m_linhas.size();
    size_t total = 0;
    for (const TrechoLote& t : trechos)
        total += t.fim - t.inicio;
    m_linhas.reserve(antes + total);
    // Only a grid of exactly two rows with a blank row 1 has that row filled instead of appended
    // to.
    bool linha1 = ocuparLinha1 && rowCount() == 2 && linhaEmBranco(1);
    // A batch's references go as soon as its last trecho is in: the row
    // index grows while they shrink.
    std::vector<size_t> ultimo(lotes.size(), 0);
    for (size_t k = 0; k < trechos.size(); ++k)
        ultimo[trechos[k].lote] = k;
    for (size_t k = 0; k < trechos.size(); ++k) {
        const TrechoLote& t = trechos[k];
        LoteLinhas& lote = lotes[t.lote];
        for (size_t k = t.inicio; k < t.fim; ++k) {
            const quint64 local = lote.m_refs[k];
            const quint64 ref = local == kVazia ? kVazia : local + (quint64(base[t.lote]) << 32);
            if (linha1) {
                if (m_observador)
                    m_observador->antesLinha(1);
                liberar(m_linhas[1]);
                m_linhas[1] = ref;
                // Row 1 stays open as long as what it received is blank, so leading blank rows of
                // the batches replace one another there instead of piling up above the first row
                // with text.
                linha1 = linhaEmBranco(1);
            } else {
                m_linhas.push_back(ref);
            }
        }
        // Here k is the trecho's index again; the inner loop's k hid it. Swapping with an empty
        // vector gives the memory back, which clear() would not do.
        if (ultimo[t.lote] == k)
            std::vector<quint64>().swap(lote.m_refs);
    }
    for (LoteLinhas& l : lotes) {
        l.m_blocos.clear();
        std::vector<quint64>().swap(l.m_refs);
        l.m_bytes = 0;
    }
    if (m_linhas.size() > antes && m_observador)
        m_observador->depoisInserirLinhas(int(antes), int(m_linhas.size() - antes));
    compactarSeNecessario();
    notificar();
}

// Replaces one row with the batch's first record by taking over its blocks, so the text is not
// copied. An empty batch changes nothing.
void Grade::setLinhaDoLote(int row, LoteLinhas& lote)
{
    if (row < 0 || row >= rowCount() || lote.m_refs.empty())
        return;
    if (m_observador)
        m_observador->antesLinha(row);
    // Taken before the blocks are pushed, so that it is the index the batch's first block will
    // get.
    const quint64 base = quint64(m_blocos.size()) << 32;
    for (BlocoGrade& b : lote.m_blocos)
        m_blocos.push_back(std::move(b));
    m_bytesVivos += lote.m_bytes;
    m_bytesTotais += lote.m_bytes;
    // Rows after the first are garbage at once.
    for (size_t k = 1; k < lote.m_refs.size(); ++k)
        if (lote.m_refs[k] != kVazia)
            liberar(lote.m_refs[k] + base);
    const quint64 antigo = m_linhas[size_t(row)];
    m_linhas[size_t(row)] = lote.m_refs[0] == kVazia ? kVazia : lote.m_refs[0] + base;
    liberar(antigo);
    lote.m_blocos.clear();
    std::vector<quint64>().swap(lote.m_refs);
    lote.m_bytes = 0;
    compactarSeNecessario();
    notificar();
}

// Copies the rows [de, ate) into a batch, from column primeira on and no wider than the batch.
// Rows without cells are copied too, so the batch keeps one entry per row.
void Grade::copiarLinhas(int de, int ate, int primeira, LoteLinhas& lote) const
{
    Registro r;
    const size_t colunas = size_t(std::max(lote.m_colunas, 0));
    for (int row = std::max(de, 0); row < ate && row < rowCount(); ++row) {
        const quint64 ref = m_linhas[size_t(row)];
        if (ref == kVazia) {
            lote.m_refs.push_back(kVazia);
            continue;
        }
        if (primeira == 0) {
            const Bloco& b = m_blocos[size_t(ref >> 32)];
            const char* ini = b.dados.get() + quint32(ref);
            const char* p = ini;
            size_t n;
            p = lerVarint(p, n);
            // A record that needs no cut is copied byte for byte, without being decoded and
            // encoded again. The walk is needed all the same, because a record does not store its
            // total length.
            if (n <= colunas && n <= size_t(m_colCount)) {
                for (size_t i = 0; i < n; ++i) {
                    size_t len;
                    p = lerVarint(p, len);
                    p += len;
                }
                const size_t tam = size_t(p - ini);
                memcpy(lote.anexarRegistro(tam), ini, tam);
                continue;
            }
        }
        decodificar(ref, r);
        // Cuts to the grid's columns first, then skips to primeira. With 5 stored fields, primeira
        // 2 and a batch of 2 columns, fields 2 and 3 are copied; a primeira past the stored fields
        // gives an empty row.
        const size_t visiveis = std::min(r.campos.size(), size_t(m_colCount));
        const size_t inicio = std::min(size_t(std::max(primeira, 0)), visiveis);
        lote.anexar(r.campos.data() + inicio, int(std::min(visiveis - inicio, colunas)));
    }
}

// Takes a record's size off the live count and nothing more: its bytes stay readable until the
// arena is rebuilt. That is why callers can release a record after building the new one from views
// of it. Each reference must be released once, or the count drifts.
void Grade::liberar(quint64 ref)
{
    if (ref == kVazia)
        return;
    const Bloco& b = m_blocos[size_t(ref >> 32)];
    const char* ini = b.dados.get() + quint32(ref);
    const char* p = ini;
    size_t n;
    p = lerVarint(p, n);
    for (size_t i = 0; i < n; ++i) {
        size_t len;
        p = lerVarint(p, len);
        p += len;
    }
    m_bytesVivos -= size_t(p - ini);
}

void Grade::compactarSeNecessario()
{
    // Rewrites replace records in place by appending; reclaim the garbage
    // once it outweighs the live text.
    const size_t lixo = m_bytesTotais - m_bytesVivos;
    // Both limits must be reached: 16 MiB of garbage and at least as much garbage as live text.
    // With 30 MiB live, 20 MiB of garbage stays and 40 MiB is reclaimed.
    if (lixo < (size_t(16) << 20) || lixo < m_bytesVivos)
        return;
    std::vector<Bloco> antigos;
    // The old blocks live in antigos until every row is copied. The records are decoded by hand
    // here because decodificar reads m_blocos, which now holds the new arena.
    antigos.swap(m_blocos);
    ++m_versaoBlocos;
    // Both counters restart at zero, as gravar counts each surviving record again.
    m_bytesVivos = 0;
    m_bytesTotais = 0;
    Registro r;
    for (quint64& ref : m_linhas) {
        if (ref == kVazia)
            continue;
        const Bloco& b = antigos[size_t(ref >> 32)];
        const char* p = b.dados.get() + quint32(ref);
        size_t n;
        p = lerVarint(p, n);
        r.campos.clear();
        for (size_t i = 0; i < n; ++i) {
            size_t len;
            p = lerVarint(p, len);
            r.campos.emplace_back(p, len);
            p += len;
        }
        ref = gravar(r.campos.data(), int(r.campos.size()));
    }
}

// Counts what is allocated, garbage and unused block ends included, so it can be far above the
// size of the live text.
size_t Grade::bytesArmazenados() const
{
    size_t total = 0;
    for (const Bloco& b : m_blocos)
        total += b.capacidade;
    return total + m_linhas.capacity() * sizeof(quint64);
}

void Grade::notificar()
{
    if (m_visao)
        m_visao->gradeMudou();
}

void Grade::notificarCursor()
{
    if (m_visao)
        m_visao->gradeCursorMudou();
}

// Widening touches no record, since missing fields already read as empty. Narrowing rewrites only
// the rows that store more than n fields: going from 5 columns to 3, a row with 2 stored fields
// keeps its record.
void Grade::setColCount(int n)
{
    n = std::max(1, n);
    if (n == m_colCount)
        return;
    if (m_observador)
        m_observador->antesColCount(n);
    if (n < m_colCount) {
        // Shrinking discards the cells of the removed columns for good.
        Registro r;
        for (quint64& ref : m_linhas) {
            if (ref == kVazia)
                continue;
            decodificar(ref, r);
            if (int(r.campos.size()) > n) {
                const quint64 antigo = ref;
                ref = gravar(r.campos.data(), n);
                liberar(antigo);
            }
        }
        ++m_geracao;
    }
    m_colCount = n;
    m_larguras.resize(size_t(n), kLarguraPadrao);
    ajustarCursor();
    compactarSeNecessario();
    notificar();
}

// Keeps at least one row. The observer hears of a removal before it happens, while the rows can
// still be read, and of an insertion once the new rows exist.
void Grade::setRowCount(int n)
{
    n = std::max(1, n);
    const int atual = rowCount();
    if (n == atual)
        return;
    if (n < atual) {
        if (m_observador)
            m_observador->antesExcluirLinhas(n, atual - n);
        for (int r = n; r < atual; ++r)
            liberar(m_linhas[size_t(r)]);
        m_linhas.resize(size_t(n));
        ++m_geracao;
        ajustarCursor();
        compactarSeNecessario();
    } else {
        m_linhas.resize(size_t(n), kVazia);
        if (m_observador)
            m_observador->depoisInserirLinhas(atual, n - atual);
    }
    notificar();
}

int Grade::anexarLinha()
{
    m_linhas.push_back(kVazia);
    if (m_observador)
        m_observador->depoisInserirLinhas(rowCount() - 1, 1);
    notificar();
    return rowCount() - 1;
}

QString Grade::celula(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_colCount)
        return QString();
    const std::string_view v = campo(m_linhas[size_t(row)], col);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// Returns a view into the arena without copying. Take a copy of the text before changing the grid,
// as a change may compact the arena and free the block behind the view.
std::string_view Grade::celulaUtf8(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_colCount)
        return {};
    return campo(m_linhas[size_t(row)], col);
}

bool Grade::celulaVazia(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_colCount)
        return true;
    return campo(m_linhas[size_t(row)], col).empty();
}

// The caller has checked the row and told the observer, and compacts and notifies afterwards.
// Fields beyond the column count are dropped.
void Grade::reescreverLinha(int row, const std::vector<std::string>& campos)
{
    std::vector<std::string_view> vistas(campos.begin(), campos.end());
    const int n = std::min<int>(int(vistas.size()), m_colCount);
    const quint64 antigo = m_linhas[size_t(row)];
    m_linhas[size_t(row)] = gravar(vistas.data(), n);
    liberar(antigo);
}

void Grade::setCelula(int col, int row, const QString& valor)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_colCount)
        return;
    // The byte array has to outlive the call, because the view passed on points into it.
    const QByteArray novo = valor.toUtf8();
    setCelulaUtf8(col, row, std::string_view(novo.constData(), size_t(novo.size())));
}

void Grade::setCelulaUtf8(int col, int row, std::string_view novo)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_colCount)
        return;
    if (m_observador)
        m_observador->antesCelula(col, row, novo);
    // The other cells are copied straight from the old record, which stays
    // in the arena until the new one is written.
    thread_local Registro r;
    decodificar(m_linhas[size_t(row)], r);
    // Fills the gap up to col with empty fields: writing column 4 of a row with 2 stored fields
    // makes it 5, with 2 and 3 empty. Writing an empty value there is undone by gravar, which
    // drops empty fields at the end.
    if (int(r.campos.size()) <= col)
        r.campos.resize(size_t(col) + 1);
    r.campos[size_t(col)] = novo;
    const quint64 antigo = m_linhas[size_t(row)];
    m_linhas[size_t(row)] = gravar(r.campos.data(), std::min<int>(int(r.campos.size()), m_colCount));
    liberar(antigo);
    compactarSeNecessario();
    notificar();
}

QStringList Grade::linha(int row) const
{
    QStringList out;
    if (row < 0 || row >= rowCount())
        return out;
    Registro r;
    decodificar(m_linhas[size_t(row)], r);
    out.reserve(m_colCount);
    for (int c = 0; c < m_colCount; ++c) {
        if (c < int(r.campos.size()))
            out << QString::fromUtf8(r.campos[size_t(c)].data(), qsizetype(r.campos[size_t(c)].size()));
        else
            out << QString();
    }
    return out;
}

// Replaces the whole row: columns for which valores has no entry become empty, and entries beyond
// the last column are ignored.
void Grade::setLinha(int row, const QStringList& valores)
{
    if (row < 0 || row >= rowCount())
        return;
    if (m_observador)
        m_observador->antesLinha(row);
    const int n = std::min<int>(int(valores.size()), m_colCount);
    std::vector<std::string> campos;
    campos.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        campos.push_back(valores[i].toStdString());
    reescreverLinha(row, campos);
    compactarSeNecessario();
    notificar();
}

void Grade::setLinhaUtf8(int row, const std::string_view* campos, int n)
{
    if (row < 0 || row >= rowCount())
        return;
    if (m_observador)
        m_observador->antesLinha(row);
    n = std::min(n, m_colCount);
    // The old record is released only after the new one is written, and compaction comes last, so
    // campos may hold views of this grid's own cells.
    const quint64 antigo = m_linhas[size_t(row)];
    m_linhas[size_t(row)] = gravar(campos, n);
    liberar(antigo);
    compactarSeNecessario();
    notificar();
}

QStringList Grade::coluna(int col) const
{
    QStringList out;
    out.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        out << celula(col, r);
    return out;
}

void Grade::limparColuna(int col)
{
    if (col < 0 || col >= m_colCount)
        return;
    // Cells that are already empty are not reported, which matches the rows the loop below
    // rewrites.
    if (m_observador)
        for (int row = 0; row < rowCount(); ++row)
            if (!campo(m_linhas[size_t(row)], col).empty())
                m_observador->antesCelula(col, row, {});
    Registro r;
    std::vector<std::string_view> campos;
    for (quint64& ref : m_linhas) {
        if (ref == kVazia)
            continue;
        decodificar(ref, r);
        if (col >= int(r.campos.size()) || r.campos[size_t(col)].empty())
            continue;
        campos.assign(r.campos.begin(), r.campos.end());
        campos[size_t(col)] = {};
        const quint64 antigo = ref;
        ref = gravar(campos.data(), int(campos.size()));
        liberar(antigo);
    }
    compactarSeNecessario();
    notificar();
}

// Every column ends in a line break, the last and the empty ones too: with 3 columns and only "a"
// stored, the text is "a" followed by three breaks.
QString Grade::textoLinha(int row) const
{
    QString out;
    if (row < 0 || row >= rowCount())
        return out;
    Registro r;
    decodificar(m_linhas[size_t(row)], r);
    for (int c = 0; c < m_colCount; ++c) {
        if (c < int(r.campos.size()))
            out += QString::fromUtf8(r.campos[size_t(c)].data(), qsizetype(r.campos[size_t(c)].size()));
        out += QLatin1String("\r\n");
    }
    return out;
}

QString Grade::textoColuna(int col) const
{
    QString out;
    for (int r = 0; r < rowCount(); ++r) {
        out += celula(col, r);
        out += QLatin1String("\r\n");
    }
    return out;
}

namespace {

// Walks a record's first `limite` cells in place until fn returns true.
template <typename Fn>
bool algumCampo(const char* p, size_t limite, Fn&& fn)
{
    size_t n;
    p = lerVarint(p, n);
    n = std::min(n, limite);
    for (size_t i = 0; i < n; ++i) {
        size_t len;
        p = lerVarint(p, len);
        if (fn(std::string_view(p, len)))
            return true;
        p += len;
    }
    return false;
}

} // namespace

// Hands fn the stored cells from the left until it returns true. Empty cells at the end of a row
// are not stored and so not passed; a caller that counts columns may see fewer than colCount.
bool Grade::algumaCelulaUtf8(int row, const std::function<bool(std::string_view)>& fn) const
{
    if (row < 0 || row >= rowCount() || m_linhas[size_t(row)] == kVazia)
        return false;
    const quint64 ref = m_linhas[size_t(row)];
    return algumCampo(m_blocos[size_t(ref >> 32)].dados.get() + quint32(ref), size_t(m_colCount), fn);
}

// A row outside the table counts as blank, and so does one whose cells hold only spaces or control
// characters; celulaVazia, in contrast, wants a cell with no bytes at all.
bool Grade::linhaEmBranco(int row) const
{
    if (row < 0 || row >= rowCount() || m_linhas[size_t(row)] == kVazia)
        return true;
    // Every stored cell counts, as the record holds them.
    const quint64 ref = m_linhas[size_t(row)];
    return !algumCampo(m_blocos[size_t(ref >> 32)].dados.get() + quint32(ref), SIZE_MAX,
                       [](std::string_view c) { return !emBranco(c); });
}

bool Grade::colunaEmBranco(int col) const
{
    for (quint64 ref : m_linhas)
        if (!emBranco(campo(ref, col)))
            return false;
    return true;
}

// Row 0 cannot hold the cursor, so a grid with a single row refuses every position. Moving the
// cursor also shrinks the selection to that one cell.
bool Grade::setCelulaAtual(int col, int row)
{
    if (row < 1 || row >= rowCount() || col < 0 || col >= m_colCount)
        return false;
    m_col = col;
    m_row = row;
    m_selecao = Selecao{col, row, col, row};
    notificarCursor();
    return true;
}

// Corners may come in any order and reach outside the table. In 4 columns, left 5 and right 2
// become 2 to 3. The bottom limit is at least 1, so with a single row the selection names row 1
// although there is none. The cursor does not move.
void Grade::setSelecao(const Selecao& s)
{
    Selecao n = s;
    if (n.left > n.right)
        std::swap(n.left, n.right);
    if (n.top > n.bottom)
        std::swap(n.top, n.bottom);
    n.left = std::clamp(n.left, 0, m_colCount - 1);
    n.right = std::clamp(n.right, 0, m_colCount - 1);
    n.top = std::clamp(n.top, 1, std::max(1, rowCount() - 1));
    n.bottom = std::clamp(n.bottom, 1, std::max(1, rowCount() - 1));
    m_selecao = n;
    notificarCursor();
}

// Run after rows or columns go away. If the cursor or the selection reaches past the new end, the
// cursor is pulled back and the selection shrinks to it: cut from 10 rows to 6, a cursor on row 8
// goes to row 5. Otherwise both keep their numbers.
void Grade::ajustarCursor()
{
    const int ultimaLinha = std::max(1, rowCount() - 1);
    const int ultimaColuna = m_colCount - 1;
    const int col = std::min(m_col, ultimaColuna);
    const int row = std::min(m_row, ultimaLinha);
    if (col != m_col || row != m_row || m_selecao.right > ultimaColuna || m_selecao.bottom > ultimaLinha) {
        m_col = col;
        m_row = row;
        m_selecao = Selecao{col, row, col, row};
        notificarCursor();
    }
}

int Grade::largura(int col) const
{
    if (col < 0 || col >= m_colCount)
        return 0;
    return m_larguras[size_t(col)];
}

void Grade::setLargura(int col, int largura)
{
    if (col < 0 || col >= m_colCount)
        return;
    if (m_observador && m_larguras[size_t(col)] != std::max(0, largura))
        m_observador->antesLargura(col);
    m_larguras[size_t(col)] = std::max(0, largura);
    notificar();
}

// Tells the observer once for the whole set, and nobody when nothing changes. Surplus entries are
// ignored, and columns without an entry keep their width.
void Grade::setLarguras(const std::vector<int>& larguras)
{
    const size_t n = std::min(larguras.size(), size_t(m_colCount));
    bool muda = false;
    for (size_t c = 0; c < n && !muda; ++c)
        muda = m_larguras[c] != std::max(0, larguras[c]);
    if (!muda)
        return;
    if (m_observador)
        m_observador->antesLarguras(int(n));
    for (size_t c = 0; c < n; ++c)
        m_larguras[c] = std::max(0, larguras[c]);
    notificar();
}

int Grade::larguraTexto(const QString& texto) const
{
    if (m_visao)
        return m_visao->gradeLarguraTexto(texto);
    // Without a view: the width of the default 9-point grid font's average
    // character, which is what the view's font measures for plain text.
    return int(texto.size()) * 7;
}

// A cheap upper bound for larguraTexto that needs no conversion to QString; largurasConteudo
// relies on it never being smaller. Without a view, "ção" gives 5 bytes * 7 = 35 against a width
// of 3 * 7 = 21.
int Grade::larguraLimite(std::string_view utf8) const
{
    if (m_visao)
        return m_visao->gradeLarguraLimite(utf8);
    // UTF-16 units never outnumber UTF-8 bytes.
    return int(utf8.size()) * 7;
}

void Grade::setEditorMode(bool aberto)
{
    if (m_editorMode == aberto)
        return;
    // Set before the view is called, so that a call back into this method with the same value
    // returns at once.
    m_editorMode = aberto;
    if (!aberto && m_visao)
        m_visao->gradeFecharEditor();
}

// Counts nested work: the view hears of it only when ocupada() flips, not at every step up or
// down.
void Grade::mudarOcupacao(int delta)
{
    const bool antes = ocupada();
    m_ocupacao += delta;
    if (ocupada() != antes && m_visao)
        m_visao->gradeOcupacaoMudou(ocupada());
}

bool Grade::excluirLinha(int row)
{
    if (row < 0 || row >= rowCount() || rowCount() <= 1)
        return false;
    if (m_observador)
        m_observador->antesExcluirLinhas(row, 1);
    liberar(m_linhas[size_t(row)]);
    m_linhas.erase(m_linhas.begin() + row);
    ++m_geracao;
    ajustarCursor();
    compactarSeNecessario();
    notificar();
    return true;
}

bool Grade::excluirColuna(int col)
{
    if (col < 0 || col >= m_colCount || m_colCount <= 1)
        return false;
    if (m_observador)
        m_observador->antesExcluirColuna(col);
    // Every record is rewritten, a million rows took a quarter of a second
    // on one core: in pieces over the cores into a new arena, which takes
    // the old one's place whole (nothing else lived there).
    const size_t n = m_linhas.size();
    constexpr size_t kMinimo = 50'000;
    std::vector<LoteLinhas> lotes;
    // One batch per piece. The count must come from the same n and minimum as the parallel call
    // below, which indexes lotes by piece number. The batches are one column narrower, as
    // m_colCount still has its old value here.
    for (size_t k = faixasParalelas(n, kMinimo); k > 0; --k)
        lotes.emplace_back(m_colCount - 1);
    std::vector<size_t> inicios(lotes.size(), 0);
    paraleloEmFaixas(n, kMinimo, [&](size_t ini, size_t fim, size_t faixa) {
        // Each piece writes only its own batch and its own start, and only reads the grid, so the
        // pieces need no lock. The row index changes after all of them are done.
        inicios[faixa] = ini;
        LoteLinhas& lote = lotes[faixa];
        lote.m_refs.reserve(fim - ini);
        Registro r;
        for (size_t i = ini; i < fim; ++i) {
            if (m_linhas[i] == kVazia) {
                lote.m_refs.push_back(kVazia);
                continue;
            }
            decodificar(m_linhas[i], r);
            // A row that stores no field at col or beyond is copied unchanged.
            if (col < int(r.campos.size()))
                r.campos.erase(r.campos.begin() + col);
            lote.anexar(r.campos.data(), int(r.campos.size()));
        }
    });
    std::vector<Bloco> novos;
    m_bytesVivos = 0;
    for (size_t l = 0; l < lotes.size(); ++l) {
        const quint64 base = quint64(novos.size()) << 32;
        for (Bloco& b : lotes[l].m_blocos)
            novos.push_back(std::move(b));
        for (size_t k = 0; k < lotes[l].m_refs.size(); ++k) {
            const quint64 ref = lotes[l].m_refs[k];
            m_linhas[inicios[l] + k] = ref == kVazia ? kVazia : ref + base;
        }
        m_bytesVivos += lotes[l].m_bytes;
    }
    m_blocos.swap(novos);
    // References count from block 0 again and can repeat old numbers, so a wide-row index built
    // before must not match any more.
    ++m_versaoBlocos;
    m_bytesTotais = m_bytesVivos;
    m_larguras.erase(m_larguras.begin() + col);
    --m_colCount;
    ++m_geracao;
    ajustarCursor();
    compactarSeNecessario();
    notificar();
    return true;
}

// Only references move, no text. In rows A B C D, moving 0 to 2 gives B C A D, and moving 3 to 1
// gives A D B C.
bool Grade::moverLinha(int de, int para)
{
    if (de < 0 || de >= rowCount() || para < 0 || para >= rowCount())
        return false;
    if (de == para)
        return true;
    if (m_observador)
        m_observador->antesMoverLinha(de, para);
    if (de < para)
        std::rotate(m_linhas.begin() + de, m_linhas.begin() + de + 1, m_linhas.begin() + para + 1);
    else
        std::rotate(m_linhas.begin() + para, m_linhas.begin() + de, m_linhas.begin() + de + 1);
    ++m_geracao;
    notificar();
    return true;
}

bool Grade::moverColuna(int de, int para)
{
    if (de < 0 || de >= m_colCount || para < 0 || para >= m_colCount)
        return false;
    if (de == para)
        return true;
    if (m_observador)
        m_observador->antesMoverColuna(de, para);
    Registro r;
    for (quint64& ref : m_linhas) {
        if (ref == kVazia)
            continue;
        decodificar(ref, r);
        std::vector<std::string_view> campos = r.campos;
        // Padded to the full width so that both positions exist in short rows; gravar drops the
        // empty fields left at the end.
        campos.resize(size_t(m_colCount));
        if (de < para)
            std::rotate(campos.begin() + de, campos.begin() + de + 1, campos.begin() + para + 1);
        else
            std::rotate(campos.begin() + para, campos.begin() + de, campos.begin() + de + 1);
        const quint64 antigo = ref;
        ref = gravar(campos.data(), int(campos.size()));
        liberar(antigo);
    }
    if (de < para)
        std::rotate(m_larguras.begin() + de, m_larguras.begin() + de + 1, m_larguras.begin() + para + 1);
    else
        std::rotate(m_larguras.begin() + para, m_larguras.begin() + de, m_larguras.begin() + de + 1);
    ++m_geracao;
    compactarSeNecessario();
    notificar();
    return true;
}

void Grade::reservarLinhas(int n)
{
    if (n > 0)
        m_linhas.reserve(size_t(n));
}

void Grade::camposUtf8(int row, std::vector<std::string_view>& out) const
{
    if (row < 0 || row >= rowCount()) {
        out.clear();
        return;
    }
    Registro r;
    // Borrows the caller's buffer for the decoding and gives it back at the end, so a loop over
    // many rows reuses one allocation. The views may be fewer than the columns.
    r.campos.swap(out);
    decodificar(m_linhas[size_t(row)], r);
    if (int(r.campos.size()) > m_colCount)
        r.campos.resize(size_t(m_colCount));
    out.swap(r.campos);
}

bool Grade::excluirLinhas(int de, int n)
{
    if (de < 0 || de >= rowCount() || n <= 0)
        return false;
    n = std::min(n, rowCount() - de);
    // Reached only when all rows are asked for: with de 0 and n 5 of 5 rows, n becomes 4 and the
    // last row stays, as row 0.
    if (rowCount() - n < 1)
        n = rowCount() - 1;
    if (n <= 0)
        return false;
    if (m_observador)
        m_observador->antesExcluirLinhas(de, n);
    for (int r = de; r < de + n; ++r)
        liberar(m_linhas[size_t(r)]);
    m_linhas.erase(m_linhas.begin() + de, m_linhas.begin() + de + n);
    ++m_geracao;
    ajustarCursor();
    compactarSeNecessario();
    notificar();
    return true;
}

// Unlike the selection, the range may include row 0. It is cut to the table, and a range wholly
// outside changes nothing.
void Grade::limparIntervalo(const Selecao& s)
{
    const int top = std::max(0, s.top);
    const int bottom = std::min(rowCount() - 1, s.bottom);
    const int left = std::max(0, s.left);
    const int right = std::min(m_colCount - 1, s.right);
    if (top > bottom || left > right)
        return;
    // Told column by column: the history keeps a column's cells as one run.
    if (m_observador)
        for (int c = left; c <= right; ++c)
            for (int row = top; row <= bottom; ++row)
                if (!campo(m_linhas[size_t(row)], c).empty())
                    m_observador->antesCelula(c, row, {});
    Registro r;
    std::vector<std::string_view> campos;
    for (int row = top; row <= bottom; ++row) {
        quint64& ref = m_linhas[size_t(row)];
        if (ref == kVazia)
            continue;
        decodificar(ref, r);
        if (left >= int(r.campos.size()))
            continue;
        campos.assign(r.campos.begin(), r.campos.end());
        for (int c = left; c <= right && c < int(campos.size()); ++c)
            campos[size_t(c)] = {};
        const quint64 antigo = ref;
        ref = gravar(campos.data(), int(campos.size()));
        liberar(antigo);
    }
    compactarSeNecessario();
    notificar();
}

// ordem gives, for each new place, the old one, counted from primeira. With primeira 1 and ordem
// {2, 0, 1}, row 1 gets old row 3, row 2 old row 1 and row 3 old row 2. It must be a permutation:
// its entries are not checked, and a repeated one would leave two rows sharing a record that is
// then released twice.
void Grade::reordenarLinhas(int primeira, const std::vector<int>& ordem)
{
    if (primeira < 0 || primeira + qsizetype(ordem.size()) > rowCount())
        return;
    if (m_observador)
        m_observador->antesReordenarLinhas(primeira, ordem);
    std::vector<quint64> antigas(m_linhas.begin() + primeira, m_linhas.begin() + primeira + qsizetype(ordem.size()));
    for (size_t k = 0; k < ordem.size(); ++k)
        m_linhas[size_t(primeira) + k] = antigas[size_t(ordem[k])];
    ++m_geracao;
    notificar();
}

// Adds up text bytes only, without the length prefixes, over the first colunas columns. The cells
// "ab", "", "c" give 3 bytes and naoVazias 2.
size_t Grade::bytesCelulas(int row, int colunas, int& naoVazias) const
{
    naoVazias = 0;
    if (row < 0 || row >= rowCount())
        return 0;
    const quint64 ref = m_linhas[size_t(row)];
    if (ref == kVazia)
        return 0;
    const char* p = m_blocos[size_t(ref >> 32)].dados.get() + quint32(ref);
    size_t n;
    p = lerVarint(p, n);
    n = std::min(n, size_t(std::max(0, std::min(colunas, m_colCount))));
    size_t total = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t len;
        p = lerVarint(p, len);
        if (len > 0) {
            total += len;
            ++naoVazias;
        }
        p += len;
    }
    return total;
}

void Grade::preCarregar(int row) const
{
    if (row < 0 || row >= rowCount())
        return;
    const quint64 ref = m_linhas[size_t(row)];
    if (ref != kVazia) {
        // A record of short cells spans one or two cache lines.
        const char* p = m_blocos[size_t(ref >> 32)].dados.get() + quint32(ref);
        // Asks the processor to fetch the record ahead of its use. A prefetch does not fault, so
        // the second address may lie past the end of the block.
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
    }
}

// de may equal the row count, which appends. The cursor and the selection keep their numbers, so
// below the insertion they end up on other rows.
bool Grade::inserirLinhas(int de, int n)
{
    if (de < 0 || de > rowCount() || n <= 0)
        return false;
    m_linhas.insert(m_linhas.begin() + de, size_t(n), kVazia);
    ++m_geracao;
    if (m_observador)
        m_observador->depoisInserirLinhas(de, n);
    notificar();
    return true;
}

bool Grade::inserirColuna(int col, int largura)
{
    if (col < 0 || col > m_colCount)
        return false;
    if (m_observador)
        m_observador->antesInserirColuna(col);
    Registro r;
    std::vector<std::string_view> campos;
    for (quint64& ref : m_linhas) {
        if (ref == kVazia)
            continue;
        decodificar(ref, r);
        // Rows that end before col already read as empty there. In the others an empty field goes
        // in and the rest shifts right: "a", "b" with col 1 becomes "a", "", "b".
        if (col >= int(r.campos.size()))
            continue;
        campos.assign(r.campos.begin(), r.campos.end());
        campos.insert(campos.begin() + col, std::string_view());
        const quint64 antigo = ref;
        ref = gravar(campos.data(), int(campos.size()));
        liberar(antigo);
    }
    m_larguras.insert(m_larguras.begin() + col, std::max(0, largura));
    ++m_colCount;
    ++m_geracao;
    compactarSeNecessario();
    notificar();
    return true;
}

// Picks the rows to measure, so the cost stays bounded for huge tables: all of them up to 20000,
// otherwise rows 0 to 10000, 5000 spread over the middle and the last 5000.
std::vector<int> linhasAmostraLarguras(const Grade& grid)
{
    constexpr int kTodas = 20000;
    constexpr int kInicio = 10000;
    constexpr int kFim = 5000;
    constexpr int kMeio = 5000;
    const int linhas = grid.rowCount();
    std::vector<int> r;
    if (linhas <= kTodas) {
        r.resize(size_t(std::max(0, linhas)));
        for (int i = 0; i < linhas; ++i)
            r[size_t(i)] = i;
        return r;
    }
    r.reserve(size_t(kInicio + kMeio + kFim + 1));
    for (int i = 0; i <= kInicio; ++i)
        r.push_back(i);
    const int primeiroFim = linhas - kFim;
    // With 100000 rows the tail starts at 95000 and the step is 84999 / 5001, about 17, so the
    // middle samples run from row 10016 to row 94982, short of the tail.
    const double passo = double(primeiroFim - kInicio - 1) / (kMeio + 1);
    for (int k = 1; k <= kMeio; ++k)
        r.push_back(kInicio + int(k * passo));
    for (int i = primeiroFim; i < linhas; ++i)
        r.push_back(i);
    return r;
}

// Widths start at minima and grow to the widest sampled text. The limit teto is applied last, so
// it also wins over a larger minima.
std::vector<int> largurasConteudo(const Grade& grid, int minima, int teto, const std::function<void()>& passo)
{
    std::vector<int> larguras(size_t(grid.colCount()), minima);
    for (const int r : linhasAmostraLarguras(grid)) {
        int c = 0;
        grid.algumaCelulaUtf8(r, [&](std::string_view v) {
            if (size_t(c) >= larguras.size())
                return true;
            // Called at columns 0, 64, 128 and so on of each row, so very wide rows also give the
            // caller regular turns.
            if (passo && (c & 63) == 0)
                passo();
            // The column advances before the skips below, as a skipped cell still takes up its
            // place.
            int& w = larguras[size_t(c++)];
            // Measuring is the costly part, so it is left out when it cannot change the result:
            // the column is at teto already, or even the upper bound fits the present width.
            if (v.empty() || w >= teto || grid.larguraLimite(v) <= w)
                return false;
            w = std::max(w, grid.larguraTexto(QString::fromUtf8(v.data(), qsizetype(v.size()))));
            return false;
        });
    }
    for (int& w : larguras)
        w = std::min(w, teto);
    return larguras;
}
