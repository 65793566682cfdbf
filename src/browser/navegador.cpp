#include "browser/navegador.h"

#include "base/abortosilencioso.h"

#include "platform/relogio.h"

namespace {

// Stands in while no browser window exists: shows nothing, reads nothing,
// and never lets a workflow go on as if it had clicked or calibrated.
class NavegadorSilencioso final : public Navegador {
public:
    void navegar(const QString&, bool calibrar) override
    {
        if (calibrar)
            throw AbortoSilencioso();
    }
    QString getFonte(int, int) override { return {}; }
    QString getTexto() override { return {}; }
    QString endereco() const override { return {}; }
    QString urlAtual() const override { return {}; }
    void cliqueNavegador(int, int) override { throw AbortoSilencioso(); }
    void teclaPagina(int) override { throw AbortoSilencioso(); }
    QString descreverFoco() override { return {}; }
    void moverMarcador(const QPoint&) override {}
    QPoint posicaoMarcador() const override { return {}; }
    bool marcadorVisivel() const override { return false; }
    void setMarcadorVisivel(bool) override {}
    void exibir() override {}
    bool visible() const override { return false; }
    bool iniciado() const override { return false; }
    void tentarIniciar() override {}
    void restaurarLayout() override {}
    void posicionarNavegador(bool, int) override {}
    void travarJanela(int, int, int, int) override {}
    void momentoStart() override { m_momento = relogio::agoraMs(); }
    int momentoSegundos() const override
    {
        // Whole seconds, rounded down: 2999 ms gives 2.
        return static_cast<int>((relogio::agoraMs() - m_momento) / 1000);
    }

private:
    qint64 m_momento = relogio::agoraMs();
};

NavegadorSilencioso g_silencioso;
Navegador* g_atual = &g_silencioso;

} // namespace

Navegador* navegador() { return g_atual; }
// Only the pointer is stored, so an installed object must be uninstalled before it is destroyed,
// as TfrmNavegador does in its destructor.
void instalarNavegador(Navegador* n) { g_atual = n ? n : &g_silencioso; }
