#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The markup texts of one extraction, held as name=value lines and looked
// up by name. WhatsApp Web changes its markup now and then: each
// extraction's texts come from one table of the markers file (marcadores.h),
// so such a change is repaired by a new file, not a new build.
class TabelaMarcadores {
public:
    TabelaMarcadores() = default;
    explicit TabelaMarcadores(QStringList linhas) : m_linhas(std::move(linhas)) {}

    // The value of the first line named nome (the text after its first "=");
    // empty when no line has that name.
    QString valor(QStringView nome) const;
    const QStringList& linhas() const { return m_linhas; }

private:
    QStringList m_linhas;
};

// The two kinds of account whose group panels differ (marcadoresGrupo()).
enum class ContaWhatsapp { Normal, Business };
