/*
 * Builds a popup menu whose entries call free functions, which in turn hand the work to the backup
 * module; only the file choice is made here.
 */
#include "storage/menubackup.h"

#include "storage/backup.h"

#include <QFileDialog>
#include <QMenu>

void Fazerbackupagora1Click() { fazerBackupAgora(); }

void Abrirbasededados1Click(QWidget* pai)
{
    // Comes before the dialog because the dialog starts in pastaBackup().
    garantirPastaBackup();
    const QString arquivo = QFileDialog::getOpenFileName(pai, QString(), pastaBackup(),
                                                         QStringLiteral("Bases de dados (*.bd)"));
    abrirBaseDeDados(arquivo);
}

void Abrirpastadosbackups1Click() { abrirPastaBackups(); }

void Zerardadosdobanco1Click() { zerarDadosDoBanco(); }

void montarMenuBackup(QMenu* popBackup, QWidget* pai)
{
    // popBackup is also the context object, so the connections end with the menu. The captured pai
    // must live as long as an entry can be triggered.
    popBackup->addAction(QStringLiteral("Fazer backup agora"), popBackup, [] { Fazerbackupagora1Click(); });
    popBackup->addAction(QStringLiteral("Abrir base de dados"), popBackup, [pai] { Abrirbasededados1Click(pai); });
    popBackup->addAction(QStringLiteral("Abrir pasta dos backups"), popBackup, [] { Abrirpastadosbackups1Click(); });
    popBackup->addAction(QStringLiteral("Zerar dados do banco"), popBackup, [] { Zerardadosdobanco1Click(); });
}
