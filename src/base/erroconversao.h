#pragma once

#include <QString>

#include <stdexcept>

// A text that should have been a whole number. Its message names the text;
// it ends the calling operation and the process-wide handler shows it.
class ErroConversao : public std::runtime_error {
public:
    explicit ErroConversao(const QString& texto)
        : std::runtime_error(mensagemPara(texto).toStdString()), m_texto(texto)
    {
    }
    const QString& texto() const { return m_texto; }
    QString mensagem() const { return QString::fromUtf8(what()); }

    static QString mensagemPara(const QString& texto)
    {
        return QStringLiteral("'%1' não é um valor inteiro válido").arg(texto);
    }

private:
    QString m_texto;
};
