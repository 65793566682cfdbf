#pragma once

#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

// The fake WhatsApp Web: serves tests/fixtures/whatsapp on 127.0.0.1 over
// HTTPS (a self-signed certificate made at start for web.whatsapp.com) and
// plain HTTP on the same port. Plain requests for web.whatsapp.com are sent
// to https, as the real service does; other hosts are served as they are.
// It stops by itself after vidaSegundos.
class ServidorFake : public QTcpServer {
    Q_OBJECT

public:
    explicit ServidorFake(const QString& pasta, int vidaSegundos = 900, QObject* parent = nullptr);

    // Generates the certificate and listens; false with *erro on failure.
    bool iniciar(QString* erro);
    quint16 porta() const { return serverPort(); }
    const QSslCertificate& certificado() const { return m_certificado; }

    // Replaces the page served as /config.js (window.FAKE = {...}).
    void definirConfig(const QByteArray& js) { m_config = js; }
    // Serves the "not connected" page for the app's addresses.
    void definirDesconectado(bool d) { m_desconectado = d; }
    // How the direct-chat address answers for the number with these digits:
    // "conversa" (the chat with its message box), "invalido" (the refusal
    // "url é inválido."), "tentando" (the app stuck on "Tentando conectar"),
    // "desconectado" (the "Para usar o WhatsApp" landing page) or "silencio"
    // (the app that never answers) or "lento" (the refusal, served 1.5 s
    // late). Numbers without an entry get the chat
    // when the fake knows them and the refusal otherwise.
    void definirRespostaConversa(const QString& digitos, const QByteArray& resposta)
    {
        m_respostas.insert(digitos, resposta);
    }
    void limparRespostasConversa() { m_respostas.clear(); }
    // Serves these bytes at this path on any host, ahead of the fixtures
    // (the update server's files); an empty body removes the entry.
    void definirArquivo(const QByteArray& caminho, const QByteArray& corpo)
    {
        if (corpo.isEmpty())
            m_arquivos.remove(caminho);
        else
            m_arquivos.insert(caminho, corpo);
    }
    // Trusts this server's certificate in the process's later TLS
    // connections (Qt's, not the browser engine's): the program's update
    // client then takes it for its server at https://127.0.0.1:porta().
    void confiarNoCertificado() const;
    // Requests seen, "host path" per request.
    QStringList pedidos() const { return m_pedidos; }

protected:
    void incomingConnection(qintptr descritor) override;

private:
    void atender(qintptr descritor, bool tls);
    QByteArray resposta(const QByteArray& host, const QByteArray& caminho, bool tls, int* atrasoMs);

    QString m_pasta;
    QTemporaryDir m_tmp;
    QSslCertificate m_certificado;
    QSslKey m_chave;
    QByteArray m_config;
    bool m_desconectado = false;
    QHash<QString, QByteArray> m_respostas;
    QHash<QByteArray, QByteArray> m_arquivos;
    QStringList m_pedidos;
    QTimer m_vida;
};
