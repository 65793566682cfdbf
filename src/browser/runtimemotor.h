#pragma once

#include <QString>

// Where the embedded browser engine's runtime (its helper process) is
// found, and its unpacking from "emb.zip" when it is missing. Plain files
// and folders: the engine itself starts in gui/browser/motor.

// Where the engine looks for its helper first: the environment's choice,
// else Qt's own folder for helper programs.
QString auxiliarMotorDoSistema();

// When the helper is neither at auxiliarSistema nor in the program's folder
// and "emb.zip" lies in the program's folder, the archive is unpacked there.
// Failures are swallowed. True when a helper is present afterwards.
bool garantirRuntimeMotor(const QString& auxiliarSistema);

// A runtime unpacked beside the program brings its resources and locales
// with it: points the engine at them (environment variables read when it
// starts), unless the system's runtime or the environment already decide.
void usarRuntimeDoPrograma();
