/*
 * Records changes to a grid as compact binary logs of what each one overwrote, and undoes or
 * redoes them by replaying a log backwards through the grid's own methods. The grid reports
 * changes to the antes... and depois... hooks, which ask gravar() whether to record, take room
 * with reservar() and seal each record with fecharRegistro(). When a step closes, fecharEntrada()
 * files it in the history, or in the redo list while undoing. The replay runs with the hooks
 * active, so taking a step back writes the step that reverses it. The open step, its memory budget
 * and the pointers to a record that can still grow are shared by all the hooks.
 */
#include "table/desfazer.h"

#include "table/varint.h"

#include <algorithm>
#include <cstring>

// The log of a step is a sequence of records, each one type byte, its
// fields and a 4-byte length at its end, so the log is read backwards: the
// newest change is undone first. Records that a step writes in long runs
// (one column's cells row after row, rows appended one by one) grow in place.
namespace {

// Each kind names the change that was made, and aplicarInverso() performs its opposite, so a new
// kind needs a case there as well.
enum Tipo : char {
    kCelulas = 'C',        // col, first row, count, then each old cell
    kLinha = 'L',          // row, then its old cells
    kInseridas = 'I',      // first row, count: rows that were put in
    kExcluidas = 'E',      // first row, count, then each deleted row
    kColunaExcluida = 'X', // col, width
    kColunaInserida = 'Y', // col
    kColCount = 'N',       // old column count
    kMoverLinha = 'M',     // from, to
    kMoverColuna = 'K',    // from, to
    kOrdem = 'O',          // first row, count, then the order applied
    kLargura = 'W',        // col, old width
    kLarguras = 'V',       // count, then the old widths from column 0
};

// The automatic budget does not fall below this, so small tables still get a useful history.
constexpr size_t kPiso = size_t(32) << 20;
// The blocks of a step double from the first size to the largest, so a one-cell edit stays cheap
// and a long step needs few allocations.
constexpr size_t kPrimeiroBloco = 4096;
constexpr size_t kMaiorBloco = size_t(1) << 20;
// Deleted rows are logged in records of about this many bytes; a single longer row still gets a
// record of its own.
constexpr size_t kPedacoLinhas = 64 * 1024;
// This limit applies to the history and to the redo list separately.
constexpr size_t kMaxPassos = 100;
// A change a few rows below the run still extends it: the rows between are
// kept as they are, which undoing rewrites harmlessly.
constexpr int kLacunaMaxima = 8;

// Records are packed with no padding, so numbers sit at odd addresses and are copied with memcpy
// rather than read through an integer pointer.
inline char* put32(char* p, quint32 v)
{
    memcpy(p, &v, 4);
    return p + 4;
}
inline quint32 get32(const char* p)
{
    quint32 v;
    memcpy(&v, p, 4);
    return v;
}
inline char* putTexto(char* p, std::string_view s)
{
    p = escreverVarint(p, s.size());
    // An empty view may hold a null pointer, which memcpy must not receive even for zero bytes.
    if (!s.empty())
        memcpy(p, s.data(), s.size());
    return p + s.size();
}
// The view points into the log itself, with no copy, so it lasts only as long as the block it was
// read from.
inline const char* getTexto(const char* p, std::string_view& s)
{
    size_t n;
    p = lerVarint(p, n);
    s = std::string_view(p, n);
    return p + n;
}

// Must count exactly what putCampos() writes: records are reserved by this size and the writer
// checks no bounds.
size_t tamanhoCampos(const std::vector<std::string_view>& campos)
{
    size_t t = tamanhoVarint(campos.size());
    for (const auto& c : campos)
        t += tamanhoVarint(c.size()) + c.size();
    return t;
}

char* putCampos(char* p, const std::vector<std::string_view>& campos)
{
    p = escreverVarint(p, campos.size());
    for (const auto& c : campos)
        p = putTexto(p, c);
    return p;
}

const char* getCampos(const char* p, std::vector<std::string_view>& campos)
{
    size_t n;
    p = lerVarint(p, n);
    campos.resize(n);
    for (size_t i = 0; i < n; ++i)
        p = getTexto(p, campos[i]);
    return p;
}

} // namespace

// The zero-interval timer fires once control is back in the event loop, so loose edits made in one
// go share a single step. The grid must outlive this object, whose destructor still uses it.
Desfazer::Desfazer(Grade& grade) : m_grade(grade)
{
    m_fimAutomatico.setSingleShot(true);
    m_fimAutomatico.setInterval(0);
    QObject::connect(&m_fimAutomatico, &QTimer::timeout, [this] {
        // By the time the timer fires, the loose step may have been closed or replaced by a named
        // one, which must stay open until concluir().
        if (m_aberta && m_automatico)
            fecharEntrada();
    });
    m_grade.anexarObservador(this);
}

Desfazer::~Desfazer()
{
    // Another observer may have taken the place meanwhile and must not be detached.
    if (m_grade.observador() == this)
        m_grade.anexarObservador(nullptr);
}

// ------------------------------------------------------------------- steps

void Desfazer::iniciar(const QString& nome)
{
    // Loose edits made before a named step stay a step of their own.
    if (m_aberta && m_automatico)
        fecharEntrada();
    // Calls nest: the outermost one opens and names the step, and the names given by inner calls
    // are dropped.
    if (m_profundidade++ == 0)
        abrirEntrada(nome);
}

void Desfazer::concluir()
{
    // A call without a matching iniciar() is ignored, so the depth cannot go below zero.
    if (m_profundidade == 0)
        return;
    if (--m_profundidade == 0)
        fecharEntrada();
}

void Desfazer::abrirEntrada(const QString& nome)
{
    m_atual = Entrada{};
    m_atual.nome = nome;
    // The cursor and selection from before the change are kept with the step, for trocar() to put
    // back.
    m_atual.col = m_grade.col();
    m_atual.row = m_grade.row();
    m_atual.selecao = m_grade.selecao();
    m_aberta = true;
    m_automatico = false;
    m_estourou = false;
    // The budget is fixed at the start: a step that deletes most of the table is still measured
    // against the size the table had before.
    m_orcamentoPasso = orcamento();
    m_corrida = nullptr;
    m_insercao = nullptr;
    invalidarFaixaNova();
}

void Desfazer::fecharEntrada()
{
    m_fimAutomatico.stop();
    m_aberta = false;
    m_automatico = false;
    // Filled before m_atual is moved away below, and left alone by undo and redo, so it keeps
    // describing the last normal step.
    if (m_modo == Modo::Normal)
        m_ultimo = Resultado{m_atual.nome, m_atual.alterou, !m_estourou, m_atual.esvaziadas};
    // A step that changed nothing, or whose log was given up, is not filed.
    if (!m_estourou && m_atual.alterou) {
        std::deque<Entrada>& destino = m_modo == Modo::Desfazendo ? m_refazer : m_historico;
        destino.push_back(std::move(m_atual));
        while (destino.size() > kMaxPassos)
            destino.pop_front();
        liberarAntigas(0);
    }
    m_atual = Entrada{};
    m_corrida = nullptr;
    m_insercao = nullptr;
}

void Desfazer::pausar()
{
    // Changes made during a pause are not recorded, so older logs would no longer fit the grid:
    // the first pause forgets them all. A named step cannot be closed before its concluir(), so it
    // is marked as overflowed and records nothing more.
    if (m_pausas++ > 0)
        return;
    if (m_aberta) {
        if (m_automatico)
            fecharEntrada();
        else
            estourar();
    }
    limpar();
}

void Desfazer::retomar()
{
    if (m_pausas > 0)
        --m_pausas;
}

// Tells a hook whether to write its record, opening a loose step when none is open. The step is
// marked as changed even when its log has overflowed, so that m_ultimo reports a change that
// cannot be undone.
bool Desfazer::gravar()
{
    if (m_pausas > 0)
        return false;
    if (!m_aberta) {
        abrirEntrada(QStringLiteral("Edição"));
        // Set after abrirEntrada(), which clears it.
        m_automatico = true;
        m_fimAutomatico.start();
    }
    m_atual.alterou = true;
    // Undo and redo edit the grid through the same hooks; going on would clear the redo list in
    // the middle of its use.
    if (m_modo != Modo::Normal)
        return !m_estourou;
    // A new change after an undo: what was undone cannot come back.
    m_refazer.clear();
    if (aoAlterar)
        aoAlterar();
    return !m_estourou;
}

void Desfazer::estourar()
{
    // From here on reservar() returns null until the next step opens, so the rest of this step is
    // not logged.
    m_estourou = true;
    m_atual.blocos.clear();
    m_atual.bytes = 0;
    // Undoing older steps needs this one undone first: they go with it. An
    // undo too big to record for redo leaves the older undone steps without
    // the state they apply to.
    if (m_modo == Modo::Desfazendo)
        m_refazer.clear();
    else
        m_historico.clear();
    m_corrida = nullptr;
    m_insercao = nullptr;
}

void Desfazer::limpar()
{
    m_historico.clear();
    m_refazer.clear();
    // An open step of loose edits goes too; a running step keeps recording.
    if (m_aberta && m_automatico) {
        m_fimAutomatico.stop();
        m_aberta = false;
        m_automatico = false;
        m_atual = Entrada{};
        m_corrida = nullptr;
        m_insercao = nullptr;
    }
}

// An open loose step counts too, because trocar() closes it before looking at the history.
bool Desfazer::podeDesfazer() const { return !m_historico.empty() || (m_aberta && m_automatico && m_atual.alterou); }

QString Desfazer::nomeProximo() const
{
    if (m_aberta && m_automatico && m_atual.alterou)
        return m_atual.nome;
    return m_historico.empty() ? QString() : m_historico.back().nome;
}

int Desfazer::passos() const
{
    return int(m_historico.size()) + ((m_aberta && m_automatico && m_atual.alterou) ? 1 : 0);
}

// ------------------------------------------------------------------ budget

size_t Desfazer::bytesHistorico() const
{
    // Undone steps share the budget with the history. What counts is the capacity of the blocks,
    // as reservar() adds it up, not the bytes used in them.
    size_t t = 0;
    for (const Entrada& e : m_historico)
        t += e.bytes;
    for (const Entrada& e : m_refazer)
        t += e.bytes;
    return t;
}

size_t Desfazer::bytes() const { return bytesHistorico() + m_atual.bytes; }

size_t Desfazer::orcamento() const
{
    if (m_orcamentoFixo)
        return m_orcamentoFixo;
    // The table's size plus a quarter, with kPiso as the floor: a table of 100 MiB gives 125 MiB,
    // one of 10 MiB gives 32 MiB.
    return std::max(kPiso, m_grade.bytesTabela() + m_grade.bytesTabela() / 4);
}

void Desfazer::liberarAntigas(size_t folga)
{
    // folga is the memory about to be allocated. Dropping from the front keeps the steps nearest
    // to the present state, which are the next to be taken back.
    const size_t limite = m_aberta ? m_orcamentoPasso : orcamento();
    // The oldest steps go first, then the undone step furthest from coming
    // back.
    while (bytesHistorico() + m_atual.bytes + folga > limite) {
        if (!m_historico.empty())
            m_historico.pop_front();
        else if (!m_refazer.empty())
            m_refazer.pop_front();
        else
            break;
    }
}

size_t Desfazer::custoCelulas(const Selecao& s) const
{
    const int top = std::max(0, s.top);
    const int bottom = std::min(m_grade.rowCount() - 1, s.bottom);
    size_t custo = 0;
    for (int c = std::max(0, s.left); c <= std::min(m_grade.colCount() - 1, s.right); ++c) {
        // Covers the framing of one kCelulas record per column: 13 bytes before the texts and 4
        // for the length.
        custo += 32;
        for (int r = top; r <= bottom; ++r) {
            const size_t n = m_grade.celulaUtf8(c, r).size();
            custo += tamanhoVarint(n) + n;
        }
    }
    return custo;
}

size_t Desfazer::custoLinhas(int de, int n) const
{
    // Estimates the log for deleting n rows from de, with a flat 32 bytes for framing; rows
    // outside the grid are left out.
    size_t custo = 32;
    std::vector<std::string_view> campos;
    for (int r = std::max(0, de); r < std::min(m_grade.rowCount(), de + n); ++r) {
        m_grade.camposUtf8(r, campos);
        custo += tamanhoCampos(campos);
    }
    return custo;
}

// ----------------------------------------------------------------- records

char* Desfazer::reservar(size_t tamanho)
{
    // Returns room for tamanho contiguous bytes at the end of the last block, or null when the
    // step has overflowed. Nothing is claimed until fecharRegistro() moves the end, so each record
    // must be sealed before the next one is reserved.
    if (m_estourou)
        return nullptr;
    if (!m_atual.blocos.empty()) {
        Bloco& b = m_atual.blocos.back();
        if (b.capacidade - b.usado >= tamanho)
            return b.dados.get() + b.usado;
    }
    const size_t proximo =
        m_atual.blocos.empty() ? kPrimeiroBloco : std::min(m_atual.blocos.back().capacidade * 2, kMaiorBloco);
    // With a last block of 4 KiB the next has 8 KiB, and so on up to 1 MiB; a record of 3 MiB gets
    // a block of 3 MiB.
    const size_t capacidade = std::max(tamanho, proximo);
    // Older steps make way first; the step overflows only when it would not fit the budget by
    // itself.
    liberarAntigas(capacidade);
    if (m_atual.bytes + capacidade > m_orcamentoPasso) {
        estourar();
        return nullptr;
    }
    Bloco novo;
    novo.dados.reset(new char[capacidade]);
    novo.capacidade = capacidade;
    m_atual.bytes += capacidade;
    m_atual.blocos.push_back(std::move(novo));
    // A record can grow only at the end of the last block, so those in the previous block are now
    // final.
    m_corrida = nullptr;
    m_insercao = nullptr;
    return m_atual.blocos.back().dados.get();
}

void Desfazer::fecharRegistro(char* inicio, char* fim)
{
    // The length leaves out its own 4 bytes: a kLargura record has 1 + 4 + 4 bytes, stores 9 and
    // takes 13. The end is computed from the pointers rather than added up, so a record that grew
    // can be sealed again.
    put32(fim, quint32(fim - inicio));
    Bloco& b = m_atual.blocos.back();
    b.usado = size_t(fim + 4 - b.dados.get());
}

char* Desfazer::registrarValores(char tipo, std::initializer_list<quint32> valores)
{
    char* inicio = reservar(1 + 4 * valores.size() + 4);
    if (!inicio)
        return nullptr;
    char* p = inicio;
    *p++ = tipo;
    for (const quint32 v : valores)
        p = put32(p, v);
    fecharRegistro(inicio, p);
    // A record of its own ends the cell run and the insertion it could extend.
    m_corrida = nullptr;
    m_insercao = nullptr;
    return inicio;
}

void Desfazer::registrarCelula(int col, int row, std::string_view antigo)
{
    const size_t tamanho = tamanhoVarint(antigo.size()) + antigo.size();
    // The next row of the same column joins the run: its text overwrites the old trailing length,
    // the count at offset 9 (after type, column and row) goes up by one, and the record is sealed
    // again. With one-byte text lengths, "ab" makes a record of length 16, and a "c" below it
    // turns that into count 2 and length 18.
    if (m_corrida && col == m_corridaCol && row == m_corridaFim) {
        Bloco& b = m_atual.blocos.back();
        if (b.capacidade - b.usado >= tamanho) {
            char* p = putTexto(b.dados.get() + b.usado - 4, antigo);
            put32(m_corrida + 9, get32(m_corrida + 9) + 1);
            fecharRegistro(m_corrida, p);
            ++m_corridaFim;
            return;
        }
    }
    char* inicio = reservar(13 + tamanho + 4);
    if (!inicio)
        return;
    char* p = inicio;
    *p++ = kCelulas;
    p = put32(p, quint32(col));
    p = put32(p, quint32(row));
    p = put32(p, 1);
    p = putTexto(p, antigo);
    fecharRegistro(inicio, p);
    m_corrida = inicio;
    m_corridaCol = col;
    m_corridaFim = row + 1;
    m_insercao = nullptr;
}

void Desfazer::registrarLinha(int row)
{
    // Rows inserted by this same step need no old contents: undoing the insertion removes them.
    if (naFaixaNova(row))
        return;
    std::vector<std::string_view> campos;
    m_grade.camposUtf8(row, campos);
    char* inicio = reservar(5 + tamanhoCampos(campos) + 4);
    if (!inicio)
        return;
    char* p = inicio;
    *p++ = kLinha;
    p = put32(p, quint32(row));
    p = putCampos(p, campos);
    fecharRegistro(inicio, p);
    m_corrida = nullptr;
    m_insercao = nullptr;
}

// ------------------------------------------------------- what the grid says

void Desfazer::antesCelula(int col, int row, std::string_view novo)
{
    const std::string_view antigo = m_grade.celulaUtf8(col, row);
    // Compared first, so writing the same text again opens no step and keeps the redo list.
    if (antigo == novo || !gravar())
        return;
    if (!antigo.empty() && novo.empty())
        ++m_atual.esvaziadas;
    if (naFaixaNova(row))
        return;
    // With a run that ends before row 10 and an edit at row 13, rows 10 to 12 are logged with
    // their present texts so that 13 can join. The inner test of m_corrida ends the loop if the
    // log overflows on the way.
    if (m_corrida && col == m_corridaCol && row > m_corridaFim && row - m_corridaFim <= kLacunaMaxima)
        while (m_corrida && m_corridaFim < row)
            registrarCelula(col, m_corridaFim, m_grade.celulaUtf8(col, m_corridaFim));
    // The gap rows were read before this cell: the view stays valid.
    registrarCelula(col, row, m_grade.celulaUtf8(col, row));
}

void Desfazer::antesLinha(int row)
{
    if (gravar())
        registrarLinha(row);
}

void Desfazer::depoisInserirLinhas(int de, int n)
{
    if (!gravar())
        return;
    // Rows put in right below the last insertion, with no record in between, only raise its count:
    // 3 rows at 10 and then 2 at 13 become 5 rows at 10. The record's size stays the same, so its
    // length needs no update.
    if (m_insercao && de == m_insercaoFim) {
        put32(m_insercao + 5, get32(m_insercao + 5) + quint32(n));
        m_insercaoFim += n;
        m_novaN += n;
        return;
    }
    char* inicio = registrarValores(kInseridas, {quint32(de), quint32(n)});
    if (!inicio)
        return;
    m_insercao = inicio;
    m_insercaoFim = de + n;
    m_novaDe = de;
    m_novaN = n;
}

void Desfazer::antesExcluirLinhas(int de, int n)
{
    if (!gravar())
        return;
    // Deleting shifts the row numbers, so the range of new rows can no longer be relied on.
    invalidarFaixaNova();
    // In pieces from the last rows up, so undoing puts the first piece back
    // first and every later one lands below it.
    std::vector<std::string_view> campos;
    // If rows 10 to 12 are deleted and only the last two fit one piece, the log gets rows 11 and
    // 12, then row 10. Read backwards, row 10 returns first and the other two go in at 11.
    int fim = de + n;
    while (fim > de) {
        size_t tamanho = 9;
        int ini = fim;
        while (ini > de) {
            m_grade.camposUtf8(ini - 1, campos);
            const size_t t = tamanhoCampos(campos);
            // The test on ini lets at least one row into each piece, however long, so the outer
            // loop advances.
            if (ini < fim && tamanho + t > kPedacoLinhas)
                break;
            tamanho += t;
            --ini;
        }
        char* inicio = reservar(tamanho + 4);
        if (!inicio)
            return;
        char* p = inicio;
        *p++ = kExcluidas;
        p = put32(p, quint32(ini));
        p = put32(p, quint32(fim - ini));
        for (int r = ini; r < fim; ++r) {
            m_grade.camposUtf8(r, campos);
            p = putCampos(p, campos);
        }
        fecharRegistro(inicio, p);
        fim = ini;
    }
    m_corrida = nullptr;
    m_insercao = nullptr;
}

void Desfazer::antesExcluirColuna(int col)
{
    if (!gravar())
        return;
    m_corrida = nullptr;
    for (int r = 0; r < m_grade.rowCount() && !m_estourou; ++r)
        registrarCelula(col, r, m_grade.celulaUtf8(col, r));
    // Written after the cells so that it is undone before them: the column must exist again when
    // its texts are put back.
    registrarValores(kColunaExcluida, {quint32(col), quint32(m_grade.largura(col))});
}

void Desfazer::antesInserirColuna(int col)
{
    if (!gravar())
        return;
    registrarValores(kColunaInserida, {quint32(col)});
}

void Desfazer::antesColCount(int novo)
{
    if (!gravar())
        return;
    const int atual = m_grade.colCount();
    if (novo < atual) {
        // Undone after the count grows back: the cut cells and widths.
        std::vector<std::string_view> campos;
        for (int r = 0; r < m_grade.rowCount() && !m_estourou; ++r) {
            m_grade.camposUtf8(r, campos);
            // Rows with no field past the new count lose nothing and are not logged.
            if (int(campos.size()) > novo)
                registrarLinha(r);
        }
        for (int c = novo; c < atual; ++c)
            antesLargura(c);
    }
    // Last in the log, so undoing widens the grid before the cut rows and widths are restored.
    registrarValores(kColCount, {quint32(atual)});
}

void Desfazer::antesMoverLinha(int de, int para)
{
    if (!gravar())
        return;
    // A move can pull the new rows apart, and they are tracked as one contiguous range.
    invalidarFaixaNova();
    registrarValores(kMoverLinha, {quint32(de), quint32(para)});
}

void Desfazer::antesMoverColuna(int de, int para)
{
    if (!gravar())
        return;
    registrarValores(kMoverColuna, {quint32(de), quint32(para)});
}

void Desfazer::antesReordenarLinhas(int primeira, const std::vector<int>& ordem)
{
    if (!gravar())
        return;
    invalidarFaixaNova();
    char* inicio = reservar(9 + 4 * ordem.size() + 4);
    if (!inicio)
        return;
    char* p = inicio;
    *p++ = kOrdem;
    p = put32(p, quint32(primeira));
    p = put32(p, quint32(ordem.size()));
    for (int k : ordem)
        p = put32(p, quint32(k));
    fecharRegistro(inicio, p);
    m_corrida = nullptr;
    m_insercao = nullptr;
}

void Desfazer::antesLargura(int col)
{
    // A width alone changes nothing that is saved: it marks no step, and it
    // is recorded only within a step that changes the list anyway.
    if (m_pausas > 0 || !m_aberta || m_estourou)
        return;
    registrarValores(kLargura, {quint32(col), quint32(m_grade.largura(col))});
}

void Desfazer::antesLarguras(int n)
{
    // Like antesLargura(), this does not go through gravar(), so fitting the columns opens no step
    // and keeps the redo list.
    if (m_pausas > 0 || !m_aberta || m_estourou || n <= 0)
        return;
    // One record for all: a fit of millions of columns took 13 bytes each.
    char* inicio = reservar(5 + 4 * size_t(n) + 4);
    if (!inicio)
        return;
    char* p = inicio;
    *p++ = kLarguras;
    p = put32(p, quint32(n));
    for (int c = 0; c < n; ++c)
        p = put32(p, quint32(m_grade.largura(c)));
    fecharRegistro(inicio, p);
    m_corrida = nullptr;
    m_insercao = nullptr;
}

// -------------------------------------------------------------------- undo

void Desfazer::aplicarInverso(const char* inicio, const char* fim)
{
    // The type and the counts tell where each record ends, so fim is not needed.
    Q_UNUSED(fim);
    const char* p = inicio + 1;
    std::vector<std::string_view> campos;
    switch (Tipo(*inicio)) {
    case kCelulas: {
        const int col = int(get32(p));
        const int row = int(get32(p + 4));
        const int n = int(get32(p + 8));
        p += 12;
        for (int i = 0; i < n; ++i) {
            std::string_view v;
            p = getTexto(p, v);
            m_grade.setCelulaUtf8(col, row + i, v);
        }
        break;
    }
    case kLinha: {
        const int row = int(get32(p));
        getCampos(p + 4, campos);
        m_grade.setLinhaUtf8(row, campos.data(), int(campos.size()));
        break;
    }
    case kInseridas:
        m_grade.excluirLinhas(int(get32(p)), int(get32(p + 4)));
        break;
    case kExcluidas: {
        const int de = int(get32(p));
        const int n = int(get32(p + 4));
        p += 8;
        // The rows go in empty and are then filled. They count as new rows of the step being
        // recorded, so the filling adds nothing to its log.
        m_grade.inserirLinhas(de, n);
        for (int i = 0; i < n; ++i) {
            p = getCampos(p, campos);
            m_grade.setLinhaUtf8(de + i, campos.data(), int(campos.size()));
        }
        break;
    }
    case kColunaExcluida:
        m_grade.inserirColuna(int(get32(p)), int(get32(p + 4)));
        break;
    case kColunaInserida:
        m_grade.excluirColuna(int(get32(p)));
        break;
    case kColCount:
        m_grade.setColCount(int(get32(p)));
        break;
    case kMoverLinha:
        // The stored order is from, to; passing them swapped moves the row back.
        m_grade.moverLinha(int(get32(p + 4)), int(get32(p)));
        break;
    case kMoverColuna:
        m_grade.moverColuna(int(get32(p + 4)), int(get32(p)));
        break;
    case kOrdem: {
        const int primeira = int(get32(p));
        const size_t n = get32(p + 4);
        p += 8;
        // The order must hold each of 0 to n-1 once, since its values index this vector. An order
        // of 2, 0, 1 gives the inverse 1, 2, 0.
        std::vector<int> inversa(n);
        for (size_t k = 0; k < n; ++k)
            inversa[get32(p + 4 * k)] = int(k);
        m_grade.reordenarLinhas(primeira, inversa);
        break;
    }
    case kLargura:
        m_grade.setLargura(int(get32(p)), int(get32(p + 4)));
        break;
    case kLarguras: {
        std::vector<int> larguras(get32(p));
        for (size_t c = 0; c < larguras.size(); ++c)
            larguras[c] = int(get32(p + 4 + 4 * c));
        m_grade.setLarguras(larguras);
        break;
    }
    }
}

bool Desfazer::desfazer() { return trocar(m_historico, Modo::Desfazendo); }

bool Desfazer::refazer() { return trocar(m_refazer, Modo::Refazendo); }

// Takes the newest step of de back, recording what that overwrites as a
// step of the other list (undoing fills the redo list, redoing the history).
bool Desfazer::trocar(std::deque<Entrada>& de, Modo modo)
{
    // Refused inside a named step, whose log is still being written, and during a pause.
    if (m_profundidade > 0 || m_pausas > 0)
        return false;
    // With no named step running, an open step is one of loose edits; closing it makes it the
    // newest in the history, the first to be undone.
    if (m_aberta)
        fecharEntrada();
    if (de.empty())
        return false;
    // Taken out of the list before the replay: recording may drop old steps to make room, and the
    // texts being put back are views into these blocks.
    Entrada e = std::move(de.back());
    de.pop_back();
    m_modo = modo;
    // Opened as a named step, so the whole replay lands in one entry, which also keeps the present
    // cursor and selection for the way back.
    abrirEntrada(e.nome);
    struct Fim {
        Desfazer* d;
        // Runs on every way out, after the cursor is restored. The step must close before the mode
        // returns to normal, because fecharEntrada() picks the destination list by the mode.
        ~Fim()
        {
            d->fecharEntrada();
            d->m_modo = Modo::Normal;
        }
    } fim{this};
    for (auto b = e.blocos.rbegin(); b != e.blocos.rend(); ++b) {
        const char* base = b->dados.get();
        size_t fimBloco = b->usado;
        while (fimBloco > 0) {
            // The last 4 bytes before the end hold the record's length. In a block with 13 bytes
            // used, a length of 9 puts the start at 0, and the block is finished.
            const size_t tamanho = get32(base + fimBloco - 4);
            const char* inicio = base + fimBloco - 4 - tamanho;
            aplicarInverso(inicio, base + fimBloco - 4);
            fimBloco = size_t(inicio - base);
        }
    }
    // If the old position is refused, the nearest cell inside the grid is tried, at row 1 or below
    // when the grid has such a row.
    if (!m_grade.setCelulaAtual(e.col, e.row))
        m_grade.setCelulaAtual(std::min(e.col, m_grade.colCount() - 1), std::min(std::max(e.row, 1), m_grade.rowCount() - 1));
    const Selecao s = e.selecao;
    // A selection that no longer fits the grid, or that takes in row 0, is not restored.
    if (s.right < m_grade.colCount() && s.bottom < m_grade.rowCount() && s.top >= 1)
        m_grade.setSelecao(s);
    return true;
}
