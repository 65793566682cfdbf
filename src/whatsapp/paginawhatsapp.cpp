#include "whatsapp/paginawhatsapp.h"

#include <QUrl>

namespace PaginaWhatsapp {

QString enderecoConversaDireta(const QString& digitos)
{
    // The number comes from the list: encoded, it cannot add parameters.
    return kEnderecoInicial.toString() + QStringLiteral("/send?phone=") +
           QString::fromLatin1(QUrl::toPercentEncoding(digitos));
}

bool estaNoWhatsapp(const QString& endereco)
{
    // The host itself, not a look-alike address that merely contains it.
    return QUrl::fromUserInput(endereco).host().compare(kHost, Qt::CaseInsensitive) == 0;
}

} // namespace PaginaWhatsapp
