#include "gui/table/configggrid.h"

#include "gui/table/gradetabela.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

// The standard keyboard and mouse behaviour of a table, on top of the view's
// own: it runs first and leaves every event to the view afterwards.
namespace {

class ManipuladorPadraoGrade final : public ManipuladorGrade {
public:
    ManipuladorPadraoGrade(CLNegGrid& neg, EstadoCliquesGrade& estado, GradeTabela* tabela)
        : m_neg(neg), m_estado(estado), m_tabela(tabela)
    {
        tabela->adicionarManipulador(this);
    }
    ~ManipuladorPadraoGrade() override
    {
        if (m_tabela)
            m_tabela->removerManipulador(this);
    }

    bool teclaPressionada(GradeTabela& tabela, QKeyEvent* e, bool editor) override
    {
        Grade* g = tabela.grade();
        if (!g)
            return false;
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        // Rules that change the table close an open editor first, so what
        // was typed reaches the grid; the key then has no editor to go to.
        bool fechou = false;
        auto fecharEditor = [&] {
            if (editor || g->editorMode()) {
                tabela.fecharEditorAberto();
                fechou = editor;
            }
        };
        switch (e->key()) {
        case Qt::Key_Delete:
            if (shift) {
                fecharEditor();
                m_neg.deletarLinhasSelecionados(*g);
            } else if (!g->editorMode()) {
                m_neg.deletarConteudoSelecionado(*g);
            }
            break;
        case Qt::Key_Down:
            if (g->row() == g->rowCount() - 1) {
                fecharEditor();
                m_neg.novalinha(*g, false);
                tabela.focar();
            }
            break;
        case Qt::Key_Right:
            if (g->col() == g->colCount() - 1) {
                fecharEditor();
                m_neg.novaColuna(*g);
            }
            break;
        case Qt::Key_V:
            if (ctrl) {
                const QString texto = QGuiApplication::clipboard()->text();
                if (!g->editorMode()) {
                    m_neg.executarColar(*g, texto);
                } else if (texto.contains(QLatin1Char('\n')) || texto.contains(QLatin1Char('\r'))) {
                    // Several lines become rows, not one cell's text; the
                    // editor is gone, so nothing is left to take the key.
                    g->setEditorMode(false);
                    m_neg.executarColar(*g, texto);
                    return true;
                }
            }
            break;
        case Qt::Key_C:
            if (ctrl)
                m_neg.copiarSelecionados(*g, false);
            break;
        default:
            break;
        }
        return fechou;
    }

    void mousePressionado(GradeTabela& tabela, const EventoMouseGrade& e) override
    {
        Grade* g = tabela.grade();
        if (!g)
            return;
        m_estado.gMouseDownCol = e.col;
        // A press on the titles starts a range selection at the first row.
        m_estado.gMouseDownRow = e.titulo ? 1 : e.row;
        if (e.botao == Qt::RightButton && e.titulo && e.col >= 0)
            m_neg.colunaRenomear(*g, e.col);
        if (e.botao == Qt::LeftButton)
            m_estado.gMouseX = e.x;
    }

    void mouseMovido(GradeTabela& tabela, const EventoMouseGrade& e) override
    {
        Grade* g = tabela.grade();
        if (!g || e.titulo || e.row < 1 || e.col < 0 || !(e.botoes & (Qt::LeftButton | Qt::RightButton)))
            return;
        if (m_estado.gMouseDownCol < 0 || m_estado.gMouseDownRow < 1)
            return;
        g->setSelecao(Selecao{std::min(m_estado.gMouseDownCol, e.col), std::min(m_estado.gMouseDownRow, e.row),
                              std::max(m_estado.gMouseDownCol, e.col), std::max(m_estado.gMouseDownRow, e.row)});
    }

    void mouseSolto(GradeTabela& tabela, const EventoMouseGrade& e) override
    {
        Grade* g = tabela.grade();
        // A title click that moved (a column drag or resize) does not sort.
        if (!g || e.botao != Qt::LeftButton || !e.titulo || e.col < 0 || e.x != m_estado.gMouseX)
            return;
        m_estado.gDesc = e.col == m_estado.gSortedColumn ? !m_estado.gDesc : false;
        m_estado.gSortedColumn = e.col;
        m_neg.SortStringGrid(*g, e.col, m_estado.gDesc);
        // The keys go on in the sorted table.
        tabela.focar();
    }

    void celulaEditada(GradeTabela&, int, int) override { m_neg.gEditou = true; }

private:
    CLNegGrid& m_neg;
    EstadoCliquesGrade& m_estado;
    QPointer<GradeTabela> m_tabela;
};

class RegrasPadrao final : public RegrasGrade {
public:
    std::unique_ptr<ManipuladorPadraoGrade> manipulador;
};

} // namespace

std::unique_ptr<RegrasGrade> configGGrid(CLNegGrid& neg, Grade& grid)
{
    auto regras = std::make_unique<RegrasPadrao>();
    regras->estado.gGridMaster = &grid;
    if (auto* tabela = dynamic_cast<GradeTabela*>(grid.visao()))
        regras->manipulador = std::make_unique<ManipuladorPadraoGrade>(neg, regras->estado, tabela);
    return regras;
}
