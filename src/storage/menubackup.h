#pragma once

class QMenu;
class QWidget;

// The main window's "Bases de dados" menu (popBackup): its four entries and
// their handlers. The handlers are free functions so the main window can
// also call them from its own slots.
void Fazerbackupagora1Click();
// Asks for the database file in the backup folder ("Bases de dados", *.bd).
void Abrirbasededados1Click(QWidget* pai);
void Abrirpastadosbackups1Click();
void Zerardadosdobanco1Click();

// Fills popBackup with the four entries, connected to the handlers above.
void montarMenuBackup(QMenu* popBackup, QWidget* pai);
