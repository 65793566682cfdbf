#include "bench.h"
#include "carregarlista.h"

#include "base/mensagens.h"
#include "base/progresso.h"
#include "table/clneggrid.h"
#include "table/grade.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// A workbook with several sheets is read whole ("Todas", the chooser's
// last item); every message goes to stderr.
class MensagensBench final : public Mensagens {
public:
    int exibirMensagem(int, const QString& texto, int, int) override
    {
        std::fprintf(stderr, "mensagem: %s\n", qPrintable(texto));
        return 6;
    }
    void exibirDica(const QString&, const QString&, int) override {}
    QString obterValor(const QString&, const QString&) override { return {}; }
    QString caixaTexto(const QString&, const QString&, const QString&, bool* ok) override
    {
        *ok = false;
        return {};
    }
    bool ctrlPressionado() override { return false; }
    int selecionarColuna(const QString&, const QStringList& itens, int) override
    {
        std::fprintf(stderr, "folhas: %s\n", qPrintable(itens.join(QStringLiteral(", "))));
        return int(itens.size()) - 1;
    }
    QString getFileSelect(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString getFileSave(const QString&, const QString&, const QString&) override { return {}; }
    int exibirEntrada(const QString&, const QString&, QString*, bool) override { return 0; }
};

// Every call of the progress dialog is where the real one runs events: the
// longest time between two of them, from the start of the load to its
// close, is the longest the window would go without events.
class ProgressoBench final : public Progresso {
public:
    void setProgress(const QString&, int, const QString&, const QString&, const QString&, int) override { marcar(); }
    void stepProgress(const QString&, const QString&, const QString&, int) override { marcar(); }
    void setConcluido(const QString&) override { marcar(); }
    void zerarLegendas() override {}
    void fechar() override { marcar(); }
    void setOperacao(const QString&) override {}
    void setLegenda(int, const QString&) override {}
    bool cancelou() const override { return false; }
    void setCancelou(bool) override {}
    qint64 maiorIntervalo = 0;

private:
    void marcar()
    {
        if (m_relogio.isValid())
            maiorIntervalo = std::max(maiorIntervalo, m_relogio.restart());
        else
            m_relogio.start();
    }
    QElapsedTimer m_relogio;
};

RegistroBench planilha({"planilha", "ENTRADA SAIDA  (abre a planilha como \"Abrir\", todas as folhas, e salva como arquivo de tabela)",
                        [](const QStringList& args) {
                            if (args.size() != 2) {
                                std::fprintf(stderr, "uso: planilha ENTRADA SAIDA\n");
                                return 2;
                            }
                            MensagensBench mensagens;
                            instalarMensagens(&mensagens);
                            CLNegGrid neg;
                            Grade grade;
                            bool ok;
                            qint64 maiorIntervalo = 0;
                            {
                                CronometroBench cronometro;
                                ProgressoBench progresso;
                                instalarProgresso(&progresso);
                                ok = carregarLista(neg, grade, args[0]);
                                instalarProgresso(nullptr);
                                maiorIntervalo = progresso.maiorIntervalo;
                                ok = ok && neg.salvarComo(grade, args[1], true);
                            }
                            instalarMensagens(nullptr);
                            std::printf("%d linhas de dados\n", grade.rowCount() - 1);
                            std::printf("maior intervalo sem eventos ao abrir: %lld ms\n", (long long)maiorIntervalo);
                            return ok ? 0 : 1;
                        }});

} // namespace
