#pragma once

#include "table/clneggrid.h"
#include "table/desfazer.h"
#include "table/grade.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// How opening or saving a list ended. erro is what the caller still has to
// say to the user (empty when nothing is left to say: the table operations
// report their own read and write errors).
struct DesfechoLista {
    bool ok = false;
    QString erro;
    bool cancelado = false;
};

// The contact list: a document of its own, with its grid, its undo history
// ("Desfazer"/"Refazer"), the file it was last opened from or saved to and
// whether it holds unsaved changes. The contact manager owns one and shows
// it; workflows and tools get the list, never the window. Every change made
// through alterar (or recorded by the history anyway) marks it edited, and
// watchers hear of it through the signals.
//
// It is also what the busy mark (base/ocupado.h) is put on while an action
// works on it: the window that owns it (its QObject parent) is "in use"
// while the list is, and refuses a second run and a close meanwhile.
class ListaContatos : public QObject {
    Q_OBJECT
public:
    explicit ListaContatos(QObject* dono = nullptr);
    ~ListaContatos() override;

    // The table's operations and, for the view attached with configGGrid,
    // its mouse and sort state.
    CLNegGrid gNegGrid;
    Grade gridDados;
    Desfazer gDesfazer{gridDados};
    QString gGridFile;
    bool gEditou = false;
    // The name and number written by the last completion of a row: a panel
    // that shows them again is the previous contact's, still on screen.
    QString gLastName;
    QString gLastNum;

    // Runs one change of the list as one undo step: a change whose estimated
    // record (custo, from gDesfazer.custoCelulas or custoLinhas; 0 = unknown)
    // cannot fit the undo budget is announced first and runs only on "Sim",
    // unrecorded. However the change ends (a silent abort included), the
    // step is kept and alteracaoConcluida tells the watchers. False when the
    // user declined.
    bool alterar(const QString& nome, const std::function<void()>& acao, size_t custo = 0);
    // Whether the last change made through alterar ran without a record.
    bool ultimaSemDesfazer() const { return m_ultimaSemDesfazer; }
    // Sets the edited flag and tells the watchers (after the current event:
    // the change may still be running).
    void marcarEditada();

    // "Nova": the empty table, no file, nothing unsaved; not undoable.
    void nova();
    // Appends the files' lines as one step ("Abrir"); the files must exist
    // and be readable. Only a load that brought rows names the file (the
    // one file, or none for several) and marks the list edited; a refused
    // one leaves name and flag as they were. Cancelled from the progress
    // window, it stops after the file being read (cancelado).
    DesfechoLista abrir(const QStringList& arquivos);
    // Replaces the table with one file (a dropped file, the command line),
    // not undoable: the list is then that file, with nothing unsaved.
    DesfechoLista carregar(const QString& caminho);
    // Writes the table to arquivo; on success the list is that file and has
    // nothing unsaved. A missing or read-only destination is refused before
    // anything is written (erro says why).
    DesfechoLista salvarComo(const QString& arquivo);

    // Undo and redo of the newest step; a step undone or redone is a change.
    bool desfazer();
    bool refazer();

    // Tells the watchers now that the list changed (what mudou is for).
    void notificar() { emit mudou(); }

    // Busy while an action works on the list (base/ocupado.h).
    bool ocupada() const;

signals:
    // Anything the status line shows may have changed.
    void mudou();
    // A change run through alterar ended (ultimaSemDesfazer tells how).
    void alteracaoConcluida();
    void ocupacaoMudou(bool ocupada);

private:
    // Undo or redo, either a change of the list.
    bool voltarPasso(bool (Desfazer::*passo)());
    bool m_ultimaSemDesfazer = false;
};
