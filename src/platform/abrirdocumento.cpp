#include "platform/abrirdocumento.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool abrirDocumento(const QString& alvo)
{
    if (alvo.isEmpty())
        return false;
    QUrl url;
    const QFileInfo arquivo(alvo);
    if (arquivo.exists()) {
        // An executable would be run by some desktops' default action.
        if (arquivo.isFile() && arquivo.isExecutable())
            return false;
        url = QUrl::fromLocalFile(arquivo.absoluteFilePath());
    } else {
        url = alvo.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? QUrl::fromUserInput(alvo)
                                                                           : QUrl(alvo, QUrl::TolerantMode);
        if (!url.isValid() || url.scheme().isEmpty())
            return false;
        // A file: address names a local file just the same.
        const QFileInfo local(url.toLocalFile());
        if (url.isLocalFile() && local.isFile() && local.isExecutable())
            return false;
    }
    return QDesktopServices::openUrl(url);
}
