#include "table/planilhazip.h"

#include <QFile>

#include <zip.h>

namespace {

constexpr qint64 kPedaco = 1 << 20;

QString gb(qint64 bytes) { return QString::number(double(bytes) / double(qint64(1) << 30), 'f', 1).replace(u'.', u','); }

} // namespace

ZipPlanilha::~ZipPlanilha()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipPlanilha::abrir(const QString& caminho, const QString& nomeArquivo, QString* erro)
{
    m_nomeArquivo = nomeArquivo;
    int codigo = 0;
    // The consistency check compares the central directory with the local
    // headers: a truncated or patched archive fails here, not half-way.
    m_zip = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!m_zip) {
        *erro = QStringLiteral("A planilha \"%1\" está incompleta ou corrompida (o arquivo compactado não pôde ser lido).")
                    .arg(nomeArquivo);
        return false;
    }
    return true;
}

bool ZipPlanilha::existe(const QString& parte) const
{
    return m_zip && zip_name_locate(m_zip, parte.toUtf8().constData(), 0) >= 0;
}

ParteXml::ParteXml(const ZipPlanilha& zip, OrcamentoZip& orcamento) : m_zip(zip), m_orcamento(orcamento) {}

ParteXml::~ParteXml()
{
    if (m_entrada)
        zip_fclose(m_entrada);
}

bool ParteXml::abrir(const QString& parte)
{
    m_parte = parte;
    const QString arquivo = m_zip.nomeArquivo();
    const QByteArray nome = parte.toUtf8();
    const zip_int64_t indice = zip_name_locate(m_zip.arquivo(), nome.constData(), 0);
    if (indice < 0) {
        m_erro = QStringLiteral("A planilha \"%1\" está incompleta: falta a parte %2.").arg(arquivo, parte);
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip.arquivo(), zip_uint64_t(indice), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        m_erro = QStringLiteral("A planilha \"%1\" está corrompida.").arg(arquivo);
        return false;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        m_erro = QStringLiteral("A planilha \"%1\" está protegida por senha. Abra-a no Excel ou no LibreOffice, "
                                "retire a senha, salve e abra de novo.")
                     .arg(arquivo);
        return false;
    }
    // What the archive declares is checked before a byte is unpacked; what
    // it really hands out is counted as it comes (it may lie).
    m_declarado = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 62));
    if (m_declarado > m_orcamento.restante.load()) {
        m_erro = QStringLiteral("A planilha \"%1\" se expande a mais de %2 GB ao ser descompactada e foi recusada.")
                     .arg(arquivo, gb(m_orcamento.limite));
        return false;
    }
    m_entrada = zip_fopen_index(m_zip.arquivo(), zip_uint64_t(indice), 0);
    if (!m_entrada) {
        const int codigo = zip_error_code_zip(zip_get_error(m_zip.arquivo()));
        if (codigo == ZIP_ER_NOPASSWD || codigo == ZIP_ER_WRONGPASSWD || codigo == ZIP_ER_ENCRNOTSUPP)
            m_erro = QStringLiteral("A planilha \"%1\" está protegida por senha. Abra-a no Excel ou no LibreOffice, "
                                    "retire a senha, salve e abra de novo.")
                         .arg(arquivo);
        else
            m_erro = QStringLiteral("A planilha \"%1\" está corrompida (a parte %2 não pôde ser lida).").arg(arquivo, parte);
        return false;
    }
    return true;
}

// Up to n bytes of the part into destino: their count, 0 at the end, -1 on
// a failure (m_erro says which).
qint64 ParteXml::lerPedaco(char* destino, qint64 n)
{
    if (m_fim || !m_erro.isEmpty())
        return 0;
    const zip_int64_t lidos = zip_fread(m_entrada, destino, zip_uint64_t(n));
    if (lidos < 0) {
        m_erro = QStringLiteral("A planilha \"%1\" está incompleta ou corrompida (a parte %2 não pôde ser lida até o fim).")
                     .arg(m_zip.nomeArquivo(), m_parte);
        return -1;
    }
    if (lidos == 0) {
        m_fim = true;
        return 0;
    }
    m_lidos += lidos;
    if (m_lidos > m_declarado) {
        m_erro = QStringLiteral("A planilha \"%1\" está corrompida: a parte %2 é maior do que o arquivo declara.")
                     .arg(m_zip.nomeArquivo(), m_parte);
        return -1;
    }
    if (m_orcamento.restante.fetch_sub(lidos) - lidos < 0) {
        m_erro = QStringLiteral("A planilha \"%1\" se expande a mais de %2 GB ao ser descompactada e foi recusada.")
                     .arg(m_zip.nomeArquivo(), gb(m_orcamento.limite));
        return -1;
    }
    return lidos;
}

bool ParteXml::lerBruto(QByteArray& destino)
{
    const qsizetype antes = destino.size();
    destino.resize(antes + kPedaco);
    const qint64 n = lerPedaco(destino.data() + antes, kPedaco);
    destino.resize(antes + std::max<qint64>(n, 0));
    return n > 0;
}

bool ParteXml::analisar(EventosXml& eventos, const QByteArray& jaLido)
{
    AnalisadorXml xml(eventos, m_zip.nomeArquivo(), QStringLiteral("na parte %1").arg(m_parte));
    QByteArray pedaco = jaLido;
    for (;;) {
        const bool mais = lerBruto(pedaco);
        if (!m_erro.isEmpty())
            return false;
        const AnalisadorXml::Estado e = xml.alimentar(pedaco.constData(), size_t(pedaco.size()), !mais);
        if (e == AnalisadorXml::Falhou) {
            m_erro = xml.erro();
            return false;
        }
        if (e == AnalisadorXml::Acabou)
            return true;
        pedaco.resize(0);
    }
}

int ParteXml::permil() const
{
    return m_declarado > 0 ? int(std::min<qint64>(1000, m_lidos * 1000 / m_declarado)) : 0;
}
