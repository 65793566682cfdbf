/*
 * Refills a combo box from a grid's columns, dropping earlier entries.
 */
#include "table/clneggrid.h"

#include <QComboBox>

void CLNegGrid::povoaColunas(const Grade& grid, QComboBox* combo) const
{
    if (!combo)
        return;
    combo->clear();
    combo->addItems(itensColunas(grid));
}
