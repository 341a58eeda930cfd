/*
 * Builds the monthly packages of Paradox tables in ARJ archives that installations exchange, and
 * appends received ones to the stored tables. An export queries each municipality's rows, or the
 * whole base for a state, writes the table files, packs them in a staging folder, and closes the
 * open competence in one transaction before the archives are renamed into place. An import unpacks
 * an archive, checks all its tables, then appends them in one transaction, decoding each file on a
 * second thread. The installation type and modules read from the configuration steer both
 * directions, and a mark beside the staged archives lets a later run settle an interrupted export.
 */
#include "services/PacoteCompetencia.h"

#include "common/Arquivos.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/ConsultasBpa.h"
#include "data/ConsultasPacote.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/TextoFalha.h"
#include "files/Arquivador.h"
#include "files/Disquetes.h"
#include "files/TabelaParadox.h"
#include "followup/RegrasSeguimento.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace zentra {

namespace pc = consultas::pacote;

namespace {

using Lote = db::LoteBruto;

// Batches read in a thread of their own, at most two ahead of the one taken:
// a table's file is decoded while the batches read before it are appended.
// The reading's failure comes out of proximo(), after the batches read before it.
class LeituraAdiantada {
public:
    // `ler` fills a batch and answers whether more may follow
    explicit LeituraAdiantada(std::function<bool(Lote*)> ler) : m_ler(std::move(ler))
    {
        // Started in the body, not in the initialiser list, so the mutex, the queues and the flags
        // that rodar() uses are all constructed before the thread can touch them.
        m_thread.reset(QThread::create([this] { rodar(); }));
        m_thread->start();
    }
    // Leaving early, for instance when an append throws, must still join the thread, since it uses
    // this object and whatever `ler` captured. A batch being decoded is finished first; rodar()
    // then sees m_parar and drops it.
    ~LeituraAdiantada()
    {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_parar = true;
        }
        m_cv.notify_all();
        m_thread->wait();
    }
    // The running thread holds `this`, so a copy would have no thread of its own behind its queue.
    LeituraAdiantada(const LeituraAdiantada&) = delete;
    LeituraAdiantada& operator=(const LeituraAdiantada&) = delete;

    // The next batch in place of the one given, which the reading's thread
    // frees (where its values were made, off the appending's way); false after the last one.
    bool proximo(Lote* lote)
    {
        std::unique_lock<std::mutex> g(m_mutex);
        // Once m_fim is set no further turn of rodar() will empty m_gastos, so a batch returned
        // after that is freed here by the assignment below.
        if (lote->linhas() > 0 && !m_fim)
            m_gastos.push_back(std::move(*lote));
        *lote = Lote();
        // The queue is looked at before the end flag: batches decoded before the end or a failure
        // are still delivered, one per call.
        m_cv.wait(g, [&] { return !m_fila.empty() || m_fim; });
        if (!m_fila.empty()) {
            *lote = std::move(m_fila.front());
            m_fila.pop_front();
            // Wakes rodar(), which may be waiting for the queue to drop below two.
            m_cv.notify_all();
            return true;
        }
        // Reached only with the queue empty and the reading over, so m_falha is no longer written
        // and the caller gets the exception on its own thread, where its catch blocks can take it.
        if (m_falha)
            std::rethrow_exception(m_falha);
        return false;
    }

private:
    void rodar()
    {
        // An exception that left the thread's function would end the program, so whatever is
        // thrown is kept for proximo().
        try {
            for (bool mais = true; mais;) {
                std::deque<Lote> gastos;
                {
                    std::lock_guard<std::mutex> g(m_mutex);
                    // Swapped out under the lock and freed after it, so that releasing thousands
                    // of values does not hold up proximo().
                    gastos.swap(m_gastos);
                }
                gastos.clear();
                Lote lote;
                mais = m_ler(&lote);
                std::unique_lock<std::mutex> g(m_mutex);
                // The batch is decoded before this wait, so up to two are queued while a third is
                // held ready here. That bounds the memory however long the table is.
                m_cv.wait(g, [&] { return m_fila.size() < 2 || m_parar; });
                if (m_parar)
                    break;
                // The last batch can be empty: a file of exactly 10000 rows gives two batches of
                // 5000, and only the third reading finds the end.
                if (lote.linhas() > 0)
                    m_fila.push_back(std::move(lote));
                m_cv.notify_all();
            }
        } catch (...) {
            std::lock_guard<std::mutex> g(m_mutex);
            m_falha = std::current_exception();
        }
        {
            // Set after m_falha and on every way out, the stop included; without it proximo()
            // would wait for ever on an empty queue.
            std::lock_guard<std::mutex> g(m_mutex);
            m_fim = true;
        }
        m_cv.notify_all();
    }

    std::function<bool(Lote*)> m_ler;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Lote> m_fila, m_gastos;
    bool m_parar = false, m_fim = false;
    std::exception_ptr m_falha;
    std::unique_ptr<QThread> m_thread;
};

// A package table: its prefix and the stored table it comes from.
struct TabelaDoPacote {
    // Joined to the package's suffix it makes the file name: "Lab" with "FAT" is LabFAT.DB.
    const char* prefixo;
    const char* fonte;
};

// The requisitions' type of each exam table.
struct TipoDeRequisicao {
    const char* tipo;
    const char* tabela;
};
// Patients are taken through these pairs, one query for each, and all five results go into the
// single Pac table of the package.
constexpr TipoDeRequisicao kTipos[] = {
    {"0", "MAMVD"}, {"1", "CIMVD"}, {"2", "ANMVD"}, {"3", "Citcolo"}, {"4", "Hiscolo"}};

QString nomeDaTabela(const char* prefixo, const QString& sufixo)
{
    return QString::fromLatin1(prefixo) + sufixo + QStringLiteral(".DB");
}

using Consulta = PacoteCompetencia::Consulta;

// The tables of one package, written into `pasta`. `municipio` null: the
// whole base (a state's package). Answers the file names written.
QStringList escreverPacote(db::Database& b, const QString& pasta, const QString& sufixo, const QString& municipio,
                           const pc::Janelas& j, bool estadual)
{
    QStringList nomes;
    const QString doMunicipio = estadual ? QString() : QStringLiteral(" do Município ") + municipio;
    // Each query is passed as a function and runs only when its own table is being written, so
    // just one result is open at a time.
    auto tabela = [&](const char* prefixo, const char* fonte, const QString& status, const QList<Consulta>& consultas) {
        notifier().status(status);
        const QString nome = nomeDaTabela(prefixo, sufixo);
        PacoteCompetencia::escreverTabela(QDir(pasta).filePath(nome), QString::fromLatin1(fonte), consultas);
        nomes << nome;
    };
    tabela("Lab", "CadLab", QStringLiteral("Aguarde. Exportando Laboratorios do Município ") + municipio + QStringLiteral("..."),
           {[&] { return pc::laboratorios(b, municipio); }});
    tabela("Unid", "UnidSaude", QStringLiteral("Aguarde. Exportando Unidades de Saúde..."),
           {[&] { return pc::todas(b, QStringLiteral("UnidSaude")); }});
    tabela("Pat", "CadPat", QStringLiteral("Aguarde. Exportando Patologistas..."), {[&] { return pc::todas(b, QStringLiteral("CadPat")); }});
    tabela("MMam", "MAMVD", QStringLiteral("Aguarde. Exportando Mamografias%1...").arg(doMunicipio),
           {[&] { return pc::examesFaturados(b, QStringLiteral("MAMVD"), j, municipio); }});
    tabela("MCit", "CIMVD", QStringLiteral("Aguarde. Exportando Citopatologias Mama%1...").arg(doMunicipio),
           {[&] { return pc::examesFaturados(b, QStringLiteral("CIMVD"), j, municipio); }});
    tabela("MHis", "ANMVD", QStringLiteral("Aguarde. Exportando Histopatologias Mama%1...").arg(doMunicipio),
           {[&] { return pc::examesFaturados(b, QStringLiteral("ANMVD"), j, municipio); }});
    tabela("CCit", "Citcolo", QStringLiteral("Aguarde. Exportando Citopatologias Colo%1...").arg(doMunicipio),
           {[&] { return pc::examesFaturados(b, QStringLiteral("Citcolo"), j, municipio); }});
    tabela("CHis", "Hiscolo",
           estadual ? QStringLiteral("Aguarde. Exportando Histopatologias...")
                    : QStringLiteral("Aguarde. Exportando Histopatologias Colo%1...").arg(doMunicipio),
           {[&] { return pc::examesFaturados(b, QStringLiteral("Hiscolo"), j, municipio); }});
    QList<Consulta> requisicoes;
    // The pair is captured by value because `t` changes with each turn; the rest can be captured
    // by reference, as the queries are used up before this function returns.
    for (const auto& t : kTipos)
        requisicoes << [&b, &j, &municipio, t] {
            return pc::requisicoes(b, QString::fromLatin1(t.tipo), QString::fromLatin1(t.tabela), j, municipio);
        };
    tabela("Pac", "CadPac", QStringLiteral("Aguarde. Exportando Pacientes%1...").arg(doMunicipio), requisicoes);
    // The follow-up tables go only into a state's package, which is why importar() does not look
    // for them.
    if (estadual) {
        tabela("PSeg", "PACSEG", QStringLiteral("Aguarde. Exportando Pacientes Seguimento..."),
               {[&] { return pc::todas(b, QStringLiteral("PACSEG")); }});
        tabela("CSeg", "Colseg", QStringLiteral("Aguarde. Exportando Seguimento Colo..."),
               {[&] { return pc::todas(b, QStringLiteral("Colseg")); }});
    }
    return nomes;
}

// The windows of competence E: the month of E and the three before it.
pc::Janelas janelasDa(const QString& competencia)
{
    pc::Janelas j;
    // Window 0 runs from offset 0 to offset -1, the following month. Each older window ends where
    // the one after it begins, so for 202403 window 1 starts at 202402 and ends at the start of
    // 202403, leaving no gap between them.
    for (int i = 0; i < 4; ++i) {
        j.inicio[i] = Competencia_Data(competencia, i);
        j.fim[i] = Competencia_Data(competencia, i - 1);
    }
    return j;
}

} // namespace

// Values are taken by position: column i of every query must be field i of the stored table
// `fonte`. The queries are written one after another into the same file, and the result is the
// number of rows written. Without `ajustar` the rows take the direct path of
// escreverTabelaVendo().
qint64 PacoteCompetencia::escreverTabela(const QString& arquivo, const QString& fonte, const QList<Consulta>& consultas,
                                         const std::function<void(QVector<QVariant>&)>& ajustar)
{
    if (!ajustar)
        return escreverTabelaVendo(arquivo, fonte, consultas, {});
    const db::TableDef& def = schema::def(fonte);
    paradox::Escritor e(arquivo, paradox::camposDe(def));
    QVector<QVariant> linha(def.fields.size());
    for (const Consulta& c : consultas)
        for (QSqlQuery q = c(); q.next();) {
            // The same vector serves all rows; each field is overwritten here, so a value that
            // `ajustar` changed does not pass to the next row.
            for (int i = 0; i < linha.size(); ++i)
                linha[i] = q.value(i);
            if (ajustar)
                ajustar(linha);
            e.acrescentar(linha);
        }
    e.fechar();
    return e.linhas();
}

// Copies rows without making a QVariant for each value. `ver` is shown each row before it is
// written and cannot change it; a caller that has to alter values needs escreverTabela() with
// `ajustar`.
qint64 PacoteCompetencia::escreverTabelaVendo(const QString& arquivo, const QString& fonte, const QList<Consulta>& consultas,
                                              const std::function<void(const db::ValorBruto*, int)>& ver)
{
    paradox::Escritor e(arquivo, paradox::camposDe(schema::def(fonte)));
    // the values go from the engine to the record
    for (const Consulta& c : consultas) {
        QSqlQuery q = c();
        for (db::LeituraDireta l(q); l.proxima();) {
            if (ver)
                ver(l.valores(), l.colunas());
            e.acrescentar(l.valores(), l.colunas());
        }
    }
    e.fechar();
    return e.linhas();
}

// Appends the file's rows to `destino` and, when `copia` is named, the same rows to that table
// too; with `soNaCopia` only the copy receives them and the result is 0. No transaction is opened
// here, so a failure midway leaves it to the caller's transaction to undo the batches already
// appended.
qint64 PacoteCompetencia::acrescentarTabela(db::Database& b, const QString& arquivo, const QString& destino,
                                            const QString& copia, bool soNaCopia)
{
    const db::TableDef& def = schema::def(destino);
    // The reader and the positions are declared before `leitura`, so they are destroyed after it:
    // its thread has been joined by the time they go. Once the thread starts, only it uses the
    // reader.
    paradox::Leitor leitor(arquivo);
    const QVector<int> pos = paradox::posicoes(leitor, paradox::camposDe(def));
    // Only the name differs, so one batch laid out for `destino` fits the copy as well.
    db::TableDef defCopia = def;
    defCopia.name = copia;
    constexpr int porLote = 5000;
    // the values go from the table's records to the engine, fields matched by
    // name, read a batch or two ahead on a thread of their own
    LeituraAdiantada leitura([&](Lote* lote) {
        // Returning false ends the reading, but the rows already in the batch are still delivered:
        // 12000 rows come as 5000, 5000 and 2000.
        while (lote->linhas() < porLote)
            if (!leitor.proxima(lote, pos))
                return false;
        return true;
    });
    qint64 acrescentados = 0;
    for (Lote lote; leitura.proximo(&lote);) {
        if (!soNaCopia)
            acrescentados += b.batchAppend(def, lote);
        if (!copia.isEmpty())
            b.batchAppend(defCopia, lote);
    }
    return acrescentados;
}

// The suffix marks the kind of installation that made the package. importar() has to arrive at the
// same one from the archive's first letter, so this, nomeDoArquivo() and that test must change
// together.
QString PacoteCompetencia::sufixo(const QString& instalacao)
{
    if (instalacao == QLatin1String("2") || instalacao == QLatin1String("3"))
        return QStringLiteral("SMS");
    if (instalacao == QLatin1String("4"))
        return QStringLiteral("NAC");
    return QStringLiteral("FAT");
}

QString PacoteCompetencia::nomeDoArquivo(const QString& instalacao, const QString& municipio, const QString& ufSigla,
                                         const QString& competencia)
{
    // The competence is year then month, so 202403 gives "24" and "03", and a state "SP" gives
    // BNSP2403.ARJ. The other names carry no competence, only the municipality.
    if (instalacao == QLatin1String("4"))
        return QStringLiteral("BN") + ufSigla + competencia.mid(2, 2) + competencia.mid(4, 2) + QStringLiteral(".ARJ");
    return (sufixo(instalacao) == QLatin1String("SMS") ? QStringLiteral("E") : QStringLiteral("F")) + municipio
           + QStringLiteral(".ARJ");
}

// The text before the bar is what the user sees, the rest is the patterns. Type 2 takes only the F
// packages, types 3 and 4 take E and F; an empty answer means that the type has no packages to
// import.
QString PacoteCompetencia::filtroImportacao(const QString& instalacao)
{
    if (instalacao == QLatin1String("2"))
        return QStringLiteral("ARJ Files (F???????.ARJ)|F???????.ARJ");
    if (instalacao == QLatin1String("3") || instalacao == QLatin1String("4"))
        return QStringLiteral("ARJ Files (E*.ARJ, F*.ARJ)|E???????.ARJ;F???????.ARJ");
    return QString();
}

QStringList PacoteCompetencia::competencias(const QString& competenciaAberta)
{
    QStringList l;
    // Anything but six characters, such as a competence not yet set, gives an empty list instead
    // of dates made from a partial text.
    if (competenciaAberta.size() != 6)
        return l;
    // The open competence and the three before it, the same reach as the windows of janelasDa().
    for (int n = 0; n < 4; ++n)
        l << Competencia_Formatada(competenciaAberta, n);
    return l;
}

// Stores how far the month falls short of its two sampling quotas, as a negative number or zero,
// and resets C_REGATU. Exporta_Novo() calls it inside its transaction, after the competence is
// closed.
void PacoteCompetencia::Recalcula_Amostra(TDm_ZENTRA& dm, const QString& competencia)
{
    const pc::ContagemAmostra c =
        pc::contarAmostra(dm.DBS_Zentra(), Competencia_Data(competencia, 0), Competencia_Data(competencia, -1));
    // 10% of the released and 5% of the normal results, rounded up
    const qint64 s = (c.liberadas + 9) / 10;
    // Adding the divisor less one rounds up: 95 released give 104 / 10 = 10, and 61 normal give 80
    // / 20 = 4.
    const qint64 v = (c.normais + 19) / 20;
    // Each shortfall is cut off at zero, so a surplus in one quota does not make up for the other.
    // With quotas v = 4 and s = 10, 1 sampled and 7 selected give -3 + -3 = -6, while 9 sampled
    // and 7 selected give 0 - 3 = -3.
    const qint64 sel = (c.amostradas < v || c.selecionadas < s)
                           ? std::min<qint64>(0, c.amostradas - v) + std::min<qint64>(0, c.selecionadas - s)
                           : 0;
    db::Table& arq = *dm.Tbl_arqmon;
    if (!arq.active())
        arq.open();
    arq.first();
    arq.edit();
    arq.fieldByName(QStringLiteral("C_REGSEL")).setAsInteger(int(sel));
    arq.fieldByName(QStringLiteral("C_REGATU")).setAsInteger(0);
    arq.post();
}

// Settles what an export that was cut short left in staging. The mark names its competence, and
// the configuration tells whether the closing was committed: if so, the archives are put in place,
// otherwise they are removed.
void PacoteCompetencia::concluirExportacaoInterrompida(TDm_ZENTRA& dm)
{
    const QString exportacao = caminhoSemCaixa(dm.home().root(), QStringLiteral("Export"));
    if (!QFileInfo(exportacao).isDir())
        return;
    ArquivosPendentes::concluirAbandonados(exportacao, [&dm](const QString& marca, const QString&) {
        static const QRegularExpression re(QStringLiteral("^exp(\\d{6})$"));
        const QRegularExpressionMatch m = re.match(marca);
        // Without a mark in this form the export stopped before its closing transaction, so its
        // archives may be incomplete.
        if (!m.hasMatch())
            return DestinoDoAbandonado::Remover;
        db::bpa::ConfiguracaoBpa cfg;
        try {
            if (!db::bpa::lerConfiguracao(dm.DBS_Zentra(), &cfg))
                return DestinoDoAbandonado::Manter;
        } catch (const db::DbError&) {
            return DestinoDoAbandonado::Manter; // the next run decides
        }
        // a competence before the open one changes nothing; the open one, once its export mark is set
        const QString c = m.captured(1);
        // Six digits with the year first compare correctly as text. For the mark exp202403, an
        // open competence 202404 installs; 202403 installs only with its export mark "1", and is
        // removed without it.
        const bool feita = c < cfg.comp || (c == cfg.comp && cfg.exp == QLatin1String("1"));
        return feita ? DestinoDoAbandonado::Instalar : DestinoDoAbandonado::Remover;
    });
}

bool PacoteCompetencia::Exporta_Novo(TDm_ZENTRA& dm, const QString& competencia, bool paraDisquetes,
                                      QStringList* arquivos)
{
    if (!Verifica_ARJ())
        return false;
    const DataHome& home = dm.home();
    const QString exportacao = caminhoSemCaixa(home.root(), QStringLiteral("Export"));
    concluirExportacaoInterrompida(dm);
    // The pattern takes the .ARJ files and also the further volumes, which ARJ names .A01, .A02
    // and so on.
    if (QFileInfo::exists(exportacao))
        Apaga_Arquivos(exportacao, QStringLiteral("*.A*"));
    else
        QDir().mkpath(exportacao);
    db::Database& b = dm.DBS_Zentra();
    db::bpa::ConfiguracaoBpa cfg;
    db::bpa::lerConfiguracao(b, &cfg);
    if (competencia.isEmpty()) {
        Msg_Simples(QStringLiteral("É necessário informar a competência"));
        return false;
    }
    // A past competence can be exported again: its packages are made in the same way, but nothing
    // is closed and no sample is recalculated.
    const bool aberta = competencia == cfg.comp;
    if (cfg.inst == QLatin1String("1") && aberta && cfg.bpa != QLatin1String("1")) {
        Msg_Simples(QStringLiteral("Não é possível exportar: Competência não faturada."));
        Msg_Simples(QStringLiteral("Exportação não foi gerada."));
        return false;
    }

    const bool estadual = cfg.inst == QLatin1String("4");
    const QString suf = sufixo(cfg.inst);
    const pc::Janelas j = janelasDa(competencia);
    const QString senha = senhaArquivador(home.arquivoConfiguracoes());
    QStringList feitos;
    // Serves failures up to the commit only, since it erases the archives in the export folder. An
    // empty `motivo` shows just the closing message.
    auto falhou = [&](const QString& motivo) {
        notifier().status(QString());
        if (!motivo.isEmpty())
            Msg_Erro(motivo);
        // nothing of a failed export is left to be sent (its own archives
        // never left their staging folder)
        Apaga_Arquivos(exportacao, QStringLiteral("*.A*"));
        Msg_Simples(QStringLiteral("Exportação não foi gerada."));
        return false;
    };

    // the archives wait beside their place until the competence has changed
    ArquivosPendentes pendentes(exportacao);
    if (!pendentes.valido())
        return falhou(pendentes.erro());
    QStringList provisorios;
    notifier().status(QStringLiteral("Aguarde. Criando tabelas auxiliares..."));
    // A state has one package for the whole base, so the list holds a single null name and the
    // loop runs once.
    const QStringList municipios = estadual ? QStringList{QString()} : pc::municipiosDosLaboratorios(b);
    try {
        for (const QString& m : municipios) {
            const QString municipio = estadual ? QString() : m;
            // The table names are the same for every municipality, so the previous one's files go
            // before the new ones are written.
            Apaga_Arquivos(exportacao, QStringLiteral("*.DB"));
            const QStringList tabelas = escreverPacote(b, exportacao, suf, municipio, j, estadual);
            notifier().status(QStringLiteral("Aguarde. Compactando arquivos do Município ") + m + QStringLiteral("..."));
            if (paraDisquetes)
                Apaga_Arquivos(exportacao, QStringLiteral("*.A*"));
            const QString arquivo = pendentes.caminho(nomeDoArquivo(cfg.inst, m, dm.estado.Cfg_UF_Sigla, competencia));
            const QString concluida = estadual ? QStringLiteral("Exportação concluída.")
                                               : QStringLiteral("Exportação do Município ") + m + QStringLiteral(" concluída.");
            notifier().status(concluida);
            const ResultadoArj r = Compacta_ARJ(arquivo, tabelas, exportacao, senha, paraDisquetes);
            if (!r)
                return falhou(QString());
            // A package may span several volumes and each has to be renamed at the end, while
            // `feitos` keeps one final path per package for the caller.
            provisorios += r.volumes;
            feitos << pendentes.destino(arquivo);
            if (paraDisquetes) {
                const QString aviso = estadual ? QStringLiteral("Exportação dos Dados concluída.")
                                               : QStringLiteral("Exportação do Município ") + pc::nomeDoMunicipio(b, m)
                                                     + QStringLiteral(" concluída.");
                // The disks are written from the staged volumes while the competence is still
                // open, so a failure here still cancels the whole export.
                if (!Grava_Disquetes(r.volumes, aviso))
                    return falhou(QString());
            }
        }
        // every package is made: only now the competence changes
        if (!pendentes.marcar(QStringLiteral("exp") + competencia))
            return falhou(pendentes.erro());
        // The mark is already in place when this begins. If the program stops after the commit but
        // before the renames, the next run finds the mark and a closed competence and installs the
        // archives; if it stops before the commit, it removes them.
        db::Database::Transaction tx(b);
        if (aberta)
            pc::fecharCompetencia(b, [](const QString& s) { notifier().status(s); });
        if (cfg.inst == QLatin1String("1") && aberta) {
            notifier().status(QStringLiteral("Aguarde. Calculando exames para Monitoramento Externo."));
            Recalcula_Amostra(dm, competencia);
        }
        tx.commit();
    } catch (const paradox::ErroParadox& e) {
        return falhou(e.mensagem());
    } catch (const db::DbError& e) {
        // Recalcula_Amostra() may have posted to this table inside the transaction that was
        // undone, so the record held in memory is read again.
        dm.Tbl_arqmon->refresh();
        return falhou(textoFalha(e));
    }
    // at once: only these renames stand between the change and its packages
    const bool instalados = pendentes.instalar(provisorios);
    // Read again even when the renames failed, because the closing is committed by then and the
    // state in memory still shows the old competence.
    dm.lerConfiguracao();
    // Does not go through falhou(): the competence stays closed, and erasing the export folder
    // would take the archives already renamed.
    if (!instalados) {
        notifier().status(QString());
        Msg_Erro(pendentes.erro());
        return false;
    }
    if (arquivos)
        *arquivos = feitos;
    notifier().status(QStringLiteral("Exportação concluída."));
    Msg_Simples(QStringLiteral("Exportação concluída."));
    notifier().status(QString());
    return true;
}

QString PacoteCompetencia::textoContagens(const QList<Contagem>& contagens)
{
    // Lines end in a carriage return and columns are parted by tabs, for a message box; the blanks
    // that pad some labels in importar() keep the columns level.
    QString t = QStringLiteral("Importação concluída. Registros acrescentados:\r");
    qint64 total = 0;
    for (const Contagem& c : contagens) {
        t += c.rotulo + QStringLiteral("\t:\t") + QString::number(c.acrescentados) + QLatin1Char('\r');
        total += c.acrescentados;
    }
    return t + QStringLiteral("\rTOTAL\t\t\t") + QString::number(total) + QStringLiteral(" registros.");
}

// Works in two stages: first the archive is unpacked and every table checked with nothing stored
// yet, then all the appends run in one transaction. `contagens` is filled only on success.
bool PacoteCompetencia::importar(TDm_ZENTRA& dm, const QString& arquivo, QList<Contagem>* contagens)
{
    if (!Verifica_ARJ())
        return false;
    const DataHome& home = dm.home();
    const QString importacao = caminhoSemCaixa(home.root(), QStringLiteral("Import"));
    // Old table files go first; otherwise a table that the archive lacks could be taken from an
    // earlier import and pass the check below.
    if (QFileInfo::exists(importacao))
        Apaga_Arquivos(importacao, QStringLiteral("*.DB"));
    else
        QDir().mkpath(importacao);

    notifier().status(QStringLiteral("Copiando arquivos..."));
    const ResultadoArj r = Descompacta_ARJ(QFileInfo(arquivo).absoluteFilePath(), importacao, importacao,
                                           senhaArquivador(home.arquivoConfiguracoes()));
    if (!r) {
        notifier().status(QString());
        return false;
    }
    // The names inside the archive carry the sender's suffix, which is told by the first letter of
    // the file name alone, so a renamed archive would be searched for the wrong tables.
    const QString suf = QFileInfo(arquivo).fileName().startsWith(QLatin1Char('F'), Qt::CaseInsensitive)
                            ? QStringLiteral("FAT")
                            : QStringLiteral("SMS");
    // every table there and readable as its stored table, before anything is appended
    struct Entrada {
        const char* prefixo;
        const char* destino;
        const char* rotulo;
        QString arquivo;
    };
    // All nine are required whatever modules are active: an installation without the breast module
    // still refuses a package that lacks its mammography table.
    QList<Entrada> entradas{{"Lab", "CadLab", "Laboratórios", {}},       {"Pat", "CadPat", "Patologistas", {}},
                            {"Pac", "CadPac", "Pacientes   ", {}},       {"Unid", "UnidSaude", "Unid. de Saúde", {}},
                            {"CCit", "Citcolo", "Cito  (COLO)", {}},     {"CHis", "Hiscolo", "Histo (COLO)", {}},
                            {"MMam", "MAMVD", "Mamografias ", {}},       {"MCit", "CIMVD", "Cito  (MAMA)", {}},
                            {"MHis", "ANMVD", "Histo (MAMA)", {}}};
    for (Entrada& e : entradas) {
        const QString nome = nomeDaTabela(e.prefixo, suf);
        // Found without regard to case, since the archive may hold the name in capitals.
        e.arquivo = caminhoSemCaixa(importacao, nome);
        if (!QFileInfo::exists(e.arquivo)) {
            notifier().status(QString());
            Msg_Simples(QStringLiteral("Arquivo ") + QString::fromLatin1(e.prefixo) + suf
                        + QStringLiteral(".DB faltando.\rImpossível prosseguir importação."));
            return false;
        }
        // Opening the reader throws when the file cannot be read as a table; a readable table with
        // the wrong fields comes back as a text in `recusa`, empty when it fits.
        try {
            paradox::Leitor l(e.arquivo);
            const QString recusa = paradox::conferirEstrutura(
                l, paradox::camposDe(schema::def(QString::fromLatin1(e.destino))), QFileInfo(e.arquivo).fileName());
            if (!recusa.isEmpty()) {
                notifier().status(QString());
                Msg_Erro(recusa + QStringLiteral("\rImpossível prosseguir importação."));
                return false;
            }
        } catch (const paradox::ErroParadox& x) {
            notifier().status(QString());
            Msg_Erro(x.mensagem() + QStringLiteral("\rImpossível prosseguir importação."));
            return false;
        }
    }
    // The prefix must be one of the nine above; any other would reach the unreachable mark, which
    // is undefined behaviour.
    auto entrada = [&](const char* prefixo) -> const Entrada& {
        for (const Entrada& e : entradas)
            if (qstrcmp(e.prefixo, prefixo) == 0)
                return e;
        Q_UNREACHABLE();
    };

    db::Database& b = dm.DBS_Zentra();
    db::bpa::ConfiguracaoBpa cfg;
    db::bpa::lerConfiguracao(b, &cfg);
    const bool mama = moduloMama(cfg.modu);
    const bool colo = moduloColo(cfg.modu);
    const bool estadual = cfg.inst == QLatin1String("4");
    const QString trabalhoPac = QStringLiteral("Pac") + suf, trabalhoCit = QStringLiteral("CCit") + suf;

    QList<Contagem> l;
    try {
        // Declared inside the try, so on a failure it is left, and undone, before a handler opens
        // its message.
        db::Database::Transaction tx(b);
        notifier().status(QStringLiteral("Aguarde. Criando tabelas auxiliares..."));
        // The work tables receive only this package's patients and cytologies, which lets the
        // follow-up tell them from the rows that were stored before.
        if (estadual) {
            pc::criarTabelaDeTrabalho(b, trabalhoPac, QStringLiteral("CadPac"));
            pc::criarTabelaDeTrabalho(b, trabalhoCit, QStringLiteral("Citcolo"));
        }
        QHash<QString, qint64> n;
        // Without `copia` the rows go to the stored table alone. The count is kept by prefix for
        // the lines made after the commit.
        auto passo = [&](const char* prefixo, const QString& status, const QString& copia = QString()) {
            notifier().status(status);
            const Entrada& e = entrada(prefixo);
            n[QString::fromLatin1(prefixo)] = acrescentarTabela(b, e.arquivo, QString::fromLatin1(e.destino), copia);
        };
        passo("Lab", QStringLiteral("Aguarde. Importando Laboratorios..."));
        passo("Unid", QStringLiteral("Aguarde. Importando Unidades de Saúde..."));
        passo("Pac", QStringLiteral("Aguarde. Importando Pacientes..."), estadual ? trabalhoPac : QString());
        passo("Pat", QStringLiteral("Aguarde. Importando Patologistas..."));
        if (mama) {
            passo("MMam", QStringLiteral("Aguarde. Importando Mamografias..."));
            passo("MCit", QStringLiteral("Aguarde. Importando Citopatologias Mama..."));
            passo("MHis", QStringLiteral("Aguarde. Importando Histopatologias Mama..."));
        }
        if (colo) {
            passo("CCit", QStringLiteral("Aguarde. Importando Citopatologias Colo..."), estadual ? trabalhoCit : QString());
            passo("CHis", QStringLiteral("Aguarde. Importando Histotopatologias Colo..."));
        }
        if (estadual) {
            // Rows go to the work table only, so the stored Citcolo stays untouched and no count
            // is shown for it.
            if (!colo) // the follow-up reads the package's cervical cytologies all the same
                acrescentarTabela(b, entrada("CCit").arquivo, QStringLiteral("Citcolo"), trabalhoCit, true);
            // Both work tables must be full by now, and they are dropped only afterwards. Being in
            // the same transaction, a failure of the follow-up also undoes the appended rows.
            RegrasSeguimento::Cria_Seguimento(dm, trabalhoPac, trabalhoCit);
            b.dropTable(trabalhoPac);
            b.dropTable(trabalhoCit);
        }
        tx.commit();
        // The lines follow the order of the message, not that of the import, and leave out the
        // modules that are not active.
        auto linha = [&](const char* prefixo) {
            l.append({QString::fromUtf8(entrada(prefixo).rotulo), n.value(QString::fromLatin1(prefixo))});
        };
        linha("Lab");
        linha("Unid");
        linha("Pat");
        linha("Pac");
        if (mama) {
            linha("MMam");
            linha("MCit");
            linha("MHis");
        }
        if (colo) {
            linha("CCit");
            linha("CHis");
        }
    } catch (const paradox::ErroParadox& e) {
        // A failure met on the reading thread also arrives here, passed on by proximo() while a
        // table was being appended.
        notifier().status(QString());
        Msg_Erro(e.mensagem() + QStringLiteral("\rNada foi importado."));
        return false;
    } catch (const db::DbError& e) {
        notifier().status(QString());
        Msg_Erro(textoFalha(e) + QStringLiteral("\rNada foi importado."));
        return false;
    }
    // the module's tables show what was appended
    dm.CloseTables();
    dm.openTables();
    notifier().status(QString());
    if (contagens)
        *contagens = l;
    Msg_Simples(textoContagens(l));
    return true;
}

} // namespace zentra
