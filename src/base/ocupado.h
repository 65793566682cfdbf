#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

// What an action works on (its window, a table another window lends it, the
// page) is busy for the action's whole run. Long operations wait by running
// events, so a person can close, quit or press again in the middle of one;
// whoever frees or changes something first asks here. The action runner
// (base/acao.h) marks and releases; the windows layer decides what a
// window's "work" is (ocupacaoDe) and asks before closing a busy window.
class Ocupacao : public QObject {
    Q_OBJECT
public:
    static Ocupacao& instancia();

    bool ocupado(const QObject* alvo) const { return m_contagem.value(alvo) > 0; }
    bool algumOcupado() const { return !m_contagem.isEmpty(); }
    // Everything busy now, in no particular order.
    std::vector<const QObject*> ocupados() const;

    void marcar(const QObject* alvo);
    void liberar(const QObject* alvo);

    // Every action of janela also holds alvo busy: a tool window working on
    // another window's table (later: on a contact list). Forgotten when
    // janela goes.
    void ocuparTambem(QObject* janela, QObject* alvo);
    std::vector<const QObject*> extrasDe(const QObject* janela) const;

    // Maps an action's context (the object given to conectarAcao) onto what
    // the action works on; without one, the context itself.
    using Resolvedor = std::function<std::vector<const QObject*>(const QObject* contexto)>;
    void definirResolvedor(Resolvedor r) { m_resolvedor = std::move(r); }
    std::vector<const QObject*> alvosDe(const QObject* contexto) const;

    // The controls whose actions run for contexto (every conectarAcao
    // records its emitter), so a busy window can show them off.
    void registrarEmissor(const QObject* emissor, const QObject* contexto);
    // Every recorded emitter still alive, with its context.
    std::vector<std::pair<QObject*, const QObject*>> emissores() const;

signals:
    // alvo became busy or free (nested runs count: only the outermost).
    void mudou(const QObject* alvo, bool ocupado);

private:
    QHash<const QObject*, int> m_contagem;
    QHash<const QObject*, QList<QPointer<QObject>>> m_extras;
    QHash<const QObject*, QPointer<QObject>> m_emissores; // emitter -> its context
    Resolvedor m_resolvedor;
};

// Holds what it was given busy from construction to destruction, so every
// exit (the end, the silent abort, any exception) releases it.
class GuardaOcupado {
public:
    explicit GuardaOcupado(std::vector<const QObject*> alvos);
    ~GuardaOcupado();
    GuardaOcupado(const GuardaOcupado&) = delete;
    GuardaOcupado& operator=(const GuardaOcupado&) = delete;

private:
    std::vector<const QObject*> m_alvos;
};
