// The billing run on real homes: the files against the expected ones, the
// selection windows, the competence rules, the diskette, the refusals and the
// marking of exams, requisitions, configuration and history.
#include "BaseBpa.h"
#include "common/Clock.h"
#include "services/Bpa.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QtTest>

using namespace zentra;
using namespace zentra::test;

// The data functions keep this state in a test column, and addColumn and QFETCH need it known as a
// meta type.
Q_DECLARE_METATYPE(ResultadoBpa::Estado)

namespace {

// The day of the run lies in the month after competence 200203, so exams released on 1 April
// already exist when March is billed and must be left out by their date.
const QDate kHoje(2002, 4, 3);
const QString kHojeIso = kHoje.toString(Qt::ISODate);
const QString kInsira = QStringLiteral("Insira um diskette em branco para a gravação do BPA !");
const QString kSemDisco = QStringLiteral("Não há diskette no drive !\rDeseja continuar ?");

// The activity codes of cervical cytology and histology. The second has one digit here, while the
// laboratory XYZ below gives it as "05", so both spellings reach the files.
const QMap<QString, QString> kAtividadesLabx{{"C_US_ATCCIT", "81"}, {"C_US_ATCHIS", "5"}};

// The 23 groups of LABX in file order: month, C_TIPO, band; group i holds i % 4 + 1 exams.
struct GrupoTeste {
    QString mes, tipo, faixa;
    int quantidade;
};
// The groups are 6 + 5 of February and 12 of March. The sizes repeat 1, 2, 3, 4, which gives 13
// cytology and 13 histology exams in February and 30 cytology exams in March, 56 in all. Group
// order matters: the expected files were made from it.
QList<GrupoTeste> gruposLabx()
{
    QList<GrupoTeste> g;
    for (int f = 61; f <= 66; ++f)
        g.append({"200202", "3", QString::number(f), 0});
    for (int f = 61; f <= 65; ++f)
        g.append({"200202", "4", QString::number(f), 0});
    for (int f = 61; f <= 72; ++f)
        g.append({"200203", "3", QString::number(f), 0});
    for (int i = 0; i < g.size(); ++i)
        g[i].quantidade = i % 4 + 1;
    return g;
}

// Texts of the recorded messages.
QStringList textos(const RecordingNotifier& n) { return n.textos(); }

// The history rows in the order they were written, "; " apart: competence,
// run, sheets, date and the total of the exams counted.
QString historico(db::Database& b)
{
    // The counts are cast before they are added. In SQL a NULL in a sum or in a concatenation
    // makes the whole result NULL, so a history row with one of its twenty counts unset would read
    // here as an empty text and fail the comparison.
    QStringList soma;
    for (const char* c : {"MAMC", "MAM1", "MAM2", "MAM3", "CITMC", "CITM1", "CITM2", "CITM3", "HISTMC", "HISTM1", "HISTM2",
                          "HISTM3", "CITCC", "CITC1", "CITC2", "CITC3", "HISTCC", "HISTC1", "HISTC2", "HISTC3"})
        soma << QStringLiteral("CAST(C_CFG_%1 AS INTEGER)").arg(QLatin1String(c));
    QSqlQuery q = b.select(QStringLiteral("SELECT C_CFG_COMP || '|' || C_CFG_NUMFAT || '|' || C_CFG_UFOLC || '|' || "
                                          "C_CFG_UFOLM || '|' || D_CFG_DTCOMP || '|' || (%1) FROM HISTFAT ORDER BY %2")
                               .arg(soma.join(" + "), b.rowNumberColumn()));
    QStringList l;
    while (q.next())
        l << q.value(0).toString();
    return l.join(';');
}

// Adds the exams that carry a run number and the requisitions that carry a competence. One billed
// exam thus counts as 2, and 0 means that neither side was touched.
qint64 marcados(db::Database& b)
{
    qint64 n = 0;
    for (const char* t : {"Citcolo", "Hiscolo", "MAMVD", "CIMVD", "ANMVD"})
        n += b.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE C_NUMFT <> '0'").arg(QLatin1String(t))).toLongLong();
    return n + b.scalar("SELECT count(*) FROM CadPac WHERE C_ID_COMP IS NOT NULL").toLongLong();
}

// Every file of the BPA folder, hidden ones (temporary files) included.
QStringList arquivosBpa(const QString& home)
{
    // A folder that does not exist gives an empty list, so callers can use this as well for runs
    // that must not create it. Hidden files matter because the temporary ones begin with a dot.
    return QDir(home + "/BPA").entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Answers each question with a step of its own.
class Respondedor : public RecordingNotifier {
public:
    // Must be set before the run asks anything: calling an empty std::function throws. The step
    // runs while the billing waits for its answer, which is how a case inserts a diskette or
    // changes an exam halfway through.
    std::function<bool(const QString&)> aoPerguntar;
    bool perguntar(const QString& texto) override
    {
        // Recorded before the step runs, so the question keeps its place in the sequence of
        // messages that textos returns.
        entries.append({Kind::Pergunta, texto});
        return aoPerguntar(texto);
    }
};

bool criarDisquete(const QString& imagem) { return criarImagemFat(imagem); }

// A file read back from the diskette image.
QByteArray doDisquete(const QString& imagem, const QString& nome)
{
    // Uses mtools on the image file, "::" being its root. A nonzero exit yields a text that equals
    // no expected file and does not begin with "*S", so a failed read cannot pass for a good one.
    QProcess p;
    p.start("mtype", {"-i", imagem, "::" + nome});
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray("(falhou)");
}

QStringList nomesNoDisquete(const QString& imagem)
{
    QProcess p;
    p.start("mdir", {"-i", imagem, "-b", "::"});
    p.waitForFinished(30000);
    QStringList l;
    // mdir prints bare names with their path, as in "::/PALABX.031"; the part after the last slash
    // is the name.
    for (const QString& s : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        l << s.section('/', -1);
    return l;
}

} // namespace

// Each case builds a home in a temporary folder, runs Valida_Geracao_BPA once and then compares
// messages, files, marks, configuration and history. The cases share no database, just the fixed
// clock and the process environment, so they can run in any order.
class TstBpa : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The run writes the day into the configuration and the history, and both are compared
        // with kHojeIso; with the real clock these comparisons would fail.
        Clock::fixar(QDateTime(kHoje, QTime(9, 30)));
        // Keeps mtools from rejecting an image for its geometry. The variable is inherited by the
        // mtype and mdir processes started above.
        qputenv("MTOOLS_SKIP_CHECK", "1");
    }
    void cleanupTestCase() { Clock::liberar(); }

    void arquivosDoColoIguaisAosEsperados();
    void soMama();
    void janelas_data();
    void janelas();
    void regrasDaCompetencia_data();
    void regrasDaCompetencia();
    void disquete_data();
    void disquete();
    void recusas_data();
    void recusas();
    void arquivosDeExecucaoInterrompida();
};

// Two laboratories of a cervical installation: LABX with 23 groups and XYZ
// (a code that is not a number, a name of 40 characters, no destination
// sphere). Both start at sheet 601; the exams around the windows stay as they are.
void TstBpa::arquivosDoColoIguaisAosEsperados()
{
    TempFolder dir;
    auto dm = baseBpa(dir.path(), "200203");
    db::Database& b = dm->DBS_Zentra();
    laboratorio(b, "2077485", "LABORATORIO CENTRAL DE PATOLOGIA CLINICA", "LABX", "11222333000181",
                "SECRETARIA MUN. DE SAÚDE", "M", kAtividadesLabx);
    laboratorio(b, "ABC1234", "INSTITUTO DE CITOPATOLOGIA E ANATOMIA PA", "XYZ", "12345678000195",
                "SECRETARIA ESTADUAL SAUDE", QVariant(), {{"C_US_ATCCIT", "05"}, {"C_US_ATCHIS", "05"}});
    // Numbers the exams G1 to G56 across the groups; later checks use its final value as the count
    // of billed exams of LABX.
    int n = 0;
    qint64 porTipoMes[2][2] = {}; // [C_TIPO 3/4][200202/200203]
    for (const GrupoTeste& g : gruposLabx()) {
        const bool marco = g.mes == "200203";
        for (int i = 0; i < g.quantidade; ++i) {
            ++n;
            // The day stays within 1 to 28, valid in February too: n = 1 gives 8, n = 4 gives 1.
            // March exams start with C_FCOM "0" and February ones with "2", the values that the
            // windows of 200203 accept. G1 alone starts with C_ID_TAG "2", to show later that the
            // marking keeps it.
            exame(b, g.tipo, "2077485", QStringLiteral("G%1").arg(n), QDate(2002, marco ? 3 : 2, 1 + (n * 7) % 28),
                  g.faixa, marco ? "0" : "2", "0", n == 1 ? "2" : "0");
        }
        // The comparisons serve as indexes: cytology or histology first, then February or March.
        porTipoMes[g.tipo == "4"][marco] += g.quantidade;
    }
    // Four exams at the edges of the windows: December with 4, January with 3, the last day of
    // March with 0. X2 and X3 share month and band, so they form one line with quantity 2, and XYZ
    // gets three lines.
    exame(b, "3", "ABC1234", "X1", QDate(2001, 12, 10), "65", "4");
    exame(b, "3", "ABC1234", "X2", QDate(2002, 1, 20), "64", "3");
    exame(b, "3", "ABC1234", "X3", QDate(2002, 1, 31), "64", "3");
    exame(b, "4", "ABC1234", "X4", QDate(2002, 3, 31), "70", "0");
    // around the windows of competence 200203: none of these is billed
    const QList<QPair<QString, QStringList>> fora{
        {"2 de janeiro", {"3", "2002-01-15", "61", "2", "0"}},  {"0 de fevereiro", {"3", "2002-02-15", "61", "0", "0"}},
        {"3 de fevereiro", {"3", "2002-02-10", "61", "3", "0"}}, {"faixa 0", {"3", "2002-03-10", "0", "0", "0"}},
        {"faixa 00", {"3", "2002-03-10", "00", "0", "0"}},      {"faixa em branco", {"3", "2002-03-10", "", "0", "0"}},
        {"já faturado", {"3", "2002-03-05", "61", "1", "1"}},   {"não liberado", {"3", "", "61", "0", "0"}},
        {"abril", {"3", "2002-04-01", "61", "0", "0"}},         {"5 de outubro", {"4", "2001-10-10", "61", "5", "0"}},
        {"mamografia", {"0", "2002-03-10", "68", "0", "0"}},
    };
    // their numbers, "F 1" on, fit the exam field
    for (int i = 0; i < fora.size(); ++i) {
        const QStringList& c = fora[i].second;
        // An empty date text parses to an invalid QDate, which stands for an exam not released.
        exame(b, c[0], "2077485", QStringLiteral("F %1").arg(i + 1), QDate::fromString(c[1], Qt::ISODate), c[2], c[3], c[4]);
    }

    const QStringList indices = indicesDosResultados(b);
    // Makes sure the partial index is there before the run; otherwise the comparison afterwards
    // could succeed with the index absent both times.
    QVERIFY(indices.join('\n').contains("WHERE c_numft = '0'"));
    // the run enlarges the engine's working memory and gives it back
    const QString memoria = noServidor() ? "SHOW work_mem" : "PRAGMA cache_size";
    const QString cache = b.scalar(memoria).toString();

    RecordingNotifier msgs;
    NotifierScope escopo(&msgs);
    // A current competence, not a new one, and no diskette.
    const ResultadoBpa r = Valida_Geracao_BPA(*dm, false, false);
    QCOMPARE(textos(msgs), QStringList{"BPA gerado."});
    QCOMPARE(r.estado, ResultadoBpa::Estado::Gerado);
    // the lists of the exams not yet billed and the requisitions' search
    // indexes, made again by the marking, as they were
    QCOMPARE(indicesDosResultados(b), indices);
    QVERIFY(indices.join('\n').contains("cadpac__competencia: c_id_comp"));
    // INDEXED BY makes SQLite use that index or fail, and NOT INDEXED makes it scan the table.
    // Equal counts show that the rebuilt index covers the marked rows.
    if (!noServidor())
        QCOMPARE(b.scalar("SELECT count(*) FROM CadPac INDEXED BY CadPac__competencia WHERE C_ID_COMP = '200203'").toInt(),
                 b.scalar("SELECT count(*) FROM CadPac NOT INDEXED WHERE C_ID_COMP = '200203'").toInt());
    // read through the list and without it, the file answers the same (the
    // server keeps its indexes itself and reads no hint of which to use)
    if (!noServidor())
        QCOMPARE(b.scalar("SELECT count(*) FROM Citcolo INDEXED BY Citcolo__lista WHERE C_NUMFT = '0'").toInt(),
                 b.scalar("SELECT count(*) FROM Citcolo NOT INDEXED WHERE C_NUMFT = '0'").toInt());
    QCOMPARE(b.scalar(memoria).toString(), cache);
    const QString pasta = QFileInfo(dir.path() + "/BPA").absoluteFilePath();
    // The name is PA for the billing file or RE for the report, the laboratory's code, and an
    // extension of month and run number: 03 and 1 give .031.
    QCOMPARE(r.arquivos, QStringList({pasta + "/PALABX.031", pasta + "/PAXYZ.031"}));
    QCOMPARE(r.relatorios, QStringList({pasta + "/RELABX.031", pasta + "/REXYZ.031"}));
    // the folder the run makes, and its files, are the owner's alone
    const auto alheios = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(pasta).permissions() & alheios, QFile::Permissions());
    for (const QString& f : r.arquivos + r.relatorios)
        QCOMPARE(QFileInfo(f).permissions() & alheios, QFile::Permissions());
    for (const QString nome : {"PALABX.031", "RELABX.031", "PAXYZ.031", "REXYZ.031"}) {
        const QByteArray esperadoArq = esperado(nome);
        // Without this check, a reference file that could not be read might match an output that
        // is empty too.
        QVERIFY2(!esperadoArq.isEmpty(), qPrintable(nome));
        QCOMPARE(conteudo(pasta + "/" + nome), esperadoArq);
    }

    // the status line, group texts aside, in the order of the run
    QStringList passos;
    // The colon matters: the texts of single groups begin with "Aguarde. Gerando BPA:", while the
    // step "Aguarde. Gerando BPA..." stays in the list.
    for (const QString& s : msgs.statuses)
        if (!s.startsWith("Aguarde. Gerando BPA:") && !s.isEmpty())
            passos << s;
    QCOMPARE(passos, QStringList({"Aguarde. Filtrando Cito Colo...", "Aguarde. Filtrando Histo Colo...",
                                  "Aguarde. Ordenando dados...", "Aguarde. Gerando BPA...",
                                  "Aguarde. Gerando arquivo da UPS 2077485 (PALABX.031)",
                                  "Aguarde. Gerando arquivo da UPS ABC1234 (PAXYZ.031)",
                                  "Aguarde. Atualizando arquivos Colo...", "Aguarde. Atualizando arquivos Cito Colo...",
                                  "Aguarde. Atualizando arquivos Histo Colo...",
                                  "Aguarde. Atualizando arquivos de configuração..."}));
    QVERIFY(msgs.statuses.contains("Aguarde. Gerando BPA: ABC1234 - 10/12/2001 - CC - 65"));

    // the highest sheet of both laboratories; the history of the run
    QCOMPARE(configuracao(b), "200203|1|1|0|602|602|" + kHojeIso);
    // The copy in memory has to follow the stored record, or later steps of the same session would
    // work with the old run number.
    QCOMPARE(dm->estado.Cfg_NumFat, "1");
    QSqlQuery h = b.select("SELECT C_CFG_UF, C_IBGE, C_CFG_COMP, D_CFG_DTCOMP, C_CFG_UFOLM, C_CFG_UFOLC, C_CFG_NUMFAT, "
                           "C_CFG_CITCC, C_CFG_CITC1, C_CFG_CITC2, C_CFG_CITC3, C_CFG_HISTCC, C_CFG_HISTC1, C_CFG_HISTC2, "
                           "C_CFG_HISTC3, C_CFG_MAMC, C_CFG_CITM1, C_CFG_HISTM2 FROM HISTFAT");
    QVERIFY(h.next());
    QStringList hist;
    for (int i = 0; i < 18; ++i)
        hist << h.value(i).toString();
    // The cytology counts run from the competence month backwards: 30 in March, 13 in February, 2
    // in January (X2, X3) and 1 in December (X1). Histology has 1 in March (X4) and 13 in
    // February. The breast columns are written as "0", not left unset.
    QCOMPARE(hist, QStringList({"35", "3550308", "200203", kHojeIso, "602", "602", "1",
                                QString::number(porTipoMes[0][1]), QString::number(porTipoMes[0][0]), "2", "1", "1",
                                QString::number(porTipoMes[1][0]), "0", "0", "0", "0", "0"}));
    QVERIFY(!h.next());

    // the billed exams and their requisitions
    QCOMPARE(b.scalar("SELECT count(*) FROM (SELECT C_EXAME FROM Citcolo WHERE C_NUMFT = '1' AND C_EXAME NOT LIKE 'F %' "
                      "UNION ALL SELECT C_EXAME FROM Hiscolo WHERE C_NUMFT = '1' AND C_EXAME NOT LIKE 'F %') t")
                 .toInt(),
             n + 4);
    QString comunicados;
    for (QSqlQuery q = b.select("SELECT C_EXAME, C_FCOM FROM Citcolo WHERE C_EXAME LIKE 'X%' UNION ALL "
                                "SELECT C_EXAME, C_FCOM FROM Hiscolo WHERE C_EXAME LIKE 'X%' ORDER BY 1");
         q.next();)
        comunicados += q.value(1).toString();
    // In the order X1 to X4. Billing turns C_FCOM "0" into "1", as for X4, and keeps the 4 and the
    // 3s of exams that came from earlier months.
    QCOMPARE(comunicados, "4331");
    QCOMPARE(b.scalar("SELECT count(*) FROM Citcolo WHERE C_EXAME LIKE 'G%' AND C_FCOM = '0'").toInt(), 0);
    // One less than the billed exams: G1 gets the competence like the others but keeps its own
    // C_ID_TAG, as the next check shows.
    QCOMPARE(b.scalar("SELECT count(*) FROM CadPac WHERE C_EXAME NOT LIKE 'F %' AND C_ID_COMP = '200203' AND "
                      "C_ID_TAG = '1'")
                 .toInt(),
             n + 4 - 1);
    QCOMPARE(b.scalar("SELECT C_ID_COMP || C_ID_TAG FROM CadPac WHERE C_EXAME = 'G1'").toString(), "2002032");
    QStringList intocados;
    // Expected form: C_FCOM and C_NUMFT as inserted, a dash, then no competence. The first entry
    // reads "2 de janeiro=20-".
    for (const auto& [nome, c] : fora)
        intocados << nome + "=" + c[3] + c[4] + "-";
    QStringList agora;
    for (int i = 0; i < fora.size(); ++i) {
        // The table depends on C_TIPO, and the join uses the three columns that identify an exam.
        // coalesce is needed because the competence of an unbilled requisition is NULL and would
        // blank out the whole text.
        const auto& [nome, c] = fora[i];
        agora << nome + "="
                     + b.scalar(QStringLiteral("SELECT C_FCOM || C_NUMFT || '-' || coalesce(p.C_ID_COMP, '') FROM %1 e "
                                               "JOIN CadPac p USING (C_UPS, C_EXAME, C_TIPO) WHERE C_EXAME = :e")
                                    .arg(tabelaDoTipo(c[0])),
                                {{":e", QStringLiteral("F %1").arg(i + 1)}})
                           .toString();
    }
    QCOMPARE(agora, intocados);
}

// A breast-only installation: two lines whose control values give *S053 and
// 1116; the cervical tables are neither selected nor marked (their exam's
// laboratory is not even registered).
void TstBpa::soMama()
{
    TempFolder dir;
    // The "2" makes the installation breast-only; the other cases use "1" or the default for a
    // cervical one.
    auto dm = baseBpa(dir.path(), "200203", "2");
    db::Database& b = dm->DBS_Zentra();
    laboratorio(b, "3000007", "CLINICA DE IMAGEM DUAS", "DUAS", "98765432000198", "SMS CAMPINAS", "M",
                {{"C_US_ATMMAMA", "40"}, {"C_US_ATMCIT", "05"}});
    // Two mammographies and three breast cytologies, alike in month and band within each type,
    // give the two lines of the file with quantities 2 and 3.
    exame(b, "0", "3000007", "M1", QDate(2002, 3, 4), "68", "0");
    exame(b, "0", "3000007", "M2", QDate(2002, 3, 5), "68", "0");
    for (int i = 1; i <= 3; ++i)
        exame(b, "1", "3000007", QStringLiteral("C%1").arg(i), QDate(2002, 3, 6), "68", "0");
    // A run that selected this exam would be refused for its unregistered laboratory, as the case
    // "semcadastro" of recusas shows. That this run succeeds proves that the cervical tables were
    // not read.
    exame(b, "3", "9999999", "COLO", QDate(2002, 3, 6), "61", "0");

    RecordingNotifier msgs;
    NotifierScope escopo(&msgs);
    QCOMPARE(Valida_Geracao_BPA(*dm, false, false).estado, ResultadoBpa::Estado::Gerado);
    QCOMPARE(textos(msgs), QStringList{"BPA gerado."});
    QCOMPARE(conteudo(dir.path() + "/BPA/PADUAS.031"), esperado("PADUAS.031"));
    QCOMPARE(conteudo(dir.path() + "/BPA/REDUAS.031"), esperado("REDUAS.031"));
    QVERIFY(!msgs.statuses.contains("Aguarde. Filtrando Cito Colo..."));
    QVERIFY(msgs.statuses.contains("Aguarde. Atualizando arquivos Mamografias..."));
    // C_FCOM and C_NUMFT both still "0"; the requisition of the same exam is the one left without
    // a competence in the next check.
    QCOMPARE(b.scalar("SELECT C_FCOM || C_NUMFT FROM Citcolo").toString(), "00");
    QCOMPARE(b.scalar("SELECT count(*) FROM CadPac WHERE C_ID_COMP IS NULL").toInt(), 1);
    QCOMPARE(b.scalar("SELECT C_CFG_MAMC || '|' || C_CFG_CITMC || '|' || C_CFG_CITCC FROM HISTFAT").toString(), "2|3|0");
}

// Which exams a first and an additional BPA of competence 200203 bill.
void TstBpa::janelas_data()
{
    QTest::addColumn<bool>("primeiro");
    QTest::newRow("primeiro BPA") << true;
    QTest::newRow("BPA adicional") << false;
}

void TstBpa::janelas()
{
    QFETCH(bool, primeiro);
    // One exam and whether it is billed by the first BPA and by an additional one. Band is a
    // QVariant so that NULL and the empty text can be told apart.
    struct Caso {
        const char* nome;
        const char* fcom;
        QDate libera;
        QVariant faixa;
        bool noPrimeiro, noAdicional;
    };
    // C_FCOM names the month an exam is billed from: 0 is March, 2 February, 3 January and 4
    // December, so the window slides back across the year. A first BPA takes the four windows, an
    // additional one takes just the 0 of March. That makes 5 exams for the first and 2 for the
    // additional.
    const QList<Caso> casos{
        {"0 no primeiro dia", "0", QDate(2002, 3, 1), "61", true, true},
        {"0 no último dia", "0", QDate(2002, 3, 31), "61", true, true},
        {"0 em fevereiro", "0", QDate(2002, 2, 28), "61", false, false},
        {"0 em abril", "0", QDate(2002, 4, 1), "61", false, false},
        {"2 em 15/02/2002", "2", QDate(2002, 2, 15), "61", true, false},
        {"2 em janeiro", "2", QDate(2002, 1, 15), "61", false, false},
        {"2 em março", "2", QDate(2002, 3, 15), "61", false, false},
        {"3 em 01/01/2002", "3", QDate(2002, 1, 1), "61", true, false},
        {"3 em fevereiro", "3", QDate(2002, 2, 1), "61", false, false},
        {"4 em 31/12/2001", "4", QDate(2001, 12, 31), "61", true, false},
        {"4 em novembro", "4", QDate(2001, 11, 30), "61", false, false},
        {"5 em novembro", "5", QDate(2001, 11, 10), "61", false, false},
        {"1 já faturado", "1", QDate(2002, 3, 10), "61", false, false},
        {"sem liberação", "0", QDate(), "61", false, false},
        {"faixa 0", "0", QDate(2002, 3, 10), "0", false, false},
        {"faixa 00", "0", QDate(2002, 3, 10), "00", false, false},
        {"faixa nula", "0", QDate(2002, 3, 10), QVariant(), false, false},
        {"faixa vazia", "0", QDate(2002, 3, 10), "", false, false},
    };
    TempFolder dir;
    // For the additional BPA the home already has run 1 generated and its last sheet is 610; the
    // first one starts from run 0 and sheet 600.
    auto dm = baseBpa(dir.path(), "200203", "1", primeiro ? "0" : "1", primeiro ? "0" : "1", "0", primeiro ? "600" : "610");
    db::Database& b = dm->DBS_Zentra();
    laboratorio(b, "2077485", "LAB", "LABX", "11222333000181", "SMS", "M", kAtividadesLabx);
    QStringList esperados;
    int quantos = 0;
    for (int i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        exame(b, "3", "2077485", QString::number(i + 1), c.libera, c.faixa, QLatin1String(c.fcom));
        const bool faturado = primeiro ? c.noPrimeiro : c.noAdicional;
        quantos += faturado;
        esperados << QString::fromUtf8(c.nome) + (faturado ? "=faturado" : "=aberto");
    }

    RecordingNotifier msgs;
    NotifierScope escopo(&msgs);
    QCOMPARE(Valida_Geracao_BPA(*dm, false, false).estado, ResultadoBpa::Estado::Gerado);
    const QString numero = primeiro ? "1" : "2";
    // Billed means marked with the number of this very run. The case names go into both lists, so
    // a mismatch shows which window went wrong.
    QStringList obtidos;
    for (int i = 0; i < casos.size(); ++i)
        obtidos << QString::fromUtf8(casos[i].nome)
                       + (b.scalar("SELECT C_NUMFT FROM Citcolo WHERE C_EXAME = :e", {{":e", QString::number(i + 1)}})
                                  .toString()
                              == numero
                          ? "=faturado"
                          : "=aberto");
    QCOMPARE(obtidos, esperados);
    // one line per month, sheets after the last one stored
    const QStringList linhas = QString::fromLatin1(conteudo(dir.path() + "/BPA/PALABX.03" + numero)).split("\r\n");
    // The first BPA writes four lines, for March, February, January and December; the two March
    // exams share one. The additional BPA writes that line alone.
    QCOMPARE(linhas.size(), (primeiro ? 4 : 1) + 2); // header, lines, the empty text after the last CR LF
    QCOMPARE(linhas[1].mid(13, 5), primeiro ? "60101" : "61101");
    qint64 noArquivo = 0;
    // Leaves out the header and the empty text at the end. The quantity takes six characters from
    // position 34, and the sum must equal the number of exams expected as billed.
    for (const QString& l : linhas.mid(1, linhas.size() - 2))
        noArquivo += l.mid(34, 6).toLongLong();
    QCOMPARE(noArquivo, qint64(quantos));
    QCOMPARE(configuracao(b), QStringLiteral("200203|%1|1|0|%2|%2|%3").arg(numero, primeiro ? "601" : "611", kHojeIso));
}

void TstBpa::regrasDaCompetencia_data()
{
    QTest::addColumn<bool>("nova");
    QTest::addColumn<QString>("antes");       // COMP|NUMFAT|BPA|EXP|UFOLC
    QTest::addColumn<QDate>("libera");        // one exam, C_FCOM "0"; none when invalid
    QTest::addColumn<QList<bool>>("respostas");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<ResultadoBpa::Estado>("estado");
    QTest::addColumn<QString>("depois");      // as configuracao() reads it
    QTest::addColumn<QString>("historico");

    using E = ResultadoBpa::Estado;
    const QString novaPergunta = "Se for gerada Nova Competência, não mais será possível faturar exames da competência "
                                 "anterior.\rDeseja prosseguir?";
    const QString vazio = "Não há exames a faturar. Deseja gerar BPA da competência assim mesmo?";
    const QDate marco(2002, 3, 10);
    // Joins the sheets of a history row to its total, in the layout that historico() builds:
    // "200203|3|601|601|2002-04-03|1".
    const QString h = "|" + kHojeIso + "|";

    // A competence that was exported is closed. The refusal leaves the record as it was, with the
    // date still empty.
    QTest::newRow("atual já exportada") << false << "200203|1|1|1|600" << marco << QList<bool>{}
                                        << QStringList{"Não é possível gerar BPA para esta competência, \rpois já foi "
                                                       "feita exportação dos dados."}
                                        << E::Recusado << "200203|1|1|1|600|600|" << "";
    // Run number 3 stands for the first BPA and two additional ones, the most a competence can
    // have.
    QTest::newRow("atual com dois adicionais") << false << "200203|3|1|0|600" << marco << QList<bool>{}
                                               << QStringList{"Não é possível gerar BPA adicional para esta competência, "
                                                              "\rpois já foram gerados 2 BPAs adicionais."}
                                               << E::Recusado << "200203|3|1|0|600|600|" << "";
    // An additional BPA continues the sheets of the one before: last sheet 600, so the single line
    // goes on 601.
    QTest::newRow("segundo adicional") << false << "200203|2|1|0|600" << marco << QList<bool>{}
                                       << QStringList{"BPA gerado."} << E::Gerado << "200203|3|1|0|601|601|" + kHojeIso
                                       << "200203|3|601|601" + h + "1";
    // An empty first BPA is a valid run once confirmed: it gets number 1 and a history row with
    // total 0, but the stored sheets drop to 0, since no line was written.
    QTest::newRow("primeiro vazio aceito") << false << "200203|0|0|0|600" << QDate() << QList<bool>{true}
                                           << QStringList{vazio, "BPA gerado."} << E::Gerado
                                           << "200203|1|1|0|0|0|" + kHojeIso << "200203|1|0|0" + h + "0";
    QTest::newRow("primeiro vazio recusado") << false << "200203|0|0|0|600" << QDate() << QList<bool>{false}
                                             << QStringList{vazio, "BPA não foi gerado."} << E::NaoGerado
                                             << "200203|0|0|0|600|600|" << "";
    // Just the first BPA of a competence may be empty, so here no question is asked.
    QTest::newRow("adicional vazio") << false << "200203|1|1|0|600" << QDate() << QList<bool>{}
                                     << QStringList{"Não há exames a faturar."} << E::NaoGerado << "200203|1|1|0|600|600|"
                                     << "";
    // A new competence needs both a BPA and an export of the current one. This row lacks the
    // first, the next row the second, and each has a message of its own.
    QTest::newRow("nova sem BPA") << true << "200203|0|0|1|600" << marco << QList<bool>{}
                                  << QStringList{"Não é possível gerar nova competência, \rpois BPA ainda não foi gerado."}
                                  << E::Recusado << "200203|0|0|1|600|600|" << "";
    QTest::newRow("nova sem exportação") << true << "200203|1|1|0|600" << marco << QList<bool>{}
                                         << QStringList{"Não é possível gerar nova competência, \rpois não foi feita "
                                                        "exportação."}
                                         << E::Recusado << "200203|1|1|0|600|600|" << "";
    QTest::newRow("nova não confirmada") << true << "200203|1|1|1|600" << marco << QList<bool>{false}
                                         << QStringList{novaPergunta} << E::NaoGerado << "200203|1|1|1|600|600|" << "";
    // The year turns over: 200112 becomes 200201. Run number, export mark and sheets restart with
    // the competence, so 3, 1 and 650 become 1, 0 and 601.
    QTest::newRow("nova depois de dezembro") << true << "200112|3|1|1|650" << QDate(2002, 1, 31) << QList<bool>{true}
                                             << QStringList{novaPergunta, "BPA gerado."} << E::Gerado
                                             << "200201|1|1|0|601|601|" + kHojeIso << "200201|1|601|601" + h + "1";
    // The month keeps two digits when it passes from 09 to 10.
    QTest::newRow("nova depois de setembro") << true << "200109|1|1|1|650" << QDate(2001, 10, 1) << QList<bool>{true}
                                             << QStringList{novaPergunta, "BPA gerado."} << E::Gerado
                                             << "200110|1|1|0|601|601|" + kHojeIso << "200110|1|601|601" + h + "1";
    // the exam of the old competence is not billed by the new one; the new
    // competence is opened only together with its first BPA
    QTest::newRow("nova aceita, BPA vazio recusado") << true << "200203|1|1|1|650" << marco << QList<bool>{true, false}
                                                     << QStringList{novaPergunta, vazio, "BPA não foi gerado."}
                                                     << E::NaoGerado << "200203|1|1|1|650|650|" << "";
    // Without exams the new competence 200204 is still opened, by its accepted empty BPA.
    QTest::newRow("nova aceita, BPA vazio aceito") << true << "200203|1|1|1|650" << QDate() << QList<bool>{true, true}
                                                   << QStringList{novaPergunta, vazio, "BPA gerado."} << E::Gerado
                                                   << "200204|1|1|0|0|0|" + kHojeIso << "200204|1|0|0" + h + "0";
}

void TstBpa::regrasDaCompetencia()
{
    QFETCH(bool, nova);
    QFETCH(QString, antes);
    QFETCH(QDate, libera);
    QFETCH(QList<bool>, respostas);
    QFETCH(QStringList, mensagens);
    QFETCH(ResultadoBpa::Estado, estado);
    QFETCH(QString, depois);
    QFETCH(QString, historico);
    // The five parts go to baseBpa in the order of the column "antes".
    const QStringList c = antes.split('|');
    TempFolder dir;
    auto dm = baseBpa(dir.path(), c[0], "1", c[1], c[2], c[3], c[4]);
    db::Database& b = dm->DBS_Zentra();
    laboratorio(b, "2077485", "LAB", "LABX", "11222333000181", "SMS", "M", kAtividadesLabx);
    // An invalid date leaves the home without exams, which is what leads to the questions about an
    // empty BPA.
    if (libera.isValid())
        exame(b, "3", "2077485", "1", libera, "61", "0");

    RecordingNotifier msgs;
    msgs.respostas = respostas;
    NotifierScope escopo(&msgs);
    const ResultadoBpa r = Valida_Geracao_BPA(*dm, nova, false);
    QCOMPARE(textos(msgs), mensagens);
    QCOMPARE(r.estado, estado);
    QCOMPARE(configuracao(b), depois);
    // The qualified name is needed because the fetched column hides the function of the same name.
    QCOMPARE(::historico(b), historico);
    // The competence in memory must match the stored one, above all after a declined new
    // competence, where it must still be the old one.
    QCOMPARE(dm->estado.Cfg_Comp, depois.section('|', 0, 0));
    // One exam yields a billing file and its report. An accepted empty BPA counts as generated but
    // writes no file.
    QCOMPARE(arquivosBpa(dir.path()).size(), r.estado == ResultadoBpa::Estado::Gerado && libera.isValid() ? 2 : 0);
    // With one exam per home, each billing file stands for one marked exam and its requisition,
    // hence 2.
    QCOMPARE(marcados(b), r.estado == ResultadoBpa::Estado::Gerado ? 2 * r.arquivos.size() : 0);
}

void TstBpa::disquete_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<ResultadoBpa::Estado>("estado");
    const QString copia = "Cópia do arq. BPA (PALABX.031) efetuada com sucesso\rpara o diskette!";
    const QString mudou = "O BPA não foi gerado: os exames ou o registro de configuração mudaram durante a geração "
                          "(outra estação?).\rNenhum exame foi marcado; gere o BPA novamente.";
    QTest::newRow("disquete no drive") << "pronto" << QStringList{kInsira, copia, "BPA gerado."} << ResultadoBpa::Estado::Gerado;
    QTest::newRow("disquete inserido depois da pergunta")
        << "depois" << QStringList{kInsira, kSemDisco, copia, "BPA gerado."} << ResultadoBpa::Estado::Gerado;
    QTest::newRow("sem disquete, desistiu") << "desistiu" << QStringList{kInsira, kSemDisco}
                                            << ResultadoBpa::Estado::NaoGerado;
    // The copy message comes before the refusal: the change is noticed when the run closes, after
    // the diskette has been written.
    QTest::newRow("exame alterado por outra estação enquanto esperava")
        << "alterado" << QStringList{kInsira, kSemDisco, copia, mudou} << ResultadoBpa::Estado::Recusado;
}

void TstBpa::disquete()
{
    QFETCH(QString, caso);
    QFETCH(QStringList, mensagens);
    QFETCH(ResultadoBpa::Estado, estado);
    TempFolder dir;
    auto dm = baseBpa(dir.path(), "200203");
    db::Database& b = dm->DBS_Zentra();
    laboratorio(b, "2077485", "LAB", "LABX", "11222333000181", "SMS", "M", kAtividadesLabx);
    // Two exams of one laboratory, each from its own window, so a single file goes to the
    // diskette.
    exame(b, "3", "2077485", "1", QDate(2002, 3, 4), "61", "0");
    exame(b, "4", "2077485", "2", QDate(2002, 2, 4), "62", "2");
    const QString imagem = dir.file("disquete.img");
    // Drive A is an image file. As long as it does not exist the drive counts as empty; the case
    // "pronto" creates it before the run, others during the question.
    qputenv("ZENTRA_DRIVE_A", imagem.toLocal8Bit());
    if (caso == "pronto")
        QVERIFY(criarDisquete(imagem));

    Respondedor msgs;
    // Called while the run waits for a diskette. Returning false gives up, true makes it try the
    // drive again, and by then the image exists.
    msgs.aoPerguntar = [&](const QString&) {
        if (caso == "desistiu")
            return false;
        // Plays the other station: the band was read as 61 and is 62 by the time the run wants to
        // mark the exam.
        if (caso == "alterado")
            b.exec("UPDATE Citcolo SET C_FXET = '62'");
        return criarDisquete(imagem);
    };
    NotifierScope escopo(&msgs);
    const ResultadoBpa r = Valida_Geracao_BPA(*dm, false, true);
    // Cleared before the comparisons, because a failed QCOMPARE leaves the function at once and
    // the variable would carry over to the next row.
    qunsetenv("ZENTRA_DRIVE_A");
    QCOMPARE(textos(msgs), mensagens);
    QCOMPARE(r.estado, estado);
    // the files get their names only when the run closed; nothing else is left
    const bool gerado = estado == ResultadoBpa::Estado::Gerado;
    QCOMPARE(arquivosBpa(dir.path()), gerado ? QStringList({"PALABX.031", "RELABX.031"}) : QStringList());
    if (caso == "desistiu") {
        QVERIFY(msgs.beeps > 0);
    } else {
        // Holds for the refused case too, whose file had reached the diskette before the run
        // closed.
        QCOMPARE(nomesNoDisquete(imagem), QStringList{"PALABX.031"});
        QVERIFY(doDisquete(imagem, "PALABX.031").startsWith("*S"));
        // A refused run leaves no file in the BPA folder to compare with.
        if (gerado)
            QCOMPARE(doDisquete(imagem, "PALABX.031"), conteudo(dir.path() + "/BPA/PALABX.031"));
        QVERIFY(msgs.statuses.contains("Arquivo PALABX.031copiado."));
    }
    // Two exams and their two requisitions.
    QCOMPARE(marcados(b), gerado ? 4 : 0);
    QCOMPARE(configuracao(b), gerado ? "200203|1|1|0|601|601|" + kHojeIso : QString("200203|0|0|0|600|600|"));
    QCOMPARE(b.scalar("SELECT count(*) FROM HISTFAT").toInt(), gerado ? 1 : 0);
}

// What the files need is checked before any is written: a refusal writes and
// marks nothing, and names the laboratory and the field. A first laboratory
// that is in order shows that nothing of it is written either.
void TstBpa::recusas_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("trechos");
    // Also picks the kind of the single message expected below.
    QTest::addColumn<bool>("erro"); // Msg_Erro (a file), else Msg_Alerta
    QTest::newRow("laboratório fora do cadastro") << "semcadastro" << QStringList{"UPS 9999999", "C_US_UPS"} << false;
    QTest::newRow("atividade vazia") << "atividadevazia" << QStringList{"UPS 2077485", "histopatológico do colo", "C_US_ATCHIS"} << false;
    QTest::newRow("atividade não numérica") << "atividadeletra" << QStringList{"UPS 2077485", "C_US_ATCCIT", "\"8A\""}
                                            << false;
    QTest::newRow("folha além de 999") << "folha" << QStringList{"UPS 2077485", "C_CFG_UFOLC", "1000"} << false;
    QTest::newRow("faixa etária não numérica") << "faixa" << QStringList{"UPS 2077485", "C_FXET", "\"A1\""} << false;
    QTest::newRow("duas UPS com a mesma sigla") << "sigla" << QStringList{"UPS 1000004 e 2077485", "C_US_SIGLA", "PAAAA.031"}
                                                << false;
    QTest::newRow("pasta BPA impossível") << "pasta" << QStringList{"/BPA/PAAAA.031"} << true;
}

void TstBpa::recusas()
{
    QFETCH(QString, caso);
    QFETCH(QStringList, trechos);
    QFETCH(bool, erro);
    TempFolder dir;
    // 998 leaves just sheet 999 before the number would need a fourth digit.
    auto dm = baseBpa(dir.path(), "200203", "1", "0", "0", "0", caso == "folha" ? "998" : "600");
    db::Database& b = dm->DBS_Zentra();
    laboratorio(b, "1000004", "LAB EM ORDEM", "AAA", "11222333000181", "SMS", "M", kAtividadesLabx);
    exame(b, "3", "1000004", "1", QDate(2002, 3, 4), "61", "0");
    // From here each case spoils one thing, and the rest stays valid, so the refusal can have no
    // other cause.
    QMap<QString, QString> atividades = kAtividadesLabx;
    if (caso == "atividadevazia")
        atividades.remove("C_US_ATCHIS");
    if (caso == "atividadeletra")
        atividades["C_US_ATCCIT"] = "8A";
    laboratorio(b, "2077485", "LAB", caso == "sigla" ? "AAA" : "LABX", "11222333000181", "SMS", "M", atividades);
    // Without registration, or with a band that is not a number, this cytology exam is the one
    // that gets the run refused. The histology exam after it makes the run need C_US_ATCHIS, which
    // "atividadevazia" removes.
    exame(b, "3", caso == "semcadastro" ? "9999999" : "2077485", "2", QDate(2002, 3, 4), caso == "faixa" ? "A1" : "61", "0");
    exame(b, "4", "2077485", "3", QDate(2002, 3, 4), "61", "0");
    if (caso == "folha")
        for (int f = 62; f <= 72; ++f) // 21 lines: the 21st would be on sheet 1000
            for (const char* t : {"3", "4"})
                exame(b, t, "2077485", QStringLiteral("F%1").arg(f), QDate(2002, 3, 5), QString::number(f), "0");
    if (caso == "pasta") {
        // A plain file with the folder's name keeps the run from creating the folder, even for a
        // user with full rights.
        QFile bloqueio(dir.file("BPA"));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    }
    const QString antes = configuracao(b);

    RecordingNotifier msgs;
    NotifierScope escopo(&msgs);
    const ResultadoBpa r = Valida_Geracao_BPA(*dm, false, false);
    QCOMPARE(r.estado, ResultadoBpa::Estado::Recusado);
    // One message: the run stops at the refusal and does not go on to report success or a second
    // problem.
    QCOMPARE(msgs.entries.size(), 1);
    QCOMPARE(msgs.entries[0].kind, erro ? Notifier::Kind::Erro : Notifier::Kind::Alerta);
    for (const QString& t : trechos)
        QVERIFY2(msgs.entries[0].texto.contains(t), qPrintable(msgs.entries[0].texto));
    QVERIFY(r.arquivos.isEmpty());
    // Holds for the laboratory in order too, although it comes first and its file could have been
    // written. In the case "pasta" the name belongs to a file, which lists as empty.
    QCOMPARE(arquivosBpa(dir.path()), QStringList{});
    QCOMPARE(marcados(b), 0);
    QCOMPARE(configuracao(b), antes);
    QCOMPARE(b.scalar("SELECT count(*) FROM HISTFAT").toInt(), 0);
}

// Temporary files that a killed run left in the BPA folder: those of a run
// whose history row is there (it committed, and was ended before its files
// were named) take their names at the next request; those of a run that did
// not commit go. A file of another kind that nobody holds goes too.
void TstBpa::arquivosDeExecucaoInterrompida()
{
    TempFolder dir;
    // The last "1" marks the competence as exported, so the request itself is refused and the
    // files found afterwards come from the cleanup alone.
    auto dm = baseBpa(dir.path(), "200203", "1", "1", "1", "1");
    db::Database& b = dm->DBS_Zentra();
    // The history has run 1 but not run 2, and that is what separates the files to be named from
    // those to be removed.
    b.exec("INSERT INTO HISTFAT (C_CFG_COMP, C_CFG_NUMFAT) VALUES ('200203', '1')");
    const QString pasta = dir.file("BPA");
    QVERIFY(QDir().mkpath(pasta));
    // The temporary name carries competence and run, as in "bpa200203n1", and after the tilde the
    // final name. The last one has no such mark, so no history row can speak for it.
    const QMap<QString, QByteArray> deixados{{".zentra-tmp-a1B2c3-bpa200203n1~PALABX.031", "*S faturado\r\n"},
                                             {".zentra-tmp-d4E5f6-bpa200203n1~RELABX.031", "relatorio\r\n"},
                                             {".zentra-tmp-g7H8i9-bpa200203n2~PALABX.032", "*S nao faturado\r\n"},
                                             {".zentra-tmp-j0K1l2-RELATORIO.PDF", "%PDF"}};
    for (auto it = deixados.begin(); it != deixados.end(); ++it) {
        // Closed at the end of each turn of the loop, so nothing holds the files when the run
        // looks at them.
        QFile f(pasta + "/" + it.key());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }

    RecordingNotifier msgs;
    NotifierScope escopo(&msgs);
    QCOMPARE(Valida_Geracao_BPA(*dm, false, false).estado, ResultadoBpa::Estado::Recusado);
    // The exact list shows both halves: the two files of run 1 have their final names, and
    // PALABX.032 and the PDF are gone under either name.
    QCOMPARE(arquivosBpa(dir.path()), QStringList({"PALABX.031", "RELABX.031"}));
    // The contents are those left behind, so the files were named and not generated anew.
    QCOMPARE(conteudo(pasta + "/PALABX.031"), QByteArray("*S faturado\r\n"));
    QCOMPARE(conteudo(pasta + "/RELABX.031"), QByteArray("relatorio\r\n"));
}

QTEST_GUILESS_MAIN(TstBpa)
#include "tst_bpa.moc"
