#pragma once

#include "table/clneggrid.h"

#include <memory>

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

// The standard keyboard and mouse rules attached to a grid's view, and what
// they remember; attached while this lives. They work through neg, which
// must outlive them.
class RegrasGrade {
public:
    virtual ~RegrasGrade() = default;
    EstadoCliquesGrade estado;
};

// Attaches the standard rules of a table to the grid's view (a GradeTabela,
// attached to the grid first); the window that shows the view keeps them.
[[nodiscard]] std::unique_ptr<RegrasGrade> configGGrid(CLNegGrid& neg, Grade& grid);
