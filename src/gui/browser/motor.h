#pragma once

#include <QString>

class QWebEngineProfile;

// Starting the embedded Chromium engine, in two steps around the creation of
// QApplication.
//
// prepararMotor: before QApplication exists. Sets what Chromium reads once
// at start: the pt-BR user-interface locale, shared GL contexts, and the
// sandbox switch (off only when running as root, where Chromium refuses to
// start with it).
void prepararMotor();

// iniciarMotor: once QApplication exists and before any browser is created.
// When the engine's runtime (its helper process) is found neither in the
// system nor beside the program and "emb.zip" lies beside the program, the
// archive is unpacked there first; failures of that step are swallowed.
// Returns false, with the reason in *erro, when the runtime is still missing:
// the start-up then reports it and ends without opening the main window.
bool iniciarMotor(QString* erro = nullptr);

// The archive step on its own is garantirRuntimeMotor (browser/runtimemotor.h).

// True after a successful iniciarMotor.
bool motorDisponivel();

// The one persistent profile every page uses: cookies and storage survive
// restarts (WhatsApp Web stays logged in), cache in "cache" under the
// program's folder. Created on first use; lives until the process ends.
QWebEngineProfile* perfilNavegador();

// Lets the profile go once its last page was deleted (shutdown protocol);
// the next perfilNavegador() creates it anew.
void liberarPerfilNavegador();
