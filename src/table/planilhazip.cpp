#include "table/planilhazip.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <deque>
#include <future>
#include <thread>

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

FimPedacos lerEmPedacos(ParteXml& p, QByteArray bruto, std::string_view linha, std::string_view fimDados, const QString& cortada,
                        const std::function<QString(const QByteArray&, PedacoLinhas&)>& analisar,
                        const std::function<bool(PedacoLinhas&)>& emitir)
{
    // The first runs are small, so the first rows (the titles a choice of
    // sheets needs, the first progress step) come at once.
    // More runs of half the size in flight keep more cores parsing for the
    // same memory (1 MB x 12 rather than 2 MB x 6).
    constexpr qsizetype kTamanhoPedaco = 1 << 20;
    qsizetype tamanhoPedaco = 64 << 10;
    const size_t maxEmVoo = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 12);
    struct EmVoo {
        std::future<QString> erro;
        std::unique_ptr<PedacoLinhas> linhas;
    };
    std::deque<EmVoo> emVoo;
    auto lancar = [&](QByteArray xmlPedaco) {
        EmVoo v;
        v.linhas = std::make_unique<PedacoLinhas>();
        PedacoLinhas* destino = v.linhas.get();
        v.erro = std::async(std::launch::async,
                            [&analisar, xmlPedaco = std::move(xmlPedaco), destino] { return analisar(xmlPedaco, *destino); });
        emVoo.push_back(std::move(v));
    };
    FimPedacos r;
    bool seguir = true;
    // The oldest run in flight, waited for and handed out.
    auto colher = [&] {
        EmVoo v = std::move(emVoo.front());
        emVoo.pop_front();
        r.erro = v.erro.get();
        r.doPedaco = !r.erro.isEmpty();
        seguir = r.erro.isEmpty() && emitir(*v.linhas);
    };
    auto cortar = [&](size_t desde, bool* fim) {
        return corteLinhas(std::string_view(bruto.constData(), size_t(bruto.size())), desde, linha, fimDados, fim);
    };
    bool acabou = false;
    bool mais = true;
    while (seguir) {
        // A run ends before a row start past its size, or at the end of the
        // rows; what follows waits for more bytes.
        while (!acabou && (bruto.size() < tamanhoPedaco || !mais)) {
            bool fim = false;
            const size_t c = cortar(0, &fim);
            if (fim) {
                bruto.truncate(qsizetype(c));
                acabou = true;
                break;
            }
            if (!mais)
                break;
            mais = p.lerBruto(bruto);
            if (!p.erro().isEmpty())
                break;
        }
        if (!p.erro().isEmpty()) {
            r.erro = p.erro();
            break;
        }
        bool fim = false;
        const size_t c = acabou ? size_t(bruto.size()) : cortar(size_t(tamanhoPedaco), &fim);
        if (fim) {
            acabou = true;
        } else if (c == std::string_view::npos) {
            if (mais) {
                mais = p.lerBruto(bruto); // a row longer than a run: read on
                continue;
            }
            // The rows never closed: the part is cut short.
            r.erro = cortada;
            r.doPedaco = true;
            break;
        }
        if (c > 0) {
            // The run takes the buffer; only what follows the cut is copied.
            QByteArray resto = bruto.mid(qsizetype(c));
            bruto.truncate(qsizetype(c));
            lancar(std::move(bruto));
            bruto = std::move(resto);
            tamanhoPedaco = std::min(tamanhoPedaco * 2, kTamanhoPedaco);
        }
        // Runs done are handed out at once; a full flight waits for its oldest.
        while (seguir && !emVoo.empty()
               && (emVoo.size() >= maxEmVoo || emVoo.front().erro.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
            colher();
        if (acabou) {
            while (seguir && !emVoo.empty())
                colher();
            break;
        }
    }
    for (EmVoo& v : emVoo)
        v.erro.wait();
    return r;
}
