#pragma once

class QAbstractItemView;
class TdtmPrincipal;

// Helpers for the data-aware grids (a view over a DatasetOrdenado).
void dbgSelectAll(QAbstractItemView* grade);
// Deletes the selected rows, or the current one when none is selected.
void excluirRegistros(TdtmPrincipal& dtm, QAbstractItemView* grade);
