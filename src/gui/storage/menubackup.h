#pragma once

class QWidget;

// The handlers of the main window's "Bases de dados" menu (popBackup); the
// main window builds the menu and wires its four entries to these.
void Fazerbackupagora1Click();
// Asks for the database file in the backup folder ("Bases de dados", *.bd).
void Abrirbasededados1Click(QWidget* pai);
void Abrirpastadosbackups1Click();
void Zerardadosdobanco1Click();
