/*
 * Replaces whatever the drop-down held; a null combo is simply ignored.
 */
#include "gui/table/povoacolunas.h"

#include <QComboBox>

void povoaColunas(const CLNegGrid& neg, const Grade& grid, QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->addItems(neg.itensColunas(grid));
}
