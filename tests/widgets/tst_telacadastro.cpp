// The screen pattern of the registry and requisition screens, on a small
// provider screen over a real data home: modes, commands and their keys, the
// pop-up menu, Enter as Tab, and the required-field check.
#include "common/Notifier.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/ScreenHelpers.h"
#include "widgets/StatusPanels.h"
#include "widgets/TelaCadastro.h"
#include "widgets/Ajuda.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace zentra;

namespace {

// A provider screen made only of the pattern and the controls: the search
// list above, two pages of fields below.
class TelaLab : public TelaCadastro {
public:
    // The screen keeps a reference to dm and binds its controls to dm's tables, so dm must outlive
    // it. The controls are built first, then bound to their fields, and last registered with the
    // screen pattern, which from then on enables, focuses and checks them.
    TelaLab(TDm_ZENTRA& dm) : m_dm(dm)
    {
        setWindowTitle(QStringLiteral("Cadastro de Prestador de Serviços"));
        auto* lay = new QVBoxLayout(body());
        consulta = new QGroupBox(QStringLiteral("Consulta"));
        auto* cl = new QVBoxLayout(consulta);
        pesquisa = new QLineEdit;
        lista = new DBGrid;
        cl->addWidget(pesquisa);
        cl->addWidget(lista);
        lay->addWidget(consulta);

        abas = new QTabWidget;
        auto* p0 = new QWidget;
        auto* f0 = new QFormLayout(p0);
        ups = new DBEdit;
        nome = new DBEdit;
        // What is typed here reaches the field in capitals: "novo lab" is stored as "NOVO LAB".
        nome->setUpperCase(true);
        sigla = new DBEdit;
        f0->addRow(QStringLiteral("Código UPS *"), ups);
        f0->addRow(QStringLiteral("Nome *"), nome);
        f0->addRow(QStringLiteral("Sigla *"), sigla);
        auto* p1 = new QWidget;
        auto* f1 = new QFormLayout(p1);
        municipio = new DBLookupCombo;
        tipo = new DBRadioGroup(QStringLiteral("Tipo de Prestador"));
        // Position and stored value differ by one: option(0) stores "1" and option(1) stores "2".
        // The tests use both numberings.
        tipo->addOption(QStringLiteral("Público"), "1");
        tipo->addOption(QStringLiteral("Privado"), "2");
        obs = new QPlainTextEdit;
        f1->addRow(QStringLiteral("Município *"), municipio);
        f1->addRow(tipo);
        f1->addRow(QStringLiteral("Observação"), obs);
        abas->addTab(p0, QStringLiteral("Cadastro"));
        abas->addTab(p1, QStringLiteral("Endereço"));
        lay->addWidget(abas);

        db::Table* t = dm.Tbl_cadlab;
        ups->setDataSource(t, "C_US_UPS");
        nome->setDataSource(t, "C_US_NOME");
        sigla->setDataSource(t, "C_US_SIGLA");
        // Two tables meet in this control: the list comes from Tbl_municipio, and the chosen
        // C_IBGE is written to the provider record through setDataSource.
        municipio->setListSource(dm.Tbl_municipio, "C_IBGE", "C_NOME");
        municipio->setDataSource(t, "C_IBGE");
        tipo->setDataSource(t, "C_US_TIPOP");
        // When the group receives the focus, Foca_Radio passes it on to an option, taking into
        // account how the focus arrived.
        connect(tipo, &DBRadioGroup::entered, tipo, [this](Qt::FocusReason r) { Foca_Radio(tipo, r); });

        barraStatus()->setPanels({150, 0});
        setDataset(t);
        // The search group works while browsing, and the two pages work while a record is added or
        // changed; the modes test checks that they are never enabled together.
        addConsulta(consulta);
        addEdicao(p0);
        addEdicao(p1);
        // The key sits on an editing page but follows a stricter rule: it is enabled only while
        // adding, so the key of an existing record can't be changed. That is also why "Alterar" is
        // given nome as its starting field and not ups.
        addInclusao(ups);
        setFocoInclusao(ups);
        setFocoEdicao(nome);
        // The second argument is the name that appears in the message, as in "Preenchimento do
        // campo Nome é obrigatório!".
        addObrigatorio(nome, QStringLiteral("Nome"));
        addObrigatorio(sigla, QStringLiteral("Sigla"));
        addObrigatorio(municipio, QStringLiteral("Município"));

        limpar = new QAction(QStringLiteral("Limpar"), this);
        // Puts "Limpar" ahead of the pattern's own commands. With an empty menu value(0) gives
        // null, and insertAction then simply appends.
        menuPopup()->insertAction(menuPopup()->actions().value(0), limpar);
        // The widget under the pop-up is looked up when "Limpar" runs, not when it is connected,
        // so one action serves whichever control was clicked.
        connect(limpar, &QAction::triggered, this, [this] { Alterna_Radio(widgetSobPopup()); });
        resize(640, 520);
    }

    // Plain pointers without a delete: the layouts, the tab widget and the parent arguments put
    // these objects under the screen, which destroys them with itself.
    QGroupBox* consulta;
    QLineEdit* pesquisa;
    DBGrid* lista;
    QTabWidget* abas;
    DBEdit *ups, *nome, *sigla;
    DBLookupCombo* municipio;
    DBRadioGroup* tipo;
    QPlainTextEdit* obs;
    QAction* limpar;
    // Raised by the hooks below, so that a test can tell a completed save, cancel or deletion from
    // one that was refused.
    int gravados = 0, cancelados = 0, excluidos = 0;

protected:
    void incluirRegistro() override
    {
        // The base call comes first because it starts the new record; only then is there a record
        // to receive the default type "2" (Privado).
        TelaCadastro::incluirRegistro();
        m_dm.Tbl_cadlab->fieldByName("C_US_TIPOP").setAsString("2");
    }
    QString perguntaExclusao() const override
    {
        // Reads the name from the current record at the time of asking: on the first test provider
        // it gives "Deseja excluir LAB 1 ?".
        return QStringLiteral("Deseja excluir ") + m_dm.Tbl_cadlab->fieldByName("C_US_NOME").asString()
            + QStringLiteral(" ?");
    }
    void depoisDeGravar() override { ++gravados; }
    void depoisDeCancelar() override { ++cancelados; }
    void depoisDeExcluir() override { ++excluidos; }

private:
    TDm_ZENTRA& m_dm;
};

// Which of the six commands are enabled, as "1"/"0" in the order
// Novo, Alterar, Excluir, Salvar, Cancelar, Sair; the buttons must agree.
QString comandos(const TelaCadastro& t)
{
    QString s;
    // Relies on the commands being numbered without gaps from Novo to Sair; a command added
    // between them would lengthen the string and change the expected patterns.
    for (int c = TelaCadastro::Novo; c <= TelaCadastro::Sair; ++c) {
        const bool a = t.acao(TelaCadastro::Comando(c))->isEnabled();
        // Returns a sentence in place of the digits, which can equal no expected pattern, so the
        // caller's comparison fails and shows the number of the command.
        if (a != t.botao(TelaCadastro::Comando(c))->isEnabled())
            return QStringLiteral("botão e ação diferem: %1").arg(c);
        s += a ? QLatin1Char('1') : QLatin1Char('0');
    }
    return s;
}

void digita(QWidget* w, const QString& texto)
{
    // keyClicks is enough here because the texts typed in these tests are plain ASCII.
    QTest::keyClicks(w, texto);
}

} // namespace

class TstTelaCadastro : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modos_data();
    void modos();
    void atalhos_data();
    void atalhos();
    void menuPopup();
    void limparPeloMenu();
    void enterComoTab_data();
    void enterComoTab();
    void setasEscolhemNoGrupo();
    void obrigatorio_data();
    void obrigatorio();
    void gravacaoRecusadaContinuaEditando();
    void esc_data();
    void esc();
    void fecharDescartaPendente();
    void barraDeStatus();
    void ajudaNoContextoDaTela();

private:
    // A screen shown and active, the provider table holding `labs` providers.
    std::unique_ptr<TelaLab> abre(int labs);
    // Fills the required fields of the record being added.
    void preenche(TelaLab& t, const QString& ups);
    int contaLabs();

    // Declared before m_dm, so the folder outlives the base opened in it.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstTelaCadastro::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
}

void TstTelaCadastro::init()
{
    // Any pending insertion or edit is dropped before the table is emptied. The data module is
    // shared by the whole run, so a test that stopped halfway could otherwise leave its record
    // behind.
    m_dm->Tbl_cadlab->cancel();
    m_dm->Tbl_cadlab->emptyTable();
    m_msgs.entries.clear();
    // Unused answers must go as well, or they would reply to the first question of the next test.
    m_msgs.respostas.clear();
}

// The screen is local to its test and already gone here, but the table is not; this keeps a
// half-entered record from outliving the test.
void TstTelaCadastro::cleanup() { m_dm->Tbl_cadlab->cancel(); }

// Writes the providers straight to the table before the screen exists, so none of its commands or
// checks take part. The result is null if the window does not become active, which is why callers
// verify it first.
std::unique_ptr<TelaLab> TstTelaCadastro::abre(int labs)
{
    db::Table* t = m_dm->Tbl_cadlab;
    for (int i = 1; i <= labs; ++i) {
        t->append();
        // One digit after six zeros: provider 1 gets "0000001". The key keeps its seven characters
        // only up to nine providers.
        t->fieldByName("C_US_UPS").setAsString(QStringLiteral("000000%1").arg(i));
        t->fieldByName("C_US_NOME").setAsString(QStringLiteral("LAB %1").arg(i));
        t->fieldByName("C_US_SIGLA").setAsString(QStringLiteral("L%1").arg(i));
        // The code must belong to a real municipality, since the required-field check refuses one
        // that the lookup list can't find.
        t->fieldByName("C_IBGE").setAsString("3303302");
        t->post();
    }
    auto tela = std::make_unique<TelaLab>(*m_dm);
    tela->show();
    if (!QTest::qWaitForWindowActive(tela.get()))
        return nullptr;
    return tela;
}

void TstTelaCadastro::preenche(TelaLab& t, const QString& ups)
{
    // Needs a record already being added: outside that mode the key field is disabled, and there
    // is no new record to take the municipality. The keys are sent to each control directly, so
    // only the first one is given the focus.
    t.ups->setFocus();
    digita(t.ups, ups);
    digita(t.nome, "novo lab");
    digita(t.sigla, "NL");
    // Set on the field itself rather than chosen in the list, which keeps these tests independent
    // of the lookup search.
    m_dm->Tbl_cadlab->fieldByName("C_IBGE").setAsString("3303302");
}

// A record still being added is not counted: the "novo" row expects 1 with one provider stored and
// another being entered.
int TstTelaCadastro::contaLabs() { return m_dm->Tbl_cadlab->recordCount(); }

void TstTelaCadastro::modos_data()
{
    QTest::addColumn<int>("labs");
    // The steps are button labels, run in order, except "preenche", which fills in the new record.
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("habilitados");
    QTest::addColumn<bool>("campos");
    QTest::addColumn<bool>("chave");
    QTest::addColumn<int>("registros");

    const QString consulta = QStringLiteral("Modo de Consulta");
    // The digits stand for Novo, Alterar, Excluir, Salvar, Cancelar, Sair. "100001" leaves only
    // Novo and Sair, because an empty table has nothing to change or delete; with a record it
    // becomes "111001".
    QTest::newRow("consulta sem registro") << 0 << QStringList{} << consulta << "100001" << false << false << 0;
    QTest::newRow("consulta com registro") << 1 << QStringList{} << consulta << "111001" << false << false << 1;
    QTest::newRow("novo") << 1 << QStringList{"Novo"} << QStringLiteral("Modo de Inclusão") << "000110" << true
                          << true << 1;
    // While editing, the commands are those of adding, "000110", and only the key column tells the
    // two modes apart.
    QTest::newRow("alterar") << 1 << QStringList{"Alterar"} << QStringLiteral("Modo de Edição") << "000110" << true
                             << false << 1;
    QTest::newRow("novo e cancelar") << 1 << QStringList{"Novo", "Cancelar"} << consulta << "111001" << false
                                     << false << 1;
    // Cancelling on an empty table must return to "100001", not to the pattern of a table with
    // records.
    QTest::newRow("novo sem registros e cancelar") << 0 << QStringList{"Novo", "Cancelar"} << consulta << "100001"
                                                   << false << false << 0;
    QTest::newRow("novo e salvar") << 0 << QStringList{"Novo", "preenche", "Salvar"} << consulta << "111001"
                                   << false << false << 1;
    QTest::newRow("alterar e salvar") << 1 << QStringList{"Alterar", "Salvar"} << consulta << "111001" << false
                                      << false << 1;
}

void TstTelaCadastro::modos()
{
    QFETCH(int, labs);
    QFETCH(QStringList, passos);
    QFETCH(QString, status);
    QFETCH(QString, habilitados);
    QFETCH(bool, campos);
    QFETCH(bool, chave);
    QFETCH(int, registros);

    auto t = abre(labs);
    QVERIFY(t);
    for (const QString& p : passos) {
        if (p == "preenche") {
            preenche(*t, "0000009");
            continue;
        }
        QPushButton* b = nullptr;
        // Finds the button by its visible label; b stays null when no label matches, and the check
        // below then names the step.
        for (int c = TelaCadastro::Novo; c <= TelaCadastro::Sair; ++c)
            if (t->botao(TelaCadastro::Comando(c))->text() == p)
                b = t->botao(TelaCadastro::Comando(c));
        QVERIFY2(b, qPrintable(p));
        // A real click, so a disabled button ignores it and the mode compared below shows the step
        // did not happen.
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(t->barraStatus()->mode(), status);
    QCOMPARE(comandos(*t), habilitados);
    QCOMPARE(t->nome->isEnabled(), campos);
    QCOMPARE(t->municipio->isEnabled(), campos);
    QCOMPARE(t->ups->isEnabled(), chave);
    QCOMPARE(t->consulta->isEnabled(), !campos);
    QCOMPARE(contaLabs(), registros);
    // None of these paths may raise a message, the successful save included.
    QCOMPARE(m_msgs.textos(), QStringList());
}

void TstTelaCadastro::atalhos_data()
{
    QTest::addColumn<QList<int>>("teclas");
    QTest::addColumn<bool>("preencher"); // fill the new record after the first key
    QTest::addColumn<QList<bool>>("respostas");
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("registros");
    QTest::addColumn<bool>("visivel");
    QTest::addColumn<QStringList>("mensagens");

    // Modo is a scoped enum and does not convert by itself, so the modes are cast to int for the
    // column.
    const int cons = int(TelaCadastro::Modo::Consulta);
    const int incl = int(TelaCadastro::Modo::Inclusao);
    const int edic = int(TelaCadastro::Modo::Edicao);
    const QList<bool> nada;
    const QStringList nenhuma;
    const QStringList pergunta{QStringLiteral("Deseja excluir LAB 1 ?")};
    QTest::newRow("F2 novo") << QList<int>{Qt::Key_F2} << false << nada << incl << 1 << true << nenhuma;
    QTest::newRow("F3 alterar") << QList<int>{Qt::Key_F3} << false << nada << edic << 1 << true << nenhuma;
    QTest::newRow("F4 excluir sim") << QList<int>{Qt::Key_F4} << false << QList<bool>{true} << cons << 0 << true
                                    << pergunta;
    QTest::newRow("F4 excluir nao") << QList<int>{Qt::Key_F4} << false << QList<bool>{false} << cons << 1 << true
                                    << pergunta;
    // One provider from abre plus the one filled in after F2 gives 2 records once F5 saves.
    QTest::newRow("F2 preencher F5 salvar") << QList<int>{Qt::Key_F2, Qt::Key_F5} << true << nada << cons << 2
                                            << true << nenhuma;
    QTest::newRow("F3 F6 cancelar") << QList<int>{Qt::Key_F3, Qt::Key_F6} << false << nada << cons << 1 << true
                                    << nenhuma;
    QTest::newRow("F7 sair") << QList<int>{Qt::Key_F7} << false << nada << cons << 1 << false << nenhuma;
    QTest::newRow("F5 e F6 em consulta nada fazem") << QList<int>{Qt::Key_F5, Qt::Key_F6} << false << nada << cons
                                                    << 1 << true << nenhuma;
    // F7 is included because Sair is off while adding: the key must not close the screen over an
    // unsaved record.
    QTest::newRow("F2 F3 F4 F7 na inclusao nada fazem")
        << QList<int>{Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F7} << false << nada << incl << 1 << true
        << nenhuma;
}

void TstTelaCadastro::atalhos()
{
    QFETCH(QList<int>, teclas);
    QFETCH(bool, preencher);
    QFETCH(QList<bool>, respostas);
    QFETCH(int, modo);
    QFETCH(int, registros);
    QFETCH(bool, visivel);
    QFETCH(QStringList, mensagens);

    // The answers are queued before any key is sent, because F4 asks its question while the key is
    // being handled.
    m_msgs.respostas = respostas;
    auto t = abre(1);
    QVERIFY(t);
    // Starts from the grid, a child control, so the keys must work wherever the focus is and not
    // just on the screen itself.
    t->lista->setFocus();
    for (int i = 0; i < teclas.size(); ++i) {
        // Looked up again for each key: F2 disables the search group, so the grid that took the
        // first key no longer holds the focus for the second. With no focus at all the screen
        // receives the key.
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : t.get();
        QTest::keyClick(foco, Qt::Key(teclas[i]));
        if (i == 0 && preencher)
            preenche(*t, "0000009");
    }
    QCOMPARE(int(t->modo()), modo);
    QCOMPARE(contaLabs(), registros);
    QCOMPARE(t->isVisible(), visivel);
    QCOMPARE(m_msgs.textos(), mensagens);
}

void TstTelaCadastro::menuPopup()
{
    auto t = abre(1);
    QVERIFY(t);
    // Each entry is written as label=shortcut, so one comparison covers the order, the texts and
    // the keys; "Limpar" has no key and ends at the equals sign.
    QStringList itens;
    for (QAction* a : t->menuPopup()->actions())
        itens << a->text() + QLatin1Char('=') + a->shortcut().toString();
    QCOMPARE(itens, (QStringList{"Limpar=", "Novo=F2", "Alterar=F3", "Excluir=F4", "Salvar=F5", "Cancelar=F6",
                                 "Sair=F7"}));

    // the menu's commands are the buttons' commands
    t->acao(TelaCadastro::Novo)->trigger();
    QCOMPARE(t->modo(), TelaCadastro::Modo::Inclusao);
    QVERIFY(!t->acao(TelaCadastro::Novo)->isEnabled());
    QVERIFY(!t->botao(TelaCadastro::Novo)->isEnabled());

    // a right click anywhere on the form opens it
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), t->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(t.get(), &ev);
    // Opening the menu must not block, or sendEvent would never return to this check. It is closed
    // afterwards because an open pop-up holds the mouse and keyboard.
    QTRY_VERIFY(t->menuPopup()->isVisible());
    t->menuPopup()->close();
}

void TstTelaCadastro::limparPeloMenu()
{
    auto t = abre(1);
    QVERIFY(t);
    t->alterar();
    // The radio group is on the second page, which must be in front for the click to land on a
    // visible button.
    t->abas->setCurrentIndex(1);
    QRadioButton* b = t->tipo->option(1);
    // Clicks near the left edge, on the round mark. A radio button ignores clicks beyond its mark
    // and label, and the layout may stretch it well past them.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_US_TIPOP").asString(), QStringLiteral("2"));

    // the pop-up opened over an option of the group, "Limpar" clears the group
    const QPoint sobBotao(6, b->height() / 2);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, sobBotao, b->mapToGlobal(sobBotao));
    QApplication::sendEvent(b, &ev);
    // The widget must still be remembered after the menu closes, since "Limpar" is triggered only
    // then.
    QCOMPARE(t->widgetSobPopup(), b);
    t->menuPopup()->close();
    t->limpar->trigger();
    QCOMPARE(t->tipo->currentIndex(), -1);
    // No choice is stored as "0", a value that belongs to neither option.
    QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_US_TIPOP").asString(), QStringLiteral("0"));
}

void TstTelaCadastro::enterComoTab_data()
{
    QTest::addColumn<bool>("editando");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("para");
    QTest::newRow("edit para edit") << true << "ups" << "nome";
    QTest::newRow("edit para edit seguinte") << true << "nome" << "sigla";
    QTest::newRow("lista para grupo de radio") << true << "municipio" << "tipo";
    QTest::newRow("grupo de radio para o campo seguinte") << true << "tipo" << "obs";
    // "tipo0" is the first option of a group with no choice made, so Enter must leave the group
    // even when nothing is selected.
    QTest::newRow("grupo sem escolha para o campo seguinte") << true << "tipo0" << "obs";
    // In a multi-line text Enter writes a new line, so the focus stays and the test expects one
    // more text block.
    QTest::newRow("texto de varias linhas fica") << true << "obs" << "obs";
    QTest::newRow("pesquisa para a grade") << false << "pesquisa" << "lista";
    QTest::newRow("grade fica") << false << "lista" << "lista";
}

void TstTelaCadastro::enterComoTab()
{
    QFETCH(bool, editando);
    QFETCH(QString, de);
    QFETCH(QString, para);
    auto t = abre(1);
    QVERIFY(t);
    // The editing rows need "Novo" because their fields are disabled while browsing; the search
    // rows need the opposite, since the search group is off while adding.
    if (editando)
        t->novo();
    // "tipo" maps to option(1) because "Novo" presets the type "2", which makes that option the
    // checked one.
    const QMap<QString, QWidget*> w{{"ups", t->ups},           {"nome", t->nome},         {"sigla", t->sigla},
                                    {"municipio", t->municipio}, {"tipo", t->tipo->option(1)}, {"tipo0", t->tipo->option(0)}, {"obs", t->obs},
                                    {"pesquisa", t->pesquisa},  {"lista", t->lista}};
    if (de == "tipo0")
        t->tipo->clear();
    // Brings the control's page to the front and focuses it, whichever tab it is on. The next
    // check confirms the starting point before Enter is sent.
    TelaCadastro::mostraControle(w[de]);
    QCOMPARE(QApplication::focusWidget(), w[de]);
    const int linhasAntes = t->obs->blockCount();
    const QString tipoAntes = m_dm->Tbl_cadlab->fieldByName("C_US_TIPOP").asString();
    QTest::keyClick(w[de], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w[para]);
    QCOMPARE(t->obs->blockCount(), linhasAntes + (de == "obs" ? 1 : 0));
    QVERIFY(t->isVisible());
    // no command ran: the mode and the record are as they were
    QCOMPARE(t->modo(), editando ? TelaCadastro::Modo::Inclusao : TelaCadastro::Modo::Consulta);
    // entering the group, Foca_Radio took the focus to the option chosen by "Novo"
    if (de == "municipio")
        QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_US_TIPOP").asString(), tipoAntes);
}

// Inside a radio group the arrows choose, in the order of the options, and
// stop at the ends; Enter then leaves for the next field.
void TstTelaCadastro::setasEscolhemNoGrupo()
{
    auto t = abre(1);
    QVERIFY(t);
    t->novo();
    // Undoes the type preset by "Novo", so the arrows start from a group with no choice.
    t->tipo->clear();
    TelaCadastro::mostraControle(t->tipo->option(0));
    // Reads the field anew on each call, so every check sees what the arrows stored and not merely
    // which button looks chosen.
    auto campo = [this] { return m_dm->Tbl_cadlab->fieldByName("C_US_TIPOP").asString(); };
    QCOMPARE(campo(), QString("0"));
    // From option 0, unchecked, Down goes to option 1 and stores "2": the arrow moves on from the
    // focused option even when it is not chosen. The focused widget is looked up before each key
    // because the arrows move it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), t->tipo->option(1));
    QCOMPARE(campo(), QString("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // the last option: it stays
    QCOMPARE(QApplication::focusWidget(), t->tipo->option(1));
    QCOMPARE(campo(), QString("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), t->tipo->option(0));
    QCOMPARE(campo(), QString("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), t->obs);
    QCOMPARE(campo(), QString("1"));
}

void TstTelaCadastro::obrigatorio_data()
{
    QTest::addColumn<QString>("vazio");
    // The page in front before saving is the one without the empty field, so each row also proves
    // that the check switches to the right tab.
    QTest::addColumn<int>("paginaAntes");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pagina");
    QTest::newRow("nome") << "nome" << 1 << "Preenchimento do campo Nome é obrigatório!" << 0;
    // Spaces alone count as empty.
    QTest::newRow("sigla so espacos") << "sigla" << 1 << "Preenchimento do campo Sigla é obrigatório!" << 0;
    QTest::newRow("municipio") << "municipio" << 0 << "Preenchimento do campo Município é obrigatório!" << 1;
}

void TstTelaCadastro::obrigatorio()
{
    QFETCH(QString, vazio);
    QFETCH(int, paginaAntes);
    QFETCH(QString, mensagem);
    QFETCH(int, pagina);
    auto t = abre(0);
    QVERIFY(t);
    t->novo();
    preenche(*t, "0000009");
    db::Table* lab = m_dm->Tbl_cadlab;
    QWidget* alvo = nullptr;
    if (vazio == "nome") {
        t->nome->selectAll();
        QTest::keyClick(t->nome, Qt::Key_Delete);
        alvo = t->nome;
    } else if (vazio == "sigla") {
        t->sigla->selectAll();
        // With the text selected, the two spaces replace "NL" instead of following it.
        digita(t->sigla, "  ");
        alvo = t->sigla;
    } else {
        // The field is not empty here, yet the check must still refuse it, because the code
        // matches no entry of the lookup list.
        lab->fieldByName("C_IBGE").setAsString("9999999"); // no municipality has it
        alvo = t->municipio;
    }
    t->abas->setCurrentIndex(paginaAntes);
    t->pesquisa->setFocus(); // disabled: the focus stays where it was
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);

    // Exactly one message, raised by the first required field that fails.
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(m_msgs.entries[0].kind, Notifier::Kind::Informacao);
    QCOMPARE(m_msgs.entries[0].texto, mensagem);
    QCOMPARE(t->abas->currentIndex(), pagina);
    QCOMPARE(QApplication::focusWidget(), alvo);
    QCOMPARE(t->modo(), TelaCadastro::Modo::Inclusao);
    // The table is still inserting, so nothing was posted and the record can be corrected and
    // saved again.
    QCOMPARE(lab->state(), db::Dataset::State::Insert);
    QCOMPARE(t->gravados, 0);
}

void TstTelaCadastro::gravacaoRecusadaContinuaEditando()
{
    auto t = abre(1);
    QVERIFY(t);
    t->novo();
    preenche(*t, "0000001"); // the key of the provider already there
    t->salvar();
    QCOMPARE(m_msgs.entries.size(), 1);
    // The required fields are all filled, so this refusal comes from the table when the record is
    // posted, and is shown as an error rather than the information of the empty-field check.
    QCOMPARE(m_msgs.entries[0].kind, Notifier::Kind::Erro);
    QCOMPARE(m_msgs.entries[0].texto, QStringLiteral("Chave duplicada na tabela CadLab.db."));
    QCOMPARE(t->modo(), TelaCadastro::Modo::Inclusao);
    QCOMPARE(comandos(*t), QStringLiteral("000110"));
    // The typed values survive the refusal, so the user need only correct the key.
    QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_US_NOME").asString(), QStringLiteral("NOVO LAB"));
    QCOMPARE(t->gravados, 0);

    // corrected, it saves
    t->ups->selectAll();
    digita(t->ups, "0000002");
    t->salvar();
    QCOMPARE(t->modo(), TelaCadastro::Modo::Consulta);
    QCOMPARE(contaLabs(), 2);
    QCOMPARE(t->gravados, 1);
}

void TstTelaCadastro::esc_data()
{
    QTest::addColumn<bool>("cancela");
    QTest::addColumn<int>("modo");
    QTest::newRow("Esc cancela") << true << int(TelaCadastro::Modo::Consulta);
    QTest::newRow("Esc sem efeito") << false << int(TelaCadastro::Modo::Inclusao);
}

void TstTelaCadastro::esc()
{
    QFETCH(bool, cancela);
    QFETCH(int, modo);
    auto t = abre(1);
    QVERIFY(t);
    t->setEscCancela(cancela);
    t->novo();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(int(t->modo()), modo);
    QCOMPARE(t->cancelados, cancela ? 1 : 0);
    QVERIFY(t->isVisible());
    // in browse mode too: Esc runs "Cancelar" (refreshing the list) and never closes
    t->cancelar();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(t->isVisible());
    // With Esc active the count is 1 for the first Esc, 2 for the direct call and 3 for the Esc
    // while browsing. Without it only the direct call counts, giving 1.
    QCOMPARE(t->cancelados, cancela ? 3 : 1);
}

void TstTelaCadastro::fecharDescartaPendente()
{
    auto t = abre(1);
    QVERIFY(t);
    t->novo();
    preenche(*t, "0000009");
    // Closes the window directly, without the Sair command, which is disabled while adding. The
    // close has to go through the cancel path: the table returns to browsing, the new record is
    // not stored, and the cancel hook runs once.
    t->close();
    QVERIFY(!t->isVisible());
    QCOMPARE(m_dm->Tbl_cadlab->state(), db::Dataset::State::Browse);
    QCOMPARE(contaLabs(), 1);
    QCOMPARE(t->cancelados, 1);
}

void TstTelaCadastro::barraDeStatus()
{
    StatusPanels s({70, 0});
    s.setMode(QStringLiteral("Modo de Inclusão"));
    // a fixed panel too narrow for its text grows instead of cutting it
    QVERIFY(s.panel(0)->maximumWidth() > 70);
    // The panel grows exactly to the size its text asks for, and no further.
    QCOMPARE(s.panel(0)->maximumWidth(), s.panel(0)->sizeHint().width());
    const QString ajuda = QStringLiteral("F2 - Novo  F3 - Alterar  F4 - Excluir  F5 - Salva F6 - Cancelar F7 - Sair");
    s.setPanelText(1, ajuda);

    // new panels keep the texts of the panels that remain
    s.setPanels({170, 0, 70});
    QCOMPARE(s.panelCount(), 3);
    QCOMPARE(s.mode(), QStringLiteral("Modo de Inclusão"));
    QCOMPARE(s.panelText(1), ajuda);
    QCOMPARE(s.panelText(2), QString());
    // At 170 the text fits, so the given width holds and the growth from the narrower setting is
    // not carried over.
    QCOMPARE(s.panel(0)->maximumWidth(), 170);
}

void TstTelaCadastro::ajudaNoContextoDaTela()
{
    auto t = abre(1);
    QVERIFY(t);
    // The context set on the screen decides which page F1 opens, even though the key is pressed in
    // the grid.
    t->setContextoAjuda(1000000);
    t->lista->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : t.get(), Qt::Key_F1);
    // The help window may not exist yet, so it is verified before its page is read.
    QVERIFY(Ajuda::janela());
    QCOMPARE(Ajuda::janela()->paginaAtual(), QString("cadastro.html"));
    QCOMPARE(t->modo(), TelaCadastro::Modo::Consulta); // F1 changes nothing on the screen
    Ajuda::janela()->close();
}

QTEST_MAIN(TstTelaCadastro)
#include "tst_telacadastro.moc"
