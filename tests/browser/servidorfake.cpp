/*
 * A small HTTP server for the browser tests that takes TLS and plain connections on one local
 * port. A connection passes through incomingConnection, which peeks at its first byte, then
 * atender, which wraps it in a socket and cuts the stream into requests, and resposta, which logs
 * each request and picks the reply. The settings are read at every request, so a test can change
 * them while pages are open. All of it runs on the event loop of its thread: nothing is served
 * while that loop stands still.
 */
#include "servidorfake.h"

#include "support/certificadoteste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>
#include <QUrlQuery>

#include <sys/socket.h>

ServidorFake::ServidorFake(const QString& pasta, int vidaSegundos, QObject* parent)
    : QTcpServer(parent), m_pasta(pasta)
{
    m_vida.setSingleShot(true);
    m_vida.setInterval(vidaSegundos * 1000);
    // Closing ends the listening only; connections already open go on. The time starts to count in
    // iniciar, once the port is open.
    connect(&m_vida, &QTimer::timeout, this, &QTcpServer::close);
}

bool ServidorFake::iniciar(QString* erro)
{
    if (!criarCertificadoTeste(m_tmp.path(), true, QStringLiteral("web.whatsapp.com"),
                               QStringLiteral("DNS:web.whatsapp.com,IP:127.0.0.1"), &m_certificado, &m_chave, erro))
        return false;
    // Port 0 lets the system pick a free port, so runs side by side do not collide; porta() tells
    // which one it was.
    if (!listen(QHostAddress::LocalHost, 0)) {
        *erro = errorString();
        return false;
    }
    m_vida.start();
    return true;
}

void ServidorFake::confiarNoCertificado() const
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    // Needs a successful iniciar first, since that is what fills in m_certificado.
    c.addCaCertificate(m_certificado);
    QSslConfiguration::setDefaultConfiguration(c);
}

// The first byte tells a TLS handshake (0x16) from a plain request; peek
// at it on the bare descriptor before a socket object reads anything.
void ServidorFake::incomingConnection(qintptr descritor)
{
    auto* notificador = new QSocketNotifier(descritor, QSocketNotifier::Read, this);
    connect(notificador, &QSocketNotifier::activated, this, [this, notificador, descritor] {
        // The peeked byte stays unread and keeps the descriptor readable, so the notifier would
        // fire again and create a second socket. It is deleted later because its own signal is
        // still running.
        notificador->setEnabled(false);
        notificador->deleteLater();
        char primeiro = 0;
        // MSG_PEEK leaves the byte in place for the handshake or the request parser. When nothing
        // could be read the connection counts as plain.
        const ssize_t n = ::recv(int(descritor), &primeiro, 1, MSG_PEEK);
        atender(descritor, n == 1 && primeiro == 0x16);
    });
}

void ServidorFake::atender(qintptr descritor, bool tls)
{
    auto* s = new QSslSocket(this);
    if (!s->setSocketDescriptor(descritor)) {
        s->deleteLater();
        return;
    }
    connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QSslSocket::sslErrors, s, [s] { s->ignoreSslErrors(); });
    // A request may arrive in pieces, so bytes are gathered here between signals. The lambda holds
    // the buffer, which lives as long as the connection.
    auto buffer = std::make_shared<QByteArray>();
    // Keep-alive, as real servers do: the page's files come over the same
    // connection instead of a new handshake each.
    connect(s, &QIODevice::readyRead, s, [this, s, buffer, tls] {
        buffer->append(s->readAll());
        // Answers each complete request in turn and keeps the rest. With "GET /a HTTP/1.1", "Host:
        // x", a blank line and then "GET", fim is 24, 28 bytes are removed and "GET" waits for
        // more data.
        for (qsizetype fim = buffer->indexOf("\r\n\r\n"); fim >= 0; fim = buffer->indexOf("\r\n\r\n")) {
            const QList<QByteArray> linhas = buffer->left(fim).split('\n');
            buffer->remove(0, fim + 4);
            // Trimming drops the carriage return left by the split. value() gives an empty path
            // for a malformed line instead of reading past the list.
            const QList<QByteArray> pedido = linhas.value(0).trimmed().split(' ');
            QByteArray host;
            for (const QByteArray& l : linhas)
                if (l.toLower().startsWith("host:"))
                    host = l.mid(5).trimmed();
            int atrasoMs = 0;
            const QByteArray r = resposta(host, pedido.value(1), tls, &atrasoMs);
            // With the socket as context, the delayed write is dropped if the connection goes away
            // first.
            if (atrasoMs > 0)
                QTimer::singleShot(atrasoMs, s, [s, r] { s->write(r); });
            else
                s->write(r);
        }
    });
    if (tls) {
        s->setLocalCertificate(m_certificado);
        s->setPrivateKey(m_chave);
        s->setPeerVerifyMode(QSslSocket::VerifyNone);
        s->startServerEncryption();
    }
}

QByteArray ServidorFake::resposta(const QByteArray& host, const QByteArray& caminho, bool tls, int* atrasoMs)
{
    // The port is cut off: "web.whatsapp.com:8443" becomes "web.whatsapp.com".
    const QString nomeHost = QString::fromLatin1(host).section(QLatin1Char(':'), 0, 0);
    m_pedidos << nomeHost + QLatin1Char(' ') + QString::fromLatin1(caminho);
    // Content-Length tells the client where the body ends, as the connection stays open. no-store
    // keeps a cached copy from hiding a changed setting.
    auto montar = [](const QByteArray& status, const QByteArray& tipo, const QByteArray& corpo,
                     const QByteArray& extra = QByteArray()) {
        return "HTTP/1.1 " + status + "\r\nContent-Type: " + tipo + "\r\nContent-Length: "
               + QByteArray::number(corpo.size()) + "\r\nCache-Control: no-store\r\n" + extra
               + "\r\n" + corpo;
    };
    if (!tls && nomeHost == QLatin1String("web.whatsapp.com"))
        return montar("301 Moved Permanently", "text/plain", "", "Location: https://web.whatsapp.com" + caminho + "\r\n");

    const QUrl url(QString::fromLatin1(caminho));
    QString arquivo = url.path();
    // Looked up without the query string and after the redirect above, so a plain request for
    // web.whatsapp.com never gets here.
    if (const auto dado = m_arquivos.constFind(arquivo.toLatin1()); dado != m_arquivos.constEnd())
        return montar("200 OK", "application/octet-stream", *dado);
    QByteArray resposta;
    if (arquivo == QLatin1String("/send")) {
        const QString fone = QUrlQuery(url).queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded);
        // A number without an entry gives an empty answer; no script is added then and the page
        // decides by itself.
        resposta = m_respostas.value(fone);
        // A slow network: the refusal, but only after 1.5 s.
        if (resposta == "lento") {
            *atrasoMs = 1500;
            // The page gets a kind of answer it knows; "lento" exists only on this side.
            resposta = "invalido";
        }
    }
    if (arquivo == QLatin1String("/") || arquivo == QLatin1String("/send"))
        arquivo = m_desconectado || resposta == "desconectado" ? QStringLiteral("/desconectado.html")
                                                                 : QStringLiteral("/index.html");
    // Without a configured text the request falls through to the file in the fixtures folder.
    if (arquivo == QLatin1String("/config.js") && !m_config.isEmpty())
        return montar("200 OK", "application/javascript", m_config);
    // cleanPath folds "/a/../b" into "/b"; a path that still contains ".." is answered with 404.
    const QString limpo = QDir::cleanPath(arquivo);
    if (limpo.contains(QLatin1String("..")))
        return montar("404 Not Found", "text/plain", "não encontrado");
    QFile f(m_pasta + limpo);
    if (!f.open(QIODevice::ReadOnly))
        return montar("404 Not Found", "text/plain", "não encontrado");
    const QString sufixo = QFileInfo(limpo).suffix();
    const QByteArray tipo = sufixo == QLatin1String("js")    ? "application/javascript"
                            : sufixo == QLatin1String("css") ? "text/css"
                                                             : "text/html; charset=utf-8";
    // The script is added before montar counts the bytes, so Content-Length fits the longer page.
    QByteArray corpo = f.readAll();
    // The app learns its answer before its own script runs.
    if (!resposta.isEmpty() && arquivo == QLatin1String("/index.html"))
        corpo.replace("<script src=\"/app.js\"></script>",
                      "<script>window.FAKE_RESPOSTA = \"" + resposta + "\";</script><script src=\"/app.js\"></script>");
    return montar("200 OK", tipo, corpo);
}
