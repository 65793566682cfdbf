#pragma once

// Without a graphical session Qt aborts with its own English message (and a
// core dump). Quorvin says in Portuguese what it needs and ends with exit
// code 1 instead.
//
// Call instalarAvisoSemTela() before the application object is made and
// removerAvisoSemTela() right after: only the platform's start is watched.
void instalarAvisoSemTela(const char* programa);
void removerAvisoSemTela();

// The text shown, for the given program name.
const char* textoSemTela();
