#pragma once

#include <QString>

// Opens a document, folder or web address with the desktop's default
// action (QDesktopServices), never through a shell: the text is a path or
// an address, not a command line. An existing local path opens as a file,
// "www." addresses as web pages; anything else needs a scheme ("https:",
// "mailto:"). Programs are not started. False when nothing opened.
bool abrirDocumento(const QString& alvo);
