/*
 * Selects and deletes rows of a grid through its view and selection model.
 */
#include "gui/storage/gradedados.h"

#include "storage/datasetordenado.h"
#include "storage/tdtmprincipal.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>

void dbgSelectAll(QAbstractItemView* grade)
{
    QAbstractItemModel* m = grade->model();
    grade->setUpdatesEnabled(false);
    grade->clearSelection();
    if (m->rowCount() > 0) {
        const int coluna = std::max(0, grade->currentIndex().column());
        // NoUpdate moves the current cell to the first row without selecting it. The column is
        // kept; with no current cell column() is -1 and becomes 0.
        grade->selectionModel()->setCurrentIndex(m->index(0, coluna), QItemSelectionModel::NoUpdate);
        grade->scrollTo(m->index(0, coluna));
    }
    grade->selectAll();
    grade->setUpdatesEnabled(true);
}

void excluirRegistros(TdtmPrincipal& dtm, QAbstractItemView* grade)
{
    QList<int> linhas;
    // selectedRows() returns only rows selected across all their columns, so a few loose cells
    // count as no selection.
    for (const QModelIndex& i : grade->selectionModel()->selectedRows())
        linhas.append(i.row());
    if (linhas.isEmpty() && grade->currentIndex().isValid())
        linhas.append(grade->currentIndex().row());
    if (dtm.excluirRegistros(qobject_cast<DatasetOrdenado*>(grade->model()), linhas))
        grade->clearSelection();
}
