/*
 * Moves the cursor down or appends, unless the lone row is blank.
 */
#include "table/avancarlinha.h"

#include "table/clneggrid.h"
#include "table/grade.h"

void avancarLinha(Grade& g, CLNegGrid& neg)
{
    if (g.row() == g.rowCount() - 1)
        neg.novalinha(g, true);
    else
        g.setRow(g.row() + 1);
}
