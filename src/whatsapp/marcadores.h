#pragma once

#include "whatsapp/tabelamarcadores.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// One set of WhatsApp Web markers: the markup texts of each extraction and
// the page texts the workflows recognise, by table.
struct Marcadores {
    qint64 versao = 0;                       // the file's "versao=" line
    QMap<QString, TabelaMarcadores> tabelas; // "recentes", "grupo_normal", "grupo_business", "listagem_grupos", "pagina"
    TabelaMarcadores tabela(const QString& nome) const;   // empty table when absent
    QString valor(const QString& tabela, QStringView nome) const;
};

// WhatsApp Web renames its markup every few months. The markers live in a
// file ("marcadores.txt" in the program's folder) that a signed update can
// replace, so the extractions work again without a new build:
//
//   # comment
//   versao=2022010100
//   [recentes]
//   bloco=<div class="_3OvU8">
//
// A value is everything after the line's first '=' verbatim. Names missing
// from a file keep the built-in value; unknown tables and names are ignored.
namespace marcadores {

// Files larger than this are refused.
inline constexpr qint64 kLimiteBytes = 256 * 1024;

QByteArray textoPadrao();                 // the built-in set as file text (UTF-8)
const Marcadores& padrao();               // the built-in set
// Parses a markers file. False with *erro (Portuguese, for the user) when malformed.
bool analisar(const QByteArray& texto, Marcadores* saida, QString* erro);
const Marcadores& atuais();               // the set in use (built-in until carregar() read a good file)
void carregar();                          // reads caminho(): missing file -> built-in, no note; malformed -> built-in + nota()
QString nota();                           // empty, or why the built-in set is in use although a file exists (Portuguese)
QString origem();                         // "padrão" or the file path, for the settings window
QString caminho();                        // "marcadores.txt" in the program's data folder
void definirCaminho(const QString& c);    // test hook; empty restores the default
// Checks the Ed25519 signature (64 raw bytes, key servidor::chavePublica()) and
// parses; then writes caminho() atomically (QSaveFile), keeping the file it
// replaces as caminho() + ".anterior", and makes it the set in use. On any
// failure nothing changes and *erro says why (Portuguese).
bool instalarAssinado(const QByteArray& texto, const QByteArray& assinatura, QString* erro);
// "Importar marcadores...": the file and its signature file (arquivo + ".sig" by default).
bool importar(const QString& arquivo, const QString& arquivoAssinatura, QString* erro);
// "Restaurar marcadores padrão": the file is kept as ".anterior" and removed; built-in set in use.
bool restaurarPadrao(QString* erro);

// The set in use replaced for one run without touching caminho() (the
// benchmark's --marcadores); a set from analisar().
void usar(const Marcadores& m);

} // namespace marcadores

// The tables of the markers in use (marcadores::atuais()).
// The chat list ("Extrair contatos recentes").
TabelaMarcadores marcadoresRecentes();
// The participant rows of a group's data panel; the two kinds of account
// differ in contact_start and slogan_start.
TabelaMarcadores marcadoresGrupo(ContaWhatsapp conta);
// The chat list filtered to groups or broadcast lists.
TabelaMarcadores marcadoresListagemGrupos();
