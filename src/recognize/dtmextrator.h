#pragma once

#include <QString>

// The text-recognizer module: finds international phone numbers in a long
// free text (in practice a WhatsApp Web page source) with one character scan
// and a few rejection rules against the noise of HTML. It keeps no state
// between calls.
class TdtmExtrator {
public:
    // Every number found, normalised as +55 (11) 98765-4321, each followed by
    // CR LF, in the order found (repeats included). rigoroso has no effect.
    QString getTelefones(const QString& texto, bool rigoroso) const;
    // The scan behind getTelefones. Opens and steps the shared progress
    // dialog; never reads its cancel flag and never closes it.
    QString getTelefones2(const QString& texto, bool rigoroso) const;
    // One candidate normalised, or empty when it is rejected.
    QString validaTelefone(const QString& telefone) const;
};

// The single instance created at start-up.
TdtmExtrator& dtmExtrator();
