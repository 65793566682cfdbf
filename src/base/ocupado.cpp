/*
 * Keeps a count of holds per object address and signals only when a count leaves or returns to
 * zero. A context becomes a list of targets through the resolver and the extras, and GuardaOcupado
 * marks that list on construction and releases it on destruction. Entries for extras and emitters
 * go when their key object is destroyed; a QPointer value that has become null is skipped on
 * reading.
 */
#include "base/ocupado.h"

#include <algorithm>

Ocupacao& Ocupacao::instancia()
{
    static Ocupacao o;
    return o;
}

std::vector<const QObject*> Ocupacao::ocupados() const
{
    std::vector<const QObject*> r;
    r.reserve(size_t(m_contagem.size()));
    for (auto i = m_contagem.cbegin(); i != m_contagem.cend(); ++i)
        r.push_back(i.key());
    return r;
}

void Ocupacao::marcar(const QObject* alvo)
{
    if (!alvo)
        return;
    // A new key starts at 0: a first hold makes it 1 and signals, a nested one makes it 2 and
    // stays quiet.
    if (++m_contagem[alvo] == 1)
        emit mudou(alvo, true);
}

void Ocupacao::liberar(const QObject* alvo)
{
    auto i = m_contagem.find(alvo);
    if (i == m_contagem.end())
        return;
    if (--i.value() > 0)
        return;
    // Erased before the signal, so slots already see the target as free and algumOcupado() counts
    // only what is still held.
    m_contagem.erase(i);
    emit mudou(alvo, false);
}

void Ocupacao::ocuparTambem(QObject* janela, QObject* alvo)
{
    if (!janela || !alvo || janela == alvo)
        return;
    // Read before operator[] below creates the entry; it keeps the cleanup to one connection per
    // janela.
    const bool primeira = !m_extras.contains(janela);
    m_extras[janela].append(QPointer<QObject>(alvo));
    if (primeira)
        connect(janela, &QObject::destroyed, this, [this, janela] { m_extras.remove(janela); });
}

std::vector<const QObject*> Ocupacao::extrasDe(const QObject* janela) const
{
    std::vector<const QObject*> r;
    for (const QPointer<QObject>& p : m_extras.value(janela))
        if (p)
            r.push_back(p.data());
    return r;
}

std::vector<const QObject*> Ocupacao::alvosDe(const QObject* contexto) const
{
    if (!contexto)
        return {};
    // The list grows while it is walked, hence the index: extras of extras are followed too, and
    // the duplicate check ends cycles.
    std::vector<const QObject*> r = m_resolvedor ? m_resolvedor(contexto) : std::vector<const QObject*>{contexto};
    // What the windows lent to each target's actions come along, once each.
    for (size_t i = 0; i < r.size(); ++i)
        for (const QObject* extra : extrasDe(r[i]))
            if (std::find(r.begin(), r.end(), extra) == r.end())
                r.push_back(extra);
    return r;
}

void Ocupacao::registrarEmissor(const QObject* emissor, const QObject* contexto)
{
    if (!emissor || !contexto || m_emissores.contains(emissor))
        return;
    m_emissores.insert(emissor, QPointer<QObject>(const_cast<QObject*>(contexto)));
    connect(emissor, &QObject::destroyed, this, [this, emissor] { m_emissores.remove(emissor); });
}

std::vector<std::pair<QObject*, const QObject*>> Ocupacao::emissores() const
{
    std::vector<std::pair<QObject*, const QObject*>> r;
    for (auto i = m_emissores.cbegin(); i != m_emissores.cend(); ++i)
        if (i.value())
            r.emplace_back(const_cast<QObject*>(i.key()), i.value().data());
    return r;
}

GuardaOcupado::GuardaOcupado(std::vector<const QObject*> alvos) : m_alvos(std::move(alvos))
{
    Ocupacao& o = Ocupacao::instancia();
    for (const QObject* a : m_alvos)
        o.marcar(a);
}

GuardaOcupado::~GuardaOcupado()
{
    // A target is never freed while busy; should one go anyway, its count
    // still has to go (the key is only an address).
    Ocupacao& o = Ocupacao::instancia();
    for (const QObject* a : m_alvos)
        o.liberar(a);
}
