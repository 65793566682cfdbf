/*
 * Feeds XML to expat piece by piece and passes its callbacks on to an EventosXml, with a single
 * state deciding whether anything more is parsed or delivered. Bytes enter through alimentar, and
 * expat's static callbacks recover the object from the user data. A handler's stop or a refused
 * declaration records state and message before halting expat, and alimentar returns that outcome.
 * The row cutter works apart from expat, on raw bytes.
 */
#include "table/planilhaxml.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>

// Without an attached analyser, or once the reading has ended, this does nothing, so the first
// outcome stands.
void EventosXml::parar(const QString& falha)
{
    AnalisadorXml* a = m_analisador;
    if (!a || a->m_estado != AnalisadorXml::Continua)
        return;
    // Set before expat is stopped: alimentar sees the state changed and does not report the stop
    // as broken XML.
    a->m_estado = falha.isEmpty() ? AnalisadorXml::Acabou : AnalisadorXml::Falhou;
    a->m_erro = falha;
    XML_StopParser(a->m_parser, XML_FALSE);
}

long long EventosXml::posicao() const
{
    return m_analisador ? static_cast<long long>(XML_GetCurrentByteIndex(m_analisador->m_parser)) : -1;
}

std::string_view atributo(const char** atributos, std::string_view nome)
{
    // Compared in place: most names are not the one asked for, and telling
    // so needs no length of theirs.
    for (const char** a = atributos; *a; a += 2)
        if (std::strncmp(*a, nome.data(), nome.size()) == 0 && (*a)[nome.size()] == '\0')
            return a[1];
    // The view has a null data(), whereas an attribute present but empty gives a non-null one.
    return {};
}

bool ehLocal(std::string_view q, std::string_view nome)
{
    if (q.size() == nome.size())
        return q == nome;
    // For "x:row" and "row", the character at 5 - 3 - 1 = 1 is ":", a match; in "arrow" it is "r",
    // so that fails.
    return q.size() > nome.size() && q.ends_with(nome) && q[q.size() - nome.size() - 1] == ':';
}

// The scan starts at 0 even when desde is larger, so that a "<row" inside a comment opened earlier
// is not taken for a tag. The end tag is reported even before desde.
size_t corteLinhas(std::string_view s, size_t desde, std::string_view linha, std::string_view fimDados, bool* fim)
{
    // Markup is told by the character after "<": "!" and "?" open what is
    // skipped, "/" an end tag (fimDados), anything else a start tag (linha).
    *fim = false;
    // The longer name plus the character after it: "<row" and "</sheetData" give 11 + 1 = 12,
    // which keeps every index in seguido within resto.
    const size_t bastante = std::max(linha.size(), fimDados.size()) + 1;
    // resto holds bastante characters; most tags differ early, so a plain
    // loop beats a call to compare them all.
    auto seguido = [](std::string_view resto, std::string_view nome, std::string_view depois) {
        for (size_t k = 1; k < nome.size(); ++k)
            if (resto[k] != nome[k])
                return false;
        // The name must end here, so "<row" does not match "<rowBreaks".
        return depois.find(resto[nome.size()]) != std::string_view::npos;
    };
    for (size_t i = 0; (i = s.find('<', i)) != std::string_view::npos;) {
        const std::string_view resto = s.substr(i);
        if (resto.size() < 2)
            return std::string_view::npos;
        const char segundo = resto[1];
        if (segundo == '!' || segundo == '?') {
            // The search begins past the opener, so the dashes of "<!--" cannot also serve as the
            // closing ones.
            auto pular = [&](std::string_view fecho, size_t depois) {
                const size_t j = s.find(fecho, i + depois);
                return j == std::string_view::npos ? j : j + fecho.size();
            };
            size_t j = 0;
            if (resto.starts_with("<!--"))
                j = pular("-->", 4);
            else if (resto.starts_with("<![CDATA["))
                j = pular("]]>", 9);
            else if (segundo == '?')
                j = pular("?>", 2);
            else if (resto.size() < bastante)
                return std::string_view::npos; // too short to tell yet
            if (j == std::string_view::npos)
                return j;
            // j is still 0 for any other "<!" declaration; only its "<" is stepped over.
            i = j > 0 ? j : i + 1;
            continue;
        }
        if (resto.size() < bastante)
            return std::string_view::npos; // too short to tell yet
        if (segundo == '/') {
            if (seguido(resto, fimDados, " \t\r\n>")) {
                *fim = true;
                return i;
            }
        } else if (i >= desde && seguido(resto, linha, " \t\r\n>/")) {
            return i;
        }
        // Without this step, find would return the same "<" forever.
        ++i;
    }
    return std::string_view::npos;
}

AnalisadorXml::AnalisadorXml(EventosXml& eventos, const QString& nomeArquivo, const QString& onde)
    : m_eventos(eventos), m_nomeArquivo(nomeArquivo), m_onde(onde)
{
    m_parser = XML_ParserCreate(nullptr);
    if (!m_parser) {
        m_estado = Falhou;
        m_erro = QStringLiteral("Faltou memória para ler a planilha \"%1\".").arg(nomeArquivo);
        return;
    }
    // Makes parar and posicao work for this handler, which must outlive the analyser because the
    // destructor writes to it.
    m_eventos.m_analisador = this;
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &AnalisadorXml::aoIniciar, &AnalisadorXml::aoTerminar);
    XML_SetCharacterDataHandler(m_parser, &AnalisadorXml::aoTexto);
    // The guards: a DTD is refused where it starts, and should anything
    // still declare or reference an entity, that is refused as well.
    // XML_SetParamEntityParsing is left at its default (never).
    XML_SetStartDoctypeDeclHandler(m_parser, &AnalisadorXml::aoDoctype);
    XML_SetEntityDeclHandler(m_parser, &AnalisadorXml::aoEntidade);
    XML_SetExternalEntityRefHandler(m_parser, &AnalisadorXml::aoEntidadeExterna);
}

AnalisadorXml::~AnalisadorXml()
{
    if (m_parser)
        XML_ParserFree(m_parser);
    m_eventos.m_analisador = nullptr;
}

AnalisadorXml::Estado AnalisadorXml::alimentar(const char* dados, size_t n, bool ultimo)
{
    while (m_estado == Continua) {
        // Expat takes an int length, so a larger buffer goes in slices; only the last may carry
        // the final flag. An empty final call still reaches expat, which then reports an unclosed
        // document.
        const int parte = int(std::min<size_t>(n, INT_MAX / 2));
        const XML_Status s = XML_Parse(m_parser, dados, parte, ultimo && size_t(parte) == n);
        if (m_estado != Continua)
            break; // a handler ended it (the stop reads as an error to expat)
        if (s != XML_STATUS_OK) {
            m_estado = Falhou;
            m_erro = QStringLiteral("A planilha \"%1\" está corrompida (XML inválido %2).").arg(m_nomeArquivo, m_onde);
            break;
        }
        dados += parte;
        n -= size_t(parte);
        if (n == 0) {
            if (ultimo)
                m_estado = Acabou;
            break;
        }
    }
    return m_estado;
}

void AnalisadorXml::recusar()
{
    if (m_estado != Continua)
        return;
    m_estado = Falhou;
    m_erro = QStringLiteral("A planilha \"%1\" foi recusada: ela traz declarações de entidades XML, que uma "
                            "planilha de verdade não usa.")
                 .arg(m_nomeArquivo);
    XML_StopParser(m_parser, XML_FALSE);
}

void AnalisadorXml::aoIniciar(void* dados, const char* nome, const char** atributos)
{
    auto* a = static_cast<AnalisadorXml*>(dados);
    // Expat may still deliver an event after a stop, such as the end of an empty element; this
    // check holds it back.
    if (a->m_estado == Continua)
        a->m_eventos.inicio(nome, atributos);
}

void AnalisadorXml::aoTerminar(void* dados, const char* nome)
{
    auto* a = static_cast<AnalisadorXml*>(dados);
    if (a->m_estado == Continua)
        a->m_eventos.fim(nome);
}

void AnalisadorXml::aoTexto(void* dados, const char* s, int n)
{
    auto* a = static_cast<AnalisadorXml*>(dados);
    // The text is not null-terminated, hence the explicit length. querTexto is read for each
    // piece, so a handler can switch it between elements.
    if (a->m_estado == Continua && a->m_eventos.querTexto)
        a->m_eventos.texto(std::string_view(s, size_t(n)));
}

void AnalisadorXml::aoDoctype(void* dados, const char*, const char*, const char*, int)
{
    static_cast<AnalisadorXml*>(dados)->recusar();
}

void AnalisadorXml::aoEntidade(void* dados, const char*, int, const char*, int, const char*, const char*, const char*,
                               const char*)
{
    static_cast<AnalisadorXml*>(dados)->recusar();
}

int AnalisadorXml::aoEntidadeExterna(XML_ParserStruct* parser, const char*, const char*, const char*, const char*)
{
    // Called with the parser, not the user data.
    static_cast<AnalisadorXml*>(XML_GetUserData(parser))->recusar();
    // Makes expat abandon the parse; the message from recusar is the one kept.
    return XML_STATUS_ERROR;
}
