#pragma once

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

// A rectangle of data cells; without a range selection it is the current
// cell alone. Left <= Right and Top <= Bottom.
struct Selecao {
    int left = 0;
    int top = 1;
    int right = 0;
    int bottom = 1;
    bool operator==(const Selecao&) const = default;
};

// The window side of a grid: a view that shows it and mirrors its state.
// Every callback is optional work for the view; the grid works without one.
class GradeVisao {
public:
    virtual ~GradeVisao() = default;
    // Cells, counts or structure changed. Views coalesce these.
    virtual void gradeMudou() = 0;
    // Current cell or selection changed from logic.
    virtual void gradeCursorMudou() = 0;
    // The grid became busy or free again (Grade::ocupada). What a view does
    // meanwhile is its own affair; it may not show half-written rows.
    virtual void gradeOcupacaoMudou(bool ocupada) = 0;
    virtual void gradeFecharEditor() = 0;
    virtual int gradeLarguraTexto(const QString& texto) const = 0;
    // A cheap width never below gradeLarguraTexto of the same text, so a
    // cell that cannot beat the widest one so far need not be measured.
    virtual int gradeLarguraLimite(std::string_view utf8) const
    {
        return gradeLarguraTexto(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }
    // The grid is going away; the view must forget it.
    virtual void gradeDestruida() {}
};

// Hears of every change to a grid's cells, rows, columns and widths just
// before it is made, while the grid still holds what the change overwrites
// (the undo history, table/desfazer.h, records from here). Growth is told
// after the fact: nothing old is overwritten by it.
class GradeObservador {
public:
    virtual ~GradeObservador() = default;
    virtual void antesCelula(int col, int row, std::string_view novo) = 0;
    // A whole row is about to be rewritten.
    virtual void antesLinha(int row) = 0;
    virtual void depoisInserirLinhas(int de, int n) = 0;
    virtual void antesExcluirLinhas(int de, int n) = 0;
    virtual void antesExcluirColuna(int col) = 0;
    virtual void antesInserirColuna(int col) = 0;
    virtual void antesColCount(int novo) = 0;
    virtual void antesMoverLinha(int de, int para) = 0;
    virtual void antesMoverColuna(int de, int para) = 0;
    virtual void antesReordenarLinhas(int primeira, const std::vector<int>& ordem) = 0;
    virtual void antesLargura(int col) = 0;
    // The widths of columns 0 to n - 1 are about to be set at once.
    virtual void antesLarguras(int n)
    {
        for (int c = 0; c < n; ++c)
            antesLargura(c);
    }
};

// A block's bytes are taken with malloc or aligned_alloc (see grade.cpp).
struct LiberarBlocoGrade {
    void operator()(char* p) const { std::free(p); }
};

// One block of a grid's byte arena.
struct BlocoGrade {
    std::unique_ptr<char[], LiberarBlocoGrade> dados;
    quint32 capacidade = 0;
    quint32 usado = 0;
};

// Rows encoded away from the grid, by one thread at a time, for a bulk
// append (Grade::anexarLotes): the records go into blocks of the batch's
// own, which then move into the grid as they are.
class LoteLinhas {
public:
    // Fields beyond colunas are dropped, as Grade::setLinhaUtf8 does.
    explicit LoteLinhas(int colunas = 1) : m_colunas(colunas) {}
    void anexar(const std::string_view* campos, int n);
    // Room for one row's record of tam bytes (tam > 0), which the caller
    // writes as anexar would have encoded it: for a row of millions of
    // fields encoded in pieces over the cores.
    char* anexarRegistro(size_t tam);
    int colunas() const { return m_colunas; }
    size_t linhas() const { return m_refs.size(); }
    // The batch will take about this many bytes and rows (a range of a
    // file): room for the rows' references at once, and a batch of a
    // block or more takes huge pages from its first block on, not only
    // from its second.
    void prever(size_t bytes, size_t linhas);

private:
    friend class Grade;
    int m_colunas;
    bool m_grande = false;
    std::vector<BlocoGrade> m_blocos;
    std::vector<quint64> m_refs;
    size_t m_bytes = 0; // of all its records
};

// A run of one batch's rows: rows [inicio, fim) of lote number lote.
struct TrechoLote {
    size_t lote = 0;
    size_t inicio = 0;
    size_t fim = 0;
};

// The grid contract: an in-memory string table whose row 0 holds the column
// titles. Cells are stored compactly as UTF-8 records in a byte arena (one
// record per row, no heap block per cell), so a million rows of short cells
// cost little more than their text.
class Grade {
public:
    explicit Grade(int colunas = 1, int linhas = 2);
    ~Grade();
    Grade(const Grade&) = delete;
    Grade& operator=(const Grade&) = delete;

    int colCount() const { return m_colCount; }
    int rowCount() const { return int(m_linhas.size()); }
    void setColCount(int n);
    void setRowCount(int n);
    // Row 0 is always the single fixed row; kept for callers that set it.
    int fixedRows() const { return 1; }

    QString celula(int col, int row) const;
    void setCelula(int col, int row, const QString& valor);
    void setCelulaUtf8(int col, int row, std::string_view valor);
    bool celulaVazia(int col, int row) const;
    // One cell as UTF-8, without copying: valid until the grid next changes.
    std::string_view celulaUtf8(int col, int row) const;

    QStringList linha(int row) const;
    // Value k goes into column k; extra values are dropped, missing ones
    // leave empty cells.
    void setLinha(int row, const QStringList& valores);
    // Fast path for loaders: the fields already encoded as UTF-8.
    void setLinhaUtf8(int row, const std::string_view* campos, int n);
    // Appends one row; returns its index.
    int anexarLinha();
    // Appends the rows of the trechos, in their order, as anexarLinha and
    // setLinhaUtf8 would one by one; the batches' blocks move into the grid
    // (the batches are left empty); each batch's trechos come in the order
    // of its rows and do not overlap. With ocuparLinha1, rows go into row 1
    // instead while it is blank in a table of one data row (an empty
    // table, which a loader fills first).
    void anexarLotes(std::vector<LoteLinhas>& lotes, const std::vector<TrechoLote>& trechos, bool ocuparLinha1);
    // Row row becomes the first row of lote, as setLinhaUtf8 would write it;
    // the batch's blocks move into the grid (the batch is left empty).
    void setLinhaDoLote(int row, LoteLinhas& lote);
    // Room for n rows in all, so bulk loaders append without reallocating.
    void reservarLinhas(int n);
    // The cells of a row as UTF-8, without copying: valid until the grid
    // next changes. Trailing empty cells may be missing.
    void camposUtf8(int row, std::vector<std::string_view>& out) const;
    // Calls fn with the row's stored cells in order until it returns true;
    // whether it did. No views are built: a row of millions of cells is
    // walked in place and left at the first cell that answers.
    bool algumaCelulaUtf8(int row, const std::function<bool(std::string_view)>& fn) const;
    // Total bytes of the non-empty cells among a row's first colunas, and
    // how many they are, read straight from the record (no views built).
    size_t bytesCelulas(int row, int colunas, int& naoVazias) const;
    // Appends rows [de, ate) to lote, their cells from column primeira on
    // (lote.colunas() of them), as camposUtf8 and LoteLinhas::anexar would:
    // a record that fits is copied whole, no views built. Reads only, so
    // pieces of one grid may be copied on several threads at once.
    void copiarLinhas(int de, int ate, int primeira, LoteLinhas& lote) const;
    // Asks the processor to fetch a row's record ahead of a walk over rows
    // in an order the storage does not follow (after a sort).
    void preCarregar(int row) const;

    QStringList coluna(int col) const;
    void limparColuna(int col);

    // Each cell followed by CR LF.
    QString textoLinha(int row) const;
    QString textoColuna(int col) const;
    // Blank: every cell is empty or holds only characters up to U+0020.
    bool linhaEmBranco(int row) const;
    bool colunaEmBranco(int col) const;

    int col() const { return m_col; }
    int row() const { return m_row; }
    // Refused (false) for the title row or an index out of range.
    bool setCelulaAtual(int col, int row);
    bool setRow(int row) { return setCelulaAtual(m_col, row); }
    bool setCol(int col) { return setCelulaAtual(col, m_row); }

    Selecao selecao() const { return m_selecao; }
    void setSelecao(const Selecao& s);

    // The width of a new column.
    static constexpr int kLarguraPadrao = 64;
    int largura(int col) const;
    void setLargura(int col, int largura);
    // Column c takes larguras[c] (the columns past it keep theirs): one change
    // for the observer and the view, however many columns (millions for a
    // list saved as one line).
    void setLarguras(const std::vector<int>& larguras);
    // Pixel width of a text in the grid's font (the view's, when attached).
    int larguraTexto(const QString& texto) const;
    // Upper bound of larguraTexto for the same text (see GradeVisao).
    int larguraLimite(std::string_view utf8) const;

    bool editorMode() const { return m_editorMode; }
    void setEditorMode(bool aberto);

    // Busy while a long operation works on the whole table (a load, a save,
    // a sort, a paste, a filter, an extraction) and runs events meanwhile:
    // its rows may be half-written. Marked by GradeOcupada; the view hears
    // of it and keeps the table out of sight and out of reach meanwhile.
    bool ocupada() const { return m_ocupacao > 0; }

    bool excluirLinha(int row);
    // Deletes n rows from row de on in one step (n clamped to the rows left).
    bool excluirLinhas(int de, int n);
    // Empties every cell of the rectangle, one rewrite per row.
    void limparIntervalo(const Selecao& s);
    // Rows primeira.. become the rows found at primeira + ordem[k] before;
    // ordem is a permutation of 0..ordem.size()-1. Rows travel whole.
    void reordenarLinhas(int primeira, const std::vector<int>& ordem);
    bool excluirColuna(int col);
    // n blank rows put in at row de (de may be rowCount: appended).
    bool inserirLinhas(int de, int n);
    // One empty column put in at index col, of the given width.
    bool inserirColuna(int col, int largura);
    bool moverLinha(int de, int para);
    bool moverColuna(int de, int para);

    void anexarVisao(GradeVisao* visao) { m_visao = visao; }
    GradeVisao* visao() const { return m_visao; }
    // Bumped by every change that is not a plain append or cell edit
    // (deletes, moves, shrinking), so a view knows to rebuild.
    quint64 geracaoEstrutura() const { return m_geracao; }

    // Bytes held by the cell arena (for benchmarks and tests of compactness).
    size_t bytesArmazenados() const;
    // Bytes of the live cell records plus the row index: what one copy of
    // the table's content costs.
    size_t bytesTabela() const { return m_bytesVivos + m_linhas.size() * sizeof(quint64); }

    // One observer at a time (the undo history); null detaches.
    void anexarObservador(GradeObservador* o) { m_observador = o; }
    GradeObservador* observador() const { return m_observador; }

private:
    static constexpr quint64 kVazia = ~0ULL;

    // Decoded view of one row record.
    struct Registro {
        std::vector<std::string_view> campos;
    };
    void decodificar(quint64 ref, Registro& out) const;
    std::string_view campo(quint64 ref, int col) const;
    quint64 gravar(const std::string_view* campos, int n);
    void liberar(quint64 ref);
    void compactarSeNecessario();
    void reescreverLinha(int row, const std::vector<std::string>& campos);
    void ajustarCursor();
    void notificar();
    void notificarCursor();
    friend class GradeOcupada;
    void mudarOcupacao(int delta);

    std::vector<quint64> m_linhas;
    std::vector<int> m_larguras;
    int m_colCount = 1;

    using Bloco = BlocoGrade;
    std::vector<Bloco> m_blocos;
    size_t m_bytesVivos = 0;
    size_t m_bytesTotais = 0;
    // Changes whenever the blocks are replaced, so a reference may then name
    // other bytes; until then a record never changes.
    quint64 m_versaoBlocos = 0;
    // Where every few thousandth field of the last very wide record read
    // starts: a cell near the end of a row of millions (the titles of a list
    // saved as one line) is found without walking the whole record.
    struct IndiceLargo {
        quint64 ref = kVazia;
        quint64 versao = 0;
        std::vector<quint32> pontos;
    };
    mutable std::mutex m_indiceMutex;
    mutable IndiceLargo m_indice;

    int m_col = 0;
    int m_row = 1;
    Selecao m_selecao;
    bool m_editorMode = false;
    int m_ocupacao = 0;
    quint64 m_geracao = 0;
    GradeVisao* m_visao = nullptr;
    GradeObservador* m_observador = nullptr;
};

// Marks a grid busy for its lifetime (see Grade::ocupada). Marks nest: the
// grid is free again when the outermost one ends.
class GradeOcupada {
public:
    explicit GradeOcupada(Grade& grid) : m_grid(grid) { m_grid.mudarOcupacao(1); }
    ~GradeOcupada() { m_grid.mudarOcupacao(-1); }
    GradeOcupada(const GradeOcupada&) = delete;
    GradeOcupada& operator=(const GradeOcupada&) = delete;

private:
    Grade& m_grid;
};

// The rows a fit of the column widths measures: every row of a table of up
// to 20,000 rows; of a longer one the title row, the first 10,000 and the
// last 5,000 rows and 5,000 spread evenly between them. Measuring text is
// slow, and the fit runs on the user-interface thread: a bounded sample
// keeps a million rows from freezing the window.
std::vector<int> linhasAmostraLarguras(const Grade& grid);

// Each column's width for its widest text in those rows, at least minima and
// at most teto (a text is measured only when it could widen its column).
// The cells are read in place; passo, when given, is called every 64 cells
// so a caller on the interface thread can let events through.
std::vector<int> largurasConteudo(const Grade& grid, int minima, int teto,
                                  const std::function<void()>& passo = {});
