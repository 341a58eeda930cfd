// The follow-up reports: which cases each choice of the dialog lists, the
// list's title, the cut-off date, the layouts of the list, the worksheet and
// the movement history, and the dialog's checks.
#include "common/Clock.h"
#include "data/DataModule.h"
#include "followup/RelatoriosSeguimento.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace zentra;
using consultas::SeguimentoOrigem;
using consultas::SeguimentoPor;
using consultas::SeguimentoSituacao;
using print::Page;
using print::PageItem;
using seguimento::Resultado;
using zentra::test::insere;

// QTest::addColumn and QFETCH carry table values inside a QVariant, so each enum used as a column
// must be a declared metatype. The macro specialises a Qt template and has to stay at global
// scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(SeguimentoPor)
Q_DECLARE_METATYPE(SeguimentoOrigem)
Q_DECLARE_METATYPE(SeguimentoSituacao)
Q_DECLARE_METATYPE(Resultado::Recusa)

namespace {

// Municipality codes as stored in the cases. The reports print names instead: 4205407 has to come
// out as "Florianópolis", so the layout tests also depend on the name lookup.
const QString kFloripa = QStringLiteral("4205407");
const QString kJoinville = QStringLiteral("4209102");
const QString kBlumenau = QStringLiteral("4202404");

// The coded columns that Colseg and Colseghis share. Both helpers first fill them with "0", so a
// test case names just the codes it cares about. The free-text columns C_SEG_OUT and C_SEG_OBS
// stay out of the list because "0" would be printed as text.
const QStringList kCodigos{"C_SEG_NLOC", "C_SEG_OBIT", "C_SEG_COLP", "C_SEG_RCOL", "C_SEG_NEGA", "C_SEG_INSA",
                           "C_SEG_NICAR", "C_SEG_ADEN", "C_SEG_ONEO", "C_SEG_CON",  "C_SEG_CAF",  "C_SEG_RAD",
                           "C_SEG_QUI",  "C_SEG_HIS",  "C_SEG_TRA",  "C_SEG_IGN",  "C_SEG_STRA", "C_SEG_DAD",
                           "C_SEG_COR",  "C_SEG_VIS"};

// The texts of the items named `nome`, page after page.
QStringList textos(const print::PageModel& m, const QString& nome)
{
    // Blank items are kept, so position n in the result is the n-th printed row. The history test
    // relies on that when it takes the first two values of a column.
    QStringList r;
    for (const Page& p : m.pages)
        for (const PageItem* i : p.findAll(nome))
            r << i->text;
    return r;
}

QStringList ordenada(QStringList l)
{
    // Works on a copy passed by value. Sorting goes by character code, which puts "ÂNGELA" after
    // "GABRIELA"; that does no harm as long as both sides of a comparison pass through here.
    l.sort();
    return l;
}

// The text of the item named `nome` on the line (same top) of `linha`.
QString naLinha(const Page& p, const PageItem* linha, const QString& nome)
{
    // Items of one printed line are matched by their top edge, with a tolerance because the
    // positions are floating point. `linha` must not be null. The marker at the end keeps a
    // missing item distinct from one that is there but blank.
    for (const PageItem* i : p.findAll(nome))
        if (qAbs(i->rect.top() - linha->rect.top()) < 0.01)
            return i->text;
    return QStringLiteral("<ausente>");
}

// Texts cut at the edge of their box, over the whole report.
QStringList cortados(const print::PageModel& m)
{
    // Returns the texts instead of a count, so a failed comparison shows which ones did not fit.
    // Items that are not text are skipped.
    QStringList r;
    for (const Page& p : m.pages)
        for (const PageItem& i : p.items)
            if (i.kind == PageItem::Kind::Text && (i.clip || i.truncated))
                r << i.text;
    return r;
}

QString texto(const Page& p, const QString& nome)
{
    // Takes the first item with that name on the page, so on a page with several cases it gives
    // the first case's value. A blank item compares equal to QString(), while a missing one yields
    // the marker and fails.
    const PageItem* i = p.find(nome);
    return i ? i->text : QStringLiteral("<ausente>");
}

} // namespace

// Runs the reports against one small database that initTestCase builds once and the tests share.
// The expected names, dates and codes below are derived from those eight cases and their history
// rows, so changing a case can affect several tests at once. The tests add no rows, and the one
// that alters the installation's state puts it back.
class TstRelatoriosSeguimento : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Declared after the temporary folder so that it is destroyed first: the database must be
    // closed before its folder is removed.
    std::unique_ptr<TDm_ZENTRA> m_dm;

    // A case: PACSEG and its Colseg row; every code "0" unless given.
    void caso(const QString& chave, QVariantMap pac, const QVariantMap& mov)
    {
        db::Database& b = m_dm->DBS_Zentra();
        // Defaults are built from the key so that each case has recognisable values: key "1" gives
        // "MÃE DE 1", "RUA 1", number "10" and birth date 1970-01-01. The last character of the
        // key becomes the day, so it must be a digit from 1 to 9.
        QVariantMap p{{"C_CHAVE", chave}, {"C_CHAVE_UF", "SC"}, {"C_TIPO", "3"}, {"C_ID_NOMEMAE", "MÃE DE " + chave},
                      {"C_ID_ENDERECO", "RUA " + chave}, {"C_ID_NUMERO", chave + "0"}, {"C_ID_BAIRRO", "BAIRRO " + chave},
                      {"C_ID_UF", "42"}, {"C_US_UF", "42"}, {"D_ID_DTNASC", "1970-01-0" + chave.right(1)},
                      {"D_ID_ATUA", "2025-05-10"}, {"D_EXAME", "2025-05-02"}, {"C_ID_DIAG1", "13"}, {"C_ID_DIAG2", "0"},
                      {"C_ID_SEGU", "3"}, {"C_ID_DIGI", "3"}};
        // insert replaces an existing key, so a value passed by the caller wins over the default.
        for (auto it = pac.cbegin(); it != pac.cend(); ++it)
            p.insert(it.key(), it.value());
        insere(b, "PACSEG", p);
        // The state is read from the merged map, not from the default, so a case given as "PR" has
        // "PR" in both tables. D_SEG_MOV is not set here: a case without it in `mov` has no
        // movement date, which the cut-off tests need.
        QVariantMap c{{"C_CHAVE", chave}, {"C_CHAVE_UF", p.value("C_CHAVE_UF")}, {"D_SEG_DAT", "2025-05-20"},
                      {"C_ID_NSEG", "1"}};
        for (const QString& k : kCodigos)
            c.insert(k, "0");
        // Must come after the zeros, or they would overwrite the codes given by the caller.
        for (auto it = mov.cbegin(); it != mov.cend(); ++it)
            c.insert(it.key(), it.value());
        insere(b, "Colseg", c);
    }

    // A logged movement; every code "0" unless given.
    void historico(const QString& chave, const QString& data, const QString& nseg, const QVariantMap& valores = {})
    {
        // One date fills both the movement and the registration column, and the state is fixed at
        // SC. The row belongs to an existing case through C_CHAVE, so that case should be inserted
        // too.
        QVariantMap h{{"C_CHAVE", chave}, {"D_SEG_MOV", data}, {"D_SEG_DAT", data}, {"C_CHAVE_UF", "SC"},
                      {"C_ID_NSEG", nseg}};
        for (const QString& k : kCodigos)
            h.insert(k, "0");
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            h.insert(it.key(), it.value());
        insere(m_dm->DBS_Zentra(), "Colseghis", h);
    }

    // Shortcut for the list report; `{}` stands for the dialog with its default choices.
    Resultado lista(const EscolhasSeguimento& e) { return seguimento::lista(*m_dm, e); }

private slots:
    void initTestCase()
    {
        // The cut-off date is counted back from today, so the day is fixed before anything else
        // runs. With another date the movements below would fall on different sides of the
        // cut-off. The 31st is chosen because the month before has no such day.
        Clock::fixar(QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        // A failure here ends initTestCase, and QTest then runs none of the tests, so they may use
        // m_dm without checking it.
        QVERIFY2(m_dm, qPrintable(erro));
        // The state has to match the cases: "SC" is compared with C_CHAVE_UF and decides who is
        // listed, which keeps out the case of another state.
        m_dm->estado.Cfg_UF = "42";
        m_dm->estado.Cfg_UF_Sigla = "SC";
        m_dm->estado.Cfg_Modu = "1";

        // two laboratories that share exam numbers; units in three municipalities
        caso("1", {{"C_UPS", "1111111"}, {"C_EXAME", "000100"}, {"C_ID_NOME", "ÂNGELA MARIA"}, {"C_IBGE", kFloripa},
                   {"C_US_IBGE", kFloripa}, {"C_US_UPS", "2000001"}, {"C_US_NOME", "CS CENTRO"}, {"C_ID_SEGU", "1"},
                   {"C_ID_DIAG1", "01"}},
             {});
        // She lives in Joinville but her unit is in Florianópolis, which tells the two
        // municipality choices apart. Her movement falls exactly on the one-month cut-off, 28
        // February, and must still be listed.
        caso("2", {{"C_UPS", "2222222"}, {"C_EXAME", "000100"}, {"C_ID_NOME", "BEATRIZ SOUZA"}, {"C_IBGE", kJoinville},
                   {"C_US_IBGE", kFloripa}, {"C_US_UPS", "2000001"}, {"C_US_NOME", "CS CENTRO"}, {"C_ID_DIGI", "1"}},
             {{"D_SEG_MOV", "2026-02-28"}, {"C_SEG_COLP", "1"}, {"C_SEG_OBIT", "5"}});
        // Moved on 1 March, one day past the one-month cut-off, so she drops out there but stays
        // with 0 months. She has both a no-treatment code and a treatment code, and is expected
        // under both situations.
        caso("3", {{"C_UPS", "1111111"}, {"C_EXAME", "000101"}, {"C_ID_NOME", "CARLA DIAS"}, {"C_IBGE", kBlumenau},
                   {"C_US_IBGE", kBlumenau}, {"C_US_UPS", "2000002"}, {"C_US_NOME", "UBS VELHA"}, {"C_ID_DIGI", "1"}},
             {{"D_SEG_MOV", "2026-03-01"}, {"C_SEG_STRA", "2"}, {"C_SEG_CON", "3"}});
        // the unit's municipality is empty
        caso("4", {{"C_UPS", "2222222"}, {"C_EXAME", "000101"}, {"C_ID_NOME", "DÉBORA LIMA"}, {"C_IBGE", kFloripa},
                   {"C_US_IBGE", ""}, {"C_US_UPS", "2000003"}, {"C_US_NOME", "POSTO SEM MUNICÍPIO"}},
             {{"D_SEG_MOV", "2025-12-31"}, {"C_SEG_OBIT", "2"}, {"C_SEG_NICAR", "3"}});
        // another state's case
        caso("5", {{"C_UPS", "1111111"}, {"C_EXAME", "000102"}, {"C_ID_NOME", "ELZA PARANÁ"}, {"C_CHAVE_UF", "PR"},
                   {"C_IBGE", kFloripa}, {"C_US_IBGE", kFloripa}, {"C_US_UPS", "2000001"}, {"C_US_NOME", "CS CENTRO"}},
             {});
        // the patient's municipality is empty
        caso("6", {{"C_UPS", "1111111"}, {"C_EXAME", "000103"}, {"C_ID_NOME", "FABIANA NUNES"}, {"C_IBGE", ""},
                   {"C_US_IBGE", kJoinville}, {"C_US_UPS", "2000004"}, {"C_US_NOME", "UBS NORTE"}},
             {{"D_SEG_MOV", "2026-03-31"}, {"C_SEG_NLOC", "2"}, {"C_SEG_ADEN", "2"}});
        // a movement dated after today
        caso("7", {{"C_UPS", "2222222"}, {"C_EXAME", "000103"}, {"C_ID_NOME", "GABRIELA ALVES"}, {"C_IBGE", kBlumenau},
                   {"C_US_IBGE", kBlumenau}, {"C_US_UPS", "2000002"}, {"C_US_NOME", "UBS VELHA"}, {"C_ID_SEGU", "1"}},
             {{"D_SEG_MOV", "2026-04-10"}, {"C_SEG_HIS", "3"}});
        // Her name begins like ÂNGELA's once accents are ignored, so one search finds both. She
        // has a glandular diagnosis and no epithelial one, the reverse of ÂNGELA, and state code
        // 99 is there to print as blank.
        caso("8", {{"C_UPS", "1111111"}, {"C_EXAME", "000104"}, {"C_ID_NOME", "ANGÉLICA ROCHA"}, {"C_IBGE", kJoinville},
                   {"C_US_IBGE", kJoinville}, {"C_US_UPS", "2000004"}, {"C_US_NOME", "UBS NORTE"},
                   {"C_ID_DIAG1", "0"}, {"C_ID_DIAG2", "22"}, {"C_ID_UF", "99"}},
             {{"D_SEG_MOV", "2026-01-10"}});

        // history: two rows of ÂNGELA, eight of ANGÉLICA, one of CARLA
        historico("1", "2025-06-01", "2", {{"C_SEG_COLP", "1"}, {"C_SEG_RCOL", "3"}, {"C_SEG_OUT", "VIZINHA"},
                                           {"C_SEG_OBS", "Procurar de manhã"}, {"C_SEG_DAD", "3"}});
        // Mostly fills the columns the first row leaves at "0", so between the two rows a column
        // is seen both with a value and without one.
        historico("1", "2025-09-01", "3", {{"C_SEG_NICAR", "3"}, {"C_SEG_ADEN", "1"}, {"C_SEG_NLOC", "5"},
                                           {"C_SEG_STRA", "1"}, {"C_SEG_OBIT", "2"}, {"C_SEG_CAF", "3"}});
        // Zero padding keeps the dates valid: i = 3 gives 2025-03-15 with follow-up number 4.
        // Together with ÂNGELA's two rows, eight are enough to push the history onto a second
        // page.
        for (int i = 1; i <= 8; ++i)
            historico("8", QString("2025-%1-15").arg(i, 2, 10, QChar('0')), QString::number(i + 1));
        // CARLA does not match the search "ang"; her row would show up in the history test if the
        // name filter failed.
        historico("3", "2025-07-07", "2");
    }
    void cleanupTestCase()
    {
        // Closes the database while the folder that holds it still exists. This is also fine when
        // opening failed, since resetting an empty unique_ptr does nothing.
        m_dm.reset();
        Clock::liberar();
    }

    // ---------------------------------------------------------------- the list's cases and title

    void escolhas_data()
    {
        QTest::addColumn<SeguimentoPor>("por");
        // One text column serves the months, the municipality and the unit; `por` decides which
        // field of the choices receives it.
        QTest::addColumn<QString>("valor");
        QTest::addColumn<SeguimentoOrigem>("pacientes");
        QTest::addColumn<SeguimentoSituacao>("situacao");
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<QString>("titulo");

        const auto todas = SeguimentoOrigem::Todas;
        const auto qualquer = SeguimentoSituacao::Todas;
        // Six of the eight cases. DÉBORA is out because her unit has no municipality, ELZA because
        // she belongs to another state.
        const QStringList comUnidade{"ANGÉLICA ROCHA", "BEATRIZ SOUZA", "CARLA DIAS", "FABIANA NUNES",
                                     "GABRIELA ALVES", "ÂNGELA MARIA"};
        QTest::newRow("nenhuma escolha: o estado, com município da unidade")
            << SeguimentoPor::Nenhum << "" << todas << qualquer << comUnidade << "Relatório de seguimento";
        QTest::newRow("todos os registros: toda situação")
            << SeguimentoPor::Nenhum << "" << todas << SeguimentoSituacao::Todas << comUnidade
            << "Relatório de seguimento";
        // With 0 months the cut-off is today, inclusive: FABIANA's movement of 31 March stays,
        // GABRIELA's of 10 April goes. ÂNGELA has no movement date and is listed too.
        QTest::newRow("0 meses: sem movimento ou até hoje")
            << SeguimentoPor::SemMovimento << "0" << todas << qualquer
            << QStringList{"ANGÉLICA ROCHA", "BEATRIZ SOUZA", "CARLA DIAS", "FABIANA NUNES", "ÂNGELA MARIA"}
            << "Relatório de seguimento Por Estado";
        // The blanks around the 1 must be ignored. BEATRIZ, on the cut-off day itself, stays;
        // CARLA, one day later, goes.
        QTest::newRow("1 mês em 31 de março: corte em 28 de fevereiro")
            << SeguimentoPor::SemMovimento << " 1 " << todas << qualquer
            << QStringList{"ANGÉLICA ROCHA", "BEATRIZ SOUZA", "ÂNGELA MARIA"} << "Relatório de seguimento Por Estado";
        // The cut-off is 31 December 2025. ANGÉLICA moved on 10 January and drops out. DÉBORA
        // moved on the cut-off day, but is still left out for her unit's empty municipality.
        QTest::newRow("3 meses") << SeguimentoPor::SemMovimento << "3" << todas << qualquer
                                 << QStringList{"ÂNGELA MARIA"} << "Relatório de seguimento Por Estado";
        // The choice that lets DÉBORA in, since it looks at where the patient lives. ELZA also
        // lives there, but the state condition still applies.
        QTest::newRow("município da paciente: inclui unidade sem município")
            << SeguimentoPor::MunicipioPaciente << kFloripa << todas << qualquer
            << QStringList{"DÉBORA LIMA", "ÂNGELA MARIA"} << "Relatório de seguimento Pelo Município da Paciente ";
        // The reverse of the row above: BEATRIZ enters through her unit although she lives in
        // Joinville, and DÉBORA is gone.
        QTest::newRow("município da unidade")
            << SeguimentoPor::MunicipioUnidade << kFloripa << todas << qualquer
            << QStringList{"BEATRIZ SOUZA", "ÂNGELA MARIA"}
            << "Relatório de seguimento Pelo Município da Unidade de Saúde ";
        QTest::newRow("unidade") << SeguimentoPor::Unidade << "2000004" << todas << qualquer
                                 << QStringList{"ANGÉLICA ROCHA", "FABIANA NUNES"}
                                 << "Relatório de seguimento Pela Unidade de Saúde ";
        // The title is left empty because escolhas() returns before comparing it when no names are
        // expected.
        QTest::newRow("unidade sem município: nenhum caso")
            << SeguimentoPor::Unidade << "2000003" << todas << qualquer << QStringList{} << "";
        // The two cases with C_ID_DIGI "1". The next row expects the remaining ones, which keep
        // the default "3", so the two rows together make up the full list of six.
        QTest::newRow("importadas") << SeguimentoPor::Nenhum << "" << SeguimentoOrigem::Importadas << qualquer
                                    << QStringList{"BEATRIZ SOUZA", "CARLA DIAS"}
                                    << "Relatório de seguimento - Importados ";
        QTest::newRow("incluídas") << SeguimentoPor::Nenhum << "" << SeguimentoOrigem::Incluidas << qualquer
                                   << QStringList{"ANGÉLICA ROCHA", "FABIANA NUNES", "GABRIELA ALVES", "ÂNGELA MARIA"}
                                   << "Relatório de seguimento - Digitados ";
        // Follows C_ID_SEGU "1", not the absence of movements: GABRIELA has a movement date and a
        // treatment code and is still expected here.
        QTest::newRow("sem informação") << SeguimentoPor::Nenhum << "" << todas << SeguimentoSituacao::SemInformacao
                                        << QStringList{"GABRIELA ALVES", "ÂNGELA MARIA"}
                                        << "Relatório de seguimento - Sem seguimento ";
        QTest::newRow("não tratadas") << SeguimentoPor::Nenhum << "" << todas << SeguimentoSituacao::NaoTratadas
                                      << QStringList{"CARLA DIAS"} << "Relatório de seguimento - Sem Tratamento ";
        // Different treatment columns count alike: CARLA has C_SEG_CON and GABRIELA has C_SEG_HIS,
        // both with "3". CARLA is also in the untreated row above, so the situations do not
        // exclude each other.
        QTest::newRow("tratadas") << SeguimentoPor::Nenhum << "" << todas << SeguimentoSituacao::Tratadas
                                  << QStringList{"CARLA DIAS", "GABRIELA ALVES"} << "Relatório de seguimento - Tratadas ";
        // ÂNGELA has a colposcopy in her history but not in her Colseg row, and must not appear:
        // the situation is judged by the current row, not by past movements.
        QTest::newRow("colposcopia") << SeguimentoPor::Nenhum << "" << todas << SeguimentoSituacao::Colposcopia
                                     << QStringList{"BEATRIZ SOUZA"} << "Relatório de seguimento - Colposcopia ";
        QTest::newRow("biópsia") << SeguimentoPor::Nenhum << "" << todas << SeguimentoSituacao::Biopsia
                                 << QStringList{"FABIANA NUNES"} << "Relatório de seguimento - Biópsia ";
        // DÉBORA also has a death code but is dropped for her unit's empty municipality. A later
        // row finds her through the patient's municipality.
        QTest::newRow("óbito") << SeguimentoPor::Nenhum << "" << todas << SeguimentoSituacao::Obito
                               << QStringList{"BEATRIZ SOUZA"} << "Relatório de seguimento - Óbito ";
        QTest::newRow("não localizadas") << SeguimentoPor::Nenhum << "" << todas << SeguimentoSituacao::NaoLocalizadas
                                         << QStringList{"FABIANA NUNES"} << "Relatório de seguimento - Não Localizadas ";
        // Place and situation are combined, both having to hold. The title has two spaces before
        // the dash because each part brings its own: "Paciente " followed by " - Óbito ".
        QTest::newRow("óbito pelo município da paciente: unidade sem município")
            << SeguimentoPor::MunicipioPaciente << kFloripa << todas << SeguimentoSituacao::Obito
            << QStringList{"DÉBORA LIMA"} << "Relatório de seguimento Pelo Município da Paciente  - Óbito ";
        // The title parts follow a fixed order: place, origin, situation. BEATRIZ alone meets the
        // three conditions; CARLA is imported too, but her unit is in Blumenau.
        QTest::newRow("três grupos, na ordem da tabela")
            << SeguimentoPor::MunicipioUnidade << kFloripa << SeguimentoOrigem::Importadas
            << SeguimentoSituacao::Colposcopia << QStringList{"BEATRIZ SOUZA"}
            << "Relatório de seguimento Pelo Município da Unidade de Saúde  - Importados  - Colposcopia ";
    }
    void escolhas()
    {
        QFETCH(SeguimentoPor, por);
        QFETCH(QString, valor);
        QFETCH(SeguimentoOrigem, pacientes);
        QFETCH(SeguimentoSituacao, situacao);
        QFETCH(QStringList, nomes);
        QFETCH(QString, titulo);
        EscolhasSeguimento e;
        e.por = por;
        // Fills just the field that `por` calls for and leaves the others empty, so a report that
        // read the wrong one would not find its value.
        e.meses = por == SeguimentoPor::SemMovimento ? valor : QString();
        e.municipio = por == SeguimentoPor::MunicipioPaciente || por == SeguimentoPor::MunicipioUnidade ? valor : QString();
        e.unidade = por == SeguimentoPor::Unidade ? valor : QString();
        e.pacientes = pacientes;
        e.situacao = situacao;

        const Resultado r = lista(e);
        const Resultado a = seguimento::acompanhamento(*m_dm, e);
        // An empty result is a refusal with a message and no pages, in both reports. The return
        // matters: the checks further down read the first page, which would not exist.
        if (nomes.isEmpty()) {
            QCOMPARE(r.recusa, Resultado::Recusa::SemCasos);
            QCOMPARE(r.mensagem, QString("Não existe seguimento para esta combinação"));
            QCOMPARE(a.recusa, Resultado::Recusa::SemCasos);
            QVERIFY(r.paginas.isEmpty());
            return;
        }
        QCOMPARE(r.recusa, Resultado::Recusa::Nenhuma);
        // Compared as sorted lists because the printed order has its own test. Repeated names
        // survive the sort, so a case listed twice, say by joining on the exam number that two
        // laboratories share, would fail here.
        QCOMPARE(ordenada(textos(r.paginas, "nome")), ordenada(nomes));
        // The title is checked both as computed and as printed on the first page.
        QCOMPARE(seguimento::titulo(e), titulo);
        QCOMPARE(texto(r.paginas.pages[0], "titulo"), titulo);
        // the worksheet holds the same cases
        QCOMPARE(a.recusa, Resultado::Recusa::Nenhuma);
        QCOMPARE(ordenada(textos(a.paginas, "nome")), ordenada(nomes));
    }

    // The installation's abbreviation is compared ignoring case.
    void siglaEmMinusculas()
    {
        m_dm->estado.Cfg_UF_Sigla = "sc";
        const Resultado r = lista({});
        // Restored before the first check, because a failing QCOMPARE leaves the function at once
        // and the later tests would then run with "sc".
        m_dm->estado.Cfg_UF_Sigla = "SC";
        QCOMPARE(r.recusa, Resultado::Recusa::Nenhuma);
        // The same six cases as with "SC": ignoring case must not let in the case from PR.
        QCOMPARE(textos(r.paginas, "nome").size(), 6);
    }

    // ---------------------------------------------------------------- checks

    void verificacoes_data()
    {
        QTest::addColumn<SeguimentoPor>("por");
        QTest::addColumn<QString>("meses");
        QTest::addColumn<QString>("municipio");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<Resultado::Recusa>("recusa");
        QTest::addColumn<QString>("mensagem");
        const auto v = Resultado::Recusa::Verificacao;
        // The fields that the choice does not use are filled in these rows, so the refusal can
        // come only from the one that is missing. Months made of blanks count as not informed.
        QTest::newRow("meses em branco") << SeguimentoPor::SemMovimento << "   " << kFloripa << "2000001" << v
                                         << "O mês tem que ser informado.";
        QTest::newRow("município da paciente") << SeguimentoPor::MunicipioPaciente << "2" << "" << "2000001" << v
                                               << "O município tem que ser informado.";
        QTest::newRow("município da unidade") << SeguimentoPor::MunicipioUnidade << "2" << "" << "2000001" << v
                                              << "O município tem que ser informado.";
        QTest::newRow("unidade") << SeguimentoPor::Unidade << "2" << kFloripa << "" << v
                                 << "A unidade de saúde tem que ser informado.";
        // Text that is present but is not a whole number is a different refusal from a missing
        // value, and its message quotes what was typed. "1,5" is refused, not rounded.
        QTest::newRow("meses não numéricos") << SeguimentoPor::SemMovimento << "abc" << "" << "" << Resultado::Recusa::Conversao
                                             << "'abc' não é um valor inteiro válido.";
        QTest::newRow("meses fracionários") << SeguimentoPor::SemMovimento << "1,5" << "" << "" << Resultado::Recusa::Conversao
                                            << "'1,5' não é um valor inteiro válido.";
    }
    void verificacoes()
    {
        QFETCH(SeguimentoPor, por);
        QFETCH(QString, meses);
        QFETCH(QString, municipio);
        QFETCH(QString, unidade);
        QFETCH(Resultado::Recusa, recusa);
        QFETCH(QString, mensagem);
        EscolhasSeguimento e;
        e.por = por;
        e.meses = meses;
        e.municipio = municipio;
        e.unidade = unidade;
        // Both reports must refuse in the same way and with the same message, so one body checks
        // the two results.
        for (const Resultado& r : {lista(e), seguimento::acompanhamento(*m_dm, e)}) {
            QCOMPARE(r.recusa, recusa);
            QCOMPARE(r.mensagem, mensagem);
            QVERIFY(r.paginas.isEmpty());
        }
    }

    void dataDeCorte_data()
    {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<int>("meses");
        QTest::addColumn<QDate>("corte");
        // 31 February does not exist, so the day falls back to the last of the month. The next row
        // does the same in a leap year and gives the 29th.
        QTest::newRow("31/03, 1 mês") << QDate(2026, 3, 31) << 1 << QDate(2026, 2, 28);
        QTest::newRow("31/03 bissexto, 1 mês") << QDate(2024, 3, 31) << 1 << QDate(2024, 2, 29);
        QTest::newRow("0 meses") << QDate(2026, 3, 31) << 0 << QDate(2026, 3, 31);
        QTest::newRow("31/05, 1 mês") << QDate(2026, 5, 31) << 1 << QDate(2026, 4, 30);
        QTest::newRow("virada do ano") << QDate(2026, 1, 15) << 2 << QDate(2025, 11, 15);
        // More than a year back: 13 months before March 2026 is February 2025, where the 31st
        // becomes the 28th.
        QTest::newRow("13 meses") << QDate(2026, 3, 31) << 13 << QDate(2025, 2, 28);
    }
    void dataDeCorte()
    {
        QFETCH(QDate, hoje);
        QFETCH(int, meses);
        QFETCH(QDate, corte);
        // Today is passed as an argument, so the rows can use any date regardless of the fixed
        // clock.
        QCOMPARE(seguimento::dataDeCorte(hoje, meses), corte);
    }

    // ---------------------------------------------------------------- list layout

    void listaAgrupada()
    {
        const Resultado r = lista({});
        QVERIFY(r.ok());
        const print::PageModel& m = r.paginas;
        QCOMPARE(m.setup.orientation, QPageLayout::Landscape);
        QCOMPARE(m.setup.paper, QPageSize::A4);
        // municipality of the unit, in name order; the unit under it
        QCOMPARE(textos(m, "municipio"), (QStringList{"Blumenau", "Florianópolis", "Joinville"}));
        // Units follow their municipality's order, not their own code: 2000002 comes first because
        // Blumenau does.
        QCOMPARE(textos(m, "unidade"), (QStringList{"2000002", "2000001", "2000004"}));
        QCOMPARE(textos(m, "nomeUnidade"), (QStringList{"UBS VELHA", "CS CENTRO", "UBS NORTE"}));
        // Within a unit the names go in alphabetical order with accents ignored. By character code
        // ÂNGELA would come after BEATRIZ.
        QCOMPARE(textos(m, "nome"), (QStringList{"CARLA DIAS", "GABRIELA ALVES", "ÂNGELA MARIA", "BEATRIZ SOUZA",
                                                 "ANGÉLICA ROCHA", "FABIANA NUNES"}));
        const Page& p = m.pages[0];
        QCOMPARE(texto(p, "ufLinha"), QString("SC"));
        QCOMPARE(texto(p, "uf"), QString("UF: SC"));
        // Three, one set of column headings for each unit's group, although the page has six
        // cases.
        QCOMPARE(p.findText("Data Nascimento :").size(), 3);
        QCOMPARE(p.findText("Nome Paciente ").size(), 3);
        // one unit, two municipalities of residence; an empty code prints blank
        QHash<QString, const PageItem*> linha;
        // Indexes the printed names so each check below can find its line. The pointers refer to
        // items inside `r`, which lives until the end of the test; the names must be unique, as
        // they are in these cases.
        for (const PageItem* i : p.findAll("nome"))
            linha.insert(i->text, i);
        QCOMPARE(naLinha(p, linha.value("ÂNGELA MARIA"), "municipioPaciente"), QString("Florianópolis"));
        QCOMPARE(naLinha(p, linha.value("BEATRIZ SOUZA"), "municipioPaciente"), QString("Joinville"));
        QCOMPARE(naLinha(p, linha.value("FABIANA NUNES"), "municipioPaciente"), QString());
        // Dates are stored as 2026-02-28 and printed day first. A case without a movement, as in
        // the next check, prints blank.
        QCOMPARE(naLinha(p, linha.value("BEATRIZ SOUZA"), "movimento"), QString("28/02/2026"));
        QCOMPARE(naLinha(p, linha.value("ÂNGELA MARIA"), "movimento"), QString());
        QCOMPARE(naLinha(p, linha.value("ÂNGELA MARIA"), "nascimento"), QString("01/01/1970"));
        QCOMPARE(naLinha(p, linha.value("ÂNGELA MARIA"), "dataExame"), QString("02/05/2025"));
        QCOMPARE(naLinha(p, linha.value("ÂNGELA MARIA"), "liberacao"), QString("10/05/2025"));
        // These values come from the defaults in caso() for key "1": street "RUA 1", number "1"
        // followed by "0", and "BAIRRO 1".
        QCOMPARE(naLinha(p, linha.value("ÂNGELA MARIA"), "endereco"), QString("RUA 1"));
        QCOMPARE(naLinha(p, linha.value("ÂNGELA MARIA"), "numero"), QString("10"));
        QCOMPARE(naLinha(p, linha.value("ÂNGELA MARIA"), "bairro"), QString("BAIRRO 1"));
        // Joined into one string so that a failure prints the texts that were cut.
        QCOMPARE(cortados(m).join(" / "), QString());
    }

    // ---------------------------------------------------------------- worksheet layout

    void planilha()
    {
        const Resultado r = seguimento::acompanhamento(*m_dm, {});
        QVERIFY(r.ok());
        const print::PageModel& m = r.paginas;
        QCOMPARE(m.setup.orientation, QPageLayout::Landscape);
        // one page per municipality (the three fit on a page each)
        QCOMPARE(m.pageCount(), 3);
        QStringList municipios;
        for (const Page& p : m.pages) {
            QCOMPARE(texto(p, "titulo"), QString("Relatório de Acompanhamento"));
            QCOMPARE(texto(p, "uf"), QString("UF: SC"));
            // A second municipality item would mean that two groups share a page.
            QCOMPARE(p.findAll("municipio").size(), 1);
            municipios << texto(p, "municipio");
        }
        QCOMPARE(municipios, (QStringList{"Blumenau", "Florianópolis", "Joinville"}));
        // Florianópolis is second in name order. Its page holds ÂNGELA and BEATRIZ, and the checks
        // that follow see ÂNGELA's values because texto() returns the first match.
        const Page& p = m.pages[1];
        QCOMPARE(p.findAll("nome").size(), 2);
        QCOMPARE(texto(p, "unidade"), QString("2000001"));
        QCOMPARE(texto(p, "nomeUnidade"), QString("CS CENTRO"));
        QCOMPARE(texto(p, "mae"), QString("MÃE DE 1"));
        QCOMPARE(texto(p, "dataExame"), QString("02/05/2025"));
        QCOMPARE(texto(p, "nascimento"), QString("01/01/1970"));
        // Each label is expected twice, once for each of the page's two cases. The literals are
        // UTF-8, hence the explicit conversion, and the raw pointer doubles as the failure
        // message.
        for (const char* t : {"Nome da Mulher", "Nome da Mãe", "Data Exame", "Endereço", "Número", "Nascimento",
                              "Apelido", "Tratamento", "Colposcopia", "Sem Tratamento", "Resultado da Biópsia",
                              "Estrat. Obtenção de Resultado"})
            QVERIFY2(p.findText(QString::fromUtf8(t)).size() == 2, t);
        // the two-line headings, first line then second, in order
        QStringList cabecalhos;
        // The columns are numbered from 0 and the loop stops at the first number missing, so the
        // count is not fixed here. Both halves are joined with a bar; a heading of one line has a
        // blank second half, as in "CAF|".
        for (int i = 0; p.find(QString("coluna%1a").arg(i)); ++i)
            cabecalhos << texto(p, QString("coluna%1a").arg(i)) + "|" + texto(p, QString("coluna%1b").arg(i));
        // A single comparison covers the number of columns, their texts and their order.
        QCOMPARE(cabecalhos.join(" "),
                 QString("Não|Local Óbi|to Coni|zação CAF| Radio|terap Quimio|terap Histe|rect Trat.|Clín Igno|rado "
                         "Posi|tivo Nega|Tivo Insatif|c/lesão Insatif|s/lesão Encam|p/Tratam Recu|sa Aban|dono "
                         "Negat|p/Neopl Comp|c/HPV NIC|I NIC|II NIC|III Carc Esc|MicrInv Carc Esc|Invasor "
                         "Ad.carc|In Situ Adenoc|Invasor O.Neopl|Malígnas Insatis|fatória Unid|Saúde "
                         "Correspon|dência Visita|domic Outras|"));
        // each heading fits its cell, and the grid stays inside the page
        for (const PageItem& i : p.items)
            if (i.kind == PageItem::Kind::Text && i.name.startsWith("coluna")) {
                QVERIFY2(!i.clip && !i.truncated, qPrintable(i.text));
                QVERIFY(i.rect.right() <= p.size.width() - 9.9);
            }
    }

    // The worksheet's municipality is that of the unit of the page's first case:
    // blank when that case has no unit municipality.
    void planilhaUnidadeSemMunicipio()
    {
        EscolhasSeguimento e;
        // Choosing by the patient's municipality is what brings DÉBORA in, and the death situation
        // leaves her as the one case, hence the first of the page.
        e.por = SeguimentoPor::MunicipioPaciente;
        e.municipio = kFloripa;
        e.situacao = SeguimentoSituacao::Obito;
        const Resultado r = seguimento::acompanhamento(*m_dm, e);
        QVERIFY(r.ok());
        QCOMPARE(textos(r.paginas, "nome"), QStringList{"DÉBORA LIMA"});
        // A list with one blank text, not an empty list: the municipality item must still be
        // printed. The state on the next line does not depend on it.
        QCOMPARE(textos(r.paginas, "municipio"), QStringList{""});
        QCOMPARE(textos(r.paginas, "ufCaso"), QStringList{"SC"});
    }

    // ---------------------------------------------------------------- history

    void historicoDeDuasMulheres()
    {
        // typed in lower case and without accents
        const std::optional<print::PageModel> m = relatorioHistoricoSeguimento(*m_dm, "ang");
        // The result is an optional; this check has to pass before the lines below dereference it.
        QVERIFY(m);
        QCOMPARE(m->setup.paper, QPageSize::Letter);
        QCOMPARE(m->setup.orientation, QPageLayout::Portrait);
        QVERIFY(m->pageCount() >= 2);
        // ÂNGELA's two movements, then ANGÉLICA's eight, numbered across pages
        QStringList numeros;
        QStringList datas;
        // The numbering runs from 1 to 10 without restarting at the second woman or at a new page.
        for (int i = 1; i <= 10; ++i)
            numeros << QString::number(i);
        QCOMPARE(textos(*m, "numeroSeguimento"), numeros);
        // The rows go by woman first and then by date, so ÂNGELA's June and September come before
        // ANGÉLICA's January. With accents ignored, ANGELA sorts before ANGELICA.
        datas << "01/06/2025" << "01/09/2025";
        for (int i = 1; i <= 8; ++i)
            datas << QString("15/%1/2025").arg(i, 2, 10, QChar('0'));
        QCOMPARE(textos(*m, "movimento"), datas);
        // each page's header shows the woman of its first row
        QStringList cabecalhos;
        for (const Page& p : m->pages) {
            const QString primeira = p.findAll("movimento").value(0)->text;
            // No date occurs for both women, so the first date on a page tells whose it is:
            // positions 0 and 1 are ÂNGELA's. An unknown date would give -1, but the comparison of
            // the dates above has already ruled that out.
            const QString dona = datas.indexOf(primeira) < 2 ? "ÂNGELA MARIA" : "ANGÉLICA ROCHA";
            QCOMPARE(texto(p, "nomePaciente"), dona);
            cabecalhos << dona;
            QCOMPARE(texto(p, "titulo"), QString("Relatório do Histórico do Seguimento "));
        }
        // Reduces the headers to one per woman, so the test does not depend on how many pages each
        // of them takes.
        cabecalhos.removeDuplicates();
        QCOMPARE(cabecalhos, (QStringList{"ÂNGELA MARIA", "ANGÉLICA ROCHA"}));

        const Page& p1 = m->pages[0];
        // Diagnosis "01" gives the epithelial text and the default "0" leaves the glandular one
        // blank.
        QCOMPARE(texto(p1, "epiteliais"), QString("Efeito citopático compatível com HPV"));
        QCOMPARE(texto(p1, "glandulares"), QString());
        QCOMPARE(texto(p1, "nomeUnidade"), QString("CS CENTRO"));
        QCOMPARE(texto(p1, "municipioUnidade"), QString("Florianópolis"));
        QCOMPARE(texto(p1, "ufUnidade"), QString("SC"));
        QCOMPARE(texto(p1, "exame"), QString("000100"));
        QCOMPARE(texto(p1, "municipioPaciente"), QString("Florianópolis"));
        QCOMPARE(texto(p1, "ufPaciente"), QString("SC"));
        QCOMPARE(texto(p1, "mae"), QString("MÃE DE 1"));
        const Page& ultima = m->pages.last();
        // The last page is ANGÉLICA's, with the opposite pair: epithelial "0" is blank and
        // glandular "22" has a text.
        QCOMPARE(texto(ultima, "epiteliais"), QString());
        QCOMPARE(texto(ultima, "glandulares"), QString("Adenocarcinoma in situ"));
        QCOMPARE(texto(ultima, "ufPaciente"), QString()); // state code not in the table

        // the two movements of ÂNGELA, as typed and as texts
        const auto valores = [&](const QString& nome) { return textos(*m, nome).mid(0, 2); };
        // ÂNGELA's rows are the first two of the report, and each row prints its items even when
        // blank, so the pairs line up with her two movements.
        QCOMPARE(valores("colposcopia"), (QStringList{"positivo", ""}));
        // Yes/no columns print "Não" for "0", whereas the coded ones, such as the colposcopy
        // above, print nothing.
        QCOMPARE(valores("repeticao"), (QStringList{"Sim", "Não"}));
        QCOMPARE(valores("escamosa"), (QStringList{"", "NIC II"}));
        QCOMPARE(valores("glandular"), (QStringList{"", "Adenocarcinoma In Situ"}));
        QCOMPARE(valores("naoLocalizada"), (QStringList{"", "outros"}));
        QCOMPARE(valores("obito"), (QStringList{"", "por causa desconhecida"}));
        QCOMPARE(valores("semTratamento"), (QStringList{"", "Encaminhada p/Tratamento"}));
        QCOMPARE(valores("caf"), (QStringList{"Não", "Sim"}));
        QCOMPARE(valores("dadosUnidade"), (QStringList{"Sim", "Não"}));
        QCOMPARE(valores("outras"), (QStringList{"VIZINHA", ""}));
        QCOMPARE(valores("observacoes"), (QStringList{"Procurar de manhã", ""}));
        // the longest code texts fit their boxes
        QCOMPARE(cortados(*m), QStringList());
    }

    void semHistorico_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("ninguém") << "ZULEICA";
        // BEATRIZ has a movement in her current row but none in Colseghis, and the report depends
        // on the latter.
        QTest::newRow("caso sem histórico") << "BEATRIZ";
        // Must be searched for as an ordinary character. Taken as a wildcard it would match any
        // name and produce a report.
        QTest::newRow("curinga do LIKE") << "%";
    }
    void semHistorico()
    {
        QFETCH(QString, nome);
        // Having nothing to show is reported by an empty optional, not by a report without pages.
        QVERIFY(!relatorioHistoricoSeguimento(*m_dm, nome));
    }

    void textoHistorico_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("texto");
        // Codes are compared as numbers: "01" here and "1" in the next row must give the same
        // text.
        QTest::newRow("HPV com zero") << "C_ID_DIAG1" << "01" << "Efeito citopático compatível com HPV";
        QTest::newRow("HPV sem zero") << "C_ID_DIAG1" << "1" << "Efeito citopático compatível com HPV";
        QTest::newRow("NIC III") << "C_ID_DIAG1" << "14" << "NIC III (Displasia Acentuada / Carcinoma in situ)";
        QTest::newRow("epitelial vazio") << "C_ID_DIAG1" << "0" << "";
        QTest::newRow("em branco") << "C_ID_DIAG1" << "" << "";
        // A code that is not wholly numeric has no text; it must not be read as its leading 2.
        QTest::newRow("não numérico") << "C_ID_DIAG2" << "2x" << "";
        QTest::newRow("glandular invasor") << "C_ID_DIAG2" << "23" << "Adenocarcinoma invasor";
        QTest::newRow("colposcopia 03") << "C_SEG_COLP" << "03" << "insatisfatória com lesão";
        // The list for this column has gaps: 2 and 5 have texts, 3 has none and gives blank
        // instead of an error.
        QTest::newRow("não localizada fora da lista") << "C_SEG_NLOC" << "3" << "";
        QTest::newRow("mudou-se") << "C_SEG_NLOC" << "2" << "mudou-se";
        QTest::newRow("óbito por câncer") << "C_SEG_OBIT" << "1" << "por câncer do colo do útero";
        QTest::newRow("sem tratamento outros") << "C_SEG_STRA" << "3" << "Outros";
        QTest::newRow("carcinoma microinvasor") << "C_SEG_NICAR" << "5" << "Carcinoma Escamoso MicroInvasor";
        QTest::newRow("adeno invasor") << "C_SEG_ADEN" << "2" << "Adenocarcinoma Invasor";
        // For the yes/no columns "3" is yes and "0" is no; another code, like the "1" below, gives
        // blank and not "Não".
        QTest::newRow("marca sim") << "C_SEG_QUI" << "3" << "Sim";
        QTest::newRow("marca não") << "C_SEG_VIS" << "0" << "Não";
        QTest::newRow("marca com outro código") << "C_SEG_HIS" << "1" << "";
    }
    void textoHistorico()
    {
        QFETCH(QString, campo);
        QFETCH(QString, codigo);
        QFETCH(QString, texto);
        // The text depends on the column as well as on the code: "1" means HPV in C_ID_DIAG1 and a
        // death by cancer in C_SEG_OBIT.
        QCOMPARE(seguimento::textoHistorico(campo, codigo), texto);
    }
};

QTEST_MAIN(TstRelatoriosSeguimento)
#include "tst_relatorios_seguimento.moc"
