#pragma once

#include "platform/entradadesktop.h"

#include <memory>

// The X11 desktop over libxdo and XTest. Xlib itself is reached through the
// symbols libxdo already loaded, so the build links only libxdo. X errors
// on our own connection (a window that vanished meanwhile) are swallowed by
// an error handler that never throws; other connections keep their handler.
class EntradaX11 final : public EntradaDesktop {
public:
    // Connects to $DISPLAY; disponivel() is false when that fails.
    EntradaX11();
    ~EntradaX11() override;

    bool disponivel() const override;
    bool posicaoPonteiro(QPoint* p) override;
    bool moverPonteiro(const QPoint& p) override;
    bool botao(BotaoMouse b, bool pressionar) override;
    bool botaoPrimarioPressionado() override;
    bool rolar(int unidades) override;
    bool tecla(int codigo, bool pressionar) override;
    int teclaDoCaractere(QChar c) override;
    quint64 janelaAtiva() override;
    QString tituloJanela(quint64 janela) override;
    QList<quint64> janelasTopo() override;
    QList<quint64> janelasDoPrograma(const QString& nome) override;
    bool ativarJanela(quint64 janela) override;
    bool posicionarJanela(quint64 janela, const QRect& geometria) override;

    struct Privado;

private:
    std::unique_ptr<Privado> d;
};
