// Every operation that writes more than one record or file, run by the real
// program on a realistic home and killed (SIGKILL) at moments spread over its
// run: afterwards the databases open and pass their integrity check, and the
// home, once the program has started again, holds either what it held before
// or what a whole run leaves (every table's rows and the files of the
// operation's folders), and no scratch of the killed run; after a kill that
// left nothing, running it again succeeds and leaves what a whole run leaves.
//
// ZENTRA_MORTES sets the kills per operation (a few by default; the campaign
// script runs many more).
#include "Interrupcao.h"

#include "common/Rotinas.h"
#include "data/Schema.h"
#include "services/BaseBpa.h"
#include "services/RegistrosImportacao.h"
#include "data/BaseAntiga.h"
#include "services/PastaAntiga.h"
#include "support/Dbf.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace zentra;
using namespace zentra::test;

namespace {

// kLab1 is placed in São Paulo and kLab2 in Campinas by preencherLaboratorio. The São Paulo code
// is also part of the name of the exported package that the coordinations import.
const QString kLab1 = QStringLiteral("2077485"), kLab2 = QStringLiteral("2077493");
const QString kSaoPaulo = QStringLiteral("3550308"), kCampinas = QStringLiteral("3509502");

bool copiarCasa(const QString& de, const QString& para)
{
    // The target is removed first, so that no file of an earlier run stays in the copy and is
    // taken for a result of the next one.
    QDir(para).removeRecursively();
    return test::copiarPasta(de, para);
}

} // namespace

// Prepares a set of homes once, many of them made by running the program on an earlier one, and
// registers the operations by name with the home each starts from. For each operation,
// interrompida() copies its home to the working folder, records the state before and after a whole
// run, then repeats the run on fresh copies and kills it at chosen moments. What remains after a
// restart is compared with those two states. The prepared homes must stay untouched during the
// kills, so the operations run only on the working copy.
class TstInterrupcao : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;
    // The one folder that the registered operations run in. It is replaced by a fresh copy before
    // each measured run, and its path stands in for "%T" in the arguments.
    QString m_trabalho;
    // the prepared homes, by name
    QMap<QString, QString> m_casas;

    // `casa` is a key of m_casas, `pastas` are the folders of the home whose files are compared,
    // and `entrada` is text for the program's standard input. With no folders, only the databases
    // are compared.
    struct Operacao {
        QString casa;
        QStringList args; // "%T" stands for the working home
        QStringList pastas;
        QString entrada;
        // its archive is the only copy of what it removes: the archive is
        // whole and in place before the database changes
        bool arquivoPrimeiro = false;
    };
    // Filled by initTestCase and read by name. The names in interrompida_data must be keys of this
    // map.
    QMap<QString, Operacao> m_ops;

    QString casa(const QString& nome) const { return m_dir.file("casas/" + nome); }
    QStringList argumentos(const Operacao& op) const
    {
        QStringList a;
        // replace() changes a string in place, so it works on a copy and the registered operation
        // keeps its "%T". "%T/Export/BN.ARJ" becomes the working folder followed by
        // "/Export/BN.ARJ".
        for (const QString& x : op.args)
            a << QString(x).replace("%T", m_trabalho);
        return a;
    }
    bool zentra(const QString& home, const QStringList& args)
    {
        // The -1 means no kill. The output is printed on failure because the callers only pass the
        // result to QVERIFY, which would show just "false".
        const Execucao e = executar(home, args, -1);
        if (e.codigo != 0)
            qWarning("zentra %s: %d\n%s", qPrintable(args.join(' ')), e.codigo, qPrintable(e.saida));
        return e.codigo == 0;
    }
    // A prepared home made from another by a whole run of an operation.
    bool depoisDe(const QString& op, const QString& nome)
    {
        // The operation and its starting home must already be registered. It runs in the working
        // folder, because its arguments point there, and the result is then copied to a home of
        // its own.
        const Operacao& o = m_ops[op];
        if (!copiarCasa(m_casas.value(o.casa), m_trabalho) || !zentra(m_trabalho, argumentos(o)))
            return false;
        m_casas[nome] = casa(nome);
        return copiarCasa(m_trabalho, casa(nome));
    }
    // "iniciar" has to come first, as it makes the home that "configurar" changes. The home is
    // registered only when both have succeeded.
    bool nova(const QString& nome, const QStringList& configurar)
    {
        const QString h = casa(nome);
        if (!zentra(h, {"iniciar"}) || !zentra(h, QStringList{"configurar"} + configurar))
            return false;
        m_casas[nome] = h;
        return true;
    }

    // A laboratory installation with two laboratories in two municipalities
    // that share exam numbers, a few thousand exams of every type released
    // over the four billing windows of 2002-06, their requisitions, some
    // positive and some chosen for the external monitoring.
    bool preencherLaboratorio(const QString& home, int exames, int primeiro = 100000)
    {
        auto b = test::basePrincipal(home);
        // Puts the configuration at June 2002 with its counters at zero, the same month that
        // Competencias_Pendentes is given for the exams below.
        b->exec("UPDATE CFGCAM SET C_CFG_COMP = '200206', C_CFG_NUMFAT = '0', C_CFG_BPA = '0', C_CFG_EXP = '0', "
                "C_CFG_UFOLC = '600', C_CFG_UFOLM = '600', D_CFG_DTCOMP = NULL");
        test::laboratorio(*b, kLab1, "LABORATÓRIO SÃO JOSÉ DE PATOLOGIA", "LSJ", "11222333000181", "SMS", "M",
                          {{"C_US_ATCCIT", "81"}, {"C_US_ATCHIS", "05"}, {"C_US_ATMMAMA", "40"}, {"C_US_ATMCIT", "05"},
                           {"C_US_ATMHIS", "05"}});
        test::laboratorio(*b, kLab2, "CITOLOGIA CAMPINEIRA", "CCA", "12345678000195", "SMS", "M",
                          {{"C_US_ATCCIT", "81"}, {"C_US_ATCHIS", "05"}, {"C_US_ATMMAMA", "40"}, {"C_US_ATMCIT", "05"},
                           {"C_US_ATMHIS", "05"}});
        b->exec("UPDATE CadLab SET C_IBGE = :m, C_US_UF = '35' WHERE C_US_UPS = :u", {{":m", kSaoPaulo}, {":u", kLab1}});
        b->exec("UPDATE CadLab SET C_IBGE = :m, C_US_UF = '35' WHERE C_US_UPS = :u", {{":m", kCampinas}, {":u", kLab2}});
        test::insere(*b, "CadPat", {{"C_PAT_CIC", "11144477735"}, {"C_PAT_NOME", "DRA. CONCEIÇÃO ARAÚJO"}});
        test::insere(*b, "UnidSaude", {{"C_US_UPS", "2100013"}, {"C_US_NOME", "UBS JARDIM ANDARAÍ"}});
        // Each digit is both the exam type and the index of its table in the next array. Of the
        // 13, nine are 3 (Citcolo), and 0, 1, 2 and 4 come once each, so any 13 exams in a row
        // reach all five tables.
        const char* tipos = "3333333303124"; // mostly cervical cytologies
        const char* tabelas[] = {"MAMVD", "CIMVD", "ANMVD", "Citcolo", "Hiscolo"};
        QMap<QString, QVector<QVector<QVariant>>> linhas;
        const db::TableDef& pac = schema::def("CadPac");
        QVector<QVector<QVariant>> requisicoes;
        for (int i = 0; i < exames; ++i) {
            const QString tipo = QString(QChar(tipos[i % 13]));
            const QString tabela = QString::fromLatin1(tabelas[tipo.toInt()]);
            const db::TableDef& def = schema::def(tabela);
            const QString ups = i % 2 ? kLab2 : kLab1;
            // Exams come in pairs: i = 0 and i = 1 both get number 100000, one in each laboratory.
            // With 3000 exams the numbers run from 100000 to 101499, and number and laboratory
            // together never repeat.
            const QString numero = QString("%1").arg(primeiro + i / 2, 6, 10, QChar('0'));
            const int mes = 3 + (i / 2) % 4; // 2002-03 .. 2002-06, both laboratories
            // Pairs move through the months, so i from 0 to 7 gives 3, 3, 4, 4, 5, 5, 6, 6. The
            // day stays between 1 and 28, valid in every month.
            const QDate libera(2002, mes, 1 + i % 28);
            const QString fcom = QString::number(Competencias_Pendentes(libera, "200206", "0", "0"));
            QVector<QVariant> e(def.fields.size());
            // The five tables do not need to have the same columns: a name that the table lacks is
            // skipped, and a column not set here stays null. The requisition below is indexed
            // directly, so each name used there must exist in CadPac.
            auto campo = [&](const char* nome, const QVariant& v) {
                const int k = def.fieldIndex(QLatin1String(nome));
                if (k >= 0)
                    e[k] = v;
            };
            campo("C_UPS", ups);
            campo("C_EXAME", numero);
            campo("C_TIPO", tipo);
            campo("D_LIBERA", libera);
            campo("C_FXET", QString::number(61 + i % 11));
            campo("C_FCOM", fcom);
            campo("C_NUMFT", "0");
            campo("C_PAT_CIC", "11144477735");
            campo("C_RES_ADEQ", "310");
            // One exam in 20 is positive: when i divides by 20, C_RES_NORM is "0" and C_ESC_ESCA
            // is "3"; the others have these the other way round.
            campo("C_RES_NORM", i % 20 ? "3" : "0");
            campo("C_ESC_ESCA", i % 20 ? "0" : "3");
            // Chooses two exams in every 40, the ones where i leaves 15 or 30. For i = 30 the
            // month is 3 + 15 % 4 = 6 and the laboratory is kLab1, whose slides the monitoring
            // export asks for.
            campo("C_FLG_EXT", mes == 6 && i % 5 == 0 ? "1" : "0");
            linhas[tabela] << e;
            QVector<QVariant> r(pac.fields.size());
            r[pac.fieldIndex("C_UPS")] = ups;
            r[pac.fieldIndex("C_EXAME")] = numero;
            r[pac.fieldIndex("C_TIPO")] = tipo;
            r[pac.fieldIndex("C_ID_NOME")] = QString("MARIA %1 DA CONCEIÇÃO").arg(i);
            // Every third requisition has an empty text here, not a null.
            r[pac.fieldIndex("C_ID_NOMEMAE")] = i % 3 ? QVariant(QString("JOSEFA ARAÚJO")) : QVariant(QString(""));
            r[pac.fieldIndex("D_ID_DTNASC")] = QDate(1950 + i % 40, 1 + i % 12, 1 + i % 27);
            r[pac.fieldIndex("C_ID_IDAD")] = QString::number(20 + i % 45);
            r[pac.fieldIndex("C_IBGE")] = i % 2 ? kCampinas : kSaoPaulo;
            r[pac.fieldIndex("C_ID_UF")] = "35";
            r[pac.fieldIndex("D_ID_ATUA")] = libera;
            r[pac.fieldIndex("C_ID_TAG")] = "0";
            requisicoes << r;
        }
        // A single commit covers the requisitions and the exams of all the tables.
        db::Database::Transaction tx(*b);
        b->batchAppend(pac, requisicoes);
        for (auto it = linhas.begin(); it != linhas.end(); ++it)
            b->batchAppend(schema::def(it.key()), it.value());
        tx.commit();
        return true;
    }

    // Declared outside the slots, so that Qt Test does not run it as a test of its own;
    // initTestCase calls it.
    void initTestCase_antigas();

private slots:
    void initTestCase();
    void interrompida_data();
    void interrompida();
};

// The order matters: each depoisDe() needs its operation and home registered above it. The chain
// goes from "lab" to "faturado", and from there to "exportado" and "agrupado"; the coordinations
// and the monitoring laboratory then start from packages that earlier steps wrote.
void TstInterrupcao::initTestCase()
{
    m_trabalho = m_dir.file("trabalho");
    // a laboratory, and the states its operations lead to
    QVERIFY(nova("lab", {"--tipo", "1", "--uf", "35", "--municipio", kSaoPaulo, "--modulo", "0"}));
    QVERIFY(preencherLaboratorio(casa("lab"), 3000));

    m_ops["bpa"] = {"lab", {"bpa", "--atual", "--sim"}, {"BPA"}, {}};
    QVERIFY(depoisDe("bpa", "faturado"));
    m_ops["exportar"] = {"faturado", {"exportar", "--competencia", "06/2002"}, {"Export"}, {}};
    QVERIFY(depoisDe("exportar", "exportado"));
    m_ops["bpa-nova"] = {"exportado", {"bpa", "--nova", "--sim"}, {"BPA"}, {}};
    m_ops["base-nacional"] = {"faturado", {"base-nacional", "--competencia", "06/2002", "--arquivo", "%T/Export/BN.ARJ"},
                              {"Export"}, {}};
    // The final `true` sets arquivoPrimeiro, so a kill may also leave the finished archive with
    // the tables as they were.
    m_ops["agrupar"] = {"faturado", {"agrupar", "--competencia", "06/2002", "--arquivo", "%T/Export/AB200206.ARJ"},
                        {"Export"}, {}, true};
    QVERIFY(depoisDe("agrupar", "agrupado"));
    // Reads the archive that grouping left in the "agrupado" home. It names no folder, so the
    // tables alone decide whether it was done.
    m_ops["desagrupar"] = {"agrupado", {"desagrupar", "--arquivo", "%T/Export/AB200206.ARJ"}, {}, {}};
    m_ops["copia-seguranca"] = {"faturado", {"copia-seguranca", "--arquivo", "%T/BackUp/copia.ARJ"}, {"BackUp"}, {}};
    // a backup of the unbilled laboratory, restored over the billed one
    m_ops["copia-lab"] = {"lab", {"copia-seguranca", "--arquivo", "%T/BackUp/antiga.ARJ"}, {"BackUp"}, {}};
    QVERIFY(depoisDe("copia-lab", "lab-com-copia"));
    // The backup was made before billing and this home is a copy made after it, so restoring
    // really changes the tables. Restoring a home's own current state would fail the check that a
    // whole run changes something.
    QVERIFY(copiarCasa(casa("faturado"), casa("restaurar")));
    // Input packages go in a "pacote" folder, which no operation lists among its watched folders,
    // so they never count as results.
    QDir().mkpath(casa("restaurar") + "/pacote");
    QVERIFY(QFile::copy(casa("lab-com-copia") + "/BackUp/antiga.ARJ", casa("restaurar") + "/pacote/antiga.ARJ"));
    m_casas["restaurar"] = casa("restaurar");
    m_ops["restaurar"] = {"restaurar", {"restaurar", "--arquivo", "%T/pacote/antiga.ARJ"}, {}, {}};

    // the coordinations above import the laboratory's package of São Paulo
    const QString pacote = casa("exportado") + "/Export/F" + kSaoPaulo + ".ARJ";
    QVERIFY(QFile::exists(pacote));
    // The same package goes to two kinds of coordination: type 2, which is configured with a
    // municipality, and type 4, which is not.
    for (const auto& [nome, tipo] : {std::pair<QString, QString>{"sms", "2"}, {"ses", "4"}}) {
        QStringList conf{"--tipo", tipo, "--uf", "35"};
        if (tipo == "2")
            conf << "--municipio" << kSaoPaulo;
        QVERIFY(nova(nome, conf));
        QDir().mkpath(casa(nome) + "/pacote");
        QVERIFY(QFile::copy(pacote, casa(nome) + "/pacote/F" + kSaoPaulo + ".ARJ"));
        m_ops["importar-" + nome] = {nome, {"importar", "--arquivo", "%T/pacote/F" + kSaoPaulo + ".ARJ"}, {}, {}};
    }
    QVERIFY(depoisDe("importar-sms", "sms-importado"));
    // the coordination sends the chosen slides of a laboratory to the monitoring laboratory
    m_ops["monitoramento-exportar"] = {"sms-importado", {"monitoramento", "exportar", "--competencia", "06/2002", "--ups", kLab1},
                                       {"BDME"}, {}};
    QVERIFY(depoisDe("monitoramento-exportar", "sms-monitorado"));
    QVERIFY(nova("me", {"--tipo", "5", "--uf", "35", "--municipio", kSaoPaulo, "--ups", "0012343", "--nome",
                        "LABORATÓRIO DE MONITORAMENTO", "--cnpj", "11222333000181", "--sigla", "LABMON", "--destino",
                        "SES SP", "--tipo-prestador", "1", "--tipo-destino", "E", "--atividade", "81"}));
    QDir().mkpath(casa("me") + "/pacote");
    QVERIFY(QFile::copy(casa("sms-monitorado") + "/BDME/MONEXT.ARJ", casa("me") + "/pacote/MONEXT.ARJ"));
    m_ops["monitoramento-importar"] = {"me", {"monitoramento", "importar", "--arquivo", "%T/pacote/MONEXT.ARJ"}, {}, {}};
    QVERIFY(depoisDe("monitoramento-importar", "me-importado"));
    {
        // the monitoring laboratory reads and releases the slides in July
        auto b = test::basePrincipal(casa("me-importado"));
        // Without any slide the update below would change nothing and still succeed, so the import
        // is checked first.
        QVERIFY(b->scalar("SELECT count(*) FROM Citcolo").toInt() > 0);
        // The release date falls in 07/2002, the month that the billing operation below asks for.
        b->exec("UPDATE Citcolo SET D_LIBERA = '2002-07-10', C_RES_ADEQ = '310', C_RES_NORM = '3'");
    }
    m_ops["monitoramento-bpa"] = {"me-importado", {"monitoramento", "bpa", "--competencia", "07/2002", "--sim"}, {"BPA"}, {}};

    // the auxiliary machine's July releases, imported by the laboratory
    QVERIFY(nova("auxiliar", {"--tipo", "6", "--uf", "35", "--municipio", kSaoPaulo, "--modulo", "0"}));
    // Numbers from 700000 keep these exams apart from those of the laboratory that imports them,
    // which start at 100000.
    QVERIFY(preencherLaboratorio(casa("auxiliar"), 1500, 700000));
    {
        auto b = test::basePrincipal(casa("auxiliar"));
        // The fill worked out C_FCOM from the release date; the cytologies and mammographies go
        // back to '0' before the export.
        b->exec("UPDATE Citcolo SET C_FCOM = '0'");
        b->exec("UPDATE MAMVD SET C_FCOM = '0'");
    }
    QVERIFY(zentra(casa("auxiliar"), {"maquina-auxiliar", "exportar", "--competencia", "06/2002"}));
    // The importing laboratory is a copy of the billed one, so the package is added to a database
    // that already has thousands of exams.
    QVERIFY(copiarCasa(casa("faturado"), casa("principal")));
    m_casas["principal"] = casa("principal");
    QDir().mkpath(casa("principal") + "/pacote");
    QVERIFY(QFile::copy(casa("auxiliar") + "/Export/EXPORTA.ARJ", casa("principal") + "/pacote/EXAUX.ARJ"));
    m_ops["maquina-auxiliar-importar"] = {"principal", {"maquina-auxiliar", "importar", "--arquivo", "%T/pacote/EXAUX.ARJ"},
                                          {}, {}};

    // another system's dBASE files
    QVERIFY(copiarCasa(casa("lab"), casa("externo")));
    m_casas["externo"] = casa("externo");
    QDir().mkpath(casa("externo") + "/pacote");
    {
        QList<Registro> reqs, cits;
        const Registro req = requisicao("3");
        for (int i = 0; i < 400; ++i) {
            // The requisition and the cytology of each turn get the same number, so every exam has
            // its requisition. Numbers from 500000 do not meet those of the laboratory.
            const QString numero = QString::number(500000 + i);
            reqs << com(req, numero, QString("C_ID_NOME=INÊS %1 DE CASTRO").arg(i));
            cits << com(citoColo(), numero);
        }
        QVERIFY(escrever(casa("externo") + "/pacote/cadpac_ie.dbf", "CadPac", reqs));
        QVERIFY(escrever(casa("externo") + "/pacote/citcolo_ie.dbf", "Citcolo", cits));
    }
    m_ops["importar-externo"] = {"externo", {"importar-externo", "%T/pacote/cadpac_ie.dbf", "%T/pacote/citcolo_ie.dbf"}, {}, {}};
    // Comes last because a failed check in there returns only from that function; nothing after it
    // here relies on its homes.
    initTestCase_antigas();
}

void TstInterrupcao::initTestCase_antigas()
{
    // a database of the previous version with a few thousand cytologies, brought up to date at start
    {
        // This home is built by the test support and not by "iniciar", since running the program
        // on it is the very operation to be interrupted.
        const DataHome h(casa("antiga"));
        criarBaseAntiga(h);
        auto b = db::Database::open(h.bancoPrincipal());
        db::Database::Transaction tx(*b);
        for (int i = 0; i < 4000; ++i)
            b->exec("INSERT INTO Citcolo (C_UPS, C_EXAME, C_TIPO, C_OBS_OBS, D_LIBERA) VALUES (:u, :e, '3', :o, '2003-06-10')",
                    {{":u", i % 2 ? kLab1 : kLab2}, {":e", QString::number(200000 + i / 2)},
                     {":o", QString("OBSERVAÇÃO %1").arg(i)}});
        tx.commit();
    }
    m_casas["antiga"] = casa("antiga");
    // The operation is "iniciar" itself, the same command that interrompida() runs after each
    // kill, so that restart is already a second attempt at the update.
    m_ops["atualizacao"] = {"antiga", {"iniciar"}, {"BackUp"}, {}};

    // an older installation's folder of Paradox tables, brought into a home without data
    QVERIFY(zentra(casa("vazia"), {"iniciar"}));
    m_casas["vazia"] = casa("vazia");
    // The old folder lies inside the home, so it is copied along with it and "%T/antiga/BD" finds
    // it in the working folder.
    const QString bd = casa("vazia") + "/antiga/BD";
    QList<QVariantMap> cfg{{{"C_CFG_MODU", "0"}, {"C_CFC_INST", "1"}, {"C_CFG_UF", "35"}, {"C_IBGE", kSaoPaulo},
                            {"C_CFG_COMP", "200206"}, {"C_CFG_BPA", "0"}, {"C_CFG_NUMFAT", "0"}, {"C_CFG_EXP", "0"}}};
    gravarTabela(bd, {"CFGCAM.DB", camposAntigos("CFGCAM"), cfg});
    gravarTabela(bd, {"CadLab.DB", camposAntigos("CadLab"),
                      {{{"C_US_UPS", kLab1}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}},
                       {{"C_US_UPS", kLab2}, {"C_US_NOME", "CITOLOGIA CAMPINEIRA"}}}});
    QList<QVariantMap> pacs, cits;
    for (int i = 0; i < 4000; ++i) {
        // As in the laboratory's fill, two exams share each number, one per laboratory: 4000 rows
        // use 300000 to 301999.
        const QString ups = i % 2 ? kLab2 : kLab1, numero = QString::number(300000 + i / 2);
        pacs << QVariantMap{{"C_UPS", ups}, {"C_EXAME", numero}, {"C_TIPO", "3"}, {"C_ID_NOME", QString("JOANA %1 D'ARC").arg(i)},
                            {"D_ID_DTNASC", QDate(1960, 1 + i % 12, 1 + i % 28)}};
        cits << QVariantMap{{"C_UPS", ups}, {"C_EXAME", numero}, {"C_TIPO", "3"}, {"D_LIBERA", QDate(2002, 5, 1 + i % 28)},
                            {"C_FCOM", "1"}, {"C_RES_NORM", "3"}};
    }
    // This is the one table written with a password, so the migration has to read a protected
    // table as well as open ones.
    gravarTabela(bd, {"CADPAC.DB", camposAntigos("CadPac"), pacs, QString::fromLatin1(paradox::SENHA_TABELAS_PADRAO), 850});
    gravarTabela(bd, {"Citcolo.DB", camposAntigos("Citcolo"), cits});
    // Import is watched, but estadoDe leaves out .txt files there, so a text report does not count
    // towards the state.
    m_ops["migrar"] = {"vazia", {"migrar", "--de", "%T/antiga/BD"}, {"Import"}, {}};
}

void TstInterrupcao::interrompida_data()
{
    QTest::addColumn<QString>("op");
    // All the registered operations but "copia-lab", which only serves to make the backup that
    // "restaurar" uses.
    for (const char* op : {"bpa", "bpa-nova", "exportar", "importar-sms", "importar-ses", "copia-seguranca", "restaurar",
                           "agrupar", "desagrupar", "maquina-auxiliar-importar", "base-nacional", "monitoramento-exportar",
                           "monitoramento-importar", "monitoramento-bpa", "importar-externo", "atualizacao", "migrar"})
        QTest::newRow(op) << QString::fromLatin1(op);
}

// A whole run gives the two allowed states and the time over which the kills are spread. Each kill
// then starts from a fresh copy and is followed by a normal start, and the result must equal one
// of those states, or the archive-first state where the operation allows it.
void TstInterrupcao::interrompida()
{
    QFETCH(QString, op);
    const Operacao& o = m_ops.value(op);
    const QString pristina = m_casas.value(o.casa);
    // A name that is not registered gives an operation with an empty `casa`, which finds no home
    // and stops here.
    QVERIFY2(!pristina.isEmpty(), qPrintable(op));
    const QStringList args = argumentos(o);

    QVERIFY(copiarCasa(pristina, m_trabalho));
    const Estado antes = estadoDe(m_trabalho, o.pastas);
    QVERIFY2(antes.falhas.isEmpty(), qPrintable(antes.falhas.join("; ")));
    // Reading the state opened the databases, so the timed run gets a new copy instead of the one
    // just read.
    QVERIFY(copiarCasa(pristina, m_trabalho));
    const Execucao inteira = executar(m_trabalho, args, -1, o.entrada);
    QVERIFY2(inteira.codigo == 0, qPrintable(inteira.saida));
    const Estado depois = estadoDe(m_trabalho, o.pastas);
    // If both states were equal, the checks below could not tell an operation undone from one
    // completed.
    QVERIFY2(!(depois == antes), qPrintable(op + ": a whole run changed nothing"));

    // Unset, not a number, zero or negative all give the 4 kills of the default.
    const int mortes = qEnvironmentVariableIntValue("ZENTRA_MORTES") > 0 ? qEnvironmentVariableIntValue("ZENTRA_MORTES") : 4;
    // Seeded from the operation's name, so repeating the test draws the same fractions; the
    // moments still follow the time of the whole run.
    QRandomGenerator sorte(quint32(qHash(op)));
    int nada = 0, tudo = 0, antesDoFim = 0, restos = 0, arquivoSemMudanca = 0;
    for (int k = 0; k < mortes; ++k) {
        // spread over the run, at a random point of each slice
        const qint64 momento = qint64((k + sorte.generateDouble()) * double(inteira.ms) / mortes);
        QVERIFY(copiarCasa(pristina, m_trabalho));
        const Execucao morta = executar(m_trabalho, args, momento, o.entrada);
        // executar() gives -1 when the process did not end normally. A run that was faster than
        // its kill moment has another code; it is counted and its state is not compared.
        if (morta.codigo != -1) {
            ++antesDoFim; // it ended before the kill
            continue;
        }
        // the next start finishes what a run left between its commit and its files
        const Execucao partida = executar(m_trabalho, {"iniciar"}, -1);
        QVERIFY2(partida.codigo == 0, qPrintable(QString("%1, partida depois da morte em %2 ms: %3").arg(op).arg(momento).arg(partida.saida)));
        const Estado e = estadoDe(m_trabalho, o.pastas);
        restos += e.restos;
        // nor any scratch of the killed run: the start took it away
        QVERIFY2(e.restos == 0, qPrintable(QString("%1, morte em %2 ms: %3 restos de rascunho").arg(op).arg(momento).arg(e.restos)));
        QVERIFY2(e.falhas.isEmpty(), qPrintable(QString("%1, morte em %2 ms: %3").arg(op).arg(momento).arg(e.falhas.join("; "))));
        // The operation was complete, so it is not run again: a second run would start from a home
        // that it has already changed.
        if (e == depois) {
            ++tudo;
            continue;
        }
        // For an archive-first operation only: the tables still as before, the files already as
        // after a whole run.
        const bool soArquivo = o.arquivoPrimeiro && e.tabelas == antes.tabelas && e.arquivos == depois.arquivos;
        QVERIFY2(e == antes || soArquivo, qPrintable(QString("%1, morte em %2 ms deixou a operação pela metade: %3")
                                                         .arg(op).arg(momento).arg(e.diferencas(antes))));
        ++(soArquivo ? arquivoSemMudanca : nada);
        // Runs on the home as the kill and the restart left it, not on a fresh copy, to show that
        // nothing left there blocks a second try.
        const Execucao outra = executar(m_trabalho, args, -1, o.entrada);
        QVERIFY2(outra.codigo == 0, qPrintable(QString("%1, depois da morte em %2 ms: %3").arg(op).arg(momento).arg(outra.saida)));
        const Estado refeito = estadoDe(m_trabalho, o.pastas);
        // Asking for equal rows works because executar() gives every run the same ZENTRA_HOJE and
        // ZENTRA_SEMENTE.
        QVERIFY2(refeito == depois, qPrintable(QString("%1, refeita depois da morte em %2 ms: %3")
                                                   .arg(op).arg(momento).arg(refeito.diferencas(depois))));
    }
    // When the test passes, the four outcome counts add up to the number of kills; a high count of
    // runs that ended first means that fewer interruptions were really tested.
    qInfo("%s: %lld ms; %d mortes: %d sem nada feito, %d com tudo feito, %d com o arquivo conferido e a base intacta, "
          "%d terminaram antes; %d restos de rascunho",
          qPrintable(op), inteira.ms, mortes, nada, tudo, arquivoSemMudanca, antesDoFim, restos);
}

QTEST_GUILESS_MAIN(TstInterrupcao)
#include "tst_interrupcao.moc"
