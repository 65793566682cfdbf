#pragma once

#include <QWidget>

class DadosConfig;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;

// "Configurações": the settings table in a grid with its navigator, the
// category and name filter, the click-point display on the browser's
// marker, "Salvar e fechar" and "Restaurar padrão"; on a second page the
// WhatsApp Web markers in use, read-only, with their import and restore.
// Created once at start-up (importing the snapshot), hidden on close.
class TfrmConfig : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget* parent = nullptr);
    ~TfrmConfig() override;

    DadosConfig& dados() const { return *m_dados; }
    // Sets the title label; the second argument has no visible effect.
    void setIniFile(const QString& titulo, const QString& nome);
    void loadCategorias();
    void filtrarConfigs(const QString& categoria, const QString& valor);
    void desfazerFiltros();
    // Shows the click point of a valor on the browser's marker.
    void exibirPonto(const QString& valor);
    // Refills the markers page from the set in use.
    void exibirMarcadores();
    void importarMarcadores();
    void restaurarMarcadores();

    // Controls, by their own names.
    QLabel* lbNomeConfig = nullptr;
    QComboBox* cmbCategorias = nullptr;
    QLineEdit* edtFiltro = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QPushButton* pnFiltro = nullptr;
    QTableView* dbgConfig = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnRestaurar = nullptr;
    QWidget* DBNavigator1 = nullptr;
    QTabWidget* pgcConfig = nullptr;
    QLabel* lbVersaoMarcadores = nullptr;
    QLabel* lbOrigemMarcadores = nullptr;
    QLabel* lbNotaMarcadores = nullptr;
    QTableWidget* tbMarcadores = nullptr;
    QPushButton* btnImportarMarcadores = nullptr;
    QPushButton* btnRestaurarMarcadores = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    QToolButton* botaoNavegador(const QString& simbolo, const QString& dica);
    void moverPara(int linha);
    void confirmarEdicao();
    void ajustarColunas();
    void btnOkClick();
    void btnRestaurarClick();
    QWidget* criarPaginaMarcadores();

    DadosConfig* m_dados = nullptr;
    bool m_preenchendo = false;
    bool m_pontoRecusado = false;
};

// The process-wide settings window, or nullptr before start-up created it.
TfrmConfig* frmConfig();
