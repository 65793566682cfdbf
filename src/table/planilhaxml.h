#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

// The XML side of .xlsx and .ods: expat, fed in pieces, hands elements and
// text to an EventosXml as UTF-8. Names come as written (x:row stays x:row;
// no namespace processing), attributes as expat's name/value array.
//
// Neither format has a DTD, and a DTD is how entity expansion and external
// entities get in: a document type declaration stops the reading at once
// with a refusal, before any of its entities is declared. External entities
// are never fetched (parameter entities stay off as well).

class AnalisadorXml;

class EventosXml {
public:
    virtual ~EventosXml() = default;
    virtual void inicio(std::string_view nome, const char** atributos) = 0;
    virtual void fim(std::string_view nome) = 0;
    // Text may come in several pieces; only called while querTexto is set.
    virtual void texto(std::string_view trecho) = 0;

protected:
    // Ends the reading at this event: a success when falha is empty, a
    // failure with that message otherwise.
    void parar(const QString& falha = QString());
    // Byte offset, in everything fed so far, of the event being handled.
    long long posicao() const;
    // Text is handed out only while this is set (most of a part's text is
    // blanks between elements nobody looks at).
    bool querTexto = false;

private:
    friend class AnalisadorXml;
    AnalisadorXml* m_analisador = nullptr;
};

// The value of attribute nome, empty when absent.
std::string_view atributo(const char** atributos, std::string_view nome);
// Element names with or without a namespace prefix (x:row and row).
bool ehLocal(std::string_view nomeQualificado, std::string_view local);

// Where to cut a part's rows for parsing in runs: the first start tag
// linha ("<row") at or after desde, or the end tag fimDados ("</sheetData")
// that ends them, skipping comments, CDATA and processing instructions (the
// only places a "<" is not markup). npos when none comes in s yet; *fim
// tells the end apart from a row. fimDados starts with "</", linha not.
size_t corteLinhas(std::string_view s, size_t desde, std::string_view linha, std::string_view fimDados, bool* fim);

class AnalisadorXml {
public:
    // nomeArquivo and onde ("na parte xl/styles.xml") only go into the
    // messages.
    AnalisadorXml(EventosXml& eventos, const QString& nomeArquivo, const QString& onde);
    ~AnalisadorXml();
    AnalisadorXml(const AnalisadorXml&) = delete;
    AnalisadorXml& operator=(const AnalisadorXml&) = delete;

    enum Estado { Continua, Acabou, Falhou };
    // Parses the next bytes (ultimo: they are the last). Continua while more
    // are wanted; Acabou at the end of the document or when a handler
    // stopped without a failure; Falhou with erro() on broken or refused
    // XML or a handler's failure. Nothing more is parsed after Acabou or
    // Falhou.
    Estado alimentar(const char* dados, size_t n, bool ultimo);
    QString erro() const { return m_erro; }

private:
    friend class EventosXml;
    static void aoIniciar(void* dados, const char* nome, const char** atributos);
    static void aoTerminar(void* dados, const char* nome);
    static void aoTexto(void* dados, const char* s, int n);
    static void aoDoctype(void* dados, const char*, const char*, const char*, int);
    static void aoEntidade(void* dados, const char*, int, const char*, int, const char*, const char*, const char*,
                           const char*);
    static int aoEntidadeExterna(struct XML_ParserStruct* parser, const char*, const char*, const char*, const char*);
    void recusar();

    struct XML_ParserStruct* m_parser = nullptr;
    EventosXml& m_eventos;
    QString m_nomeArquivo;
    QString m_onde;
    QString m_erro;
    Estado m_estado = Continua;
};
