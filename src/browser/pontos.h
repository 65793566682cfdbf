#pragma once

#include <QPoint>
#include <QString>

// A stored click point: two whole numbers separated by "," (or by the first
// ";"), in client pixels of the browser's rendering window. A part that is
// not a whole number raises ErroConversao naming it; that ends the calling
// operation through the process-wide handler.
void setPoint(QPoint& aPonto, const QString& textoPonto);
