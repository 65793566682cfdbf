// The phone-number recognizer and the phone formatters over any text.
#include "fuzz/comum.h"

#include "recognize/dtmextrator.h"
#include "recognize/formatotelefone.h"
#include "whatsapp/telefones.h"

#include <QSet>

namespace {

// A formatted number is built from the text's own characters and the
// layout's signs.
bool soCaracteresDe(const QString& saida, const QString& entrada)
{
    QSet<QChar> permitidos(entrada.begin(), entrada.end());
    for (QChar c : QStringLiteral("+ ()-"))
        permitidos.insert(c);
    for (QChar c : saida)
        if (!permitidos.contains(c))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(tamanho));

    const QString achados = dtmExtrator().getTelefones(texto, false);
    FUZZ_EXIGIR(achados.isEmpty() || achados.endsWith(QLatin1String("\r\n")));
    const QStringList linhas = achados.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& l : linhas)
        FUZZ_EXIGIR(soCaracteresDe(l, texto), "%s\n", qPrintable(l));
    // Every number but one that ends the text carries its country code.
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
        FUZZ_EXIGIR(linhas[i].startsWith(u'+'), "%s\n", qPrintable(linhas[i]));

    const QString valido = dtmExtrator().validaTelefone(texto);
    FUZZ_EXIGIR(soCaracteresDe(valido, texto));
    FUZZ_EXIGIR(soCaracteresDe(formatarDigitosTelefone(semSinaisDeTelefone(texto)), texto));
    localComecaComZero(texto);

    // The number tools of the table's phone column.
    const QString digitos = GetNumbersFromString(texto);
    for (QChar c : digitos)
        FUZZ_EXIGIR(c >= u'0' && c <= u'9');
    TelefoneAdd9(texto);
    TelefoneRemove9(texto);
    TelefoneAddCodPais(texto, QStringLiteral("55"));
    const qsizetype meio = texto.size() / 2;
    TelefoneMascara(texto.left(meio), texto.mid(meio));
    const QString verificado = verificarTelefone(texto);
    // A text without digits comes back as it was; a number is only signs.
    if (!GetNumbersFromString(verificado).isEmpty())
        FUZZ_EXIGIR(EhNumeroTelefone(verificado), "%s\n", qPrintable(verificado));
    EhNumeroTelefone(texto);
    return 0;
}
