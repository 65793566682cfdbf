/*
 * Looks a picture up in the desktop's icon theme, with the application style as fallback.
 */
#include "gui/dialogos/icones.h"

#include <QApplication>

QIcon iconeTema(const char* nome, QStyle::StandardPixmap alternativa)
{
    const QIcon tema = QIcon::fromTheme(QLatin1String(nome));
    if (!tema.isNull())
        return tema;
    return QApplication::style()->standardIcon(alternativa);
}
