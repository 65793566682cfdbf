#pragma once

#include "table/clneggrid.h"

// Attaches the standard keyboard and mouse rules of a table to the grid's
// view (a GradeTabela, attached to the grid first); they go away with neg.
void configGGrid(CLNegGrid& neg, Grade& grid);
