#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class DadosConfig;

// The database file as a whole: backups, replacing it by another file, and
// emptying it. The main window's "Bases de dados" menu calls the four
// actions at the end.

// Program folder + "backup".
QString pastaBackup();
// Creates the backup folder when it is missing (then pauses 200 ms).
void garantirPastaBackup();
// backup folder + "backup  Y-M-D HMS.bd", numbers without leading zeros.
QString nomeBackup(const QDateTime& momento);

// Copies the database into the backup folder. Silent: under the proposed
// name, never over an existing file, without a word. Otherwise the user
// confirms or changes the name first and is told the outcome.
void fazerBackup(bool silent);
// Closes the connection, makes a silent backup, deletes the database file
// (retrying once) and opens a new, empty database. False when the file
// could not be deleted; the connection then reopens on its next use.
bool zerarBanco();
// Replaces the database by a copy of arquivo. Refuses the database file
// itself and any file that is not a database with (or able to take) both
// tables; the current database is kept until the new one opened and is put
// back if it does not. Returns whether the database was replaced.
bool abrirBaseDeDados(const QString& arquivo);

// The menu actions.
void fazerBackupAgora();                 // "Fazer backup agora"
void abrirPastaBackups();                // "Abrir pasta dos backups"
// "Zerar dados do banco": the click points and page texts come back from
// the snapshot, into the settings dataset in use (the settings window's),
// or through a dataset of its own when there is none.
void zerarDadosDoBanco(DadosConfig* emUso = nullptr);

// Tests replace the deletion of the database file to make it fail.
void definirRemocaoBanco(std::function<bool(const QString&)> remover);
