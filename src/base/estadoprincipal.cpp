/*
 * Holds the one shared EstadoPrincipal, built on the first call.
 */
#include "base/estadoprincipal.h"

EstadoPrincipal& estadoPrincipal()
{
    static EstadoPrincipal estado;
    return estado;
}
