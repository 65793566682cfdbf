#pragma once

#include <QByteArray>
#include <QString>

// Writes a fixture file; its path, or an empty string when it cannot be
// written, so the test's next step fails visibly.
QString escreverArquivo(const QString& caminho, const QByteArray& bytes);
