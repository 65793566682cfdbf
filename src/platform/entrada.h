#pragma once

#include "platform/entradadesktop.h"

#include <QRect>
#include <QRgb>

#include <initializer_list>

// The installed desktop. By default: keys go as Qt events to Quorvin's own
// focused widget, everything else to the X11 desktop when Qt runs on one.
EntradaDesktop& entrada();
// Tests install a fake; nullptr restores the default. The caller keeps it.
void instalarEntrada(EntradaDesktop* e);

// The typing rule: the key is looked up in the current layout; A..Z are
// typed with Shift held, every other character as its plain key with no
// modifier. Characters without a key are not typed (texts with accents are
// pasted instead). False when nothing was typed.
bool digitarCaractere(QChar c);
// Press and release one key.
bool teclarTecla(int codigo);
// Modifiers down in order, the key down and up, modifiers up.
bool teclarCombinacao(std::initializer_list<int> modificadores, int codigo);
// Ctrl down, process events, V down, V up, Ctrl up; V from the layout.
bool colarCtrlV();

// Screen geometry and pixels (QScreen); false without a screen to read.
QRect geometriaTela();
bool corPixel(const QPoint& p, QRgb* cor);
