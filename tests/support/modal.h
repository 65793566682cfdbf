#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs acao on the modal dialog as soon as it is up (the caller is about to
// block in exec()).
inline void quandoAbrir(std::function<void(QWidget*)> acao)
{
    QTimer::singleShot(0, [acao] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            quandoAbrir(acao);
            return;
        }
        acao(w);
    });
}
