#pragma once

#include <QIcon>
#include <QStyle>

// A picture from the desktop's icon theme, or Qt's own when the theme lacks it.
QIcon iconeTema(const char* nome, QStyle::StandardPixmap alternativa);
