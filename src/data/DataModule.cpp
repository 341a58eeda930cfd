/*
 * Owns the datasets of the program: it opens the main and the monitoring database, creates the
 * tables they lack, and then builds the Table objects and a set of named queries, tied together by
 * event handlers. Other code reaches them through the global accessor, by member or by object
 * name. Tables must exist before their objects are used, and queries must be closed before tables.
 * The rest keeps the data usable, by checking and rebuilding indexes, and reads the installation's
 * configuration into the shared state.
 */
#include "data/DataModule.h"

#include "common/Notifier.h"
#include "data/ConsultasSeguimento.h"
#include "common/Rotinas.h"
#include "data/Referencia.h"
#include "data/Schema.h"

#include <QRandomGenerator>

namespace zentra {

namespace {

// The draw of the monitoring sample's position: seeded once per run from
// ZENTRA_SEMENTE when it holds a number, so that a run can be repeated, and
// from the system otherwise.
QRandomGenerator& geradorDaAmostra()
{
    // The generator is seeded at the first call and returned by reference, so successive draws
    // move the same sequence on; a copy would repeat its numbers.
    static QRandomGenerator gerador = [] {
        bool ok = false;
        const quint32 semente = qEnvironmentVariable("ZENTRA_SEMENTE").trimmed().toUInt(&ok);
        return ok ? QRandomGenerator(semente) : QRandomGenerator::securelySeeded();
    }();
    return gerador;
}

} // namespace

using db::DbError;
using db::Table;

namespace {

// Set as the last step of the TDm_ZENTRA constructor, so it is null while the first module is
// being built, and null again once the registered module is destroyed.
TDm_ZENTRA* g_dm = nullptr;

QString semEspacos(const QString& s)
{
    // leading and trailing blanks and control characters
    int a = 0, b = int(s.size());
    // Control characters are tested apart because isSpace leaves out ones such as U+0001. A tab,
    // U+0001, "ab c" and a line end become "ab c", the inner blank kept. A text of nothing but
    // blanks ends with a equal to b and gives an empty string.
    while (a < b && (s[a].isSpace() || s[a].category() == QChar::Other_Control))
        ++a;
    while (b > a && (s[b - 1].isSpace() || s[b - 1].category() == QChar::Other_Control))
        --b;
    return s.mid(a, b - a);
}

struct Traducao {
    const char* campo;
    QList<QPair<QString, QString>> codigos; // code → text
};

const QList<Traducao>& traducoesSeguimento()
{
    // Static, so the pointers that traducao hands out stay valid until the program ends. The texts
    // are also the lookup keys of codigoSeguimento, which compares them exactly: rewording one
    // changes the text that leads back to its code.
    static const QList<Traducao> t{
        {"C_SEG_OBIT",
         {{"1", QStringLiteral("por câncer do cólo do útero")},
          {"2", QStringLiteral("por causa desconhecida")},
          {"5", QStringLiteral("por outras causas")}}},
        {"C_SEG_NLOC",
         {{"1", QStringLiteral("sem endereço/endereço errado")}, {"2", QStringLiteral("mudou-se")}, {"5", QStringLiteral("outros")}}},
        {"C_SEG_COLP",
         {{"1", QStringLiteral("positivo")},
          {"2", QStringLiteral("negativo")},
          {"3", QStringLiteral("insatisfatória com lesão")},
          {"4", QStringLiteral("insatisfatória sem lesão")}}},
    };
    return t;
}

const Traducao* traducao(const QString& campo)
{
    for (const auto& t : traducoesSeguimento())
        if (campo.compare(QLatin1String(t.campo), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace

TDm_ZENTRA* Dm_ZENTRA() { return g_dm; }

const QStringList& TDm_ZENTRA::catalogoIndices()
{
    // Four parts split at commas: object name, table, index name and fields joined by semicolons.
    // An empty index name means the primary key, and an entry without fields is passed over by
    // verificarIndices, as for Tbl_CFGCAM.
    static const QStringList c{
        QStringLiteral("Tbl_cadpat,CadPat,,C_PAT_CIC"),
        QStringLiteral("Tbl_cadlab,CadLab,,C_US_UPS"),
        QStringLiteral("Tbl_municipio,Municip,,C_IBGE"),
        QStringLiteral("Tbl_municipio,Municip,idx_nome,C_NOME"),
        QStringLiteral("Tbl_Estado,Estado,,C_CUF"),
        QStringLiteral("Tbl_Estado,Estado,Estado,C_UFDesc"),
        QStringLiteral("Tbl_cadpac,CadPac,,C_UPS;C_EXAME;C_TIPO"),
        QStringLiteral("Tbl_anmvd,anmvd,,C_UPS;C_EXAME;C_TIPO"),
        QStringLiteral("Tbl_mamvd,mamvd,,C_UPS;C_EXAME;C_TIPO"),
        QStringLiteral("Tbl_cimvd,cimvd,,C_UPS;C_EXAME;C_TIPO"),
        QStringLiteral("TBL_citocolo,citcolo,,C_UPS;C_EXAME;C_TIPO"),
        QStringLiteral("TBL_histocolo,hiscolo,,C_UPS;C_EXAME;C_TIPO"),
        QStringLiteral("Tbl_CitColoME,citcolo,,C_UPS;C_EXAME;C_TIPO"),
        QStringLiteral("Tbl_pac_seg,PacSeg,,C_CHAVE"),
        QStringLiteral("Tbl_segui_colo,colseg,,C_CHAVE"),
        QStringLiteral("Tbl_Colseghis,colseghis,,C_CHAVE;D_SEG_MOV"),
        QStringLiteral("Tbl_unidsaude,unidsaude,,C_US_UPS"),
        QStringLiteral("Tbl_CFGCAM,CFGCAM,,"),
        QStringLiteral("Tbl_histfat,histfat,,"),
    };
    return c;
}

QString TDm_ZENTRA::TipoExame(const QString& cTipo)
{
    if (cTipo == QLatin1String("0"))
        return QStringLiteral("Mamografia - Mama");
    if (cTipo == QLatin1String("1"))
        return QStringLiteral("Citopatologia - Mama");
    if (cTipo == QLatin1String("2"))
        return QStringLiteral("Histopatologia - Mama");
    if (cTipo == QLatin1String("3"))
        return QStringLiteral("Citopatologia - Colo do Útero");
    if (cTipo == QLatin1String("4"))
        return QStringLiteral("Histopatologia - Colo do Útero");
    return QString();
}

// A code outside the table, "0" included, gives an empty text, which codigoSeguimento turns back
// into "0"; a stored "9" is therefore shown blank and would be read back as "0".
QString TDm_ZENTRA::textoSeguimento(const QString& campo, const QString& codigo)
{
    if (const Traducao* t = traducao(campo))
        for (const auto& c : t->codigos)
            if (c.first == codigo)
                return c.second;
    return QString();
}

QString TDm_ZENTRA::codigoSeguimento(const QString& campo, const QString& texto)
{
    if (const Traducao* t = traducao(campo))
        for (const auto& c : t->codigos)
            if (c.second == texto)
                return c.first;
    return QStringLiteral("0");
}

void TDm_ZENTRA::garantirTabelas(db::Database& base, const QList<db::TableDef>& defs)
{
    // every missing table in one go: a failure leaves none of them half made
    db::Database::Transaction tx(base);
    for (const auto& d : defs) {
        // Skipping an existing table also skips its seeding, so the states, the municipalities and
        // the single Arqmon and Arqver rows are written only along with a new table, and rows
        // changed since are left alone.
        if (base.tableExists(d.name))
            continue;
        base.createTable(d);
        if (d.name == QLatin1String("Estado"))
            referencia::preencherEstados(base);
        else if (d.name == QLatin1String("Municip"))
            referencia::preencherMunicipios(base);
        else if (d.name == QLatin1String("Arqmon"))
            base.exec(QStringLiteral("INSERT INTO Arqmon (C_REGSEL, C_REGATU) VALUES (0, 0)"));
        else if (d.name == QLatin1String("Arqver"))
            base.exec(QStringLiteral("INSERT INTO Arqver (Versao) VALUES (:v)"),
                      {{QStringLiteral(":v"), QString::fromLatin1(schema::kVersao)}});
        else if (d.name == QLatin1String("PACSEG"))
            consultas::criarOrdemDosCasos(base);
    }
    tx.commit();
}

TDm_ZENTRA::TDm_ZENTRA(const DataHome& home, QObject* parent) : QObject(parent), m_home(home)
{
    m_main = home.abrirPrincipal();
    garantirTabelas(*m_main, schema::tabelasPrincipais());
    // The main tables are committed before the monitoring database is opened, so a failure from
    // here on leaves the constructor with the main database already complete.
    m_mon = home.abrirMonitoramento();
    garantirTabelas(*m_mon, schema::tabelasMonitoramento());

    // Each object takes its structure from schema::def by table name, while the last argument is
    // the name tabela() finds it by; Citcolo has two objects, one in each database.
    Tbl_cadpat = novaTabela(*m_main, QStringLiteral("CadPat"), QStringLiteral("Tbl_cadpat"));
    Tbl_municipio = novaTabela(*m_main, QStringLiteral("Municip"), QStringLiteral("Tbl_municipio"));
    Tbl_Estado = novaTabela(*m_main, QStringLiteral("Estado"), QStringLiteral("Tbl_Estado"));
    Tbl_cadlab = novaTabela(*m_main, QStringLiteral("CadLab"), QStringLiteral("Tbl_cadlab"));
    Tbl_cadpac = novaTabela(*m_main, QStringLiteral("CadPac"), QStringLiteral("Tbl_cadpac"));
    Tbl_anmvd = novaTabela(*m_main, QStringLiteral("ANMVD"), QStringLiteral("Tbl_anmvd"));
    Tbl_mamvd = novaTabela(*m_main, QStringLiteral("MAMVD"), QStringLiteral("Tbl_mamvd"));
    Tbl_cimvd = novaTabela(*m_main, QStringLiteral("CIMVD"), QStringLiteral("Tbl_cimvd"));
    TBL_CFGCAM = novaTabela(*m_main, QStringLiteral("CFGCAM"), QStringLiteral("TBL_CFGCAM"));
    Tbl_HistFat = novaTabela(*m_main, QStringLiteral("HISTFAT"), QStringLiteral("Tbl_HistFat"));
    TBL_citocolo = novaTabela(*m_main, QStringLiteral("Citcolo"), QStringLiteral("TBL_citocolo"));
    TBL_histocolo = novaTabela(*m_main, QStringLiteral("Hiscolo"), QStringLiteral("TBL_histocolo"));
    TBL_Pac_seg = novaTabela(*m_main, QStringLiteral("PACSEG"), QStringLiteral("TBL_Pac_seg"));
    Tbl_segui_colo = novaTabela(*m_main, QStringLiteral("Colseg"), QStringLiteral("Tbl_segui_colo"));
    Tbl_contChave = novaTabela(*m_main, QStringLiteral("Contchave"), QStringLiteral("Tbl_contChave"));
    Tbl_Colseghis = novaTabela(*m_main, QStringLiteral("Colseghis"), QStringLiteral("Tbl_Colseghis"));
    Tbl_CitColoME = novaTabela(*m_mon, QStringLiteral("Citcolo"), QStringLiteral("Tbl_CitColoME"));
    TBL_unidsaude = novaTabela(*m_main, QStringLiteral("UnidSaude"), QStringLiteral("TBL_unidsaude"));
    Tbl_arqmon = novaTabela(*m_main, QStringLiteral("Arqmon"), QStringLiteral("Tbl_arqmon"));
    Tbl_arqver = novaTabela(*m_main, QStringLiteral("Arqver"), QStringLiteral("Tbl_arqver"));

    // indexes in use
    Tbl_Estado->setIndexName(QStringLiteral("Estado"));
    Tbl_anmvd->setIndexFieldNames(QStringLiteral("C_UPS;C_EXAME"));
    Tbl_CitColoME->setIndexFieldNames(QStringLiteral("C_UPS;C_EXAME"));

    // after post and after delete: close and open again
    for (Table* t : {Tbl_cadpat, Tbl_cadlab, Tbl_cadpac, Tbl_anmvd, Tbl_mamvd, Tbl_cimvd})
        reabrirAposGravar(t);

    TBL_histocolo->beforePost = [](db::Dataset& d) {
        limpaTextos(d, {QStringLiteral("C_DIAG_DESI"), QStringLiteral("C_MAT_INSA"), QStringLiteral("C_RES_MACRO"),
                        QStringLiteral("C_COL_ADIC")});
    };
    TBL_citocolo->beforePost = [](db::Dataset& d) { limpaTextos(d, {QStringLiteral("C_OBS_OBS")}); };

    Tbl_arqmon->beforePost = [](db::Dataset& d) {
        db::Field sel = d.fieldByName(QStringLiteral("C_REGSEL"));
        db::Field atu = d.fieldByName(QStringLiteral("C_REGATU"));
        // The reset comes before the draw because it sets C_REGSEL to 0, which is what calls for a
        // new position. With C_REGATU 20 and C_REGSEL 7, both become 0, and a draw of 4 then
        // stores 5; with C_REGATU 12 and C_REGSEL 7 nothing changes.
        if (atu.asInteger() == 20) {
            atu.setAsInteger(0);
            sel.setAsInteger(0);
        }
        if (sel.asInteger() == 0) {
            // a uniform draw of 0 to 18, plus one
            sel.setAsInteger(int(geradorDaAmostra().bounded(19)) + 1);
        }
        if (atu.isNull())
            atu.setAsInteger(0);
    };
    Tbl_arqmon->afterOpen = [](db::Dataset& d) {
        // Posting the row without a change of its own runs beforePost, so the position is drawn as
        // soon as the table is opened. The row garantirTabelas adds to a new table, with 0 in both
        // fields, gets its first position this way.
        d.edit();
        d.post();
    };

    for (const auto& tr : traducoesSeguimento()) {
        const auto* t = &tr;
        const QString campo = QLatin1String(t->campo);
        // Both lambdas hold their own copy of the field name, as they are called after this loop
        // has ended.
        Tbl_segui_colo->setTextHandler(campo, {[campo](const QString& c) { return textoSeguimento(campo, c); },
                                               [campo](const QString& s) { return codigoSeguimento(campo, s); }});
    }

    const QStringList nomes{
        "Qry_Pesq_cadlab", "QRY_pesq_cadpat", "Qry_pesq_req", "Qry_pesq_req_cin", "Qry_pesq_req_Ana",
        "Qry_pesq_citocolo", "qry_pesq_histocolo", "Qry_pesq_paciente", "Qry_laudo", "Qry_Rel_lab", "Qry_Rel_Pat",
        "Qry_Cas_Posit_mamvd", "Qry_Cas_Pos_Cito", "Qry_Cas_posit_Anato", "Qry_Cas_Pos_Cito_vorel",
        "Qry_Cas_posit_Anato_vorel", "Qry_cont_req_mam_abert", "Qry_cont_req_cit_abert", "Qry_Cont_req_anat_abert",
        "Qry_cont_req_cit_abert_vorel", "Qry_cont_req_anat_abert_vorel", "Qry_Rel_Req_Mam", "Qry_rel_req_cito",
        "Qry_rel_req_Anat", "Qry_rel_req_cito_vorel", "Qry_rel_req_anat_vorel", "Qry_Rel_CadPac", "Qry_Rel_Abe_Cito",
        "Qry_Rel_Anat_Exa_Aber", "Qry_Rel_Abe_Cito_vorel", "Qry_Rel_Anat_Exa_Aber_vorel", "QRY_segui_colo",
        "Qry_rel_hist_segui_colo", "QRY_SeguiColo", "Qry_citome", "Qry_moni_ext_vorel", "Qry_Pac_Mon_Ext",
        "Qry_rpt_laminas"};
    for (const auto& n : nomes)
        novaConsulta(n);
    // These lookups, and the ones for the close handlers, need the loop above to have run:
    // consulta answers null for a name not yet made, and the handlers are set on its result
    // without a test.
    Qry_laudo = consulta(QStringLiteral("Qry_laudo"));
    Qry_pesq_paciente = consulta(QStringLiteral("Qry_pesq_paciente"));

    // closing a search query reopens the table it was searching
    const QList<QPair<QString, Table*>> reabre{
        {QStringLiteral("Qry_pesq_req"), Tbl_mamvd},      {QStringLiteral("Qry_pesq_req_cin"), Tbl_cimvd},
        {QStringLiteral("Qry_pesq_req_Ana"), Tbl_anmvd},  {QStringLiteral("Qry_pesq_paciente"), Tbl_cadpac},
        {QStringLiteral("Qry_Pesq_cadlab"), Tbl_cadlab}, {QStringLiteral("QRY_pesq_cadpat"), Tbl_cadpat}};
    for (const auto& r : reabre) {
        Table* t = r.second;
        consulta(r.first)->beforeClose = [t](db::Dataset&) {
            t->close();
            t->open();
        };
    }

    Qry_pesq_paciente->addCalculatedField(QStringLiteral("TipoExame"), 35);
    Qry_pesq_paciente->onCalcFields = [](db::Dataset& d) {
        d.fieldByName(QStringLiteral("TipoExame")).setAsString(TipoExame(d.fieldByName(QStringLiteral("C_TIPO")).asString()));
    };

    g_dm = this;
}

TDm_ZENTRA::~TDm_ZENTRA()
{
    if (g_dm == this)
        g_dm = nullptr;
    for (Table* t : m_tables)
        t->close();
    // The queries go first because some hold close handlers with raw pointers to the tables. The
    // databases are members and are released after this body, so they outlast the datasets that
    // use them.
    qDeleteAll(m_queries);
    qDeleteAll(m_tables);
}

Table* TDm_ZENTRA::novaTabela(db::Database& base, const QString& tabela, const QString& objeto)
{
    auto* t = new Table(&base, schema::def(tabela), objeto);
    m_tables << t;
    return t;
}

db::Query* TDm_ZENTRA::novaConsulta(const QString& objeto)
{
    auto* q = new db::Query(m_main.get(), objeto);
    m_queries << q;
    return q;
}

Table* TDm_ZENTRA::tabela(const QString& objeto) const
{
    for (Table* t : m_tables)
        if (t->name().compare(objeto, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

db::Query* TDm_ZENTRA::consulta(const QString& objeto) const
{
    for (db::Query* q : m_queries)
        if (q->name().compare(objeto, Qt::CaseInsensitive) == 0)
            return q;
    return nullptr;
}

void TDm_ZENTRA::reabrirAposGravar(Table* t)
{
    auto refresh = [](db::Dataset& d) { static_cast<Table&>(d).refresh(); };
    t->afterPost = refresh;
    t->afterDelete = refresh;
}

void TDm_ZENTRA::limpaTextos(db::Dataset& d, const QStringList& campos)
{
    for (const auto& c : campos) {
        db::Field f = d.fieldByName(c);
        // A NULL is left as NULL instead of becoming an empty text.
        if (!f.isNull())
            f.setAsString(semEspacos(f.asString()));
    }
}

void TDm_ZENTRA::openTables()
{
    for (Table* t : m_tables) {
        // The try is inside the loop so that a table that fails is reported and the rest are still
        // opened.
        try {
            t->open();
        } catch (const DbError&) {
            Msg_Alerta(QStringLiteral("Não foi possível abrir a tabela %1. contate a manutenção e informe sobre estes erros.")
                           .arg(t->def().fileName));
        }
    }
}

void TDm_ZENTRA::CloseTables()
{
    // A query read in windows keeps its statement open until closed.
    for (db::Query* q : m_queries)
        q->close();
    // Closed after the queries, because the close handler of a search query opens its table again:
    // the other way round, closing Qry_pesq_req could leave Tbl_mamvd open.
    for (Table* t : m_tables) {
        try {
            t->close();
        } catch (const DbError&) {
        }
    }
}

bool TDm_ZENTRA::verificarIndices(Table* t)
{
    db::Database& base = *t->database();
    const db::TableDef& def = t->def();
    QString erro;
    // A table that cannot be read is beyond an index rebuild, so it is thrown as Damaged, the code
    // Reconstroi_Indices answers with an integrity check and the message to restore a backup.
    if (!base.tableAnswers(def.name, &erro))
        throw DbError(DbError::Code::Damaged, erro);

    const QList<db::StoredIndex> existentes = base.indexes(def.name);
    QList<db::IndexDef> refazer;
    for (const QString& entrada : catalogoIndices()) {
        const QStringList item = entrada.split(QLatin1Char(','));
        if (item.value(0).compare(t->name(), Qt::CaseInsensitive) != 0)
            continue;
        const QStringList campos = item.value(3).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (campos.isEmpty())
            continue;
        db::IndexDef ix;
        // "Tbl_municipio,Municip,idx_nome,C_NOME" becomes a plain index idx_nome on C_NOME that
        // ignores case; "Tbl_cadlab,CadLab,,C_US_UPS", with no name, becomes the unique,
        // case-sensitive primary key.
        ix.name = item.value(2);
        ix.fields = campos;
        ix.primary = ix.name.isEmpty();
        ix.unique = ix.primary;
        ix.caseInsensitive = !ix.primary;
        const QString nomeSql = db::sqlIndexName(def.name, ix);
        // Stays false when no stored index has this name, so a missing index is rebuilt like a
        // damaged one. Reading the index comes last in the test and is skipped when fields or
        // uniqueness already differ.
        bool bom = false;
        for (const auto& s : existentes) {
            if (s.sqlName.compare(nomeSql, Qt::CaseInsensitive) != 0)
                continue;
            bom = s.fields.join(QLatin1Char(';')).compare(campos.join(QLatin1Char(';')), Qt::CaseInsensitive) == 0
                && s.unique == ix.unique && base.indexAnswers(def.name, s);
        }
        if (!bom)
            refazer << ix;
    }
    // The table's own search indexes, which the catalogue does not list,
    // are made the same way when missing or damaged.
    for (const db::IndexDef& ix : def.indexes) {
        if (ix.primary || ix.name.isEmpty())
            continue;
        // An index listed in the catalogue was judged above; taking it again here could queue the
        // same name twice, perhaps with another definition.
        bool noCatalogo = false;
        for (const QString& entrada : catalogoIndices()) {
            const QStringList item = entrada.split(QLatin1Char(','));
            noCatalogo = noCatalogo
                || (item.value(0).compare(t->name(), Qt::CaseInsensitive) == 0
                    && item.value(2).compare(ix.name, Qt::CaseInsensitive) == 0);
        }
        if (noCatalogo)
            continue;
        const QString nomeSql = db::sqlIndexName(def.name, ix);
        bool bom = false;
        for (const auto& s : existentes)
            if (s.sqlName.compare(nomeSql, Qt::CaseInsensitive) == 0)
                bom = s.fields.join(QLatin1Char(';')).compare(ix.fields.join(QLatin1Char(';')), Qt::CaseInsensitive) == 0
                    && base.indexAnswers(def.name, s);
        if (!bom)
            refazer << ix;
    }
    if (refazer.isEmpty())
        return false;

    Msg_Simples(QStringLiteral("Reconstruindo ") + def.fileName);
    for (const auto& ix : refazer) {
        // The old index is dropped first, since its name may still be in use by one that is
        // damaged or has other fields.
        base.forceDropIndex(db::sqlIndexName(def.name, ix));
        base.createIndex(def, ix);
    }
    return true;
}

void TDm_ZENTRA::Reconstroi_Indices()
{
    for (Table* t : m_tables) {
        try {
            // The table is closed while its indexes are replaced and opened again only if the
            // steps between succeed; on a DbError the message is given and the loop goes on to the
            // next table.
            t->close();
            if (!t->database()->tableExists(t->def().name)) {
                QList<db::TableDef> falta{t->def()};
                garantirTabelas(*t->database(), falta);
            }
            verificarIndices(t);
            t->open();
        } catch (const DbError& e) {
            if (e.code() == DbError::Code::Damaged) {
                // The check adds detail to the message, at most its first three findings; if it
                // finds nothing, the text of the exception is shown.
                const QStringList problemas = t->database()->integrityCheck();
                Msg_Erro(QStringLiteral("O arquivo %1 está danificado (tabela %2). Restaure a última cópia de segurança "
                                        "da base de dados.\r%3")
                             .arg(t->database()->path(), t->def().fileName,
                                  problemas.isEmpty() ? e.message() : problemas.mid(0, 3).join(QLatin1String("; "))));
            } else {
                Msg_Alerta(QStringLiteral("Não foi possível abrir a tabela %1. contate a manutenção e informe sobre estes erros.")
                               .arg(t->def().fileName));
            }
        }
    }
    if (!TBL_CFGCAM->active()) {
        try {
            TBL_CFGCAM->open();
        } catch (const DbError&) {
            Msg_Simples(QStringLiteral("Não foi possível abrir a tabela CFGCAM."));
        }
    }
}

void TDm_ZENTRA::Compacta_Tabela(Table* t)
{
    try {
        t->close();
        // pack is asked of the whole database, not of t alone. Its failure is swallowed, and the
        // second try block still opens the table again.
        t->database()->pack();
    } catch (...) {
    }
    try {
        t->open();
    } catch (...) {
    }
}

QStringList TDm_ZENTRA::reorganizar()
{
    // The check and the rebuild run with the datasets closed; Reconstroi_Indices at the end opens
    // the tables again, but not the queries.
    CloseTables();
    QStringList restam;
    for (db::Database* base : {m_main.get(), m_mon.get()}) {
        QStringList falhas = base->integrityCheck();
        if (falhas.isEmpty())
            continue;
        notifier().status(QStringLiteral("Aguarde. Reconstruindo os índices de %1").arg(base->fileName()));
        try {
            for (Table* t : m_tables) {
                // The database is compared by pointer because Citcolo exists in both, and only the
                // objects of the one under repair may be touched.
                if (t->database() != base || !base->tableExists(t->def().name))
                    continue;
                for (const auto& ix : t->def().indexes) {
                    base->forceDropIndex(db::sqlIndexName(t->def().name, ix));
                    base->createIndex(t->def(), ix);
                }
            }
            // The second check replaces the first findings, so what the rebuild cured is not
            // reported; if the rebuild throws, the first findings stay and the error is added to
            // them.
            falhas = base->integrityCheck();
        } catch (const DbError& e) {
            falhas << e.message();
        }
        notifier().status(QString());
        for (const auto& f : falhas)
            restam << base->path() + QStringLiteral(": ") + f;
        if (!falhas.isEmpty())
            Msg_Erro(QStringLiteral("O arquivo %1 está danificado. Restaure a última cópia de segurança da base de "
                                    "dados.\r%2")
                         .arg(base->path(), falhas.mid(0, 3).join(QLatin1String("; "))));
    }
    Reconstroi_Indices();
    return restam;
}

void TDm_ZENTRA::Filtra_Municipios(const QString& cuf)
{
    QString v = cuf;
    // The filter is plain text without parameters, so a quote in the code is doubled to keep it
    // inside the literal: a'b becomes 'a''b'.
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    Tbl_municipio->setFilter(QStringLiteral("C_CUF='%1'").arg(v));
    Tbl_municipio->setFiltered(true);
}

bool TDm_ZENTRA::Abre_Laudo_Exame(const QString& tabela, const QString& ups, const QString& exame,
                                  const QString& tipo)
{
    db::Query& q = *Qry_laudo;
    q.close();
    q.clearParams();
    // Only the table name is put into the text; the key is bound. D_LIBERA is read but not tested,
    // so an exam without a release date is also found, and the query is left open for the caller.
    q.setSql(QStringLiteral("Select a.C_UPS,a.C_EXAME,a.C_TIPO,a.D_LIBERA from %1 a"
                            " where a.C_UPS=:ups and a.C_EXAME=:exa and a.C_TIPO=:tipo")
                 .arg(db::quoteIdent(tabela)));
    q.setParam(QStringLiteral("ups"), ups);
    q.setParam(QStringLiteral("exa"), exame);
    q.setParam(QStringLiteral("tipo"), tipo);
    q.open();
    return !q.isEmpty();
}

QString TDm_ZENTRA::nomeLaboratorio(const QString& ups)
{
    return m_main->scalar(QStringLiteral("SELECT C_US_NOME FROM CadLab WHERE C_US_UPS = :u"), {{QStringLiteral(":u"), ups}})
        .toString();
}

QString TDm_ZENTRA::nomePaciente(const QString& ups, const QString& exame, const QString& tipo)
{
    // An exam number identifies a requisition only together with provider and type, so the three
    // are compared.
    return m_main
        ->scalar(QStringLiteral("SELECT C_ID_NOME FROM CadPac WHERE C_UPS = :u AND C_EXAME = :e AND C_TIPO = :t"),
                 {{QStringLiteral(":u"), ups}, {QStringLiteral(":e"), exame}, {QStringLiteral(":t"), tipo}})
        .toString();
}

void TDm_ZENTRA::lerConfiguracao()
{
    // Filled apart and copied to estado at the end, so an exception from one of the reads leaves
    // the earlier state whole instead of half replaced.
    EstadoInstalacao e;
    db::Database& b = *m_main;
    QSqlQuery q = b.select(QStringLiteral(
        "SELECT C_CFC_INST, C_CFG_UF, C_IBGE, C_CFG_COMP, D_CFG_DTCOMP, C_CFG_NUMFAT, C_CFG_BPA, C_CFG_EXP, C_CFG_MODU "
        "FROM CFGCAM"));
    if (q.next()) {
        e.Cfg_Inst = q.value(0).toString();
        e.Cfg_UF = q.value(1).toString();
        e.Cfg_IBGE = q.value(2).toString();
        e.Cfg_Comp = q.value(3).toString();
        e.Cfg_DtComp = QDate::fromString(q.value(4).toString(), Qt::ISODate);
        e.Cfg_NumFat = q.value(5).toString();
        e.Cfg_BPA = q.value(6).toString();
        e.Cfg_Exp = q.value(7).toString();
        e.Cfg_Modu = q.value(8).toString();
    }
    e.Cfg_UF_Sigla = b.scalar(QStringLiteral("SELECT C_UF FROM Estado WHERE C_CUF = :c"), {{QStringLiteral(":c"), e.Cfg_UF}})
                         .toString();
    e.Cfg_Municipio =
        b.scalar(QStringLiteral("SELECT C_NOME FROM Municip WHERE C_IBGE = :c"), {{QStringLiteral(":c"), e.Cfg_IBGE}})
            .toString();
    if (e.Cfg_Inst.isEmpty())
        e.Cfg_Inst = QStringLiteral("0");
    estado = e;
}

int TDm_ZENTRA::Competencias_Pendentes(const QDate& d)
{
    // Read from the table again rather than from estado, so a change saved since lerConfiguracao
    // is counted. Without a row the three values go on as empty strings.
    QSqlQuery q = m_main->select(QStringLiteral("SELECT C_CFG_COMP, C_CFG_BPA, C_CFG_EXP FROM CFGCAM"));
    QString comp, bpa, exp;
    if (q.next()) {
        comp = q.value(0).toString();
        bpa = q.value(1).toString();
        exp = q.value(2).toString();
    }
    // The zentra:: prefix is needed: inside the class the member of the same name hides the free
    // function that does the counting.
    return zentra::Competencias_Pendentes(d, comp, bpa, exp);
}

} // namespace zentra
