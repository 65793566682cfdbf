#pragma once

#include "table/grade.h"

#include <vector>

class QWidget;

// Where a filter's result goes: the taken rows of dados, shown as a table of
// their own. The one place that hands the result on (to the export window
// once it exists); returns the window shown.
QWidget* exibirResultadoFiltro(const Grade& dados, const std::vector<int>& linhas, QWidget* dono);
