#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

// One Quorvin per user: a second launch (the file manager's "Abrir com",
// `quorvin lista.csv` in a terminal) hands its files to the running program
// instead of opening a second one over the same database.
//
// The running program listens on a local socket named after the user id,
// in the user's runtime folder. Only the same user reaches it: the socket is
// made user-only (QLocalServer::UserAccessOption) and each side checks the
// other's user id through the kernel (SO_PEERCRED) before a word is read.
class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    enum class Resultado {
        Primeira,     // no Quorvin answered: this one runs (and listens, when it could)
        Entregue,     // a running Quorvin took the files: this launch ends
        SemResposta,  // one is running but did not take them
    };

    explicit InstanciaUnica(QObject* parent = nullptr);
    ~InstanciaUnica() override;

    // The socket's path for the current user.
    static QString caminhoServidor();

    // Hands the files to a running Quorvin, or else starts listening.
    Resultado entregarOuEscutar(const QStringList& arquivos);
    bool escutando() const;

    // Where the files of later launches go. Lists that arrived before
    // (during the start-up) are handed over at once, in order.
    void definirDestino(std::function<void(const QStringList&)> destino);

private:
    void atender(QLocalSocket* s);
    void receber(const QStringList& arquivos);
    QLocalServer* m_servidor = nullptr;
    std::function<void(const QStringList&)> m_destino;
    QList<QStringList> m_pendentes;
};

// The files of a command line (without the program's name) as absolute
// paths: relative ones against pastaAtual, file: addresses as local paths.
QStringList arquivosDaLinhaDeComando(const QStringList& argumentos, const QString& pastaAtual);

// Files handed over by a later launch: the main window comes to the front
// and they open as a drop on it does.
void abrirArquivosRecebidos(const QStringList& arquivos);
