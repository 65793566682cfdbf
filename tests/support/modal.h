#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <functional>

// Runs acao on the next modal dialog as soon as it is up: its show event
// is seen as it happens, and acao runs from the dialog's own event loop
// (the caller is about to block in exec()).
inline void quandoAbrir(std::function<void(QWidget*)> acao)
{
    struct Vigia : QObject {
        std::function<void(QWidget*)> acao;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() != QEvent::Show || !o->isWidgetType())
                return false;
            auto* w = static_cast<QWidget*>(o);
            if (!w->isWindow() || !w->isModal())
                return false;
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(
                w, [w, a = std::move(acao)] { a(w); }, Qt::QueuedConnection);
            deleteLater();
            return false;
        }
    };
    auto* v = new Vigia;
    v->acao = std::move(acao);
    qApp->installEventFilter(v);
}
