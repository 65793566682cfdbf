#include "bench.h"
#include "carregarlista.h"

#include "base/mensagens.h"
#include "table/clneggrid.h"
#include "table/grade.h"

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
                            {
                                CronometroBench cronometro;
                                ok = carregarLista(neg, grade, args[0]) && neg.salvarComo(grade, args[1], true);
                            }
                            instalarMensagens(nullptr);
                            std::printf("%d linhas de dados\n", grade.rowCount() - 1);
                            return ok ? 0 : 1;
                        }});

} // namespace
