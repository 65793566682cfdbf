#include "app/inicio.h"
#include "app/modulos.h"
#include "app/quorvinapp.h"
#include "app/semtela.h"

int main(int argc, char* argv[])
{
    Modulos::prepararMotorNavegador(argc, argv);
    int codigo = 0;
    {
        instalarAvisoSemTela(argv[0]);
        QuorvinApp app(argc, argv);
        removerAvisoSemTela();
        iniciarQuorvin();
        abrirArquivosDaLinhaDeComando(app.arguments().mid(1));
        codigo = app.exec();
    }
    Modulos::encerrar();
    return codigo;
}
