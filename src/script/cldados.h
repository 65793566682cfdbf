#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// One value of the script engine: a text, or a list of texts.
class CLDados {
public:
    // An empty list.
    CLDados();
    // A single value, without a list.
    explicit CLDados(const QString& valor);

    QString gValor;
    std::unique_ptr<QStringList> gLista;
};
