#include "fuzz/comum.h"

#include "platform/pastas.h"
#include "platform/relogio.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace fuzz {
namespace {

// The application lives until the process ends: destroying it from an exit
// handler, after libFuzzer's own teardown, crashes inside Qt.
QGuiApplication* g_app = nullptr;
std::unique_ptr<QTemporaryDir> g_pasta;

} // namespace

void iniciar(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own warnings would flood the fuzzer's output.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    g_app = new QGuiApplication(*argc, *argv);
    g_pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvin-fuzz-XXXXXX"));
    definirPastaPrograma(g_pasta->path());
    relogio::definirEscala(0.0);
    std::atexit([] {
        g_pasta.reset();
    });
}

QString pasta() { return g_pasta->path(); }

QString gravar(const QString& nome, const QByteArray& bytes)
{
    const QString caminho = g_pasta->filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    return caminho;
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fuzz
