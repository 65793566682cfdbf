#pragma once

#include "table/grade.h"

#include <QHash>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <vector>

class GradeModelo;
class GradeTabela;
class QKeyEvent;
class QMouseEvent;

// One mouse event on the view, in grid terms. A press on the title row has
// row 0 and titulo set; x and y are in the cells' viewport coordinates.
struct EventoMouseGrade {
    Qt::MouseButton botao = Qt::NoButton;
    Qt::MouseButtons botoes;
    Qt::KeyboardModifiers modificadores;
    int x = 0;
    int y = 0;
    int col = -1; // -1 outside every column
    int row = -1; // -1 below the last row
    bool titulo = false;
};

// Reacts to the input of a GradeTabela before the view processes it. The
// view keeps processing every event afterwards, except a key a handler
// reports as consumed (its target went away, such as a closed editor).
class ManipuladorGrade {
public:
    virtual ~ManipuladorGrade() = default;
    // editor is true when the in-place editor had the key.
    virtual bool teclaPressionada(GradeTabela& tabela, QKeyEvent* evento, bool editor)
    {
        Q_UNUSED(tabela); Q_UNUSED(evento); Q_UNUSED(editor);
        return false;
    }
    virtual void mousePressionado(GradeTabela& tabela, const EventoMouseGrade& e) { Q_UNUSED(tabela); Q_UNUSED(e); }
    virtual void mouseMovido(GradeTabela& tabela, const EventoMouseGrade& e) { Q_UNUSED(tabela); Q_UNUSED(e); }
    virtual void mouseSolto(GradeTabela& tabela, const EventoMouseGrade& e) { Q_UNUSED(tabela); Q_UNUSED(e); }
    virtual void celulaEditada(GradeTabela& tabela, int col, int row) { Q_UNUSED(tabela); Q_UNUSED(col); Q_UNUSED(row); }
};

// The view of a Grade: a virtual table (fixed row heights, the title row as
// the horizontal header) that mirrors the grid's current cell, selection,
// column widths and editor both ways, hides itself while the grid is busy,
// and hands its input to the attached handlers (configGGrid attaches the
// standard ones).
class GradeTabela : public QTableView, public GradeVisao {
    Q_OBJECT
public:
    explicit GradeTabela(Grade* grade = nullptr, QWidget* parent = nullptr);
    ~GradeTabela() override;

    void setGrade(Grade* grade);
    Grade* grade() const { return m_grade; }
    GradeModelo* modelo() const { return m_modelo; }
    void setSelectionModel(QItemSelectionModel* selecao) override;

    // Handlers are not owned; they run in the order they were added.
    void adicionarManipulador(ManipuladorGrade* m);
    void removerManipulador(ManipuladorGrade* m);
    // Runs the handlers' work on one key or mouse event (the contact
    // manager makes it one undo step); without one they simply run.
    using Envoltorio = std::function<void(QEvent* evento, const std::function<void()>& trabalho)>;
    void definirEnvoltorio(Envoltorio envoltorio) { m_envoltorio = std::move(envoltorio); }

    // Applies pending grid changes to the view now (handlers that changed
    // the grid call this before the view moves the cursor).
    void sincronizar();
    // The open in-place editor, or null.
    QWidget* editorAberto() const { return m_editor; }
    // Closes the open editor, writing its text into the grid.
    void fecharEditorAberto();
    // Takes the keyboard focus when the table can have it (shown, enabled):
    // what the view does after the user's own sort or new row.
    bool focar();
    // The grid cell under a point of the cells' viewport.
    EventoMouseGrade eventoEm(const QPoint& posViewport, bool titulo) const;

    // GradeVisao
    void gradeMudou() override;
    void gradeCursorMudou() override;
    void gradeOcupacaoMudou(bool ocupada) override;
    void gradeFecharEditor() override;
    int gradeLarguraTexto(const QString& texto) const override;
    int gradeLarguraLimite(std::string_view utf8) const override;
    void gradeDestruida() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    friend class DelegadoGrade;
    void editorCriado(QWidget* editor);
    bool despacharTecla(QKeyEvent* event, bool editor);
    void despacharMouse(QMouseEvent* event, int tipo);
    void aplicarCursor();
    void aplicarLarguras();
    void manterSelecaoArrastada(const Selecao& arrastada);
    void larguraMudou(int coluna, int antiga, int nova);
    void secaoMovida(int logica, int visualAntiga, int visualNova);

    Grade* m_grade = nullptr;
    GradeModelo* m_modelo = nullptr;
    std::vector<ManipuladorGrade*> m_manipuladores;
    Envoltorio m_envoltorio;
    QTimer m_adiado;
    // Fractional advances of single characters in the view's font, for
    // gradeLarguraLimite; a font change empties them.
    mutable double m_avancos[128] = {};
    mutable QHash<char32_t, double> m_avancosOutros;
    mutable double m_avancoMaximo = -1;
    // The title sections' sizes as last set or seen resized, so matching
    // them to the grid's widths asks the header nothing (a list saved as one
    // line has millions); empty when unknown, and the header is asked.
    std::vector<int> m_secoes;
    bool m_secoesReiniciadas = true;
    bool m_mudou = false;
    bool m_cursorMudou = false;
    bool m_espelhando = false;
    bool m_ocultaPelaGrade = false;
    QPointer<QWidget> m_editor;
    // The edited cell and its text in the grid when last shown in the editor.
    QPersistentModelIndex m_celulaEditor;
    QString m_textoNaGrade;
    const QKeyEvent* m_ultimaTecla = nullptr;
    QPersistentModelIndex m_celulaPressionada;
    bool m_arrastou = false;
};
