#include "bench.h"

#include "base/janelapasso.h"
#include "base/texto.h"
#include "browser/navegador.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "storage/tdtmprincipal.h"
#include "whatsapp/validacao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>
#include <vector>

namespace {

// A browser that answers every direct-chat address at once with a chat and
// its message box: what is left of a sweep is the sweep's own work (the
// record reads, the writes, the row refresh, the event passes).
class NavegadorImediato final : public Navegador {
public:
    void navegar(const QString&, bool) override { ++navegacoes; }
    QString getFonte(int, int) override
    {
        return QStringLiteral("<footer><div title=\"Digite uma mensagem\"></div></footer>");
    }
    QString getTexto() override { return {}; }
    QString endereco() const override { return QStringLiteral("https://web.whatsapp.com/"); }
    QString urlAtual() const override { return endereco(); }
    void cliqueNavegador(int, int) override {}
    void teclaPagina(int) override {}
    QString descreverFoco() override { return {}; }
    void moverMarcador(const QPoint&) override {}
    QPoint posicaoMarcador() const override { return {}; }
    bool marcadorVisivel() const override { return false; }
    void setMarcadorVisivel(bool) override {}
    void exibir() override {}
    bool visible() const override { return true; }
    bool iniciado() const override { return true; }
    void tentarIniciar() override {}
    void restaurarLayout() override {}
    void posicionarNavegador(bool, int) override {}
    void travarJanela(int, int, int, int) override {}
    void momentoStart() override {}
    int momentoSegundos() const override { return 0; }
    int navegacoes = 0;
};

// Notes the real time at which each number's check starts.
class PassoCronometrado final : public JanelaPasso {
public:
    explicit PassoCronometrado(const QElapsedTimer& t) : m_t(t) {}
    void showStep(const QString& m) override
    {
        if (m.startsWith(QLatin1String("Validando")))
            inicios.push_back(m_t.nsecsElapsed());
    }
    void fechar() override {}
    std::vector<qint64> inicios;

private:
    const QElapsedTimer& m_t;
};

long long residenteKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// "Validar todos os números" over the first N lines of ENTRADA, in the
// kestrum.bd of the folder BANCO (made afresh), with waits of no length.
int validar(const QStringList& args)
{
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: validar BANCO ENTRADA N\n");
        return 2;
    }
    QDir(args[0]).removeRecursively();
    QDir().mkpath(args[0]);
    definirPastaPrograma(args[0]);
    QFile f(args[1]);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(f.errorString()));
        return 1;
    }
    const int n = args[2].toInt();
    const QStringList linhas = decodificarTexto(f.readAll()).split(QLatin1Char('\n')).mid(0, n);

    TdtmPrincipal dtm;
    dtm.importarNumeros(linhas.join(QLatin1Char('\n')));
    QSqlQuery q(dtm.fdConnection());
    q.exec(QStringLiteral("insert into tbconfig (categoria, nome, valor) values "
                          "('whatsapp', 'texto campo mensagem', 'Digite uma mensagem')"));
    NavegadorImediato nav;
    instalarNavegador(&nav);
    QElapsedTimer t;
    t.start();
    PassoCronometrado passo(t);
    instalarJanelaPasso(&passo);
    relogio::definirEscala(0);

    const long long antes = residenteKiB();
    int enviados = 0;
    {
        CronometroBench cronometro;
        enviados = validarTodosNumeros(dtm, {});
    }
    const long long depois = residenteKiB();
    instalarJanelaPasso(nullptr);
    instalarNavegador(nullptr);

    // Cost per number at the start and at the end of the sweep.
    const std::vector<qint64>& s = passo.inicios;
    const size_t decimo = s.size() / 10;
    auto porNumero = [&](size_t de) {
        return decimo == 0 ? 0.0 : double(s[de + decimo] - s[de]) / double(decimo) / 1e6;
    };
    std::printf("%d enviados, %d navegações; ms por número: primeiro décimo %.3f, último %.3f; "
                "memória %+lld KiB\n",
                enviados, nav.navegacoes, porNumero(0), decimo ? porNumero(s.size() - decimo - 1) : 0.0,
                depois - antes);
    return 0;
}

RegistroBench registro({"validar", "BANCO ENTRADA N", validar});

} // namespace
