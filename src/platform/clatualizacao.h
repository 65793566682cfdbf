#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class ClienteHttp;

// The update check of the data module: the newest and the minimum build on
// Quorvin's server, the development notes and the update package. Every
// request is asynchronous: answers arrive through the callbacks, from the
// event loop; without a connection nothing arrives but "no answer".
class CLAtualizacao : public QObject {
    Q_OBJECT
public:
    explicit CLAtualizacao(QObject* parent = nullptr);
    ~CLAtualizacao() override;

    // The server's requests still to end: waiting for the start-up to pass,
    // or asked and their answers not handled yet.
    int pedidosEmCurso() const;

    static constexpr int kBuild = 150;
    // Build files are a number; anything longer is not one.
    static constexpr qint64 kLimiteBuild = 4 * 1024;
    static constexpr qint64 kLimiteNotas = 512 * 1024;
    static constexpr qint64 kLimitePacote = 512LL * 1024 * 1024;
    // A markers file is a few kilobytes of name=value lines.
    static constexpr qint64 kLimiteMarcadores = 256 * 1024;
    static constexpr qint64 kLimiteAssinatura = 1024;
    static constexpr qint64 kLimiteManifesto = 4 * 1024;

    // "150", " 151\r\n": decimal digits between blanks; anything else is
    // no number (false).
    static bool lerBuild(const QByteArray& corpo, int* build);

    // Asks the newest build; pronto(true) when it is above this one,
    // pronto(false) for anything else (no answer included).
    void checkUpdates(std::function<void(bool nova)> pronto);
    // Asks the minimum build. Below it, shows the error and answers false;
    // otherwise, and on any failure, true.
    void buildOk(std::function<void(bool ok)> pronto);
    // TmCheck: 5 seconds after this call, buildOk once; encerrar runs when
    // it answered false.
    void iniciarTmCheck(std::function<void()> encerrar);
    QTimer* TmCheck() { return &m_tmCheck; }

    // The two notes files; each callback runs only for a non-empty answer.
    void obterNotas(std::function<void(const QString&)> destaque, std::function<void(const QString&)> log);

    // The markers file of WhatsApp Web and its signature, asked after the
    // start-up like the build check. pronto runs only when both arrived
    // (non-empty, within their caps); checking them is the caller's part.
    // Without an answer nothing happens.
    void obterMarcadores(std::function<void(const QByteArray& texto, const QByteArray& assinatura)> pronto);

    // A GET of aURL written into aDestino (replaced only by a complete body).
    void baixarArquivo(const QString& aURL, const QString& aDestino, std::function<void(qint64, qint64)> progresso,
                       std::function<void(bool ok)> pronto);

    // What the release signs about a package: which build it is and its
    // SHA-256. A signature over the package alone let a server hand out any
    // older release, signed as it once was. The text, two lines:
    //   build=151
    //   sha256=<64 hex digits>
    struct Manifesto {
        int build = 0;
        QByteArray sha256; // 32 bytes
    };
    // False for anything but exactly those two lines (CR LF allowed).
    static bool lerManifesto(const QByteArray& texto, Manifesto* manifesto);

    // The package in the program's folder ("quorvin-setup.deb"), its
    // manifest (".manifesto") and the manifest's signature
    // (".manifesto.sig") beside it.
    static QString caminhoPacote();
    static QString caminhoManifesto();
    static QString caminhoAssinatura();
    // Deletes a package left from before, with its manifest and signature;
    // failures are ignored.
    static void apagarPacoteAntigo();
    // Downloads the package, then its manifest and the manifest's
    // signature. False when the package could not be downloaded; a missing
    // manifest or signature is left to verificarPacote, which refuses the
    // package.
    void baixarPacote(std::function<void(qint64, qint64)> progresso, std::function<void(bool ok)> pronto);
    // Ends the package's download under way: its pronto(false) runs inside
    // this call, the package is not replaced by a partial one and nothing
    // more is asked for it (the other requests still running end too).
    void cancelarPacote();
    // True when the manifest carries the release key's signature, names a
    // build above this one and the package's SHA-256. Otherwise the package,
    // manifest and signature are deleted and *erro says why.
    static bool verificarPacote(QString* erro = nullptr);
    // Hands the package to the desktop's default action (the system's
    // package installer); only a verified package, checked again here.
    bool abrirPacote();
    // Test hook: what opens the package and addresses instead of the desktop.
    void definirAbridor(std::function<bool(const QString&)> abridor) { m_abridor = std::move(abridor); }
    bool abrir(const QString& alvo);

    static constexpr int kAtrasoInicioMs = 1500;

private:
    void depoisDoInicio(std::function<void()> pedido);
    ClienteHttp* m_cliente;
    int m_adiados = 0; // requests held back until after the start-up
    bool m_pacoteCancelado = false;
    QTimer m_tmCheck;
    std::function<bool(const QString&)> m_abridor;
};

// The process-wide module, created on first use; lives until the process ends.
CLAtualizacao& atualizacao();
