#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The update window: downloads the package behind "Tem atualização!!",
// checks its signature and hands it to the system's package installer.
// Closing hides it.
class TfrmUpdateApps : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUpdateApps(QWidget* parent = nullptr);

    QLabel* lbTitle = nullptr;
    QLabel* lbStatus = nullptr;
    QProgressBar* pbTotal = nullptr;
    QProgressBar* pbAtual = nullptr;
    QLabel* lbDescricao = nullptr;
    QProgressBar* indicador = nullptr;
    QPushButton* btnAcao = nullptr;

    void zerarProgresso(const QString& titulo, const QString& status, int maximoTotal, int maximoAtual,
                        const QString& descricao);
    // Starts the download; the rest follows when it ends. A second call
    // while it runs only brings the window forward.
    void updateNow();
    bool baixando() const { return m_baixando; }
    // Ends the download under way without a word (the program is closing):
    // no partial package is left and the window hides.
    void cancelarDownload();
    void btnAcaoClick();

    // How the program ends once the installer was opened (the main
    // window's normal close path).
    void definirEncerrar(std::function<void()> encerrar) { m_encerrar = std::move(encerrar); }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void concluir(bool baixou);
    bool m_baixando = false;
    bool m_cancelando = false;
    std::function<void()> m_encerrar;
};

TfrmUpdateApps* frmUpdateApps();
void criarFrmUpdateApps(QWidget* parent = nullptr);
