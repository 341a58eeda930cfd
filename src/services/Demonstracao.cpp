/*
 * Fills a new or empty data folder with a fictitious year of laboratory movement and words a
 * summary of it for the user. Creation opens the database, searches for a random seed that gives a
 * varied set of exams, configures the installation, then writes registries, exams, history and
 * follow-up cases through one generator. The order matters: the generator's registries must be
 * prepared before a municipality can be taken from them or exams drawn. Any failure once the
 * folder has been accepted removes what the run put there, so a caller finds either a complete
 * demonstration or the folder as it was.
 */
#include "services/Demonstracao.h"

#include "common/Clock.h"
#include "data/ConsultasConfiguracao.h"
#include "data/ConsultasDemonstracao.h"
#include "data/TextoFalha.h"
#include "services/Configuracao.h"
#include "services/GeradorBase.h"
#include "services/Inicio.h"

#include <QDir>
#include <QFileInfo>

namespace zentra {

namespace {

using namespace zentra::gerador;

// A year of movement, small enough to be made in a few seconds.
constexpr int kMeses = 12;
// Fixed start of the seed search, and also its fallback, so the choice of seed does not depend on
// chance.
constexpr quint64 kSemente = 2026;
// Exams by C_TIPO: mammography, breast cytology and histology, cervical cytology and histology.
constexpr std::array<qint64, 5> kExames{300, 120, 120, 400, 150};
constexpr qint64 kSeguimentos = 30;

// Whether every type has exams open, released and not billed, and billed.
bool todosOsEstados(const GeradorBase& g)
{
    // One type lacking one state is enough to reject the whole seed.
    for (int t = 0; t < 5; ++t) {
        const Contagem& c = g.contagem(t);
        // The pending exams come split into several counts; only their sum matters here, so a
        // single empty part does not reject the seed.
        qint64 pendentes = 0;
        for (qint64 p : c.pendentes)
            pendentes += p;
        if (c.abertos == 0 || c.faturados == 0 || pendentes == 0)
            return false;
    }
    return true;
}

// The first seed from kSemente whose exams, up to today, show every state of
// every type (a small year leaves a state empty on some days): the exams are
// drawn without being written.
quint64 sementeCompleta(db::Database& b, Opcoes o)
{
    // At most 50 seeds are tried, 2026 to 2075. Each try asks for 300 + 120 + 120 + 400 + 150 =
    // 1090 exams, so raising the counts or the limit lengthens the wait before anything is
    // written.
    for (quint64 s = kSemente; s < kSemente + 50; ++s) {
        o.semente = s;
        // A fresh generator for each seed keeps the counts of a rejected try out of the next one.
        GeradorBase g(b, o);
        g.prepararCadastros();
        for (int t = 0; t < 5; ++t)
            g.gerarExames(t, o.exames[t], [](const Linhas&, const Linhas&) {});
        if (todosOsEstados(g))
            return s;
    }
    // With no complete seed among the 50, the first one is used all the same: the demonstration is
    // still made, but some type may lack a state.
    return kSemente;
}

QString falha(const QString& texto)
{
    return QStringLiteral("A pasta de demonstração não pôde ser criada: %1").arg(texto);
}

} // namespace

// Answers an empty text on success, otherwise the reason to show. `resumo` may be null and is
// filled only on success.
QString criarDemonstracao(const DataHome& home, ResumoDemonstracao* resumo)
{
    const QFileInfo raiz(home.root());
    const bool raizExistia = raiz.exists();
    if (raizExistia && !raiz.isDir())
        return QStringLiteral("%1 não é uma pasta.").arg(QDir::toNativeSeparators(home.root()));
    // Hidden and system entries count as content too. The undo step below relies on this check:
    // whatever it finds in the folder later came from this run.
    if (raizExistia && !QDir(home.root()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return QStringLiteral("A pasta %1 não está vazia: a demonstração é criada numa pasta nova ou vazia, e nada foi "
                              "alterado.")
            .arg(QDir::toNativeSeparators(home.root()));

    // a failure after this point takes away what this run made
    auto desfazer = [&] {
        QDir d(home.root());
        // A folder this run created goes entirely; one that already existed is kept and only
        // emptied.
        if (!raizExistia) {
            d.removeRecursively();
            return;
        }
        for (const QFileInfo& f : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            f.isDir() && !f.isSymLink() ? QDir(f.filePath()).removeRecursively() : QFile::remove(f.filePath());
    };

    QString erro;
    auto dm = abrirBase(home, &erro);
    if (!dm) {
        desfazer();
        return erro;
    }
    db::Database& b = dm->DBS_Zentra();
    ResumoDemonstracao r;
    try {
        const QDate hoje = Clock::today();
        Opcoes o;
        o.competencia = hoje.toString(QStringLiteral("yyyyMM"));
        o.referencia = hoje;
        o.semente = kSemente;
        o.laboratorios = 4;
        o.exames = kExames;
        o.meses = kMeses;
        o.municipios = 8;
        // Searched with every other option already set, since changing the counts, months or
        // reference date afterwards would give other exams than those checked.
        o.semente = sementeCompleta(b, o);
        GeradorBase g(b, o);
        g.prepararCadastros();
        o.municipio = g.municipios().first().ibge;

        PedidoConfiguracao pedido;
        pedido.tipo = QStringLiteral("1");
        pedido.uf = o.uf;
        pedido.municipio = o.municipio;
        pedido.modulo = QStringLiteral("0");
        // The set-up shows its own refusal; the exception only leads to the common undo below.
        if (!configurarInstalacao(*dm, pedido))
            throw std::runtime_error("a configuração da instalação foi recusada");
        // installed before the first exam
        consultas::datarInstalacao(b, g.inicio().addDays(-30));
        g.gravarCadastros();

        const db::TableDef& cadpac = schema::def(QStringLiteral("CadPac"));
        for (int t = 0; t < 5; ++t) {
            const db::TableDef& def = GeradorBase::tabelaDoTipo(t);
            g.gerarExames(t, o.exames[t], [&](const Linhas& req, const Linhas& res) {
                int repetidas = 0;
                // Each batch is one transaction holding requisitions and results together.
                // Repeated keys throw before the commit, so neither half of that batch is
                // committed.
                db::Database::Transaction tx(b);
                b.batchAppend(cadpac, req, &repetidas);
                b.batchAppend(def, res, &repetidas);
                if (repetidas)
                    throw std::runtime_error("chaves repetidas geradas em " + def.name.toStdString());
                tx.commit();
            });
            const Contagem& c = g.contagem(t);
            r.exames[t] = c.total;
            r.abertos[t] = c.abertos;
            r.faturados[t] = c.faturados;
            for (qint64 p : c.pendentes)
                r.aFaturar[t] += p;
        }
        g.gravarHistorico();
        // some optional texts cleared (empty) beside the ones never typed (unset)
        {
            db::Database::Transaction tx(b);
            consultas::esvaziarTextos(b, cadpac, {QStringLiteral("C_ID_APEL"), QStringLiteral("C_ID_COMPLEM"),
                                                  QStringLiteral("C_ID_REFE"), QStringLiteral("C_ID_FONE")}, 3);
            for (int t = 0; t < 5; ++t) {
                const db::TableDef& def = GeradorBase::tabelaDoTipo(t);
                consultas::esvaziarTextos(b, def, {def.fields[kPron].name}, 7);
            }
            tx.commit();
        }
        r.seguimentos = gerarSeguimentos(b, kSeguimentos, g.sigla(), o.semente, o.referencia);
        r.laboratorios = int(g.laboratorios().size());
        r.profissionais = int(g.profissionais().size());
        r.unidades = int(g.unidades().size());
        r.competencia = o.competencia;
        r.inicio = g.inicio();
        r.fim = g.referencia();
        r.municipio = g.municipios().first().nome;
        r.uf = g.sigla();
    } catch (const db::DbError& e) {
        // The data module is released first, so the database is no longer held open when its files
        // are deleted.
        dm.reset();
        desfazer();
        return falha(textoFalha(e));
    } catch (const std::exception& e) {
        dm.reset();
        desfazer();
        return falha(QString::fromUtf8(e.what()));
    }
    if (resumo)
        *resumo = r;
    return QString();
}

QString textoDemonstracao(const DataHome& home, const ResumoDemonstracao& r)
{
    // Indexed by exam type, in the same order as kExames.
    static const char* nomes[5] = {"mamografias", "citopatológicos de mama", "histopatológicos de mama",
                                   "citopatológicos do colo", "histopatológicos do colo"};
    QStringList linhas;
    linhas << QStringLiteral("Pasta de demonstração criada em %1, com dados fictícios:").arg(QDir::toNativeSeparators(home.root()));
    // The period is stored as yyyyMM and shown month first: "202603" gives mid(4) "03" and left(4)
    // "2026", hence 03/2026.
    linhas << QStringLiteral("instalação principal em %1 - %2, competência aberta %3/%4; movimento de %5 a %6;")
                  .arg(r.municipio, r.uf, r.competencia.mid(4), r.competencia.left(4),
                       r.inicio.toString(QStringLiteral("dd/MM/yyyy")), r.fim.toString(QStringLiteral("dd/MM/yyyy")));
    linhas << QStringLiteral("%1 prestadores, %2 profissionais, %3 unidades de saúde;")
                  .arg(r.laboratorios)
                  .arg(r.profissionais)
                  .arg(r.unidades);
    // Lists the cervical exams (3, 4) before mammography and the breast exams (0, 1, 2); only the
    // display order changes, not the indexes.
    for (int t : {3, 4, 0, 1, 2})
        linhas << QStringLiteral("%1 %2 (%3 abertos, %4 liberados não faturados, %5 faturados);")
                      .arg(r.exames[t])
                      .arg(QString::fromUtf8(nomes[t]))
                      .arg(r.abertos[t])
                      .arg(r.aFaturar[t])
                      .arg(r.faturados[t]);
    linhas << QStringLiteral("%1 casos de seguimento do colo do útero.").arg(r.seguimentos);
    linhas << QStringLiteral("Para abrir: zentra --home \"%1\"").arg(QDir::toNativeSeparators(home.root()));
    return linhas.join(QLatin1Char('\n'));
}

} // namespace zentra
