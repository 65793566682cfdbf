#pragma once

#include "table/clneggrid.h"

// What the standard rules of a table remember between events: the press a
// drag or a title click started from and the column the titles last sorted.
struct EstadoCliquesGrade {
    Grade* gGridMaster = nullptr;
    int gMouseX = 0;
    int gMouseDownRow = 0;
    int gMouseDownCol = 0;
    int gSortedColumn = 0;
    bool gDesc = false;
};

// Attaches the standard keyboard and mouse rules of a table to the grid's
// view (a GradeTabela, attached to the grid first); they and their state go
// away with neg, or when the next configGGrid on neg replaces them.
EstadoCliquesGrade& configGGrid(CLNegGrid& neg, Grade& grid);
