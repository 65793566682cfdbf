#pragma once

#include "table/clneggrid.h"

class QComboBox;

// Fills a column drop-down with the table's columns, one item per column.
void povoaColunas(const CLNegGrid& neg, const Grade& grid, QComboBox* combo);
