#pragma once

#include "table/grade.h"

#include <vector>

class QWidget;

// Where a filter's result goes: the titles and the taken rows of dados, in
// a new export window (shown; it has no owner and frees itself).
QWidget* exibirResultadoFiltro(const Grade& dados, const std::vector<int>& linhas);
