/*
 * Answers HTTPS requests on the local machine from scripted replies and notes the paths asked for.
 * iniciar makes the certificate, listens and starts the life timer. An accepted connection becomes
 * a TLS socket whose read handler gathers bytes up to the blank line after the headers, finds the
 * reply by path and sends it at once, in two halves or byte by byte.
 */
#include "servidoratualizacao.h"

#include "certificadoteste.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>

#include <memory>

ServidorAtualizacao::ServidorAtualizacao(int vidaSegundos, QObject* parent) : QTcpServer(parent)
{
    m_vida.setSingleShot(true);
    m_vida.setInterval(vidaSegundos * 1000);
    // Closing only stops the listening; connections already accepted go on.
    connect(&m_vida, &QTimer::timeout, this, &QTcpServer::close);
}

bool ServidorAtualizacao::iniciar(QString* erro)
{
    if (!criarCertificadoTeste(m_tmp.path(), false, QStringLiteral("127.0.0.1"), QStringLiteral("IP:127.0.0.1"),
                               &m_certificado, &m_chave, erro))
        return false;
    // Port 0 lets the system pick a free port, which endereco reads back.
    if (!listen(QHostAddress::LocalHost, 0)) {
        *erro = errorString();
        return false;
    }
    m_vida.start();
    return true;
}

QUrl ServidorAtualizacao::endereco() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(serverPort()));
}

void ServidorAtualizacao::confiarNoCertificado() const
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.addCaCertificate(m_certificado);
    QSslConfiguration::setDefaultConfiguration(c);
}

void ServidorAtualizacao::incomingConnection(qintptr descritor)
{
    auto* s = new QSslSocket(this);
    if (!s->setSocketDescriptor(descritor)) {
        s->deleteLater();
        return;
    }
    connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    // A request may arrive in several reads, so the bytes are kept between calls of the handler.
    auto buffer = std::make_shared<QByteArray>();
    connect(s, &QIODevice::readyRead, s, [this, s, buffer] {
        buffer->append(s->readAll());
        const qsizetype fim = buffer->indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        // "GET /a HTTP/1.1" split at the blanks gives "/a" at index 1.
        const QByteArray caminho = buffer->left(buffer->indexOf('\n')).trimmed().split(' ').value(1);
        buffer->remove(0, fim + 4);
        m_pedidos << QString::fromLatin1(caminho);
        Resposta r;
        const QByteArray resposta = montar(caminho, &r);
        if (r.mudo)
            return;
        if (r.gotejarMs > 0) {
            // A server that keeps the connection alive a byte at a time.
            s->write(resposta.left(resposta.size() - r.corpo.size()));
            // The count is shared between ticks; the timer belongs to the socket and dies with it
            // when the client leaves.
            auto enviados = std::make_shared<qsizetype>(0);
            auto* gota = new QTimer(s);
            connect(gota, &QTimer::timeout, s, [s, gota, enviados, corpo = r.corpo] {
                if (*enviados >= corpo.size()) {
                    gota->stop();
                    s->disconnectFromHost();
                    return;
                }
                s->write(corpo.mid((*enviados)++, 1));
            });
            gota->start(r.gotejarMs);
            return;
        }
        if (r.pausaMs <= 0) {
            s->write(resposta);
            s->disconnectFromHost();
            return;
        }
        // With 80 header bytes and a body of 5, 85 - 5 / 2 = 83: the first write takes the headers
        // and 3 body bytes.
        const qsizetype metade = resposta.size() - r.corpo.size() / 2;
        // The waits below hang on the server, not on the socket, which may be deleted before they
        // end.
        QPointer<QSslSocket> ps(s);
        auto enviar = [this, ps, resposta, metade, pausa = r.pausaMs] {
            if (!ps)
                return;
            ps->write(resposta.left(metade));
            QTimer::singleShot(pausa, this, [ps, resto = resposta.mid(metade)] {
                if (ps) {
                    ps->write(resto);
                    ps->disconnectFromHost();
                }
            });
        };
        if (r.esperaMs > 0)
            QTimer::singleShot(r.esperaMs, this, enviar);
        else
            enviar();
    });
    // Certificate and key must be in place before the handshake starts.
    s->setLocalCertificate(m_certificado);
    s->setPrivateKey(m_chave);
    s->setPeerVerifyMode(QSslSocket::VerifyNone);
    s->startServerEncryption();
}

QByteArray ServidorAtualizacao::montar(const QByteArray& caminho, Resposta* r)
{
    const auto it = m_respostas.constFind(caminho);
    // *r keeps its defaults here, so the 404 goes out at once.
    if (it == m_respostas.constEnd())
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    *r = *it;
    const QByteArray tamanho =
        it->semTamanho ? QByteArray() : "Content-Length: " + QByteArray::number(it->corpo.size()) + "\r\n";
    return "HTTP/1.1 " + it->status + "\r\nContent-Type: application/octet-stream\r\n" + tamanho
           + "Connection: close\r\n" + it->cabecalhos + "\r\n" + it->corpo;
}
