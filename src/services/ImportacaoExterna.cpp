/*
 * Reads up to four chosen dBASE files into memory, gives each row an error code or leaves it
 * empty, and then writes the rows without a code to their base tables and the coded ones to work
 * tables. The rows, pairing keys and codes of a file sit in parallel lists, and a code once set
 * keeps later checks off that row. The order matters: width on reading, missing halves, field
 * checks, and last the errors passed between paired rows. The database is written only after all
 * this, in a single transaction, so a file that cannot be read stops the import before any table
 * is touched.
 */
#include "services/ImportacaoExterna.h"

#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/ConsultasBpa.h"
#include "data/ConsultasImportacaoExterna.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/TextoFalha.h"
#include "files/TabelaDbf.h"
#include "services/ChecagemImportacao.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace zentra {

namespace cie = consultas::importacaoExterna;
using importacao::Registro;

namespace {

// The files and their tables, in the order of the appends.
struct Tipo {
    const char* arquivo; // lower case
    const char* base;
    const char* mensagem;
};
// The order here is also the order of reading, checking and appending, whatever order the user
// chose the files in. CadPac must stay first, because importar takes the first table found as the
// requisitions and all later ones as exams.
constexpr Tipo kTipos[] = {
    {"cadpac_ie.dbf", "CadPac", " registro(s) da Tabela de Paciente"},
    {"cimvd_ie.dbf", "CIMVD", " registro(s) da Tabela de Citopatologia"},
    {"mamvd_ie.dbf", "MAMVD", " registro(s) da Tabela de Mamografia"},
    {"citcolo_ie.dbf", "Citcolo", " registro(s) da Tabela de Citopatologia do Colo de Útero"},
};

} // namespace

// Builds the map once, on the first call, and hands out the same one afterwards. Where two names
// share their first ten characters, the second short name ends in _1: C_RAD_CONSD arrives as
// C_RAD_CONS and C_RAD_CONSE as C_RAD_CO_1. Such a name is no prefix of its full name, so the
// prefix search in colunasDoArquivo could not find it and it has to be listed here.
const QHash<QString, QString>& ImportacaoExterna::nomesRestaurados()
{
    static const QHash<QString, QString> h = [] {
        QHash<QString, QString> m;
        const char* const pares[][2] = {
            {"C_ID_ENDER", "C_ID_ENDERECO"}, {"C_ID_NUMER", "C_ID_NUMERO"}, {"C_ID_COMPL", "C_ID_COMPLEM"},
            {"C_ID_BAIRR", "C_ID_BAIRRO"},   {"C_ANM_PCAN", "C_ANM_PCANC"}, {"C_CLI_DESC", "C_CLI_DESCA"},
            {"C_CLI_LOCA", "C_CLI_LOCAL"},   {"C_CLI_RESI", "C_CLI_RESID"}, {"C_CLI_SOLI", "C_CLI_SOLID"},
            {"C_CLI_MATE", "C_CLI_MATEN"},   {"C_RES_ADOU", "C_RES_ADOUT"}, {"C_DES_FIBR", "C_DES_FIBRO"},
            {"C_DES_CARC", "C_DES_CARCI"},   {"C_ANM_PALP", "C_ANM_PALPM"}, {"C_CLI_DLES", "C_CLI_DLESP"},
            {"C_CLI_DLIN", "C_CLI_DLINS"},   {"C_CLI_ELES", "C_CLI_ELESP"}, {"C_CLI_ELIN", "C_CLI_ELINS"},
            {"C_RAD_MEST", "C_RAD_MESTR"},   {"C_RAD_MENO", "C_RAD_MENOP"}, {"C_RAD_CIRU", "C_RAD_CIRUR"},
            {"C_RAD_CONS", "C_RAD_CONSD"},   {"C_RAD_CO_1", "C_RAD_CONSE"}, {"C_RAD_DISS", "C_RAD_DISSD"},
            {"C_RAD_DI_1", "C_RAD_DISSE"},   {"C_RAD_MAST", "C_RAD_MASTD"}, {"C_RAD_MA_1", "C_RAD_MASTE"},
            {"C_RAD_PLAS", "C_RAD_PLASD"},   {"C_RAD_PL_1", "C_RAD_PLASE"}, {"C_ACH_DPAD", "C_ACH_DPADR"},
            {"C_ACH_DCON", "C_ACH_DCONT"},   {"C_ACH_DMIC", "C_ACH_DMICR"}, {"C_ACH_DFOR", "C_ACH_DFORM"},
            {"C_ACH_DDIS", "C_ACH_DDISTR"},  {"C_ACH_DDEN", "C_ACH_DDENS"}, {"C_ACH_DDIL", "C_ACH_DDILA"},
            {"C_ACH_DD_1", "C_ACH_DDIST"},   {"C_ACH_DAXI", "C_ACH_DAXIL"}, {"C_ACH_DLDE", "C_ACH_DLDES"},
            {"C_ACH_EPAD", "C_ACH_EPADR"},   {"C_ACH_EDTA", "C_ACH_EDTAM"}, {"C_ACH_EDCO", "C_ACH_EDCONT"},
            {"C_ACH_EMIC", "C_ACH_EMICR"},   {"C_ACH_EFOR", "C_ACH_EFORM"}, {"C_ACH_EDIS", "C_ACH_EDISTR"},
            {"C_ACH_EDEN", "C_ACH_EDENS"},   {"C_ACH_EDIL", "C_ACH_EDILA"}, {"C_ACH_ED_1", "C_ACH_EDIST"},
            {"C_ACH_EAXI", "C_ACH_EAXIL"},   {"C_ACH_ELDE", "C_ACH_ELDES"}, {"C_CON_DCAT", "C_CON_DCATE"},
            {"C_CON_ECAT", "C_CON_ECATE"},   {"C_ANM_RADI", "C_ANM_RADIO"}, {"C_ANM_DMES", "C_ANM_DMEST"},
            {"C_CLI_ESMA", "C_CLI_ESMAM"},   {"C_CLI_ESCO", "C_CLI_ESCOL"}, {"C_CLI_CITA", "C_CLI_CITAN"},
            {"C_RES_ADIN", "C_RES_ADINS"},   {"C_BEM_META", "C_BEM_METAS"}, {"C_BEM_REPA", "C_BEM_REPAR"},
            {"C_BEM_RADI", "C_BEM_RADIA"}};
        for (const auto& p : pares)
            m.insert(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        return m;
    }();
    return h;
}

namespace {

// One chosen file read into memory, with each row's code.
struct Tabela {
    QString base;
    // Points into the static kTipos, so it stays valid however the Tabela is copied.
    const Tipo* tipo = nullptr;
    QString arquivo;
    // the rows as values in the order of the base table's fields: a record
    // is made for its checks only, so that a large file stays small in memory
    QVector<QVector<QVariant>> linhas;
    QStringList chaves; // laboratory and exam number
    // One entry per row, at the same index as in linhas and chaves. Empty means no error found so
    // far; the first code given to a row stays.
    QStringList codigos;
};

// The key that pairs requisitions and exams: laboratory and exam number.
QString chave(const QVector<QVariant>& linha, const db::TableDef& def)
{
    // Both parts are trimmed so that padding in one file does not part a pair: "123 " and "45"
    // give "123|45". The bar keeps "12" with "345" apart from "123" with "45".
    return linha[def.fieldIndex(QStringLiteral("C_UPS"))].toString().trimmed() + QLatin1Char('|')
           + linha[def.fieldIndex(QStringLiteral("C_EXAME"))].toString().trimmed();
}

// Turns a row, which is held by position, into a record held by field name, the form the checks
// take. It is a copy: changes made to it reach the row only through devolver.
Registro registro(const db::TableDef& def, const QVector<QVariant>& linha)
{
    Registro r;
    r.reserve(def.fields.size());
    for (int i = 0; i < def.fields.size(); ++i)
        r.insert(def.fields[i].name, linha[i]);
    return r;
}

// The reverse of registro: writes the record back over the row in field order, so that values
// altered by a check are the ones stored later.
void devolver(const db::TableDef& def, const Registro& r, QVector<QVariant>& linha)
{
    for (int i = 0; i < def.fields.size(); ++i)
        linha[i] = r.value(def.fields[i].name);
}

// For each field of `def`, the file's column that holds it: its own name, the
// full name restored, or the one field of the table whose name it begins.
// Throws ErroDbf naming the first field the file lacks.
QVector<int> colunasDoArquivo(const db::TableDef& def, const QList<dbf::Campo>& campos, const QString& arquivo)
{
    QHash<QString, int> porNome;
    for (int i = 0; i < campos.size(); ++i) {
        const QString n = campos[i].nome.toUpper();
        // Empty when the list does not know the name, which sends it on to the prefix search
        // below.
        QString completo = ImportacaoExterna::nomesRestaurados().value(n);
        // one short name stands for different fields in different tables
        // (C_CLI_SOLI: C_CLI_SOLID of breast cytology, C_CLI_SOLIC of mammography)
        if (!completo.isEmpty() && !def.field(completo))
            completo.clear();
        if (completo.isEmpty()) {
            completo = n;
            // Only a name of exactly ten characters can have been cut, so shorter ones are taken
            // as they are.
            if (n.size() == 10) {
                QStringList candidatos;
                for (const db::FieldDef& f : def.fields)
                    if (f.name.toUpper().startsWith(n))
                        candidatos << f.name.toUpper();
                // With two or more candidates the choice would be a guess, so the name stays as it
                // came. C_CLI_SOLI in a table with C_CLI_SOLIC but no C_CLI_SOLID has its listed
                // name dropped above, and then finds C_CLI_SOLIC here as the single match.
                if (candidatos.size() == 1)
                    completo = candidatos.first();
            }
        }
        porNome.insert(completo.toUpper(), i);
    }
    QVector<int> pos;
    for (const db::FieldDef& f : def.fields) {
        const int p = porNome.value(f.name.toUpper(), -1);
        // A column the table does not know is ignored, but each field of the table must have its
        // column; one missing refuses the file.
        if (p < 0)
            throw dbf::ErroDbf(QStringLiteral("O arquivo %1 não tem a coluna %2 da tabela %3.")
                                   .arg(QFileInfo(arquivo).fileName(), f.name, def.name));
        pos << p;
    }
    return pos;
}

// Reads a file as rows of its base table; a text wider than its field
// marks the row.
void ler(Tabela& t)
{
    const db::TableDef& def = schema::def(t.base);
    // Errors of the reader and of the column search leave as ErroDbf and are caught in importar.
    dbf::Leitor l(t.arquivo);
    const QVector<int> pos = colunasDoArquivo(def, l.campos(), t.arquivo);
    QVector<QVariant> v;
    while (l.proxima(&v)) {
        QVector<QVariant> r(def.fields.size());
        bool largo = false;
        for (int i = 0; i < def.fields.size(); ++i) {
            const db::FieldDef& f = def.fields[i];
            const QVariant& x = v[pos[i]];
            // An empty value stays a null QVariant, neither an empty text nor a date.
            if (x.isNull()) {
                continue;
            } else if (f.type == db::FieldType::Date) {
                // A date field accepts a real date column or a text in one of three layouts, tried
                // in turn: "05/03/2024", "2024-03-05" and "20240305" give the same day. A text
                // that fits none leaves the field null.
                QDate d = x.typeId() == QMetaType::QDate ? x.toDate() : QDate();
                if (!d.isValid())
                    for (const char* formato : {"dd/MM/yyyy", "yyyy-MM-dd", "yyyyMMdd"}) {
                        d = QDate::fromString(x.toString(), QLatin1String(formato));
                        if (d.isValid())
                            break;
                    }
                r[i] = d.isValid() ? QVariant(d) : QVariant();
            } else {
                // Values of the other field types are kept as text; a date column that feeds such
                // a field becomes eight digits, 5 March 2024 giving "20240305".
                const QString s = x.typeId() == QMetaType::QDate ? x.toDate().toString(QStringLiteral("yyyyMMdd"))
                                                                   : x.toString();
                // One wide value is enough to mark the whole row. The text is still kept in full
                // here and cut only when the row goes to the work table.
                largo = largo || (f.type == db::FieldType::Alpha && f.width > 0 && s.size() > f.width);
                r[i] = s;
            }
        }
        // The three lists grow together, once per row, which keeps their indexes aligned.
        t.chaves << chave(r, def);
        t.linhas << r;
        t.codigos << (largo ? QString::fromLatin1(ImportacaoExterna::kLargura) : QString());
    }
}

} // namespace

// Answers false after showing a message when the choice of files is incomplete, a file cannot be
// read or the database fails; in those cases `resultados` is left as it was.
bool ImportacaoExterna::importar(TDm_ZENTRA& dm, const QStringList& arquivos, QList<Resultado>* resultados)
{
    Notifier& n = notifier();
    // the chosen files, by name
    QList<Tabela> tabelas;
    // The first chosen file that matches a type is used and a second of the same name, from
    // another folder, is passed over.
    for (const Tipo& tipo : kTipos)
        for (const QString& a : arquivos)
            if (QFileInfo(a).fileName().compare(QLatin1String(tipo.arquivo), Qt::CaseInsensitive) == 0) {
                Tabela t;
                t.base = QString::fromLatin1(tipo.base);
                t.tipo = &tipo;
                t.arquivo = a;
                tabelas << t;
                break;
            }
    if (tabelas.isEmpty() || tabelas.first().base != QLatin1String("CadPac")) {
        Msg_Simples(QStringLiteral("A Tabela de paciente não foi selecionada"));
        return false;
    }
    if (tabelas.size() == 1) {
        Msg_Simples(QStringLiteral("Nenhuma Tabela de exame foi selecionada"));
        return false;
    }
    try {
        for (Tabela& t : tabelas) {
            n.status(QStringLiteral("Aguarde. Lendo %1...").arg(QFileInfo(t.arquivo).fileName()));
            ler(t);
        }
    } catch (const dbf::ErroDbf& e) {
        n.status(QString());
        Msg_Erro(e.mensagem() + QStringLiteral("\rNada foi importado."));
        return false;
    }

    // From here on `req` and the pointers in `exames` refer to elements of `tabelas`, so nothing
    // may be added to or removed from that list.
    Tabela& req = tabelas.first();
    QList<Tabela*> exames;
    for (int i = 1; i < tabelas.size(); ++i)
        exames << &tabelas[i];

    // requisitions and exams that lack their other half
    n.status(QStringLiteral("Aguarde. Verificando registros..."));
    // When several requisitions share a key, the exams are paired with the first one.
    QHash<QString, int> requisicaoDe;
    for (int i = 0; i < req.linhas.size(); ++i)
        if (!requisicaoDe.contains(req.chaves[i]))
            requisicaoDe.insert(req.chaves[i], i);
    QSet<QString> comExame;
    for (Tabela* t : exames)
        for (const QString& k : t->chaves)
            comExame.insert(k);
    // A row already marked for width keeps that code, but its key still counts as present, so its
    // other half is not reported as lacking a pair.
    for (int i = 0; i < req.linhas.size(); ++i)
        if (req.codigos[i].isEmpty() && !comExame.contains(req.chaves[i]))
            req.codigos[i] = QStringLiteral("NE");
    for (Tabela* t : exames)
        for (int i = 0; i < t->linhas.size(); ++i)
            if (t->codigos[i].isEmpty() && !requisicaoDe.contains(t->chaves[i]))
                t->codigos[i] = QStringLiteral("NE");

    db::Database& b = dm.DBS_Zentra();
    db::bpa::ConfiguracaoBpa cfg;
    try {
        db::bpa::lerConfiguracao(b, &cfg);
    } catch (const db::DbError& e) {
        n.status(QString());
        Msg_Erro(textoFalha(e));
        return false;
    }
    // The two lookups remember their answers, so a laboratory or state repeated over thousands of
    // rows is queried once. An absent answer is remembered too, since contains is asked and not
    // the value. The functions capture these locals by reference, so ctx must not outlive this
    // call.
    QHash<QString, std::optional<QString>> ufs;
    QHash<QString, QString> siglas;
    importacao::Contexto ctx;
    ctx.hoje = Clock::today();
    ctx.competencia = cfg.comp;
    ctx.cfgBpa = cfg.bpa;
    ctx.cfgExp = cfg.exp;
    ctx.ufDoLaboratorio = [&](const QString& ups) {
        if (!ufs.contains(ups))
            ufs.insert(ups, cie::ufDoLaboratorio(b, ups));
        return ufs.value(ups);
    };
    ctx.siglaDoEstado = [&](const QString& codigo) {
        if (!siglas.contains(codigo))
            siglas.insert(codigo, cie::siglaDoEstado(b, codigo));
        return siglas.value(codigo);
    };

    try {
        // field by field: requisitions, then each exam file
        const db::TableDef& defReq = schema::def(QStringLiteral("CadPac"));
        const int posTag = defReq.fieldIndex(QStringLiteral("C_ID_TAG"));
        const int posAtua = defReq.fieldIndex(QStringLiteral("D_ID_ATUA"));
        // Requisitions are checked before the exams because each exam's check is given its
        // requisition as this pass left it.
        for (int i = 0; i < req.linhas.size(); ++i)
            if (req.codigos[i].isEmpty()) {
                Registro r = registro(defReq, req.linhas[i]);
                req.codigos[i] = importacao::checarRequisicao(r, ctx);
                devolver(defReq, r, req.linhas[i]);
            }
        for (Tabela* t : exames)
            for (int i = 0; i < t->linhas.size(); ++i) {
                if (!t->codigos[i].isEmpty())
                    continue;
                const db::TableDef& def = schema::def(t->base);
                Registro r = registro(def, t->linhas[i]);
                // A row that reaches this point has a requisition, as those without one were coded
                // earlier, but that requisition may itself carry an error code.
                const int ir = requisicaoDe.value(t->chaves[i], -1);
                const Registro requisicao = ir >= 0 ? registro(defReq, req.linhas[ir]) : Registro();
                const Registro* rq = ir >= 0 ? &requisicao : nullptr;
                // Kept to notice whether the check changes C_FCOM.
                const QVariant fcomAntes = r.value(QStringLiteral("C_FCOM"));
                if (t->base == QLatin1String("CIMVD"))
                    t->codigos[i] = importacao::checarCitoMama(r, rq, ctx);
                else if (t->base == QLatin1String("MAMVD"))
                    t->codigos[i] = importacao::checarMamografia(r, rq, ctx);
                else
                    t->codigos[i] = importacao::checarCitoColo(r, rq, ctx);
                // the release found its billing slot: the requisition follows it
                if (rq && r.value(QStringLiteral("C_FCOM")) != fcomAntes) {
                    // Written to the row in memory, not to the copy made above, so a later exam
                    // with the same key sees the new values.
                    req.linhas[ir][posTag] = r.value(QStringLiteral("C_FCOM"));
                    req.linhas[ir][posAtua] = r.value(QStringLiteral("D_LIBERA"));
                }
                devolver(def, r, t->linhas[i]);
            }
    } catch (const db::DbError& e) {
        n.status(QString());
        Msg_Erro(textoFalha(e));
        return false;
    }
    // a sound requisition with a faulty exam, then a sound exam with a faulty requisition
    QSet<QString> examesComErro;
    // Errors travel by key, not by row. Say a requisition is sound, its cytology faulty and its
    // mammography sound: the requisition gets ETC here, and the mammography then gets ETP because
    // its requisition now has a code. The three go to the report together.
    for (Tabela* t : exames)
        for (int i = 0; i < t->linhas.size(); ++i)
            if (!t->codigos[i].isEmpty())
                examesComErro.insert(t->chaves[i]);
    for (int i = 0; i < req.linhas.size(); ++i)
        if (req.codigos[i].isEmpty() && examesComErro.contains(req.chaves[i]))
            req.codigos[i] = QStringLiteral("ETC");
    // Gathered after the ETC pass on purpose; taken earlier, it would miss the requisitions that
    // pass has just marked.
    QSet<QString> requisicoesComErro;
    for (int i = 0; i < req.linhas.size(); ++i)
        if (!req.codigos[i].isEmpty())
            requisicoesComErro.insert(req.chaves[i]);
    for (Tabela* t : exames)
        for (int i = 0; i < t->linhas.size(); ++i)
            if (t->codigos[i].isEmpty() && requisicoesComErro.contains(t->chaves[i]))
                t->codigos[i] = QStringLiteral("ETP");

    // the sound rows appended and the faulty ones kept, all or nothing
    QList<Resultado> l;
    try {
        db::Database::Transaction tx(b);
        // Emptied inside the transaction, so that the old report goes and the new one arrives with
        // the same commit.
        cie::esvaziarTabelasDeTrabalho(b);
        for (Tabela& t : tabelas) {
            n.status(QStringLiteral("Aguarde. Importando %1...").arg(QFileInfo(t.arquivo).fileName()));
            const db::TableDef& def = schema::def(t.base);
            const db::TableDef trabalho = cie::definicaoDeTrabalho(t.base);
            Resultado res;
            res.base = t.base;
            QVector<QVector<QVariant>> faltosas;
            for (int i = 0; i < t.linhas.size(); ++i) {
                // Moved out to spare a copy; the row in t.linhas is not to be read after this.
                QVector<QVariant> linha = std::move(t.linhas[i]);
                if (t.codigos[i].isEmpty()) {
                    int existentes = 0;
                    // Appended one row at a time so that `existentes` speaks of this row alone; a
                    // batch would only give a total and not say which row to report.
                    res.acrescentados += b.batchAppend(def, {linha}, &existentes);
                    if (existentes == 0)
                        continue;
                    t.codigos[i] = QString::fromLatin1(kJaExiste);
                }
                // a text wider than its field is kept to the field's width in the report's table
                for (int k = 0; k < def.fields.size(); ++k)
                    if (def.fields[k].type == db::FieldType::Alpha && linha[k].typeId() == QMetaType::QString)
                        linha[k] = linha[k].toString().left(def.fields[k].width);
                // The code goes after the base table's fields, so the work table must have the
                // same fields in the same order and the code as its last.
                linha << t.codigos[i];
                faltosas << linha;
            }
            b.batchAppend(trabalho, faltosas);
            // Counts the rows refused by the checks and also those whose key already existed.
            res.comErro = int(faltosas.size());
            l << res;
        }
        tx.commit();
    } catch (const db::DbError& e) {
        n.status(QString());
        Msg_Erro(textoFalha(e) + QStringLiteral("\rNada foi importado."));
        return false;
    }
    dm.CloseTables();
    dm.openTables();
    // l was filled in the order of tabelas, so the same index gives the message that belongs to
    // the count. A table with nothing appended is reported too, with 0.
    for (int i = 0; i < l.size(); ++i)
        Msg_Simples(QStringLiteral("Foi importado ") + QString::number(l[i].acrescentados)
                    + QString::fromUtf8(tabelas[i].tipo->mensagem));
    n.status(QStringLiteral("Importação Concluída !"));
    Msg_Informacao(QStringLiteral("Importação Concluída com sucesso!"));
    if (resultados)
        *resultados = l;
    return true;
}

} // namespace zentra
