#pragma once

#include "base/texto.h"

#include <QFile>
#include <QString>

#include <string>
#include <string_view>

// Reads a text file line by line as UTF-8, in pieces, so a big file is never
// held whole in memory. Opening scans the file once: the encoding (as
// detectarCodificacao decides it for the whole file) and the number of lines
// of its trimmed text. The lines then come in order, without their breaks
// (CR LF, LF or CR), the leading blanks of the text skipped.
class LeitorTexto {
public:
    // False when the file cannot be opened or read; erro() says why.
    bool abrir(const QString& caminho);
    QString erro() const { return m_erro; }
    Codificacao codificacao() const { return m_codificacao; }
    // Lines of the trimmed text: 0 when it is empty or blank.
    qint64 linhas() const { return m_linhas; }
    // The next line, valid until the next call; false after the last line
    // or when reading failed (erro() is then set).
    bool proximaLinha(std::string_view& linha);
    // The next run of whole lines, valid until the next call: each with its
    // break, but the text's last line, which may end at the end of the file.
    // False after the last line or when reading failed (erro() is then set).
    // Before the next call the caller says with linhasLidas how many lines of
    // the text the run held (those beyond linhas() are not part of it), so
    // the reader knows where the text ends.
    bool proximoBloco(std::string_view& bloco);
    void linhasLidas(qint64 n) { m_emitidas += n; }
    // For a file read as UTF-8 bytes (with its mark or without one): the
    // offset where its trimmed text starts, or -1 (other encodings).
    qint64 inicioTexto() const { return m_inicioTexto; }
    int descritor() { return m_arquivo.handle(); }
    // Frees the line buffer when the file is read by other means from here.
    void liberarBuffer()
    {
        // A swap gives the room back (moving an empty string in keeps it).
        std::string().swap(m_buffer);
        m_pos = 0;
    }
    qint64 tamanho() const { return m_arquivo.size(); }

    static constexpr qint64 kTamanhoPedaco = 8 << 20;

private:
    bool varrer();
    // Unix: the scan of a file read as bytes, in parallel ranges (pread).
    bool varrerEmFaixas(qint64 inicio, bool checarUtf8);
    void pularInicio();
    qint64 tamanhoPedaco() const;
    bool encher(); // appends one more piece, decoded, to m_buffer; false at the end
    void falhar(const QString& texto);

    QFile m_arquivo;
    QString m_caminho;
    QString m_erro;
    Codificacao m_codificacao = Codificacao::Utf8;
    int m_bom = 0;
    qint64 m_linhas = 0;
    qint64 m_inicioTexto = -1;
    qint64 m_emitidas = 0;
    bool m_fim = false;
    bool m_inicioPulado = false;
    std::string m_buffer;
    size_t m_pos = 0;
    QByteArray m_bruto;
    QByteArray m_resto; // bytes of a character cut at a piece's end
};
