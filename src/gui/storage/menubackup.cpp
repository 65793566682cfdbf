#include "gui/storage/menubackup.h"

#include "gui/storage/tfrmconfig.h"
#include "storage/backup.h"

#include <QFileDialog>

void Fazerbackupagora1Click() { fazerBackupAgora(); }

void Abrirbasededados1Click(QWidget* pai)
{
    // Done before the dialog opens, because the dialog starts in that folder.
    garantirPastaBackup();
    const QString arquivo = QFileDialog::getOpenFileName(pai, QString(), pastaBackup(),
                                                         QStringLiteral("Bases de dados (*.bd)"));
    abrirBaseDeDados(arquivo);
}

void Abrirpastadosbackups1Click() { abrirPastaBackups(); }

void Zerardadosdobanco1Click()
{
    TfrmConfig* config = frmConfig();
    zerarDadosDoBanco(config ? &config->dados() : nullptr);
}
