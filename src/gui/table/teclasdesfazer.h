#pragma once

#include <QKeyEvent>
#include <QKeySequence>

// Redo answers to both of the desktops' keys, whichever the platform's is.
inline bool teclaRefazer(const QKeyEvent* e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    return e->matches(QKeySequence::Redo) || (ctrl && !shift && e->key() == Qt::Key_Y)
           || (ctrl && shift && e->key() == Qt::Key_Z);
}

inline bool teclaDesfazer(const QKeyEvent* e) { return e->matches(QKeySequence::Undo) && !teclaRefazer(e); }
