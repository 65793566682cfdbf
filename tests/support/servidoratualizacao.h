#pragma once

#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

// A stand-in for Quorvin's update server: HTTPS on 127.0.0.1 with a
// certificate made at start (for 127.0.0.1 only), one scripted answer per
// path. It stops by itself after vidaSegundos.
class ServidorAtualizacao : public QTcpServer {
    Q_OBJECT
public:
    struct Resposta {
        QByteArray status = "200 OK";
        QByteArray corpo;
        QByteArray cabecalhos;  // extra header lines, each ending in "\r\n"
        bool mudo = false;      // reads the request and never answers
        int pausaMs = 0;        // sends half the body, waits, sends the rest
        bool semTamanho = false; // no Content-Length: the body ends when the connection does
        int gotejarMs = 0;      // after the headers, one byte of the body every gotejarMs
        // With pausaMs: waits this long before the first half too (the
        // client reports progress only some time after its request).
        int esperaMs = 0;
    };

    explicit ServidorAtualizacao(int vidaSegundos = 120, QObject* parent = nullptr);

    // Makes the certificate and listens; false with *erro on failure.
    bool iniciar(QString* erro);
    // https://127.0.0.1:PORT
    QUrl endereco() const;
    const QSslCertificate& certificado() const { return m_certificado; }
    // Trusts this server's certificate in every later TLS connection of the
    // process (test code only: the program trusts the system's authorities).
    void confiarNoCertificado() const;

    // Paths without an answer get 404.
    void definir(const QByteArray& caminho, const Resposta& r) { m_respostas.insert(caminho, r); }
    void definir(const QByteArray& caminho, const QByteArray& corpo) { m_respostas.insert(caminho, Resposta{"200 OK", corpo, {}, false, 0, false, 0}); }
    void remover(const QByteArray& caminho) { m_respostas.remove(caminho); }
    // Paths asked for, in order.
    QStringList pedidos() const { return m_pedidos; }

protected:
    void incomingConnection(qintptr descritor) override;

private:
    QByteArray montar(const QByteArray& caminho, Resposta* r);

    QTemporaryDir m_tmp;
    QSslCertificate m_certificado;
    QSslKey m_chave;
    QHash<QByteArray, Resposta> m_respostas;
    QStringList m_pedidos;
    QTimer m_vida;
};
