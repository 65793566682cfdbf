/*
 * Replaces the desktop's keyboard, pointer and windows with an object in memory, so script code
 * can run without touching the real ones. The object installs itself when built and removes itself
 * when destroyed, so it must live as long as the code under test uses the desktop. A test fills
 * the public fields first, runs the code, then reads eventos, ativadas and ultimaGeometria.
 */
#pragma once

#include "platform/entrada.h"

#include <QMap>
#include <QStringList>

// A scripted desktop: records every key and pointer edge as text
// ("Shift+", "A-", "mover 10,20", "primario+"), names keys with a US
// layout, and holds windows as id -> title with a chosen active one.
class FakeEntrada final : public EntradaDesktop {
public:
    // Use one at a time: the destructor installs nullptr, not the object that was there before.
    FakeEntrada() { instalarEntrada(this); }
    ~FakeEntrada() override { instalarEntrada(nullptr); }

    QStringList eventos;
    QPoint ponteiro{5, 5};
    bool primarioPressionado = false;
    // Changes only what rolar returns; the attempt is recorded in eventos either way.
    bool rolagemFunciona = true;
    QMap<quint64, QString> titulos;
    // The window lists are built from this one, so an id present only in titulos or programas is
    // not found.
    QList<quint64> ordem; // z-order, front first
    quint64 ativa = 0;
    QMap<quint64, QString> programas;
    QList<quint64> ativadas;
    QRect ultimaGeometria;

    static QString nome(int codigo)
    {
        switch (codigo) {
        case vk::Shift: return QStringLiteral("Shift");
        case vk::Control: return QStringLiteral("Ctrl");
        case vk::Alt: return QStringLiteral("Alt");
        case vk::Enter: return QStringLiteral("Enter");
        case vk::Esc: return QStringLiteral("Esc");
        case vk::Tab: return QStringLiteral("Tab");
        case vk::Espaco: return QStringLiteral("Espaco");
        case vk::F4: return QStringLiteral("F4");
        case vk::Cima: return QStringLiteral("Cima");
        case vk::Baixo: return QStringLiteral("Baixo");
        case vk::Esquerda: return QStringLiteral("Esquerda");
        case vk::Direita: return QStringLiteral("Direita");
        default: break;
        }
        // Letters and digits have their own character as key code, so 65 gives A; an unnamed code
        // such as 999 becomes #999.
        if ((codigo >= 'A' && codigo <= 'Z') || (codigo >= '0' && codigo <= '9'))
            return QString(QChar(codigo));
        return QStringLiteral("#%1").arg(codigo);
    }

    bool disponivel() const override { return true; }
    bool posicaoPonteiro(QPoint* p) override
    {
        *p = ponteiro;
        return true;
    }
    bool moverPonteiro(const QPoint& p) override
    {
        ponteiro = p;
        eventos << QStringLiteral("mover %1,%2").arg(p.x()).arg(p.y());
        return true;
    }
    bool botao(BotaoMouse b, bool pressionar) override
    {
        eventos << QString::fromLatin1(b == BotaoMouse::Primario ? "primario" : "secundario")
                + (pressionar ? u'+' : u'-');
        return true;
    }
    bool botaoPrimarioPressionado() override { return primarioPressionado; }
    bool rolar(int unidades) override
    {
        eventos << QStringLiteral("rolar %1").arg(unidades);
        return rolagemFunciona;
    }
    bool tecla(int codigo, bool pressionar) override
    {
        eventos << nome(codigo) + (pressionar ? u'+' : u'-');
        return true;
    }
    // Returns the key without saying whether Shift is needed: a and A both give the code of A.
    // Zero means that no key types the character.
    int teclaDoCaractere(QChar c) override
    {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            return 'A' + (u - u'a');
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            return u;
        // The position in the string is the digit on the same key, so the sign over 0 comes first:
        // @ is at index 2 and gives the key 2.
        const QString shiftDigitos = QStringLiteral(")!@#$%^&*(");
        if (shiftDigitos.contains(c))
            return '0' + int(shiftDigitos.indexOf(c));
        if (u == u' ')
            return vk::Espaco;
        return 0;
    }
    quint64 janelaAtiva() override { return ativa; }
    QString tituloJanela(quint64 j) override { return titulos.value(j); }
    QList<quint64> janelasTopo() override { return ordem; }
    QList<quint64> janelasDoPrograma(const QString& nome) override
    {
        QList<quint64> r;
        for (quint64 j : ordem)
            if (programas.value(j).compare(nome, Qt::CaseInsensitive) == 0)
                r << j;
        return r;
    }
    // Accepts any id and makes it the active one; ordem stays as it was.
    bool ativarJanela(quint64 j) override
    {
        ativadas << j;
        ativa = j;
        return true;
    }
    // The window id is ignored and only the latest rectangle is kept.
    bool posicionarJanela(quint64, const QRect& g) override
    {
        ultimaGeometria = g;
        return true;
    }
};
