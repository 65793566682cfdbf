#include "gui/table/gradetabela.h"

#include "base/acao.h"
#include "gui/table/grademodelo.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

// Reports every editor it opens, so the view can mirror the editor state and
// see the editor's keys.
class DelegadoGrade : public QStyledItemDelegate {
public:
    explicit DelegadoGrade(GradeTabela* tabela) : QStyledItemDelegate(tabela), m_tabela(tabela) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_tabela->editorCriado(editor);
        return editor;
    }

private:
    GradeTabela* m_tabela;
};

namespace {
enum TipoMouse { Pressionado, Movido, Solto };
}

GradeTabela::GradeTabela(Grade* grade, QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new DelegadoGrade(this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setVisible(false);
    // A million rows scroll only when no row height has to be measured.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // New sections come at a new column's width: a table widened to
    // millions of columns then has no section to resize one by one.
    horizontalHeader()->setDefaultSectionSize(Grade::kLarguraPadrao);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &GradeTabela::larguraMudou);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &GradeTabela::secaoMovida);

    m_adiado.setSingleShot(true);
    m_adiado.setInterval(0);
    conectarAcao(&m_adiado, &QTimer::timeout, this, &GradeTabela::sincronizar);
    setGrade(grade);
}

GradeTabela::~GradeTabela()
{
    if (m_grade)
        m_grade->anexarVisao(nullptr);
}

void GradeTabela::setGrade(Grade* grade)
{
    if (m_grade == grade)
        return;
    if (m_grade)
        m_grade->anexarVisao(nullptr);
    m_grade = grade;
    GradeModelo* antigo = m_modelo;
    m_modelo = new GradeModelo(grade, this);
    connect(m_modelo, &GradeModelo::celulaEditada, this, [this](int col, int row) {
        const auto lista = m_manipuladores;
        for (ManipuladorGrade* m : lista)
            m->celulaEditada(*this, col, row);
    });
    setModel(m_modelo);
    // A reset gives every section the default size.
    m_secoesReiniciadas = true;
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] { m_secoesReiniciadas = true; });
    delete antigo;
    if (m_grade) {
        m_grade->anexarVisao(this);
        aplicarLarguras();
        aplicarCursor();
    }
}

void GradeTabela::setSelectionModel(QItemSelectionModel* selecao)
{
    QTableView::setSelectionModel(selecao);
    // The titles never show the selection (no highlighted sections, no
    // column selection by click), yet a header with the cells' selection
    // model asks it on every paint whether each column is wholly selected,
    // one row at a time: seconds of freeze over a million selected rows.
    if (selecao && selecao->model())
        horizontalHeader()->setSelectionModel(new QItemSelectionModel(selecao->model(), selecao));
}

void GradeTabela::adicionarManipulador(ManipuladorGrade* m)
{
    if (m && std::find(m_manipuladores.begin(), m_manipuladores.end(), m) == m_manipuladores.end())
        m_manipuladores.push_back(m);
}

void GradeTabela::removerManipulador(ManipuladorGrade* m)
{
    m_manipuladores.erase(std::remove(m_manipuladores.begin(), m_manipuladores.end(), m), m_manipuladores.end());
}

// ------------------------------------------------------- grid to the view

void GradeTabela::gradeMudou()
{
    // Bulk work changes the grid a million times; the view catches up once
    // when the event loop next runs.
    m_mudou = true;
    if (!m_adiado.isActive())
        m_adiado.start();
}

void GradeTabela::gradeCursorMudou()
{
    if (m_espelhando)
        return;
    m_cursorMudou = true;
    if (!m_adiado.isActive())
        m_adiado.start();
}

void GradeTabela::sincronizar()
{
    m_adiado.stop();
    if (!m_grade)
        return;
    if (m_mudou) {
        m_mudou = false;
        const bool editando = m_editor != nullptr;
        m_modelo->sincronizar();
        aplicarLarguras();
        // A reset drops the editor without closing it (it is only deleted
        // later): what counts is whether the view still edits.
        if (editando && state() != EditingState) {
            m_editor = nullptr;
            m_grade->setEditorMode(false);
        }
        m_cursorMudou = true;
    }
    if (m_cursorMudou) {
        m_cursorMudou = false;
        aplicarCursor();
    }
}

void GradeTabela::aplicarLarguras()
{
    m_espelhando = true;
    // A header that paints recomputes every section's place on each resize:
    // quadratic over a file of one line and a hundred thousand fields.
    QHeaderView* titulos = horizontalHeader();
    const bool atualizava = titulos->updatesEnabled();
    titulos->setUpdatesEnabled(false);
    const int colunas = m_modelo->columnCount();
    if (m_secoesReiniciadas || titulos->hiddenSectionCount() > 0) {
        m_secoes.assign(size_t(colunas), titulos->defaultSectionSize());
        m_secoesReiniciadas = false;
        if (titulos->hiddenSectionCount() > 0 || titulos->count() != colunas)
            m_secoes.clear();
    }
    if (m_secoes.size() != size_t(colunas)) {
        m_secoes.resize(size_t(colunas));
        for (int c = 0; c < colunas; ++c)
            m_secoes[size_t(c)] = titulos->sectionSize(c);
    }
    // Millions of columns fitted at once (a list saved as one line): the
    // width most of them take becomes the header's default, set on all
    // sections in one pass, and only the others are resized one by one, with
    // the table told once at the end instead of at every resize.
    constexpr int kEmBloco = 4096;
    std::unordered_map<int, int> mudancas;
    int mudadas = 0;
    for (int c = 0; c < colunas; ++c)
        if (m_secoes[size_t(c)] != m_grade->largura(c) && ++mudadas <= kEmBloco * 4)
            ++mudancas[m_grade->largura(c)];
    std::optional<QSignalBlocker> calado;
    if (mudadas >= kEmBloco) {
        calado.emplace(titulos);
        // Each resize asks the header's minimum, measured from the style and
        // the font every time unless it is set.
        titulos->setMinimumSectionSize(titulos->minimumSectionSize());
        // The most frequent width among the first changes stands for all.
        const auto moda = std::max_element(mudancas.begin(), mudancas.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        titulos->setDefaultSectionSize(moda->first);
        std::fill(m_secoes.begin(), m_secoes.end(), titulos->defaultSectionSize());
    }
    if (mudadas > 0)
        for (int c = 0; c < colunas; ++c)
            if (m_secoes[size_t(c)] != m_grade->largura(c)) {
                titulos->resizeSection(c, m_grade->largura(c));
                m_secoes[size_t(c)] = titulos->sectionSize(c);
            }
    titulos->setUpdatesEnabled(atualizava);
    if (calado) {
        titulos->setMinimumSectionSize(-1);
        calado.reset();
        updateGeometries();
        viewport()->update();
        titulos->viewport()->update();
    }
    m_espelhando = false;
}

void GradeTabela::aplicarCursor()
{
    if (!m_grade || !selectionModel() || m_modelo->rowCount() == 0 || m_modelo->columnCount() == 0)
        return;
    m_espelhando = true;
    const Selecao s = m_grade->selecao();
    const QModelIndex atual = m_modelo->index(m_grade->row() - 1, m_grade->col());
    if (atual.isValid() && selectionModel()->currentIndex() != atual)
        selectionModel()->setCurrentIndex(atual, QItemSelectionModel::NoUpdate);
    const QModelIndex a = m_modelo->index(s.top - 1, s.left);
    const QModelIndex b = m_modelo->index(std::min(s.bottom - 1, m_modelo->rowCount() - 1),
                                          std::min(s.right, m_modelo->columnCount() - 1));
    if (a.isValid() && b.isValid()) {
        const QItemSelection desejada(a, b);
        if (selectionModel()->selection() != desejada)
            selectionModel()->select(desejada, QItemSelectionModel::ClearAndSelect);
    }
    m_espelhando = false;
}

void GradeTabela::gradeOcupacaoMudou(bool ocupada)
{
    // Hidden while the grid is busy; shown again only if it was shown
    // before, so a view that never appeared does not pop up as a window of
    // its own. The rows changed wholesale meanwhile: all of it is repainted.
    if (ocupada) {
        if (isVisible()) {
            m_ocultaPelaGrade = true;
            hide();
        }
        return;
    }
    sincronizar();
    if (m_ocultaPelaGrade) {
        m_ocultaPelaGrade = false;
        show();
    }
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

bool GradeTabela::focar()
{
    if (!isVisible() || !isEnabled())
        return false;
    setFocus(Qt::OtherFocusReason);
    return true;
}

void GradeTabela::fecharEditorAberto()
{
    gradeFecharEditor();
    if (m_grade)
        m_grade->setEditorMode(false);
}

void GradeTabela::gradeFecharEditor()
{
    if (m_editor) {
        QWidget* editor = m_editor;
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_editor = nullptr;
    }
}

int GradeTabela::gradeLarguraTexto(const QString& texto) const { return fontMetrics().horizontalAdvance(texto); }

int GradeTabela::gradeLarguraLimite(std::string_view utf8) const
{
    if (m_avancoMaximo < 0) {
        const QFontMetricsF fm(font());
        for (int i = 0; i < 128; ++i)
            m_avancos[i] = fm.horizontalAdvance(QChar(i));
        m_avancosOutros.clear();
        // For bytes that do not decode; characters outside ASCII may come
        // from a fallback font (emoji, CJK) wider than this font's widest glyph.
        m_avancoMaximo = std::max(fm.maxWidth(), 2 * fm.height());
    }
    // Shaping a whole text rounds once where the per-character sum does not;
    // that and kerning stay within a pixel or two, so a margin that grows
    // with the length keeps this a true upper bound. Marks and joined emoji
    // only ever take less room together than apart.
    double soma = 0;
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            soma += m_avancos[b];
            ++i;
            continue;
        }
        const size_t tam = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (tam == 1 || i + tam > n) {
            soma += m_avancoMaximo;
            ++i;
            continue;
        }
        char32_t cp = b & (0x7F >> tam);
        for (size_t k = 1; k < tam; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        auto it = m_avancosOutros.constFind(cp);
        if (it == m_avancosOutros.cend())
            it = m_avancosOutros.insert(
                cp, QFontMetricsF(font()).horizontalAdvance(QString::fromUcs4(&cp, 1)));
        soma += *it;
        i += tam;
    }
    return int(std::ceil(soma)) + 2 + int(n / 4);
}

void GradeTabela::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_avancoMaximo = -1;
    QTableView::changeEvent(event);
}

bool GradeTabela::focusNextPrevChild(bool next)
{
    // Item views turn a focus move into a Tab key press. When the focus
    // leaves because the table is being hidden (every load, save and paste
    // hides it) that press would move the current cell and reach the key
    // rules, so then the focus just moves on.
    if (isHidden() || !isVisible())
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void GradeTabela::gradeDestruida()
{
    m_grade = nullptr;
    m_adiado.stop();
    m_modelo->esquecerGrade();
}

// ------------------------------------------------------- view to the grid

void GradeTabela::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_espelhando || !m_grade || !current.isValid())
        return;
    m_espelhando = true;
    m_grade->setCelulaAtual(current.column(), current.row() + 1);
    m_espelhando = false;
}

void GradeTabela::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (m_espelhando || !m_grade)
        return;
    // The ranges alone: listing every selected index of a million rows
    // takes longer than the whole selection change.
    Selecao s{INT_MAX, INT_MAX, -1, -1};
    bool algum = false;
    for (const QItemSelectionRange& faixa : selectionModel()->selection()) {
        if (faixa.isEmpty())
            continue;
        algum = true;
        s.left = std::min(s.left, faixa.left());
        s.right = std::max(s.right, faixa.right());
        s.top = std::min(s.top, faixa.top() + 1);
        s.bottom = std::max(s.bottom, faixa.bottom() + 1);
    }
    if (!algum)
        return;
    m_espelhando = true;
    m_grade->setSelecao(s);
    m_espelhando = false;
}

void GradeTabela::larguraMudou(int coluna, int, int nova)
{
    if (coluna >= 0 && size_t(coluna) < m_secoes.size())
        m_secoes[size_t(coluna)] = nova;
    if (m_espelhando || !m_grade)
        return;
    m_espelhando = true;
    m_grade->setLargura(coluna, nova);
    m_espelhando = false;
}

void GradeTabela::secaoMovida(int, int visualAntiga, int visualNova)
{
    // The header only shows the move; the grid does it, so the model's
    // columns stay in the grid's order.
    if (m_espelhando || !m_grade)
        return;
    m_espelhando = true;
    horizontalHeader()->moveSection(visualNova, visualAntiga);
    m_espelhando = false;
    m_grade->moverColuna(visualAntiga, visualNova);
    sincronizar();
}

bool GradeTabela::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool abriu = QTableView::edit(index, trigger, event);
    if (abriu && m_editor && m_grade) {
        m_celulaEditor = index;
        m_textoNaGrade = m_modelo->data(index, Qt::EditRole).toString();
        m_espelhando = true;
        m_grade->setEditorMode(true);
        m_espelhando = false;
    }
    return abriu;
}

void GradeTabela::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Every synchronisation announces all cells as changed; the open editor
    // keeps what was typed unless the grid really changed its own cell.
    if (m_editor && topLeft != bottomRight && m_celulaEditor.isValid()) {
        const QString agora = m_modelo->data(m_celulaEditor, Qt::EditRole).toString();
        if (agora == m_textoNaGrade) {
            viewport()->update();
            return;
        }
        m_textoNaGrade = agora;
    }
    QTableView::dataChanged(topLeft, bottomRight, roles);
}

void GradeTabela::editorCriado(QWidget* editor)
{
    m_editor = editor;
    if (editor)
        editor->installEventFilter(this);
}

void GradeTabela::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == m_editor)
        m_editor = nullptr;
    QTableView::closeEditor(editor, hint);
    if (m_grade && !m_editor)
        m_grade->setEditorMode(false);
}

// ------------------------------------------------------------------ input

bool GradeTabela::despacharTecla(QKeyEvent* event, bool editor)
{
    bool consumida = false;
    const auto lista = m_manipuladores;
    const auto trabalho = [&] {
        for (ManipuladorGrade* m : lista)
            consumida = m->teclaPressionada(*this, event, editor) || consumida;
    };
    if (m_envoltorio)
        m_envoltorio(event, trabalho);
    else
        trabalho();
    sincronizar();
    return consumida;
}

void GradeTabela::keyPressEvent(QKeyEvent* event)
{
    const bool jaDespachada = event == m_ultimaTecla;
    m_ultimaTecla = nullptr;
    if (!jaDespachada && despacharTecla(event, false)) {
        event->accept();
        return;
    }
    // The table's own copy would put the current cell alone on the
    // clipboard, over the selection the handlers copied.
    if (event->matches(QKeySequence::Copy) && !m_manipuladores.empty()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

EventoMouseGrade GradeTabela::eventoEm(const QPoint& pos, bool titulo) const
{
    EventoMouseGrade e;
    e.x = pos.x();
    e.y = pos.y();
    e.titulo = titulo;
    e.col = columnAt(pos.x());
    e.row = titulo ? 0 : rowAt(pos.y());
    if (!titulo && e.row >= 0)
        e.row += 1;
    return e;
}

void GradeTabela::despacharMouse(QMouseEvent* event, int tipo)
{
    if (m_manipuladores.empty())
        return;
    // Titles and cells are one surface to the handlers: the widget pressed
    // keeps the mouse, so where the pointer is decides the row, not which
    // widget reports it. Header and cells share x.
    const QPoint global = event->globalPosition().toPoint();
    const QPoint nasCelulas = viewport()->mapFromGlobal(global);
    const QWidget* titulos = horizontalHeader()->viewport();
    const int yTitulo = titulos->mapFromGlobal(global).y();
    const bool titulo = horizontalHeader()->isVisible() && yTitulo >= 0 && yTitulo < titulos->height();
    EventoMouseGrade e = eventoEm(nasCelulas, titulo);
    e.botao = event->button();
    e.botoes = event->buttons();
    e.modificadores = event->modifiers();
    const auto lista = m_manipuladores;
    const auto trabalho = [&] {
        for (ManipuladorGrade* m : lista) {
            if (tipo == Pressionado)
                m->mousePressionado(*this, e);
            else if (tipo == Movido)
                m->mouseMovido(*this, e);
            else
                m->mouseSolto(*this, e);
        }
    };
    if (m_envoltorio && tipo != Movido)
        m_envoltorio(event, trabalho);
    else
        trabalho();
    sincronizar();
}

void GradeTabela::keyReleaseEvent(QKeyEvent* event)
{
    m_ultimaTecla = nullptr;
    QTableView::keyReleaseEvent(event);
}

void GradeTabela::mousePressEvent(QMouseEvent* event)
{
    m_ultimaTecla = nullptr;
    m_celulaPressionada = indexAt(event->position().toPoint());
    m_arrastou = false;
    despacharMouse(event, Pressionado);
    QTableView::mousePressEvent(event);
}

void GradeTabela::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & (Qt::LeftButton | Qt::RightButton))
        && indexAt(event->position().toPoint()) != m_celulaPressionada)
        m_arrastou = true;
    despacharMouse(event, Movido);
    const Selecao arrastada = m_grade ? m_grade->selecao() : Selecao{};
    QTableView::mouseMoveEvent(event);
    manterSelecaoArrastada(arrastada);
}

void GradeTabela::manterSelecaoArrastada(const Selecao& arrastada)
{
    // The handlers draw the range from the pressed cell; the view's own drag
    // logic (which selects on release after a press on a selected cell)
    // must not throw it away.
    if (m_grade && m_arrastou && !m_manipuladores.empty() && m_grade->selecao() != arrastada) {
        m_grade->setSelecao(arrastada);
        aplicarCursor();
    }
}

void GradeTabela::mouseReleaseEvent(QMouseEvent* event)
{
    despacharMouse(event, Solto);
    const Selecao arrastada = m_grade ? m_grade->selecao() : Selecao{};
    QTableView::mouseReleaseEvent(event);
    manterSelecaoArrastada(arrastada);
    m_arrastou = false;
}

bool GradeTabela::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == horizontalHeader()->viewport()) {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
            m_ultimaTecla = nullptr;
            // The header takes no focus, so a press there leaves the editor
            // open; the title rules and column moves change the table under
            // it, so it closes first and keeps what was typed.
            fecharEditorAberto();
            despacharMouse(static_cast<QMouseEvent*>(evento), Pressionado);
            break;
        case QEvent::MouseMove:
            despacharMouse(static_cast<QMouseEvent*>(evento), Movido);
            break;
        case QEvent::MouseButtonRelease:
            despacharMouse(static_cast<QMouseEvent*>(evento), Solto);
            break;
        default:
            break;
        }
        return false;
    }
    // A key the editor took never travels on to the view: its address must
    // not be mistaken for a later key's, which may reuse it.
    if (objeto == m_editor && evento->type() == QEvent::KeyRelease)
        m_ultimaTecla = nullptr;
    if (objeto == m_editor && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Keys the editor does not take travel on to the view: handle once.
        m_ultimaTecla = tecla;
        if (despacharTecla(tecla, true)) {
            m_ultimaTecla = nullptr;
            return true;
        }
    }
    return QTableView::eventFilter(objeto, evento);
}
