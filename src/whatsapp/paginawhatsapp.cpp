#include "whatsapp/paginawhatsapp.h"

#include "table/texto.h"

namespace PaginaWhatsapp {

QString enderecoConversaDireta(const QString& digitos)
{
    return kEnderecoInicial.toString() + QStringLiteral("/send?phone=") + digitos;
}

bool estaNoWhatsapp(const QString& endereco) { return minusculas(endereco).contains(kMarcadorHost); }

} // namespace PaginaWhatsapp
