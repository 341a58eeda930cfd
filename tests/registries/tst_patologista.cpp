// The professional registry over a real data home: the checks of "Salvar"
// with their messages and focus, the duplicate CPF, the searches, deleting
// the last professional, and what a closed window leaves behind.
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "registries/TFrm_patologista.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace zentra;

namespace {

// One seed row, written field by field into Tbl_cadpat by abre(). The CPF is held as eleven bare
// digits, the form the table stores; the dots and dash exist on screen only.
struct Prof {
    const char* cpf;
    const char* nome;
    // The stored state code, not the letters the user sees: "33" shows as RJ and "35" as SP in the
    // list and the combo.
    const char* uf;
};
// Valid CPFs; the last professional's state is not in Estado, so the list never shows it.
const Prof kProfs[] = {
    {"52998224725", "MARIA DA SILVA", "33"},
    {"11144477735", "JOAO PEREIRA", "35"},
    {"12345678909", "MARCOS ANTUNES", "33"},
    {"98765432100", "ZULEICA FORA DA LISTA", "99"},
};

// Reads the list's dataset rather than its cells, so the CPFs come back unmasked. Sorting makes
// the result independent of the order on screen, which lets a test compare it with one fixed
// string; an empty list gives an empty string.
QString cpfsDaLista(const DBGrid* g)
{
    QStringList l;
    for (int r = 0; r < g->datasetModel()->rowCount(); ++r)
        l << g->datasetModel()->value(r, "C_PAT_CIC");
    l.sort();
    return l.join(',');
}

} // namespace

// The data module is opened once and shared by all tests, while init() empties the table and the
// list's query before each one. A test therefore builds its own rows, usually through abre(), and
// reads the outcome from three places: the screen, the table and the messages kept in m_msgs.
class TstPatologista : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void salvar_data();
    void salvar();
    void cpfDuplicadoMantemInclusao();
    void alterarNaoMudaChave();
    void pesquisa_data();
    void pesquisa();
    void entrarNumaPesquisaLimpaAOutra();
    void todosEReabertura();
    void cliqueNaListaPosiciona();
    void excluir_data();
    void excluir();
    void pendenteDescartadoAoFechar_data();
    void pendenteDescartadoAoFechar();
    void execModal();
    void telaComoUsuarioVe();

private:
    // Seeds the first `profs` rows of kProfs and shows the screen over them. The default of 3
    // leaves out the professional whose state is unknown, so table and list hold the same people;
    // pass 4 to make them differ. The result is null when the window does not become active, so
    // check it before use.
    std::unique_ptr<TFrm_patologista> abre(int profs = 3);
    void seleciona(DBLookupCombo* c, const QString& sigla);
    // Counts the table, not the list, so a search that narrows the list does not change it.
    int conta() { return m_dm->Tbl_cadpat->recordCount(); }

    // Members are destroyed in reverse order, and this order matters: the data module goes before
    // the folder its files live in, and the notifier scope goes before the recorder whose address
    // it was given.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstPatologista::initTestCase()
{
    // Installed before the base is opened and kept for the whole run, so messages and questions
    // land in m_msgs instead of a box that would wait for a user.
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // Checks the test data itself. If a seed CPF were invalid, the duplicate case in salvar()
    // would be refused for its check digits and never reach the duplicate check.
    for (const Prof& p : kProfs)
        QVERIFY2(Valida_CPF(p.cpf), p.cpf);
    // These two are the new CPFs that salvar() expects to save. The second, eleven equal digits,
    // has to pass Valida_CPF for the row that accepts it to make sense.
    QVERIFY(Valida_CPF("39053344705"));
    QVERIFY(Valida_CPF("11111111111"));
}

void TstPatologista::init()
{
    // A test that failed halfway can leave a record being added or edited, so that is dropped
    // before the table is emptied.
    m_dm->Tbl_cadpat->cancel();
    m_dm->Tbl_cadpat->emptyTable();
    // each test starts as the first showing in a run
    db::Query* q = m_dm->consulta("QRY_pesq_cadpat");
    // The list's query belongs to the data module and outlives each screen, so a search left by
    // one test would filter the list of the next. Closing it and clearing both SQL and parameters
    // removes that memory.
    q->close();
    q->setSql(QString());
    q->clearParams();
    m_msgs.entries.clear();
    m_msgs.respostas.clear();
}

// Runs after a failed test too, when a QVERIFY has returned early with a record still pending.
void TstPatologista::cleanup() { m_dm->Tbl_cadpat->cancel(); }

// Rows go straight into the table, past the checks of "Salvar"; that is how a professional with
// state "99" can get in. The screen is created after them, so it opens on a filled registry.
std::unique_ptr<TFrm_patologista> TstPatologista::abre(int profs)
{
    db::Table* t = m_dm->Tbl_cadpat;
    // There is no bound check here: `profs` must not exceed the four rows of kProfs.
    for (int i = 0; i < profs; ++i) {
        t->append();
        t->fieldByName("C_PAT_CIC").setAsString(kProfs[i].cpf);
        t->fieldByName("C_PAT_NOME").setAsString(kProfs[i].nome);
        t->fieldByName("C_PAT_CONS").setAsString(QStringLiteral("CRM %1").arg(i + 1));
        t->fieldByName("C_PAT_UF").setAsString(kProfs[i].uf);
        t->post();
    }
    auto tela = std::make_unique<TFrm_patologista>(*m_dm);
    tela->show();
    // The tests compare QApplication::focusWidget(), which is meaningful only while the window is
    // active. Without this wait the focus checks would depend on timing.
    if (!QTest::qWaitForWindowActive(tela.get()))
        return nullptr;
    return tela;
}

// Picks a state as a user would, by typing its letters into the focused combo. It takes the
// letters ("RJ"), not the stored code ("33"), and needs the combo enabled, so call it while adding
// or editing.
void TstPatologista::seleciona(DBLookupCombo* c, const QString& sigla)
{
    c->setFocus();
    QTest::keyClicks(c, sigla);
}

// Each row fills the four fields and names the expected outcome. Rows with more than one bad field
// fix the order of the checks: CPF, then Nome, then Conselho, then UF.
void TstPatologista::salvar_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("conselho");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<int>("caixa"); // -1: no message
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");

    const int erro = int(Notifier::Kind::Erro);
    const int info = int(Notifier::Kind::Informacao);
    // The name is typed in lower case on purpose: salvar() expects it stored as "ANA". With no
    // message expected, the "lista" in the last column is not looked up.
    QTest::newRow("completo") << "39053344705" << "ana" << "CRM 9" << "RJ" << -1 << "" << "lista";
    // Equal digits satisfy the CPF arithmetic: the first sum is 54 and the second 65, both leave
    // 10 when divided by 11, and 11 - 10 gives 1 for both check digits.
    QTest::newRow("onze digitos iguais aceito") << "11111111111" << "ANA" << "CRM 9" << "SP" << -1 << "" << "lista";
    // Only the last digit is wrong. For 390533447 the first check digit is 0 (221 mod 11 is 1, and
    // 10 becomes 0) and the second is 5 (259 mod 11 is 6), so the ending must be 05, not 00.
    QTest::newRow("digito verificador errado") << "39053344700" << "ANA" << "CRM 9" << "RJ" << erro
                                               << "CPF Inválido" << "cpf";
    QTest::newRow("cpf incompleto") << "390" << "ANA" << "CRM 9" << "RJ" << erro << "CPF Inválido" << "cpf";
    // Everything is empty, yet one message about the CPF is expected: the checks stop at the first
    // failure.
    QTest::newRow("cpf vazio antes do nome vazio") << "" << "" << "" << "" << erro << "CPF Inválido" << "cpf";
    QTest::newRow("nome vazio") << "39053344705" << "" << "CRM 9" << "RJ" << info
                                << "Preenchimento do campo Nome é obrigatório!" << "nome";
    // Spaces count as empty for the check, but they are not trimmed from the field: salvar() still
    // expects to find the three spaces there.
    QTest::newRow("nome so espacos") << "39053344705" << "   " << "CRM 9" << "RJ" << info
                                     << "Preenchimento do campo Nome é obrigatório!" << "nome";
    QTest::newRow("conselho vazio antes da uf") << "39053344705" << "ANA" << "" << "" << info
                                                << "Preenchimento do campo Conselho é obrigatório!" << "conselho";
    QTest::newRow("uf vazia") << "39053344705" << "ANA" << "CRM 9" << "" << info
                              << "Preenchimento do campo UF é obrigatório!" << "uf";
    // This CPF is the one abre(1) seeds, so it passes the digit check and fails on the key. The
    // message shows it with its mask although it was typed as plain digits.
    QTest::newRow("cpf ja cadastrado") << "52998224725" << "ANA" << "CRM 9" << "RJ" << erro
                                       << "O CPF 529.982.247-25 já existe!" << "cpf";
    // what the fixed-width files cannot carry is refused on its field
    const int alerta = int(Notifier::Kind::Alerta);
    QTest::newRow("nome com euro") << "39053344705" << "ana €" << "CRM 9" << "RJ" << alerta
                                   << "O campo Nome contém caracteres que não podem ser gravados: \"€\".\r"
                                      "Use apenas letras, números e sinais do português, numa só linha."
                                   << "nome";
    // The character is a long dash, not the hyphen, which is why it is refused. The message names
    // the field by its caption and quotes the offending character.
    QTest::newRow("conselho com travessão") << "39053344705" << "ANA" << "CRM—9" << "RJ" << alerta
                                            << "O campo Conselho contém caracteres que não podem ser gravados: \"—\".\r"
                                               "Use apenas letras, números e sinais do português, numa só linha."
                                            << "conselho";
    // Accented letters, the cedilla and the ordinal sign are accepted. The stored name is compared
    // with "JOÃO ÁVILA ÇÃ", so upper case has to reach the accented letters as well.
    QTest::newRow("acentos do português gravam") << "39053344705" << "joão ávila çã" << "CRM º9" << "RJ" << -1 << ""
                                                 << "lista";
}

// Drives one whole inclusion with mouse and keyboard over a registry of one professional. The
// outcome splits in two: a save returns the screen to browsing with two records, while a refusal
// must leave the half-made record, its text and the insert state as they were.
void TstPatologista::salvar()
{
    QFETCH(QString, cpf);
    QFETCH(QString, nome);
    QFETCH(QString, conselho);
    QFETCH(QString, uf);
    QFETCH(int, caixa);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);

    auto t = abre(1);
    QVERIFY(t);
    QTest::mouseClick(t->botao(TelaCadastro::Novo), Qt::LeftButton);
    QCOMPARE(t->barraStatus()->mode(), QStringLiteral("Modo de Inclusão"));
    QCOMPARE(QApplication::focusWidget(), t->DBEdt_cpf);
    QTest::keyClicks(t->DBEdt_cpf, cpf);
    test::digita(t->DBEdt_nome, nome);
    test::digita(t->DBEdt_conselho, conselho);
    // For an empty state the combo is left untouched, so the field stays as "Novo" left it.
    if (!uf.isEmpty())
        seleciona(t->DBLUC_UF_pat, uf);
    t->Edt_pesq_Nome->setFocus(); // disabled while adding: the focus stays where it was
    // The key goes to whichever widget has the focus, so this exercises the shortcut from inside a
    // field rather than a direct call to salvar().
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);

    // Translates the names used in the "foco" column; a new row must use one of these four keys,
    // or the lookup yields a null widget.
    const QMap<QString, QWidget*> w{{"cpf", t->DBEdt_cpf},
                                    {"nome", t->DBEdt_nome},
                                    {"conselho", t->DBEdt_conselho},
                                    {"uf", t->DBLUC_UF_pat}};
    if (caixa < 0) {
        QCOMPARE(m_msgs.textos(), QStringList());
        QCOMPARE(t->modo(), TelaCadastro::Modo::Consulta);
        QCOMPARE(t->barraStatus()->mode(), QStringLiteral("Modo de Consulta"));
        QCOMPARE(conta(), 2);
        // saved: the table, reopened, stands on the first professional in CPF
        // order, and the list follows it
        const QString primeiro = m_dm->DBS_Zentra().scalar("SELECT min(C_PAT_CIC) FROM CadPat").toString();
        // CPFs have a fixed length, so text order is number order. In "completo" the seeded
        // 52998224725 and the new 39053344705 give the new one as the minimum.
        QCOMPARE(t->DBEdt_cpf->storedText(), primeiro);
        QCOMPARE(m_dm->consulta("QRY_pesq_cadpat")->fieldByName("C_PAT_CIC").asString(), primeiro);
        // Read by SQL with the CPF as a parameter, so the check sees what was stored and not what
        // the edits still show.
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_PAT_NOME FROM CadPat WHERE C_PAT_CIC = :c", {{":c", cpf}}).toString(),
                 nome.toUpper());
        return;
    }
    // Exactly one message, even where several fields are wrong.
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(int(m_msgs.entries[0].kind), caixa);
    QCOMPARE(m_msgs.entries[0].texto, mensagem);
    QCOMPARE(QApplication::focusWidget(), w[foco]);
    // the record being added survives
    QCOMPARE(t->modo(), TelaCadastro::Modo::Inclusao);
    QCOMPARE(m_dm->Tbl_cadpat->state(), db::Dataset::State::Insert);
    QCOMPARE(t->DBEdt_nome->text(), nome.toUpper());
    // Still just the seeded professional: nothing was posted by the refused save.
    QCOMPARE(conta(), 1);
}

// Follows a duplicate through to its correction, to show that the refusal leaves a record that can
// still be saved and that the professional already holding the CPF keeps its name.
void TstPatologista::cpfDuplicadoMantemInclusao()
{
    auto t = abre(1);
    QVERIFY(t);
    t->novo();
    QTest::keyClicks(t->DBEdt_cpf, kProfs[0].cpf);
    QTest::keyClicks(t->DBEdt_nome, "outra");
    QTest::keyClicks(t->DBEdt_conselho, "CRM 5");
    seleciona(t->DBLUC_UF_pat, "SP");
    t->salvar();
    QCOMPARE(m_msgs.textos(), QStringList{"O CPF 529.982.247-25 já existe!"});
    // the stored professional is untouched
    QVERIFY(m_dm->Tbl_cadpat->state() == db::Dataset::State::Insert);
    QCOMPARE(QApplication::focusWidget(), t->DBEdt_cpf);

    // corrected, the same record saves
    m_msgs.entries.clear();
    // Selecting first makes the typed digits replace the old CPF instead of being added to a mask
    // that is already full.
    t->DBEdt_cpf->selectAll();
    QTest::keyClicks(t->DBEdt_cpf, "39053344705");
    t->salvar();
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(conta(), 2);
    // findKey moves the table to the original professional, so the next line reads that record.
    // Had the duplicate overwritten it, the name would be "OUTRA".
    QVERIFY(m_dm->Tbl_cadpat->findKey({kProfs[0].cpf}));
    QCOMPARE(m_dm->Tbl_cadpat->fieldByName("C_PAT_NOME").asString(), QStringLiteral("MARIA DA SILVA"));
}

// While editing, the CPF is the key and stays disabled, so the focus starts on the name. The save
// must update the same record.
void TstPatologista::alterarNaoMudaChave()
{
    auto t = abre(3);
    QVERIFY(t);
    QTest::keyClick(t->Dbgd_patolog, Qt::Key_F3);
    QCOMPARE(t->barraStatus()->mode(), QStringLiteral("Modo de Edição"));
    QVERIFY(!t->DBEdt_cpf->isEnabled());
    QVERIFY(t->DBEdt_nome->isEnabled());
    QCOMPARE(QApplication::focusWidget(), t->DBEdt_nome);
    // Taken before saving, because the table is reopened by a save and may then stand on another
    // professional.
    const QString cpf = t->DBEdt_cpf->storedText();
    t->DBEdt_nome->selectAll();
    QTest::keyClicks(t->DBEdt_nome, "nome novo");
    t->salvar();
    // an edited professional keeps its key and is not refused as a duplicate
    QCOMPARE(m_msgs.textos(), QStringList());
    // Had the edit been stored as a new record, there would be four.
    QCOMPARE(conta(), 3);
    QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_PAT_NOME FROM CadPat WHERE C_PAT_CIC = :c", {{":c", cpf}}).toString(),
             QStringLiteral("NOME NOVO"));
}

void TstPatologista::pesquisa_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<bool>("semRegistros");

    // abre(4) seeds four professionals, but 98765432100 is missing here because its state is not
    // in Estado.
    const QString todos = "11144477735,12345678909,52998224725";
    // A prefix search that ignores case: "mar" finds MARIA DA SILVA and MARCOS ANTUNES, but not
    // the names where it is absent from the start.
    QTest::newRow("nome em minusculas") << "nome" << "mar" << "12345678909,52998224725" << false;
    QTest::newRow("nome exato") << "nome" << "MARIA" << "52998224725" << false;
    // SILVA occurs inside a name but begins none, so the list is empty.
    QTest::newRow("nome no meio nao casa") << "nome" << "SILVA" << "" << true;
    QTest::newRow("cpf prefixo") << "cpf" << "123" << "12345678909" << false;
    QTest::newRow("cpf prefixo de dois") << "cpf" << "1" << "11144477735,12345678909" << false;
    // A quote has to be matched as an ordinary character. If it ended the text inside the SQL, the
    // search would fail instead of finding nothing.
    QTest::newRow("aspas no nome") << "nome" << "MAR'IA" << "" << true;
    QTest::newRow("aspas no cpf") << "cpf" << "1'" << "" << true;
    // As a wildcard this would list everybody; taken literally it matches no name.
    QTest::newRow("percentual nao e curinga") << "nome" << "%" << "" << true;
    // Read as a wildcard, "M_R" would match MAR and find two people.
    QTest::newRow("sublinhado nao e curinga") << "nome" << "M_R" << "" << true;
    QTest::newRow("apagar o texto lista todos") << "nome-apagado" << "MAR" << todos << false;
}

// Types the text key by key, since the list is searched again at each keystroke, and then compares
// the final list, the last message and the record group.
void TstPatologista::pesquisa()
{
    QFETCH(QString, edit);
    QFETCH(QString, texto);
    QFETCH(QString, lista);
    QFETCH(bool, semRegistros);

    auto t = abre(4);
    QVERIFY(t);
    QLineEdit* e = edit == "cpf" ? t->Edt_pesq_CPF : t->Edt_pesq_Nome;
    e->setFocus();
    QTest::keyClicks(e, texto);
    // Drops the messages of the typing phase, then erases one character at a time: "MAR", "MA",
    // "M" and finally empty, which must bring back the full list.
    if (edit == "nome-apagado") {
        m_msgs.entries.clear();
        for (int i = 0; i < texto.size(); ++i)
            QTest::keyClick(e, Qt::Key_Backspace);
    }
    QCOMPARE(cpfsDaLista(t->Dbgd_patolog), lista);
    // the last keystroke alone decides the message
    QCOMPARE(!m_msgs.entries.isEmpty() && m_msgs.entries.last().texto == QStringLiteral("Não Existe Registros"),
             semRegistros);
    if (!semRegistros) {
        // the record group follows the list's first row
        QCOMPARE(t->DBEdt_cpf->storedText(), t->Dbgd_patolog->datasetModel()->value(0, "C_PAT_CIC"));
        QCOMPARE(t->Dbgd_patolog->currentIndex().row(), 0);
    }
    QCOMPARE(t->modo(), TelaCadastro::Modo::Consulta);
}

// The two search edits exclude each other: entering one empties the other and lists everybody
// again. It is tried once with the mouse and once with the Tab reason, as both ways of gaining
// focus must do it.
void TstPatologista::entrarNumaPesquisaLimpaAOutra()
{
    auto t = abre(3);
    QVERIFY(t);
    t->Edt_pesq_Nome->setFocus();
    QTest::keyClicks(t->Edt_pesq_Nome, "JOAO");
    QCOMPARE(cpfsDaLista(t->Dbgd_patolog), QStringLiteral("11144477735"));
    QTest::mouseClick(t->Edt_pesq_CPF, Qt::LeftButton);
    QCOMPARE(t->Edt_pesq_Nome->text(), QString());
    QCOMPARE(cpfsDaLista(t->Dbgd_patolog), QStringLiteral("11144477735,12345678909,52998224725"));
    // Narrows the list to 52998224725, so the next change of focus has something to undo.
    QTest::keyClicks(t->Edt_pesq_CPF, "5");
    t->Edt_pesq_Nome->setFocus(Qt::TabFocusReason);
    QCOMPARE(t->Edt_pesq_CPF->text(), QString());
    // Each prefix typed, from "J" to "JOAO" and then "5", matches someone, so no message is due.
    QCOMPARE(m_msgs.textos(), QStringList());
}

void TstPatologista::todosEReabertura()
{
    {
        // Lives in its own block so that this screen is destroyed before the next is built; what
        // carries over can then come only from the data module.
        auto t = abre(3);
        QVERIFY(t);
        t->Edt_pesq_Nome->setFocus();
        QTest::keyClicks(t->Edt_pesq_Nome, "mar");
        QCOMPARE(cpfsDaLista(t->Dbgd_patolog), QStringLiteral("12345678909,52998224725"));
        t->close();
    }
    // a new screen shows the last search's list, the search edits empty
    auto t = std::make_unique<TFrm_patologista>(*m_dm);
    t->show();
    QVERIFY(QTest::qWaitForWindowActive(t.get()));
    QCOMPARE(cpfsDaLista(t->Dbgd_patolog), QStringLiteral("12345678909,52998224725"));
    QCOMPARE(t->Edt_pesq_Nome->text(), QString());
    QCOMPARE(t->DBEdt_cpf->storedText(), t->Dbgd_patolog->datasetModel()->value(0, "C_PAT_CIC"));

    t->Edt_pesq_CPF->setFocus();
    QTest::keyClicks(t->Edt_pesq_CPF, "1");
    QTest::mouseClick(t->BBTN_pesquisa, Qt::LeftButton);
    QCOMPARE(t->Edt_pesq_CPF->text(), QString());
    QCOMPARE(cpfsDaLista(t->Dbgd_patolog), QStringLiteral("11144477735,12345678909,52998224725"));
    QCOMPARE(m_msgs.textos(), QStringList());

    // "Todos" over an empty registry says so
    m_dm->Tbl_cadpat->emptyTable();
    QTest::mouseClick(t->BBTN_pesquisa, Qt::LeftButton);
    QCOMPARE(m_msgs.textos(), QStringList{"Não Existe Registros"});
}

// Selecting a row has to move the record group, by mouse and by keyboard.
void TstPatologista::cliqueNaListaPosiciona()
{
    auto t = abre(3);
    QVERIFY(t);
    DBGrid* g = t->Dbgd_patolog;
    const QString segundo = g->datasetModel()->value(1, "C_PAT_CIC");
    // Guards the test: if the group already showed the second row, the click below would prove
    // nothing.
    QVERIFY(t->DBEdt_cpf->storedText() != segundo);
    // visualRect answers in viewport coordinates, so the click is sent to the viewport and not to
    // the grid, whose headers would shift the point.
    const QRect r = g->visualRect(g->model()->index(1, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(t->DBEdt_cpf->storedText(), segundo);
    // and the arrow keys, on release
    QTest::keyClick(g, Qt::Key_Up);
    QCOMPARE(t->DBEdt_cpf->storedText(), g->datasetModel()->value(0, "C_PAT_CIC"));
}

void TstPatologista::excluir_data()
{
    QTest::addColumn<int>("profs");
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<int>("restam");
    QTest::addColumn<bool>("comandos"); // "Alterar" and "Excluir" enabled after
    QTest::newRow("o ultimo, sim") << 1 << true << 0 << false;
    QTest::newRow("o ultimo, nao") << 1 << false << 1 << true;
    QTest::newRow("um de tres, sim") << 3 << true << 2 << true;
}

// Checks the question, the deletion and the state of the commands afterwards.
void TstPatologista::excluir()
{
    QFETCH(int, profs);
    QFETCH(bool, resposta);
    QFETCH(int, restam);
    QFETCH(bool, comandos);

    // Queued before the key is pressed, because the confirmation is answered from this list while
    // F4 is being handled.
    m_msgs.respostas = {resposta};
    auto t = abre(profs);
    QVERIFY(t);
    // Read now, since the question must name this professional and the record may be gone
    // afterwards.
    const QString nome = t->DBEdt_nome->text();
    QTest::keyClick(t->Dbgd_patolog, Qt::Key_F4);
    QCOMPARE(m_msgs.textos(), QStringList{"Deseja excluir " + nome + " ?"});
    QCOMPARE(conta(), restam);
    // Table and list are checked apart: the list comes from its own query and would keep the
    // deleted row if it were not refreshed.
    QCOMPARE(t->Dbgd_patolog->datasetModel()->rowCount(), restam);
    for (auto c : {TelaCadastro::Alterar, TelaCadastro::Excluir}) {
        // The menu action and the button are separate objects, so both have to follow the registry
        // becoming empty.
        QCOMPARE(t->acao(c)->isEnabled(), comandos);
        QCOMPARE(t->botao(c)->isEnabled(), comandos);
    }
    QVERIFY(t->acao(TelaCadastro::Novo)->isEnabled());
    if (restam > 0) // the record group shows the list's first row
        QCOMPARE(t->DBEdt_cpf->storedText(), t->Dbgd_patolog->datasetModel()->value(0, "C_PAT_CIC"));
}

void TstPatologista::pendenteDescartadoAoFechar_data()
{
    QTest::addColumn<bool>("novo");
    QTest::addColumn<QString>("como");
    QTest::newRow("novo, caixa de fechar") << true << "close";
    QTest::newRow("alterado, caixa de fechar") << false << "close";
    QTest::newRow("novo, janela rejeitada") << true << "reject";
    QTest::newRow("alterado, Esc") << false << "esc";
}

// Starts an inclusion or an edit and abandons it in one of three ways. Closing and rejecting hide
// the window; Esc gives up the record but leaves the window open.
void TstPatologista::pendenteDescartadoAoFechar()
{
    QFETCH(bool, novo);
    QFETCH(QString, como);
    auto t = abre(2);
    QVERIFY(t);
    const QString nomeAntes = t->DBEdt_nome->text();
    if (novo) {
        t->novo();
        QTest::keyClicks(t->DBEdt_cpf, "39053344705");
    } else {
        t->alterar();
        t->DBEdt_nome->selectAll();
    }
    QTest::keyClicks(t->DBEdt_nome, "meio escrito");
    if (como == "close")
        t->close();
    else if (como == "reject")
        t->reject();
    else
        QTest::keyClick(t->DBEdt_nome, Qt::Key_Escape);

    QCOMPARE(t->isVisible(), como == "esc");
    // The table is shared by later screens, so it must be back in browse state and not keep the
    // half-written record pending.
    QCOMPARE(m_dm->Tbl_cadpat->state(), db::Dataset::State::Browse);
    QCOMPARE(conta(), 2);
    QVERIFY(!m_dm->Tbl_cadpat->findKey({"39053344705"}));
    // In capitals because the edit turns the typed name into upper case. This covers the edited
    // rows, where the CPF searched above was not typed.
    QVERIFY(!m_dm->Tbl_cadpat->locate({"C_PAT_NOME"}, {"MEIO ESCRITO"}));
    if (como == "esc") {
        QCOMPARE(t->barraStatus()->mode(), QStringLiteral("Modo de Consulta"));
        QCOMPARE(t->DBEdt_nome->text(), nomeAntes);
    }
}

// Seeds its row by hand because abre() shows the window without exec(), and here exec() has to do
// the showing.
void TstPatologista::execModal()
{
    db::Table* t = m_dm->Tbl_cadpat;
    t->append();
    t->fieldByName("C_PAT_CIC").setAsString(kProfs[0].cpf);
    t->fieldByName("C_PAT_NOME").setAsString(kProfs[0].nome);
    t->fieldByName("C_PAT_CONS").setAsString("1");
    t->fieldByName("C_PAT_UF").setAsString("33");
    t->post();
    TFrm_patologista tela(*m_dm);
    bool modal = false;
    // exec() does not return until the dialog closes, so whatever must happen while it is open is
    // queued first and runs inside its event loop. The result is kept in `modal` and checked after
    // the return.
    QTimer::singleShot(0, &tela, [&] {
        modal = tela.isModal() && tela.isVisible();
        QTest::mouseClick(tela.botao(TelaCadastro::Sair), Qt::LeftButton);
    });
    QTimer::singleShot(5000, &tela, &QDialog::reject); // never hang the run
    tela.exec();
    QVERIFY(modal);
    QVERIFY(!tela.isVisible());
}

// Compares captions, masks and menu texts exactly, and measures that they fit. Screenshots are
// saved only when ZENTRA_TELAS names a folder.
void TstPatologista::telaComoUsuarioVe()
{
    auto t = abre(3);
    QVERIFY(t);
    const QString pasta = qEnvironmentVariable("ZENTRA_TELAS");
    auto grava = [&](const QString& nome) {
        if (!pasta.isEmpty())
            QVERIFY(t->grab().save(QDir(pasta).filePath(nome)));
    };
    // the CPF shows through its mask, in the record and in the list
    auto mascara = [](const QString& c) {
        // Cuts the digits 3, 3, 3 and 2: 11144477735 becomes 111.444.777-35.
        return c.left(3) + '.' + c.mid(3, 3) + '.' + c.mid(6, 3) + '-' + c.mid(9);
    };
    const QString primeiro = t->Dbgd_patolog->datasetModel()->value(0, "C_PAT_CIC");
    QCOMPARE(t->DBEdt_cpf->storedText(), primeiro);
    QCOMPARE(t->DBEdt_cpf->text(), mascara(primeiro));
    QCOMPARE(t->Dbgd_patolog->model()->index(0, 0).data().toString(), mascara(primeiro));
    // The list's order is not assumed. Of the three seeded people only this CPF has code "35"; the
    // other two have "33".
    const QString uf = primeiro == "11144477735" ? "SP" : "RJ";
    QCOMPARE(t->Dbgd_patolog->model()->index(0, 3).data().toString(), uf);
    QCOMPARE(t->DBLUC_UF_pat->currentText(), uf);
    QCOMPARE(t->barraStatus()->panelText(2),
             QStringLiteral("F1- Ajuda F2 - Novo  F3 - Alterar  F4 - Excluir  F5 - Salva F6 - Cancela F7 - Sair"));
    QCOMPARE(t->windowTitle(), QStringLiteral("Cadastro de Profissionais"));
    QCOMPARE(t->GroupBox_cadastro->title(), QStringLiteral("Cadastro"));
    QStringList itens;
    // Joins each caption with its shortcut so one comparison covers texts, keys and order. The
    // blanks inside the expected captions are part of the match.
    for (QAction* a : t->menuPopup()->actions())
        itens << a->text() + '=' + a->shortcut().toString();
    QCOMPARE(itens, (QStringList{"Novo =F2", "Alterar   =F3", "Excluir=F4", "Salvar=F5", "Cancelar=F6", "Sair=F7"}));
    grava("profissional-consulta.png");

    // Called while browsing, adding and editing. A failed check returns from the lambda only,
    // though the test is still marked as failed.
    auto inteiro = [&] {
        // nothing cut off: every caption, the status panels and the masked CPF fit
        for (QLabel* l : t->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
        const QFontMetrics fm(t->DBEdt_cpf->font());
        // Room for the fourteen characters of a full mask plus 8 pixels for the frame and margins.
        QVERIFY(t->DBEdt_cpf->width() > fm.horizontalAdvance(QStringLiteral("999.999.999-99")) + 8);
        for (int c = 0; c < t->Dbgd_patolog->model()->columnCount(); ++c)
            for (int r = 0; r < t->Dbgd_patolog->model()->rowCount(); ++r) {
                const QString s = t->Dbgd_patolog->model()->index(r, c).data().toString();
                QVERIFY2(t->Dbgd_patolog->columnWidth(c) > QFontMetrics(t->Dbgd_patolog->font()).horizontalAdvance(s),
                         qPrintable(s));
            }
    };
    inteiro();

    t->novo();
    // displayText keeps the mask's blanks, so it shows how an unfinished CPF looks to the user.
    QCOMPARE(t->DBEdt_cpf->displayText(), QStringLiteral("___.___.___-__"));
    QTest::keyClicks(t->DBEdt_cpf, "390533");
    QCOMPARE(t->DBEdt_cpf->displayText(), QStringLiteral("390.533.___-__"));
    QTest::keyClicks(t->DBEdt_nome, "ana de souza");
    QCOMPARE(t->barraStatus()->mode(), QStringLiteral("Modo de Inclusão"));
    inteiro();
    grava("profissional-inclusao.png");
    // The inclusion must be given up before an edit can begin on a stored professional.
    t->cancelar();
    t->alterar();
    inteiro();
    grava("profissional-edicao.png");
    t->cancelar();
}

// Supplies main() with a QApplication, so this test is a program of its own. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstPatologista)
#include "tst_patologista.moc"
