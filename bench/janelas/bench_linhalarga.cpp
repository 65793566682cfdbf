#include "bench.h"

#include "gui/whatsapp/tfrmwhatsbasic.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A file of one line and N fields (a list of numbers saved without line
// breaks), opened by the contact manager's "Abrir" into its shown table.
RegistroBench linhaLarga({"linha-larga", "CAMPOS  (abre um arquivo de uma linha com CAMPOS números)",
                          [](const QStringList& args) {
                              bool ok = false;
                              const int campos = args.value(0).toInt(&ok);
                              if (!ok || campos < 1) {
                                  std::fprintf(stderr, "uso: linha-larga CAMPOS\n");
                                  return 2;
                              }
                              QTemporaryDir pasta;
                              const QString arquivo = pasta.filePath(QStringLiteral("linha.txt"));
                              QFile f(arquivo);
                              if (!f.open(QIODevice::WriteOnly))
                                  return 1;
                              QByteArray linha;
                              for (int i = 0; i < campos; ++i)
                                  linha += "55119" + QByteArray::number(10000000 + i) + ',';
                              f.write(linha);
                              f.close();
                              TfrmWhatsBasic janela;
                              janela.show();
                              QApplication::processEvents();
                              {
                                  CronometroBench cronometro;
                                  janela.abrirArquivos({arquivo});
                                  QApplication::processEvents();
                              }
                              std::printf("%d colunas, %.1f MB; última coluna \"%s\"\n", janela.lista().gridDados.colCount(),
                                          double(linha.size()) / 1e6,
                                          qPrintable(janela.lista().gridDados.celula(janela.lista().gridDados.colCount() - 1, 0)));
                              return janela.lista().gridDados.colCount() >= campos ? 0 : 1;
                          }});

} // namespace
