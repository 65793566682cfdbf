#include "platform/clientehttp.h"

#include "platform/relogio.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Tests run the clock faster; the real program always waits the full time.
// Never below a second, though: a local TLS request on a loaded machine can
// take a few hundred milliseconds, and a time-out that fires before an
// answer that is on its way fails by the machine's speed, not the program.
int tempoReal(int ms)
{
    return std::max(std::min(ms, 1000), int(ms * relogio::escala()));
}

bool mesmoServidor(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(443) == b.port(443);
}

bool respostaOk(QNetworkReply* r)
{
    // Other success codes, such as 204, come without a Qt error and are still refused.
    return r->error() == QNetworkReply::NoError
        && r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

} // namespace

ClienteHttp::ClienteHttp(QObject* parent) : QObject(parent) {}
ClienteHttp::~ClienteHttp() = default;

bool ClienteHttp::enderecoAceito(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void ClienteHttp::abortarTudo()
{
    if (!m_rede)
        return;
    // An abort runs its request's ending at once, which may ask for more.
    QList<QPointer<QNetworkReply>> vivos;
    for (QNetworkReply* r : m_rede->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
        vivos.append(r);
    for (const QPointer<QNetworkReply>& r : vivos)
        if (r && !r->isFinished())
            r->abort();
}

QNetworkReply* ClienteHttp::pedir(const QUrl& url, qint64 limiteBytes, int prazoMs)
{
    // Created on first use: a start-up that asks nothing pays nothing.
    if (!m_rede)
        m_rede = new QNetworkAccessManager(this);
    QNetworkRequest pedido(url);
    pedido.setTransferTimeout(tempoReal(kTempoLimiteMs));
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    pedido.setMaximumRedirectsAllowed(3);
    pedido.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    pedido.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* r = m_rede->get(pedido);
    connect(r, &QNetworkReply::redirected, r, [r, url](const QUrl& destino) {
        if (mesmoServidor(url, destino))
            emit r->redirectAllowed();
        else
            r->abort();
    });
    // A body larger than announced or allowed ends the request at once.
    connect(r, &QNetworkReply::metaDataChanged, r, [r, limiteBytes] {
        const QVariant tamanho = r->header(QNetworkRequest::ContentLengthHeader);
        if (tamanho.isValid() && tamanho.toLongLong() > limiteBytes)
            r->abort();
    });
    connect(r, &QNetworkReply::downloadProgress, r, [r, limiteBytes](qint64 recebidos, qint64) {
        if (recebidos > limiteBytes)
            r->abort();
    });
    // The transfer time-out starts again with every byte; this one does not.
    auto* prazo = new QTimer(r);
    prazo->setSingleShot(true);
    connect(prazo, &QTimer::timeout, r, &QNetworkReply::abort);
    prazo->start(tempoReal(prazoMs));
    return r;
}

void ClienteHttp::obterTexto(const QUrl& url, qint64 limiteBytes,
                             std::function<void(bool, const QByteArray&)> recebido)
{
    ++m_emCurso;
    // The answer's handler may end this client (the program closing).
    auto pronto = [vivo = QPointer<ClienteHttp>(this), recebido](bool ok, const QByteArray& corpo) {
        recebido(ok, corpo);
        if (vivo)
            --vivo->m_emCurso;
    };
    if (!enderecoAceito(url)) {
        QTimer::singleShot(0, this, [pronto] { pronto(false, QByteArray()); });
        return;
    }
    QNetworkReply* r = pedir(url, limiteBytes, kPrazoTextoMs);
    auto corpo = std::make_shared<QByteArray>();
    connect(r, &QIODevice::readyRead, r, [r, corpo, limiteBytes] {
        corpo->append(r->read(limiteBytes + 1 - corpo->size()));
        if (corpo->size() > limiteBytes)
            r->abort();
    });
    connect(r, &QNetworkReply::finished, this, [r, corpo, limiteBytes, pronto] {
        r->deleteLater();
        if (r->isOpen())
            corpo->append(r->read(limiteBytes + 1 - corpo->size()));
        const bool ok = respostaOk(r) && corpo->size() <= limiteBytes;
        pronto(ok, ok ? *corpo : QByteArray());
    });
}

void ClienteHttp::baixarArquivo(const QUrl& url, const QString& destino, qint64 limiteBytes,
                                std::function<void(qint64, qint64)> progresso, std::function<void(bool)> terminou)
{
    ++m_emCurso;
    auto pronto = [vivo = QPointer<ClienteHttp>(this), terminou](bool ok) {
        terminou(ok);
        if (vivo)
            --vivo->m_emCurso;
    };
    auto arquivo = std::make_shared<QSaveFile>(destino);
    if (!enderecoAceito(url) || !arquivo->open(QIODevice::WriteOnly)) {
        QTimer::singleShot(0, this, [pronto] { pronto(false); });
        return;
    }
    QNetworkReply* r = pedir(url, limiteBytes, kPrazoDownloadMs);
    auto recebidos = std::make_shared<qint64>(0);
    connect(r, &QIODevice::readyRead, r, [r, arquivo, recebidos, limiteBytes] {
        const QByteArray parte = r->readAll();
        *recebidos += parte.size();
        if (*recebidos > limiteBytes || arquivo->write(parte) != parte.size())
            r->abort();
    });
    connect(r, &QNetworkReply::downloadProgress, this, [progresso](qint64 feitos, qint64 total) {
        if (progresso)
            progresso(feitos, total);
    });
    connect(r, &QNetworkReply::finished, this, [r, arquivo, recebidos, limiteBytes, pronto] {
        r->deleteLater();
        const QByteArray resto = r->isOpen() ? r->readAll() : QByteArray();
        *recebidos += resto.size();
        bool ok = respostaOk(r) && *recebidos > 0 && *recebidos <= limiteBytes
               && arquivo->write(resto) == resto.size();
        if (ok)
            ok = arquivo->commit();
        else
            arquivo->cancelWriting();
        pronto(ok);
    });
}
