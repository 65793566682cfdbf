#pragma once

class CLNegGrid;
class Grade;

// Enter in a rules or contacts list: the cursor goes one row down, and past
// the last row a new row is appended with the cursor on its first column.
void avancarLinha(Grade& g, CLNegGrid& neg);
