#include "script/cldados.h"

CLDados::CLDados()
    : gLista(std::make_unique<QStringList>())
{
}

CLDados::CLDados(const QString& valor)
    : gValor(valor)
{
}
