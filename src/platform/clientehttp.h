#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// GETs to Quorvin's own server: HTTPS only, certificates checked as usual,
// asynchronous (the window never waits), 5 seconds without a byte ends a
// request and so does its overall deadline (a server that trickles a byte
// now and then never finishes otherwise), redirects followed only within
// the same server, and every body capped. Anything else counts as no answer.
class ClienteHttp : public QObject {
    Q_OBJECT
public:
    explicit ClienteHttp(QObject* parent = nullptr);
    ~ClienteHttp() override;

    static constexpr int kTempoLimiteMs = 5000;
    // The whole of a small answer (a build number, the notes), and of a
    // download: half an hour is a package of a few dozen megabytes on a slow
    // line.
    static constexpr int kPrazoTextoMs = 30 * 1000;
    static constexpr int kPrazoDownloadMs = 30 * 60 * 1000;

    // The body of a 200 answer of at most limiteBytes; pronto(false, {})
    // on any failure. pronto runs later, from the event loop, never inside
    // this call.
    void obterTexto(const QUrl& url, qint64 limiteBytes, std::function<void(bool ok, const QByteArray& corpo)> pronto);

    // Writes the body into destino through a temporary file that replaces it
    // only once the whole body arrived; a failed download leaves destino as
    // it was. progresso(recebidos, total) runs as bytes come (total -1 while
    // unknown).
    void baixarArquivo(const QUrl& url, const QString& destino, qint64 limiteBytes,
                       std::function<void(qint64 recebidos, qint64 total)> progresso,
                       std::function<void(bool ok)> pronto);

    // Ends every request still running, each as a failure (its pronto(false)
    // runs inside this call; a download leaves its destino as it was).
    void abortarTudo();

    // Requests whose pronto has not run yet. A pronto that asks for more
    // keeps the count above zero, so zero means a chain of requests is over.
    int pedidosEmCurso() const { return m_emCurso; }

    // True for an https address with a host: the only kind asked for.
    static bool enderecoAceito(const QUrl& url);

private:
    QNetworkReply* pedir(const QUrl& url, qint64 limiteBytes, int prazoMs);
    QNetworkAccessManager* m_rede = nullptr;
    int m_emCurso = 0;
};
