#include "gui/dialogos/ocupadojanelas.h"

#include "base/estadoprincipal.h"
#include "base/mensagens.h"
#include "base/ocupado.h"
#include "base/progresso.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QList>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QTimer>


#if defined(__GNUC__) || defined(__clang__)
#define SEM_CONFERIR_VPTR __attribute__((no_sanitize("vptr")))
#else
#define SEM_CONFERIR_VPTR
#endif

namespace {

const QWidget* widgetDe(const QObject* o)
{
    while (o && !o->isWidgetType())
        o = o->parent();
    return static_cast<const QWidget*>(o);
}

// The window an object belongs to: a top-level window, or the window a
// child frame of the main window holds.
const QObject* janelaDe(const QObject* contexto)
{
    const QWidget* w = widgetDe(contexto);
    if (!w)
        return contexto;
    while (w->parentWidget() && !w->isWindow() && !qobject_cast<const QMdiSubWindow*>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

bool dentroDe(const QObject* o, const QObject* w)
{
    for (; o; o = o->parent())
        if (o == w)
            return true;
    return false;
}

class GuardaJanelas final : public QObject {
public:
    GuardaJanelas() : QObject(qApp)
    {
        connect(&Ocupacao::instancia(), &Ocupacao::mudou, this, [this](const QObject* alvo, bool ocupado) {
            if (ocupado) {
                // Only a run that waits shows it: a quick one is over
                // before the first event.
                if (!m_aApagar.contains(alvo)) {
                    m_aApagar.insert(alvo);
                    QTimer::singleShot(0, this, [this, alvo] {
                        if (m_aApagar.remove(alvo) && Ocupacao::instancia().ocupado(alvo))
                            apagarBotoes(alvo);
                    });
                }
            } else {
                m_aApagar.remove(alvo);
                acenderBotoes(alvo);
                fecharPendentes();
            }
        });
    }

    QSet<const QWidget*> proprios;
    QList<QPointer<QWidget>> pendentes;

    // Closing w now would free or end something still in use.
    static bool emUso(const QWidget* w)
    {
        const Ocupacao& o = Ocupacao::instancia();
        if (!o.algumOcupado())
            return false;
        if (qobject_cast<const QMainWindow*>(w) && !w->parentWidget())
            return true;
        for (const QObject* a : o.ocupados())
            if (dentroDe(a, w))
                return true;
        return false;
    }

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Close:
            return fechamento(obj, static_cast<QCloseEvent*>(e));
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return entradaEmTabelaOcupada(obj, e);
        default:
            return false;
        }
    }

private:
    bool m_perguntando = false;
    bool m_pararPedido = false;

    // A busy window's action buttons look off and its menu items are off
    // (a press of either is refused by the runner anyway). Only their colours change, never their enabled
    // state, which the window's own code keeps deciding meanwhile.
    struct Apagado {
        QPointer<QAbstractButton> botao;
        QPalette antes;
        bool propria;
    };
    QHash<const QObject*, QList<Apagado>> m_apagados;
    // Its menu items have no colours of their own to change: they are
    // disabled, and given back unless the window's code changed them since.
    struct AcaoApagada {
        QPointer<QAction> acao;
        QMetaObject::Connection mudou;
    };
    QHash<const QObject*, QList<AcaoApagada>> m_acoesApagadas;
    QSet<const QObject*> m_aApagar;

    void apagarBotoes(const QObject* alvo)
    {
        if (!alvo->isWidgetType() || qobject_cast<const QMainWindow*>(alvo) || m_apagados.contains(alvo))
            return;
        QList<Apagado> lista;
        QList<AcaoApagada> acoes;
        for (const auto& [emissor, contexto] : Ocupacao::instancia().emissores()) {
            if (auto* a = qobject_cast<QAction*>(emissor)) {
                if (!a->isEnabled() || janelaDe(contexto) != alvo)
                    continue;
                a->setEnabled(false);
                QPointer<QAction> pa(a);
                const QMetaObject::Connection c = connect(a, &QAction::enabledChanged, this, [this, alvo, pa] {
                    // The window decided it meanwhile: its word stands.
                    QList<AcaoApagada>& l = m_acoesApagadas[alvo];
                    for (qsizetype i = 0; i < l.size(); ++i)
                        if (l[i].acao == pa) {
                            disconnect(l[i].mudou);
                            l.removeAt(i);
                            break;
                        }
                });
                acoes.append({pa, c});
                continue;
            }
            auto* b = qobject_cast<QAbstractButton*>(emissor);
            if (!b || !b->isEnabled() || janelaDe(contexto) != alvo)
                continue;
            lista.append({QPointer<QAbstractButton>(b), b->palette(), b->testAttribute(Qt::WA_SetPalette)});
            QPalette p = b->palette();
            for (const QPalette::ColorRole papel :
                 {QPalette::ButtonText, QPalette::WindowText, QPalette::Text, QPalette::Button}) {
                p.setColor(QPalette::Active, papel, p.color(QPalette::Disabled, papel));
                p.setColor(QPalette::Inactive, papel, p.color(QPalette::Disabled, papel));
            }
            b->setPalette(p);
        }
        m_apagados.insert(alvo, lista);
        m_acoesApagadas.insert(alvo, acoes);
    }

    void acenderBotoes(const QObject* alvo)
    {
        for (const Apagado& a : m_apagados.take(alvo))
            if (a.botao)
                a.botao->setPalette(a.propria ? a.antes : QPalette());
        for (const AcaoApagada& a : m_acoesApagadas.take(alvo)) {
            disconnect(a.mudou);
            if (a.acao)
                a.acao->setEnabled(true);
        }
    }

    bool fechamento(QObject* obj, QCloseEvent* e)
    {
        QWidget* w = comoWidget(obj);
        if (!w)
            return false;
        // A dialog closes itself on its own buttons (accept, reject): only
        // its close box is a person's gesture.
        if (proprios.contains(w) || (qobject_cast<QDialog*>(w) && !e->spontaneous()) || !emUso(w))
            return false;
        e->ignore();
        for (const QPointer<QWidget>& p : pendentes)
            if (p == w)
                return true;
        if (m_perguntando)
            return true;
        m_perguntando = true;
        const int resposta = msgPergunta(QStringLiteral("Deseja cancelar esse processamento?"));
        m_perguntando = false;
        if (resposta == 6) {
            frmProgress().setCancelou(true);
            estadoPrincipal().gCancelou = true;
            m_pararPedido = true;
            pendentes.append(QPointer<QWidget>(w));
            fecharPendentes();
        }
        return true;
    }

    // The filter sees every object's input, the browser engine's own items
    // among them, which are built without run-time type information: the
    // undefined-behaviour sanitizer cannot tell their type and would report
    // the one call that sorts widgets out. Only that call goes unchecked.
    SEM_CONFERIR_VPTR static QWidget* comoWidget(QObject* obj)
    {
        return obj->isWidgetType() ? static_cast<QWidget*>(obj) : nullptr;
    }

    // The window is busy, or a document it owns and shows (a contact list)
    // is, held by whoever works on it.
    static bool emTrabalho(const QObject* janela)
    {
        const Ocupacao& o = Ocupacao::instancia();
        if (!o.algumOcupado())
            return false;
        if (o.ocupado(janela))
            return true;
        for (const QObject* a : o.ocupados())
            if (!a->isWidgetType() && a->parent() && dentroDe(a->parent(), janela))
                return true;
        return false;
    }

    static bool entradaEmTabelaOcupada(QObject* obj, QEvent* e)
    {
        QWidget* w = comoWidget(obj);
        if (!w)
            return false;
        const bool tabela = qobject_cast<QAbstractItemView*>(w)
                            || (w->parentWidget() && qobject_cast<QAbstractItemView*>(w->parentWidget()));
        if (!tabela || !emTrabalho(janelaDe(w)))
            return false;
        e->ignore();
        return true;
    }

    void fecharPendentes()
    {
        for (qsizetype i = 0; i < pendentes.size();) {
            QPointer<QWidget> w = pendentes[i];
            if (w && emUso(w)) {
                ++i;
                continue;
            }
            pendentes.removeAt(i);
            // After the operation's last frame has returned.
            if (w)
                QTimer::singleShot(0, w, [w] {
                    if (w)
                        w->close();
                });
        }
        // The stop request was for the runs that have now ended; left
        // raised, it would cut the next sweep that does not clear it.
        if (m_pararPedido && !Ocupacao::instancia().algumOcupado()) {
            m_pararPedido = false;
            estadoPrincipal().gCancelou = false;
        }
    }
};

GuardaJanelas* g_guarda = nullptr;

} // namespace

void instalarOcupadoJanelas()
{
    if (g_guarda || !qApp)
        return;
    Ocupacao::instancia().definirResolvedor(
        [](const QObject* contexto) { return std::vector<const QObject*>{janelaDe(contexto)}; });
    g_guarda = new GuardaJanelas;
    QObject::connect(g_guarda, &QObject::destroyed, [] { g_guarda = nullptr; });
    qApp->installEventFilter(g_guarda);
}

void fecharProprio(QWidget* janela)
{
    if (!janela)
        return;
    if (!g_guarda) {
        janela->close();
        return;
    }
    g_guarda->proprios.insert(janela);
    janela->close();
    if (g_guarda)
        g_guarda->proprios.remove(janela);
}

void ocuparTambem(QWidget* janela, QObject* alvo)
{
    if (alvo)
        Ocupacao::instancia().ocuparTambem(janela, const_cast<QObject*>(janelaDe(alvo)));
}
