#pragma once

#include "base/tratamentoexcecao.h"

#include <QApplication>

// The application object: every event is dispatched inside try/catch, so an
// exception escaping a handler ends only that handler and the loop goes on.
// The silent abort is discarded without a word.
class QuorvinApp : public QApplication {
    Q_OBJECT
public:
    QuorvinApp(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};
