#pragma once

class CLNegGrid;
class Grade;
class QString;

// Loads a list as "Abrir" does: into the emptied table, the delimiter taken
// from the first line and the header rule applied. False when nothing loaded.
bool carregarLista(CLNegGrid& neg, Grade& grade, const QString& entrada);
