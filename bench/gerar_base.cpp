// Builds a data home full of fictitious exams for the benchmarks:
//
//   gerar_base --home DIR --labs N --exames M [--tipos 3,4,0,1,2]
//              [--citcolo N] [--hiscolo N] [--mamografia N] [--cimvd N] [--anmvd N] [--outros N]
//              [--competencia AAAAMM] [--seed S] [--uf 35|SP] [--municipio IBGE]
//              [--meses 6] [--municipios 20] [--seguimentos N] [--lote 5000]
//              [--a-faturar] [--modulo 1] [--substituir]
//
// --exames M gives M exams to each type listed in --tipos (all five when not
// given). A count per type (--citcolo ...) replaces it for that type, and
// --outros N then gives N to every type not named. The home is created through
// the normal start-up (every table present), configured as a principal
// provider installation in the given competence, and filled in chunks.
// --a-faturar makes every exam released and not yet billed, inside the release
// windows of the competence's first BPA (a home waiting for its billing run);
// --modulo sets the installed modules (0 both, 1 cervical, 2 breast).
// --meses goes back up to 240 months (a state's decade: --meses 120);
// --municipios gives how many of the state's municipalities hold the
// providers and units. --seguimentos N opens N cervical follow-up cases from
// abnormal cytologies spread over the period, each with its movements: the
// last in Colseg, the earlier ones in Colseghis. When N passes the home's own
// share of abnormal results (about 5% of the cytologies), negative ones at
// even steps are made atypias first, so the home has N cases.
//
// A state's decade (10,000,000 exams, 2,000,000 of each type):
//
//   gerar_base --home /work/homes-bench/estado --labs 500 --municipios 300 --exames 2000000
//              --meses 120 --seguimentos 200000 --competencia 202603 --modulo 0

#include "services/GeradorBase.h"

#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/ConsultasMigracao.h"
#include "data/Referencia.h"
#include "followup/RegrasSeguimento.h"
#include "services/Configuracao.h"
#include "services/Inicio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

using namespace zentra;
using namespace zentra::bench;

namespace {

// Progress and errors go to stderr, while imprimir sends the result to stdout, so the summary can
// be redirected without them.
void dizer(const QString& s)
{
    std::fprintf(stderr, "%s\n", qPrintable(s));
    std::fflush(stderr);
}

void imprimir(const QString& s) { std::printf("%s\n", qPrintable(s)); }

// Ends through std::exit, which doesn't destroy the caller's locals: whoever holds an open data
// module must reset it and undo the files first, as the catch blocks of main do. Code 1 is for
// refused arguments, 2 for a failure while building the home.
[[noreturn]] void sair(const QString& msg, int codigo = 1)
{
    dizer(QStringLiteral("gerar_base: ") + msg);
    std::exit(codigo);
}

// An absent option answers padrao unchecked, while a given one must be a whole number of zero or
// more. That lets main pass -1 as the default of --exames and know that -1 can only mean "not
// given".
qint64 numero(const QCommandLineParser& p, const QString& opcao, qint64 padrao)
{
    if (!p.isSet(opcao))
        return padrao;
    bool ok = false;
    const qint64 n = p.value(opcao).toLongLong(&ok);
    if (!ok || n < 0)
        sair(QStringLiteral("valor inválido para --%1: %2").arg(opcao, p.value(opcao)));
    return n;
}

// The state code of a code or abbreviation ("35" or "SP").
QString codigoDoEstado(const QString& uf)
{
    // Tries each number from 11 to 53 and skips those without an abbreviation, so "35", "SP" and
    // "sp" all give "35". When none matches, sair ends the program, which is why no return follows
    // the loop.
    for (int c = 11; c <= 53; ++c) {
        const QString sigla = referencia::siglaDoEstado(QString::number(c));
        if (!sigla.isEmpty() && (uf == QString::number(c) || uf.compare(sigla, Qt::CaseInsensitive) == 0))
            return QString::number(c);
    }
    sair(QStringLiteral("estado desconhecido: %1").arg(uf));
}

// Exams per state of the billing cycle, read back from the tables.
void resumo(db::Database& b, const QString& competencia)
{
    const int k = indiceCompetencia(competencia);
    imprimir(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                 .arg(QStringLiteral("tipo"), -22)
                 .arg(QStringLiteral("total"), 9)
                 .arg(QStringLiteral("abertos"), 9)
                 .arg(QStringLiteral("fcom0"), 9)
                 .arg(QStringLiteral("fcom2-4"), 9)
                 .arg(QStringLiteral("fcom5"), 9)
                 .arg(QStringLiteral("faturados"), 9)
                 .arg(QStringLiteral("menor12"), 9)
                 .arg(QStringLiteral("prox.BPA"), 9));
    for (int t : {3, 4, 0, 1, 2}) {
        const QString tabela = GeradorBase::tabelaDoTipo(t).name;
        // the counts as sums of CASE: the server does not add up truth values
        QSqlQuery q = b.select(QStringLiteral(
            "SELECT count(*), "
            "sum(CASE WHEN D_LIBERA IS NULL THEN 1 ELSE 0 END), "
            "sum(CASE WHEN D_LIBERA IS NOT NULL AND C_NUMFT = '0' AND C_FCOM = '0' THEN 1 ELSE 0 END), "
            "sum(CASE WHEN D_LIBERA IS NOT NULL AND C_NUMFT = '0' AND C_FCOM IN ('2', '3', '4') THEN 1 ELSE 0 END), "
            "sum(CASE WHEN D_LIBERA IS NOT NULL AND C_NUMFT = '0' AND C_FCOM = '5' THEN 1 ELSE 0 END), "
            "sum(CASE WHEN C_NUMFT <> '0' THEN 1 ELSE 0 END), "
            "sum(CASE WHEN C_FXET = '0' THEN 1 ELSE 0 END) FROM %1").arg(tabela));
        q.next();
        // the selection of the first BPA of the open competence
        db::Params janelas;
        for (int j = 1; j <= 4; ++j) {
            janelas.append({QStringLiteral(":DataIni%1").arg(j), primeiroDiaDoIndice(k - (j - 1))});
            janelas.append({QStringLiteral(":DataFim%1").arg(j), primeiroDiaDoIndice(k - (j - 1) + 1)});
        }
        const qint64 faturaveis =
            b.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ((c_fcom = '0' and D_LIBERA >= :DataIni1 and D_LIBERA < :DataFim1) "
                                    "or (c_fcom = '2' and D_LIBERA >= :DataIni2 and D_LIBERA < :DataFim2) "
                                    "or (c_fcom = '3' and D_LIBERA >= :DataIni3 and D_LIBERA < :DataFim3) "
                                    "or (c_fcom = '4' and D_LIBERA >= :DataIni4 and D_LIBERA < :DataFim4)) "
                                    "and d_libera is not null and C_FXET is not null and C_FXET <> '0' and C_FXET <> '00'")
                         .arg(tabela),
                     janelas)
                .toLongLong();
        QString linha = QStringLiteral("%1 (%2)").arg(GeradorBase::nomeDoTipo(t)).arg(t).leftJustified(22);
        for (int c = 0; c < 7; ++c)
            linha += QStringLiteral(" %1").arg(q.value(c).toLongLong(), 9);
        linha += QStringLiteral(" %1").arg(faturaveis, 9);
        imprimir(linha);
    }
    imprimir(QStringLiteral("requisições (CadPac): %1").arg(b.scalar(QStringLiteral("SELECT count(*) FROM CadPac")).toLongLong()));
    imprimir(QStringLiteral("casos de seguimento (PACSEG): %1, movimentos anteriores (Colseghis): %2")
                 .arg(b.scalar(QStringLiteral("SELECT count(*) FROM PACSEG")).toLongLong())
                 .arg(b.scalar(QStringLiteral("SELECT count(*) FROM Colseghis")).toLongLong()));
    QSqlQuery h = b.select(QStringLiteral("SELECT C_CFG_COMP, C_CFG_NUMFAT FROM HISTFAT ORDER BY C_CFG_COMP, C_CFG_NUMFAT"));
    QStringList runs;
    while (h.next())
        runs << h.value(0).toString() + QLatin1Char('/') + h.value(1).toString();
    imprimir(QStringLiteral("BPAs anteriores (HISTFAT): %1").arg(runs.isEmpty() ? QStringLiteral("nenhum") : runs.join(QLatin1Char(' '))));
}

// Chunks of rows made on a second thread while this one writes them; at
// most two wait. Only the writing thread touches the database.
class Esteira {
public:
    // Thrown to unwind gerarExames from inside its callback. Being a type of its own, it lets the
    // producer thread tell a stop asked for by the writer from a real error.
    struct Cancelada {};
    // Producer side; throws Cancelada when the writer gave up.
    void entregar(const Linhas& cadpac, const Linhas& resultados)
    {
        std::unique_lock<std::mutex> l(m_mutex);
        // The limit of two waiting chunks bounds the memory when making rows is faster than
        // writing them. The cancelled flag is part of the condition because a producer waiting on
        // a full queue would otherwise sleep forever once the writer stops taking chunks.
        m_vaga.wait(l, [&] { return m_fila.size() < 2 || m_cancelada; });
        if (m_cancelada)
            throw Cancelada{};
        // The chunk is copied, since it arrives by const reference and still belongs to the
        // generator. One notification is enough: there is a single thread on each side.
        m_fila.push_back({cadpac, resultados});
        m_tem.notify_one();
    }
    // Has to be called however the producer ends, or receber would wait forever on an empty queue.
    // A null erro stands for a normal end or a cancellation.
    void terminar(std::exception_ptr erro = {})
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_fim = true;
        m_erro = erro;
        m_tem.notify_one();
    }
    // Writer side: false once everything was handed over.
    bool receber(Linhas& cadpac, Linhas& resultados)
    {
        std::unique_lock<std::mutex> l(m_mutex);
        m_tem.wait(l, [&] { return !m_fila.empty() || m_fim; });
        // The queue is emptied before the end or an error is looked at, so chunks delivered before
        // the producer failed are still handed out. The producer's exception is then rethrown
        // here, on the writer's thread.
        if (m_fila.empty()) {
            if (m_erro)
                std::rethrow_exception(m_erro);
            return false;
        }
        // Moved out rather than copied, as the entry is removed right after; the slot it frees may
        // wake a waiting producer.
        cadpac = std::move(m_fila.front().first);
        resultados = std::move(m_fila.front().second);
        m_fila.pop_front();
        m_vaga.notify_one();
        return true;
    }
    // Called by the writer when it fails. It sets the flag under the mutex and wakes the producer,
    // whose entregar then throws Cancelada even if there is room in the queue.
    void cancelar()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_cancelada = true;
        m_vaga.notify_one();
    }

private:
    // Guards the queue, both flags and m_erro.
    std::mutex m_mutex;
    // m_tem wakes the writer, for a chunk or the end; m_vaga wakes the producer, for a free slot
    // or a cancellation.
    std::condition_variable m_tem, m_vaga;
    // Requisitions and results of a chunk travel as one pair, so that they are written in the same
    // transaction.
    std::deque<QPair<Linhas, Linhas>> m_fila;
    bool m_fim = false, m_cancelada = false;
    std::exception_ptr m_erro;
};

// The exams of one type: made by a second thread, written here. Answers the
// time spent writing, in ms.
qint64 gravarExames(GeradorBase& g, db::Database& b, int tipo, qint64 n, const std::function<void(qint64)>& progresso)
{
    // Declared before the thread that captures it by reference; both ways out of this function
    // join the thread before it is destroyed.
    Esteira esteira;
    std::thread produtor([&] {
        // An exception leaving a thread's function ends the whole process, so each outcome is
        // caught here and passed on through terminar.
        try {
            g.gerarExames(tipo, n, [&](const Linhas& req, const Linhas& res) { esteira.entregar(req, res); });
            esteira.terminar();
        } catch (const Esteira::Cancelada&) {
            // No error is passed on: the writer cancelled because of an exception of its own, and
            // that is the one the caller gets.
            esteira.terminar();
        } catch (...) {
            esteira.terminar(std::current_exception());
        }
    });
    const db::TableDef& cadpac = schema::def(QStringLiteral("CadPac"));
    const db::TableDef& res = GeradorBase::tabelaDoTipo(tipo);
    qint64 gravados = 0, nsGravando = 0;
    QElapsedTimer relogio;
    try {
        Linhas req, resultados;
        while (esteira.receber(req, resultados)) {
            // Restarted after receber returns, so the time spent waiting for the producer stays
            // out of the writing time.
            relogio.start();
            int v1 = 0, v2 = 0;
            // One transaction per chunk covers both tables, so a requisition isn't committed
            // without its result.
            db::Database::Transaction tx(b);
            b.batchAppend(cadpac, req, &v1);
            b.batchAppend(res, resultados, &v2);
            tx.commit();
            // v1 and v2 count the rows turned down for a repeated key. This is tested after the
            // commit, so the chunk stays in the base; the exception makes main remove the whole
            // home.
            if (v1 || v2)
                throw std::runtime_error(QStringLiteral("chaves repetidas geradas em %1: %2 requisições, %3 resultados")
                                             .arg(res.name)
                                             .arg(v1)
                                             .arg(v2)
                                             .toStdString());
            nsGravando += relogio.nsecsElapsed();
            // Counts results, not requisitions, to compare with the n asked for.
            gravados += resultados.size();
            progresso(gravados);
        }
    } catch (...) {
        // Cancelling has to come before join: the producer may be waiting for a free slot, and
        // join would then never return. Leaving without join would end the process, as a
        // std::thread can't be destroyed while joinable.
        esteira.cancelar();
        produtor.join();
        throw;
    }
    // receber answered false, so the producer has already called terminar and this wait is short.
    produtor.join();
    return nsGravando / 1000000;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Gera uma base de dados fictícia para medições de desempenho."));
    p.addHelpOption();
    const QList<QCommandLineOption> opcoes{
        {QStringLiteral("home"), QStringLiteral("Pasta da base a criar."), QStringLiteral("DIR")},
        {QStringLiteral("labs"), QStringLiteral("Número de prestadores (padrão 5)."), QStringLiteral("N")},
        {QStringLiteral("exames"), QStringLiteral("Exames de cada tipo de --tipos."), QStringLiteral("M")},
        {QStringLiteral("tipos"), QStringLiteral("Tipos de exame, por exemplo 3,4,0,1,2 (padrão: todos)."), QStringLiteral("LISTA")},
        {QStringLiteral("citcolo"), QStringLiteral("Citologias de colo (tipo 3)."), QStringLiteral("N")},
        {QStringLiteral("hiscolo"), QStringLiteral("Histologias de colo (tipo 4)."), QStringLiteral("N")},
        {QStringLiteral("mamografia"), QStringLiteral("Mamografias (tipo 0)."), QStringLiteral("N")},
        {QStringLiteral("cimvd"), QStringLiteral("Citologias de mama (tipo 1)."), QStringLiteral("N")},
        {QStringLiteral("anmvd"), QStringLiteral("Histologias de mama (tipo 2)."), QStringLiteral("N")},
        {QStringLiteral("outros"), QStringLiteral("Exames de cada tipo não nomeado."), QStringLiteral("N")},
        {QStringLiteral("competencia"), QStringLiteral("Competência aberta, AAAAMM (padrão: a do mês atual)."), QStringLiteral("AAAAMM")},
        {QStringLiteral("seed"), QStringLiteral("Semente (padrão 1)."), QStringLiteral("S")},
        {QStringLiteral("uf"), QStringLiteral("Estado da instalação, código ou sigla (padrão 35)."), QStringLiteral("UF")},
        {QStringLiteral("municipio"), QStringLiteral("Município da instalação (padrão: a capital)."), QStringLiteral("IBGE")},
        {QStringLiteral("meses"), QStringLiteral("Meses de movimento antes da competência (padrão 6)."), QStringLiteral("N")},
        {QStringLiteral("municipios"), QStringLiteral("Municípios com prestadores e unidades (padrão 20)."), QStringLiteral("N")},
        {QStringLiteral("seguimentos"), QStringLiteral("Casos de seguimento de colo, com seus movimentos (padrão 0)."), QStringLiteral("N")},
        {QStringLiteral("lote"), QStringLiteral("Linhas por gravação (padrão 5000)."), QStringLiteral("N")},
        {QStringLiteral("a-faturar"), QStringLiteral("Todos os exames liberados e ainda não faturados, nas janelas do "
                                                     "primeiro BPA da competência.")},
        {QStringLiteral("modulo"), QStringLiteral("Módulos instalados: 0 os dois, 1 colo, 2 mama (padrão 1)."), QStringLiteral("M")},
        {QStringLiteral("substituir"), QStringLiteral("Apaga a base que já exista na pasta.")},
    };
    p.addOptions(opcoes);
    p.process(app);
    if (!p.isSet(QStringLiteral("home")))
        sair(QStringLiteral("falta --home DIR"));

    Opcoes o;
    o.laboratorios = int(numero(p, QStringLiteral("labs"), 5));
    if (o.laboratorios < 1)
        sair(QStringLiteral("--labs precisa de pelo menos 1"));
    o.semente = quint64(numero(p, QStringLiteral("seed"), 1));
    o.meses = int(std::clamp<qint64>(numero(p, QStringLiteral("meses"), 6), 0, 240));
    o.municipios = int(std::clamp<qint64>(numero(p, QStringLiteral("municipios"), 20), 1, 1000));
    const qint64 seguimentos = numero(p, QStringLiteral("seguimentos"), 0);
    o.lote = int(std::clamp<qint64>(numero(p, QStringLiteral("lote"), 5000), 100, 1000000));
    o.aFaturar = p.isSet(QStringLiteral("a-faturar"));
    const QString modulo = p.value(QStringLiteral("modulo"));
    if (!modulo.isEmpty() && modulo != QLatin1String("0") && modulo != QLatin1String("1") && modulo != QLatin1String("2"))
        sair(QStringLiteral("módulo inválido: %1 (0, 1 ou 2)").arg(modulo));
    const QDate hoje = Clock::today();
    o.competencia = p.isSet(QStringLiteral("competencia")) ? p.value(QStringLiteral("competencia"))
                                                           : hoje.toString(QStringLiteral("yyyyMM"));
    const int k = indiceCompetencia(o.competencia);
    if (k < 0)
        sair(QStringLiteral("competência inválida: %1").arg(o.competencia));
    // nothing dated after today: in the current month the data stops today
    const QDate fimK = primeiroDiaDoIndice(k + 1).addDays(-1);
    o.referencia = fimK;
    if (fimK > hoje && primeiroDiaDoIndice(k) <= hoje)
        o.referencia = hoje;
    else if (fimK > hoje)
        dizer(QStringLiteral("aviso: competência futura; as datas vão até %1").arg(fimK.toString(Qt::ISODate)));

    // exams per type
    const QList<QPair<QString, int>> porNome{{QStringLiteral("citcolo"), 3}, {QStringLiteral("hiscolo"), 4},
                                            {QStringLiteral("mamografia"), 0}, {QStringLiteral("cimvd"), 1},
                                            {QStringLiteral("anmvd"), 2}};
    bool algumNomeado = false;
    for (const auto& [nome, t] : porNome)
        algumNomeado = algumNomeado || p.isSet(nome);
    if (algumNomeado || p.isSet(QStringLiteral("outros"))) {
        const qint64 outros = numero(p, QStringLiteral("outros"), 0);
        for (const auto& [nome, t] : porNome)
            o.exames[t] = numero(p, nome, outros);
    } else {
        const qint64 m = numero(p, QStringLiteral("exames"), -1);
        if (m < 0)
            sair(QStringLiteral("falta --exames M ou uma contagem por tipo (--citcolo N ...)"));
        QList<int> tipos{3, 4, 0, 1, 2};
        if (p.isSet(QStringLiteral("tipos"))) {
            tipos.clear();
            for (const QString& t : p.value(QStringLiteral("tipos")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int n = t.trimmed().toInt(&ok);
                if (!ok || n < 0 || n > 4)
                    sair(QStringLiteral("tipo de exame inválido: %1").arg(t));
                tipos << n;
            }
        }
        for (int t : tipos)
            o.exames[t] = m;
    }

    o.uf = codigoDoEstado(p.isSet(QStringLiteral("uf")) ? p.value(QStringLiteral("uf")) : QStringLiteral("35"));
    o.municipio = p.value(QStringLiteral("municipio"));
    if (!o.municipio.isEmpty() && (o.municipio.size() != 7 || !o.municipio.startsWith(o.uf)))
        sair(QStringLiteral("o município %1 não é do estado %2").arg(o.municipio, o.uf));

    const DataHome home(p.value(QStringLiteral("home")));
    const bool raizExistia = QFileInfo::exists(home.root());
    if (QFileInfo::exists(home.bancoPrincipal())) {
        if (!p.isSet(QStringLiteral("substituir")))
            sair(QStringLiteral("já existe uma base em %1 (use --substituir)").arg(home.root()));
        for (const QString& pasta : {home.bd(), home.bdme(), home.pasta(QStringLiteral("BackUp"))})
            QDir(pasta).removeRecursively();
    }

    // a failure after this point takes away what this run created
    auto desfazer = [&] {
        for (const QString& pasta : {home.bd(), home.bdme(), home.pasta(QStringLiteral("BackUp"))})
            QDir(pasta).removeRecursively();
        if (!raizExistia)
            QDir().rmdir(home.root());
    };
    QElapsedTimer total;
    total.start();
    ConsoleNotifier console;
    NotifierScope escopo(&console);
    QString erro;
    auto dm = abrirBase(home, &erro);
    if (!dm) {
        desfazer();
        sair(erro, 2);
    }
    db::Database& b = dm->DBS_Zentra();
    try {
        GeradorBase g(b, o);
        g.prepararCadastros();
        o.municipio = g.municipios().first().ibge;

        // configured in the competence: the clock stands on its last day written
        Clock::fixar(QDateTime(o.referencia, QTime(12, 0)));
        const bool configurado = configurarInstalacao(*dm, {QStringLiteral("1"), o.uf, o.municipio, QString()});
        Clock::liberar();
        if (!configurado)
            throw std::runtime_error("a configuração da instalação foi recusada");
        // installed before the first exam
        b.exec(QStringLiteral("UPDATE CFGCAM SET D_CFG_DTINST = :d"), {{QStringLiteral(":d"), g.inicio().addDays(-30)}});
        if (!modulo.isEmpty())
            b.exec(QStringLiteral("UPDATE CFGCAM SET C_CFG_MODU = :m"), {{QStringLiteral(":m"), modulo}});

        g.gravarCadastros();
        dizer(QStringLiteral("%1 prestadores, %2 profissionais, %3 unidades de saúde; competência %4, dados de %5 a %6")
                  .arg(g.laboratorios().size())
                  .arg(g.profissionais().size())
                  .arg(g.unidades().size())
                  .arg(o.competencia, g.inicio().toString(Qt::ISODate), g.referencia().toString(Qt::ISODate)));

        // a bulk load into empty tables: the search indexes of the requisitions
        // and of the exam tables are built once at the end instead of kept up
        // row by row (which slows each append as the tables grow)
        QList<QPair<const db::TableDef*, db::IndexDef>> adiados;
        for (const QString& t : {QStringLiteral("CadPac"), QStringLiteral("Citcolo"), QStringLiteral("Hiscolo"),
                                 QStringLiteral("MAMVD"), QStringLiteral("CIMVD"), QStringLiteral("ANMVD")}) {
            const db::TableDef& def = schema::def(t);
            if (b.scalar(QStringLiteral("SELECT count(*) FROM ") + def.name).toLongLong() > 0)
                continue;
            for (const db::IndexDef& ix : consultas::migracao::indicesSecundarios(def)) {
                b.dropIndex(db::sqlIndexName(def.name, ix));
                adiados.append({&def, ix});
            }
        }
        for (int t : {3, 4, 0, 1, 2}) {
            if (o.exames[t] <= 0)
                continue;
            QElapsedTimer tt;
            tt.start();
            const QString nome = GeradorBase::tabelaDoTipo(t).name;
            qint64 anterior = 0;
            const qint64 msGravando = gravarExames(g, b, t, o.exames[t], [&](qint64 gravados) {
                if (gravados / 200000 != anterior / 200000 || gravados == o.exames[t])
                    dizer(QStringLiteral("  %1: %2 de %3 (%4 exames/s)")
                              .arg(nome)
                              .arg(gravados)
                              .arg(o.exames[t])
                              .arg(qint64(double(gravados) * 1000.0 / double(std::max<qint64>(1, tt.elapsed())))));
                anterior = gravados;
            });
            dizer(QStringLiteral("%1: %2 exames em %3 s, %4 s deles gravando (batchAppend)")
                      .arg(nome)
                      .arg(o.exames[t])
                      .arg(double(tt.elapsed()) / 1000.0, 0, 'f', 1)
                      .arg(double(msGravando) / 1000.0, 0, 'f', 1));
        }
        if (!adiados.isEmpty()) {
            QElapsedTimer ti;
            ti.start();
            for (const auto& [def, ix] : adiados)
                b.createIndex(*def, ix);
            dizer(QStringLiteral("índices de pesquisa: %1 construídos em %2 s")
                      .arg(adiados.size())
                      .arg(double(ti.elapsed()) / 1000.0, 0, 'f', 1));
        }
        g.gravarHistorico();
        if (seguimentos > 0) {
            QElapsedTimer ts;
            ts.start();
            const qint64 casos = gerarSeguimentos(b, seguimentos, g.sigla(), o.semente, o.referencia);
            dizer(QStringLiteral("seguimento: %1 casos, %2 movimentos anteriores, em %3 s")
                      .arg(casos)
                      .arg(b.scalar(QStringLiteral("SELECT count(*) FROM Colseghis")).toLongLong())
                      .arg(double(ts.elapsed()) / 1000.0, 0, 'f', 1));
        }
        const qint64 ms = total.elapsed();

        const QString sigla = b.scalar(QStringLiteral("SELECT C_UF FROM Estado WHERE C_CUF = :c"), {{QStringLiteral(":c"), o.uf}}).toString();
        const QString cidade = b.scalar(QStringLiteral("SELECT C_NOME FROM Municip WHERE C_IBGE = :c"), {{QStringLiteral(":c"), o.municipio}}).toString();
        imprimir(QStringLiteral("base %1: instalação tipo 1 em %2 - %3, competência %4, semente %5, gerada em %6 s")
                     .arg(home.root(), cidade, sigla, o.competencia)
                     .arg(o.semente)
                     .arg(ms / 1000.0, 0, 'f', 1));
        imprimir(QStringLiteral("prestadores %1, profissionais %2, unidades %3")
                     .arg(g.laboratorios().size())
                     .arg(g.profissionais().size())
                     .arg(g.unidades().size()));
        resumo(b, o.competencia);
    } catch (const db::DbError& e) {
        dm.reset();
        desfazer();
        sair(e.message(), 2);
    } catch (const std::exception& e) {
        dm.reset();
        desfazer();
        sair(QString::fromUtf8(e.what()), 2);
    }
    return 0;
}
