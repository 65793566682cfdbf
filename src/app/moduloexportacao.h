#pragma once

// The export window's place in the program: lends "Exportar" to every
// contact manager (its data table, or the selection block).
void registrarModuloExportacao();
