#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// Key codes follow the Windows virtual-key numbering, which the command
// language speaks ("teclarid"): letters and digits are their upper-case
// ASCII codes. Codes from 0x10000 up carry a keysym of the current layout
// that has no such number (a layout's extra keys).
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Enter = 0x0D, Shift = 0x10, Control = 0x11, Alt = 0x12,
              Esc = 0x1B, Espaco = 0x20, PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24,
              Esquerda = 0x25, Cima = 0x26, Direita = 0x27, Baixo = 0x28, Insert = 0x2D, Delete = 0x2E,
              F1 = 0x70, F4 = 0x73, F12 = 0x7B;
constexpr int Estendido = 0x10000;
} // namespace vk

enum class BotaoMouse { Primario, Secundario };

// Global desktop input and window management, as the script commands need
// it. Coordinates are screen pixels, (0,0) at the primary screen's top-left.
// Every operation answers false / nothing when there is no desktop to act on.
class EntradaDesktop {
public:
    virtual ~EntradaDesktop() = default;

    virtual bool disponivel() const = 0;

    virtual bool posicaoPonteiro(QPoint* p) = 0;
    virtual bool moverPonteiro(const QPoint& p) = 0;
    // The primary button is the left one unless the user swapped them.
    virtual bool botao(BotaoMouse b, bool pressionar) = 0;
    virtual bool botaoPrimarioPressionado() = 0;
    // Positive is upwards; 120 units make one notch.
    virtual bool rolar(int unidades) = 0;

    virtual bool tecla(int codigo, bool pressionar) = 0;
    // The key that produces the character in the current layout, or 0.
    virtual int teclaDoCaractere(QChar c) = 0;

    // Windows are opaque ids; 0 is none.
    virtual quint64 janelaAtiva() = 0;
    virtual QString tituloJanela(quint64 janela) = 0;
    // Top-level windows in z-order, the front one first.
    virtual QList<quint64> janelasTopo() = 0;
    // Top-level windows without an owner of the running processes whose
    // program file name equals nome, compared ignoring case.
    virtual QList<quint64> janelasDoPrograma(const QString& nome) = 0;
    // Restores a minimized window, otherwise brings it to the front.
    virtual bool ativarJanela(quint64 janela) = 0;
    virtual bool posicionarJanela(quint64 janela, const QRect& geometria) = 0;
};
