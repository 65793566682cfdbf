#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The value of the setting (categoria, nome): the first row of tbconfig
// whose category and name match (letter case ignored). When there is none
// the user is told which setting is missing and the calling operation ends
// with AbortoSilencioso; nothing is returned.
QString getConfig(const QString& categoria, const QString& nome);

// The value of the setting (categoria, nome), or padrao without a word when
// there is no such row: for settings added after users saved their own
// snapshot, which a missing row must not stop.
QString getConfigOuPadrao(const QString& categoria, const QString& nome, const QString& padrao);

// A remembered choice (the file chooser's last folder): the exact key,
// without wildcards; empty when there is none or no database is open yet.
QString lerPreferencia(const QString& categoria, const QString& nome);
// Stores it in tbconfig, and in the snapshot when there is one, since every
// start replaces the table with the snapshot; a failure is ignored (a
// preference is not worth an error message).
void gravarPreferencia(const QString& categoria, const QString& nome, const QString& valor, const QString& descricao);

// The settings snapshot "config.db" beside the program: a JSON document
// that names its columns and holds every settings row.
struct SnapshotConfig {
    QStringList colunas;
    // One value per column, in the order of colunas; a row may end early,
    // and a missing or null value means no value.
    std::vector<QVariantList> linhas;
};
QString caminhoSnapshotConfig();
// Throws std::runtime_error (with a message for the user) when the file
// cannot be read or is not a settings snapshot.
SnapshotConfig lerSnapshotConfig(const QString& arquivo);
// Replaces the file atomically; throws std::runtime_error on failure.
void gravarSnapshotConfig(const QString& arquivo, const SnapshotConfig& snapshot);
