#include "app/inicio.h"
#include "app/instanciaunica.h"
#include "app/modulos.h"
#include "app/quorvinapp.h"
#include "app/semtela.h"

#include <QDir>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    Modulos::prepararMotorNavegador(argc, argv);
    int codigo = 0;
    {
        instalarAvisoSemTela(argv[0]);
        QuorvinApp app(argc, argv);
        removerAvisoSemTela();
        OpcoesInicio opcoes;
        opcoes.arquivos = arquivosDaLinhaDeComando(QCoreApplication::arguments().mid(1), QDir::currentPath());
        // Before the database and the browser: a second launch only hands
        // its files over.
        InstanciaUnica instancia;
        switch (instancia.entregarOuEscutar(opcoes.arquivos)) {
        case InstanciaUnica::Resultado::Entregue:
            return 0;
        case InstanciaUnica::Resultado::SemResposta:
            QMessageBox::warning(nullptr, QStringLiteral("Quorvin"),
                                 QStringLiteral("O Quorvin já está aberto, mas não respondeu. Feche-o e abra de novo."));
            return 1;
        case InstanciaUnica::Resultado::Primeira:
            break;
        }
        iniciarQuorvin(opcoes);
        instancia.definirDestino(abrirArquivosRecebidos);
        codigo = app.exec();
    }
    Modulos::encerrar();
    return codigo;
}
