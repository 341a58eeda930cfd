// The health unit registry over a real data home: the checks of "Salvar"
// with their messages and focus, the code's form, the duplicate code, the
// navigator, deleting the last unit, and Ultima_Unidade across showings.
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "registries/TFRM_UnidSaude.h"
#include "registries/UltimaUnidade.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBEdit.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace zentra;

namespace {

// Builds a full seven-character code from six digits by appending the computed check digit. The
// tests use it so that no check digit is written by hand.
QString ups(const QString& seis) { return seis + Calcula_DV_UPS(seis); }

// Six digits whose check digit is "0" in general and "1" under the SP variant.
QString seisAlternativoSP()
{
    // Starting at 100000 keeps every candidate at six digits without padding. The first match is
    // returned.
    for (int i = 100000; i < 999999; ++i) {
        const QString s = QString::number(i);
        // Both conditions are needed: ending in "0" the code is valid in general, while ending in
        // "1" it is valid under the SP rule alone.
        if (Calcula_DV_UPS(s) == "0" && Calcula_DV_UPS_SP(s) == "1")
            return s;
    }
    // Empty means no number qualified; initTestCase() stops the run in that case.
    return {};
}

// The other digit: a code with the wrong check digit.
QString errado(const QString& codigo)
{
    // Adding 5 modulo 10 cannot give the same digit back: 3 becomes 8 and 7 becomes 2.
    const int dv = codigo.right(1).toInt();
    return codigo.left(6) + QString::number((dv + 5) % 10);
}

} // namespace

// Besides the table, these tests share two values that outlive a screen: the configured state,
// which decides the check digit rule, and Ultima_Unidade. init() resets both, so the order of the
// tests does not matter.
class TstUnidSaude : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void salvar_data();
    void salvar();
    void codigoCompletadoAoSair();
    void alterar();
    void navegador();
    void excluir_data();
    void excluir();
    void ultimaUnidadeEmVariasExibicoes();
    void pendenteDescartadoAoFechar();
    void escNaoFazNada();
    void telaComoUsuarioVe();

private:
    // `n` units, codes ups("00000" + i) and names "UNIDADE i".
    void semeia(int n);
    // Seeds the units and shows the screen on the first one. The result is null if the window does
    // not become active, so check it before use.
    std::unique_ptr<TFRM_UnidSaude> abre(int unidades = 3);
    int conta() { return m_dm->TBL_unidsaude->recordCount(); }

    // Declared before the data module so that the folder outlives it, and the recorder below
    // likewise outlives the scope that points to it.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstUnidSaude::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // The SP rows of salvar_data() are built from this number; without one they would test codes
    // of a single digit.
    QVERIFY(!seisAlternativoSP().isEmpty());
}

void TstUnidSaude::init()
{
    // A pending record from a failed test is dropped before the table is emptied.
    m_dm->TBL_unidsaude->cancel();
    m_dm->TBL_unidsaude->emptyTable();
    m_dm->TBL_unidsaude->first();
    // salvar() switches this to "SP" for some rows, which would make later tests accept the
    // alternative digit.
    m_dm->estado.Cfg_UF_Sigla = "RJ";
    // This value is not held by the screen, so a unit left by an earlier test would still be
    // there.
    setUltima_Unidade(QString());
    m_msgs.entries.clear();
    m_msgs.respostas.clear();
}

void TstUnidSaude::cleanup() { m_dm->TBL_unidsaude->cancel(); }

void TstUnidSaude::semeia(int n)
{
    db::Table* t = m_dm->TBL_unidsaude;
    for (int i = 1; i <= n; ++i) {
        t->append();
        // Works for i from 1 to 9 only: 10 would give seven digits before the check digit is
        // added.
        t->fieldByName("C_US_UPS").setAsString(ups(QStringLiteral("00000%1").arg(i)));
        t->fieldByName("C_US_NOME").setAsString(QStringLiteral("UNIDADE %1").arg(i));
        t->post();
    }
    // Leaves the table on UNIDADE 1 instead of the last row inserted. The screen opens on the
    // current record, and several tests count on it being this one.
    t->first();
}

std::unique_ptr<TFRM_UnidSaude> TstUnidSaude::abre(int unidades)
{
    semeia(unidades);
    auto tela = std::make_unique<TFRM_UnidSaude>(*m_dm);
    tela->show();
    if (!QTest::qWaitForWindowActive(tela.get()))
        return nullptr;
    return tela;
}

// Each row gives a typed code and name, the expected message and what the code field holds
// afterwards. That last column shows the tidying of the code: short codes are filled with zeros,
// codes of nothing but zeros are emptied, and other refused codes stay as typed for correction.
void TstUnidSaude::salvar_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("caixa"); // -1: saved
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<QString>("codigoFinal"); // what the code field holds afterwards

    const int erro = int(Notifier::Kind::Erro);
    const int info = int(Notifier::Kind::Informacao);
    const QString invalido = QStringLiteral("Código UPS Inválido");
    // With d as the check digit, the full code is 000123d and the user types just "123d".
    const QString quatro = ups("000123"); // 000123d: typed as its last four digits
    // One number serves three rows: ending in 1 it passes in SP and fails in RJ, and ending in 0
    // it passes in SP as well.
    const QString sp = seisAlternativoSP();
    const QString completo = ups("200001");

    // the name is typed in any case and kept in upper case
    QTest::newRow("completo") << "RJ" << completo << "posto central" << -1 << "" << "" << completo;
    QTest::newRow("quatro digitos com zeros a esquerda")
        << "RJ" << quatro.right(4) << "POSTO" << -1 << "" << "" << quatro;
    // The leading blank must be removed before the zeros are added, or the code would not come out
    // as 000123d.
    QTest::newRow("espacos em volta") << "RJ" << " " + quatro.right(4) << "POSTO" << -1 << "" << "" << quatro;
    QTest::newRow("digito errado") << "RJ" << errado(completo) << "POSTO" << erro << invalido << "codigo"
                                   << errado(completo);
    // "0000" is not completed to seven zeros; the field is emptied and then refused like a blank
    // code.
    QTest::newRow("zeros esvaziados e recusados") << "RJ" << "0000" << "POSTO" << erro << invalido << "codigo" << "";
    QTest::newRow("vazio") << "RJ" << "" << "POSTO" << erro << invalido << "codigo" << "";
    QTest::newRow("letras") << "RJ" << "ABCDEFG" << "POSTO" << erro << invalido << "codigo" << "ABCDEFG";
    QTest::newRow("digito alternativo aceito em SP") << "SP" << sp + "1" << "POSTO" << -1 << "" << "" << sp + "1";
    QTest::newRow("digito geral tambem aceito em SP") << "SP" << sp + "0" << "POSTO" << -1 << "" << "" << sp + "0";
    QTest::newRow("digito alternativo recusado fora de SP")
        << "RJ" << sp + "1" << "POSTO" << erro << invalido << "codigo" << sp + "1";
    // Code and name are both bad, and only the code is reported: it is checked first.
    QTest::newRow("codigo antes do nome") << "RJ" << "0000" << "" << erro << invalido << "codigo" << "";
    QTest::newRow("nome vazio") << "RJ" << completo << "" << info << "Preenchimento do campo Nome é obrigatório!"
                                << "nome" << completo;
    QTest::newRow("nome so espacos") << "RJ" << completo << "   " << info
                                     << "Preenchimento do campo Nome é obrigatório!" << "nome" << completo;
    QTest::newRow("codigo ja cadastrado") << "RJ" << ups("000002") << "OUTRA" << erro
                                          << "O Código UPS " + ups("000002") + " já existe!" << "codigo"
                                          << ups("000002");
    // Two characters, "2d", become 000002d, which is the second seeded unit. The duplicate is
    // found only if the code is completed before the search.
    QTest::newRow("ja cadastrado digitado curto") << "RJ" << ups("000002").right(2) << "OUTRA" << erro
                                                  << "O Código UPS " + ups("000002") + " já existe!" << "codigo"
                                                  << ups("000002");
    // Opening and closing quotation marks are different characters, so the message lists both,
    // separated by a comma.
    QTest::newRow("nome com caractere que o arquivo nao leva")
        << "RJ" << completo << "posto “central”" << int(Notifier::Kind::Alerta)
        << "O campo Nome contém caracteres que não podem ser gravados: \"“\", \"”\".\r"
           "Use apenas letras, números e sinais do português, numa só linha."
        << "nome" << completo;
}

// Adds one unit to a registry of three by mouse and keyboard, then checks either the saved record
// or the refusal, in which the unit being added must survive intact.
void TstUnidSaude::salvar()
{
    QFETCH(QString, uf);
    QFETCH(QString, codigo);
    QFETCH(QString, nome);
    QFETCH(int, caixa);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    QFETCH(QString, codigoFinal);

    // Set before the screen exists, so the state is already in force when it is built and when the
    // code is checked.
    m_dm->estado.Cfg_UF_Sigla = uf;
    auto t = abre(3);
    QVERIFY(t);
    QTest::mouseClick(t->botao(TelaCadastro::Novo), Qt::LeftButton);
    QCOMPARE(t->barraStatus()->mode(), QStringLiteral("Modo de Inclusão"));
    QCOMPARE(QApplication::focusWidget(), t->DBEdit1);
    QTest::keyClicks(t->DBEdit1, codigo);
    test::digita(t->DBEdit2, nome);
    QTest::keyClick(t->DBEdit2, Qt::Key_F5);

    // Checked for both outcomes. After a save it also shows that the screen stays on the new unit.
    QCOMPARE(t->DBEdit1->text(), codigoFinal);
    if (caixa < 0) {
        QCOMPARE(m_msgs.textos(), QStringList());
        QCOMPARE(t->modo(), TelaCadastro::Modo::Consulta);
        QCOMPARE(t->barraStatus()->mode(), QStringLiteral("Modo de Consulta"));
        QCOMPARE(conta(), 4);
        // findKey also moves the table to the saved unit, so the next line reads that unit's name.
        QVERIFY(m_dm->TBL_unidsaude->findKey({codigoFinal}));
        QCOMPARE(m_dm->TBL_unidsaude->fieldByName("C_US_NOME").asString(), nome.toUpper());
        return;
    }
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(int(m_msgs.entries[0].kind), caixa);
    QCOMPARE(m_msgs.entries[0].texto, mensagem);
    // The cast gives the expression the QWidget pointer type that focusWidget() returns, as
    // QCOMPARE needs both sides alike.
    QCOMPARE(QApplication::focusWidget(), foco == "codigo" ? static_cast<QWidget*>(t->DBEdit1) : t->DBEdit2);
    // the unit being added survives
    QCOMPARE(t->modo(), TelaCadastro::Modo::Inclusao);
    QCOMPARE(m_dm->TBL_unidsaude->state(), db::Dataset::State::Insert);
    QCOMPARE(t->DBEdit2->text(), nome.toUpper());
    QCOMPARE(conta(), 3);
}

// The code is completed when the field loses the focus, not while typing and not just on saving.
// No message appears at this stage; refusing a bad code is left to "Salvar".
void TstUnidSaude::codigoCompletadoAoSair()
{
    auto t = abre(0);
    QVERIFY(t);
    t->novo();
    QTest::keyClicks(t->DBEdit1, "1234");
    QCOMPARE(t->DBEdit1->text(), QStringLiteral("1234"));
    QTest::keyClick(t->DBEdit1, Qt::Key_Return); // Enter moves on, as Tab
    QCOMPARE(QApplication::focusWidget(), t->DBEdit2);
    QCOMPARE(t->DBEdit1->text(), QStringLiteral("0001234"));
    // The completed text must reach the record too, otherwise the short "1234" would be stored.
    QCOMPARE(m_dm->TBL_unidsaude->fieldByName("C_US_UPS").asString(), QStringLiteral("0001234"));

    t->DBEdit1->setFocus();
    t->DBEdit1->selectAll();
    // Zeros alone stand for no code, so leaving the field empties it.
    QTest::keyClicks(t->DBEdit1, "000");
    QTest::keyClick(t->DBEdit1, Qt::Key_Tab);
    QCOMPARE(t->DBEdit1->text(), QString());
    QCOMPARE(m_msgs.textos(), QStringList());
}

// Renames the first unit. Its code is the key and is disabled while editing, so the focus goes to
// the name.
void TstUnidSaude::alterar()
{
    auto t = abre(3);
    QVERIFY(t);
    QTest::keyClick(t.get(), Qt::Key_F3);
    QCOMPARE(t->barraStatus()->mode(), QStringLiteral("Modo de Edição"));
    QVERIFY(!t->DBEdit1->isEnabled());
    QCOMPARE(QApplication::focusWidget(), t->DBEdit2);
    t->DBEdit2->selectAll();
    QTest::keyClicks(t->DBEdit2, "UNIDADE RENOMEADA");
    QTest::keyClick(t->DBEdit2, Qt::Key_F5);
    // an edited unit keeps its code and is not refused as a duplicate
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(conta(), 3);
    // The screen is still on the unit that was edited.
    QCOMPARE(t->DBEdit1->text(), ups("000001"));
    QVERIFY(m_dm->TBL_unidsaude->findKey({ups("000001")}));
    QCOMPARE(m_dm->TBL_unidsaude->fieldByName("C_US_NOME").asString(), QStringLiteral("UNIDADE RENOMEADA"));
}

void TstUnidSaude::navegador()
{
    auto t = abre(3);
    QVERIFY(t);
    // Four flags in the order first, previous, next, last: "0011" on the first unit, "1111" in the
    // middle and "1100" on the last.
    auto estado = [&] {
        return QStringLiteral("%1%2%3%4")
            .arg(int(t->NavPrimeiro->isEnabled()))
            .arg(int(t->NavAnterior->isEnabled()))
            .arg(int(t->NavProximo->isEnabled()))
            .arg(int(t->NavUltimo->isEnabled()));
    };
    QCOMPARE(t->DBEdit1->text(), ups("000001"));
    QCOMPARE(estado(), QStringLiteral("0011"));
    QTest::mouseClick(t->NavProximo, Qt::LeftButton);
    QCOMPARE(t->DBEdit1->text(), ups("000002"));
    QCOMPARE(estado(), QStringLiteral("1111"));
    QTest::mouseClick(t->NavUltimo, Qt::LeftButton);
    QCOMPARE(t->DBEdit1->text(), ups("000003"));
    QCOMPARE(t->DBEdit2->text(), QStringLiteral("UNIDADE 3"));
    QCOMPARE(estado(), QStringLiteral("1100"));
    QTest::mouseClick(t->NavAnterior, Qt::LeftButton);
    QCOMPARE(t->DBEdit1->text(), ups("000002"));
    QTest::mouseClick(t->NavPrimeiro, Qt::LeftButton);
    QCOMPARE(t->DBEdit1->text(), ups("000001"));
    // while editing, the navigator is off
    t->alterar();
    QCOMPARE(estado(), QStringLiteral("0000"));
    // The container is disabled as well as its four buttons.
    QVERIFY(!t->DBNavigator1->isEnabled());
}

void TstUnidSaude::excluir_data()
{
    QTest::addColumn<int>("unidades");
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<int>("restam");
    QTest::addColumn<bool>("comandos");
    QTest::newRow("a ultima, sim") << 1 << true << 0 << false;
    QTest::newRow("a ultima, nao") << 1 << false << 1 << true;
    QTest::newRow("uma de duas, sim") << 2 << true << 1 << true;
}

void TstUnidSaude::excluir()
{
    QFETCH(int, unidades);
    QFETCH(bool, resposta);
    QFETCH(int, restam);
    QFETCH(bool, comandos);
    // The answer must be waiting before F4, because the question is asked while the key is
    // handled.
    m_msgs.respostas = {resposta};
    auto t = abre(unidades);
    QVERIFY(t);
    QTest::keyClick(t.get(), Qt::Key_F4);
    // The name can be fixed here because semeia() leaves the table on the first unit.
    QCOMPARE(m_msgs.textos(), QStringList{"Deseja excluir UNIDADE 1 ?"});
    QCOMPARE(conta(), restam);
    for (auto c : {TelaCadastro::Alterar, TelaCadastro::Excluir}) {
        QCOMPARE(t->acao(c)->isEnabled(), comandos);
        QCOMPARE(t->botao(c)->isEnabled(), comandos);
    }
    QVERIFY(t->acao(TelaCadastro::Novo)->isEnabled());
    // The field is empty exactly when no unit is left; after one of two is deleted, it shows the
    // remaining one.
    QCOMPARE(t->DBEdit1->text().isEmpty(), restam == 0);
}

// A single screen object is run three times. Each closing leaves the current unit in
// Ultima_Unidade, whether by "Sair", the close box or F7, and the next showing starts from there.
void TstUnidSaude::ultimaUnidadeEmVariasExibicoes()
{
    semeia(3);
    TFRM_UnidSaude tela(*m_dm); // created once, shown on demand
    // Building the screen does not touch the value; it is set by the showings below.
    QCOMPARE(Ultima_Unidade(), QString());

    // first showing: to the next unit, then "Sair"
    bool modal = false;
    // Queued before exec(), which blocks until the screen closes; the steps run inside its event
    // loop.
    QTimer::singleShot(0, &tela, [&] {
        modal = tela.isModal() && tela.isVisible();
        QCOMPARE(tela.barraStatus()->mode(), QStringLiteral("Modo de Consulta"));
        QTest::mouseClick(tela.NavProximo, Qt::LeftButton);
        QTest::mouseClick(tela.botao(TelaCadastro::Sair), Qt::LeftButton);
    });
    tela.exec();
    QVERIFY(modal);
    QCOMPARE(Ultima_Unidade(), ups("000002"));

    // second showing: starts in browse mode on the same unit; the last one, close box
    QTimer::singleShot(0, &tela, [&] {
        QCOMPARE(tela.modo(), TelaCadastro::Modo::Consulta);
        QCOMPARE(tela.DBEdit1->text(), ups("000002"));
        QTest::mouseClick(tela.NavUltimo, Qt::LeftButton);
        tela.close();
    });
    tela.exec();
    QCOMPARE(Ultima_Unidade(), ups("000003"));

    // third showing: a new unit saved, then F7
    QTimer::singleShot(0, &tela, [&] {
        QTest::keyClick(&tela, Qt::Key_F2);
        QTest::keyClicks(tela.DBEdit1, ups("300001"));
        QTest::keyClicks(tela.DBEdit2, "NOVA");
        QTest::keyClick(tela.DBEdit2, Qt::Key_F5);
        QTest::keyClick(&tela, Qt::Key_F7);
    });
    tela.exec();
    QCOMPARE(m_msgs.textos(), QStringList());
    // The save left the screen on the new unit, so that is the one recorded, not UNIDADE 3 from
    // the showing before.
    QCOMPARE(Ultima_Unidade(), ups("300001"));
    QCOMPARE(conta(), 4);
}

// Abandons first an inclusion and then an edit on the same screen object, so the second round also
// shows that the first left no state behind.
void TstUnidSaude::pendenteDescartadoAoFechar()
{
    semeia(2);
    TFRM_UnidSaude tela(*m_dm);
    for (const bool novo : {true, false}) {
        // Capturing the loop variable by reference works because exec() ends within the same turn
        // of the loop.
        QTimer::singleShot(0, &tela, [&] {
            if (novo) {
                tela.novo();
                QTest::keyClicks(tela.DBEdit1, ups("300001"));
            } else {
                tela.alterar();
            }
            QTest::keyClicks(tela.DBEdit2, "MEIO ESCRITO");
            tela.close(); // the close box
        });
        tela.exec();
        QVERIFY(!tela.isVisible());
        QCOMPARE(m_dm->TBL_unidsaude->state(), db::Dataset::State::Browse);
        QCOMPARE(conta(), 2);
        db::Table* u = m_dm->TBL_unidsaude;
        // Searches for a part of the name: in the edit round the old text was not selected first,
        // so a leaked name could still contain "UNIDADE 1".
        for (u->first(); !u->eof(); u->next())
            QVERIFY(!u->fieldByName("C_US_NOME").asString().contains("MEIO ESCRITO"));
        QVERIFY(!m_dm->TBL_unidsaude->findKey({ups("300001")}));
        // what is left for the requisition is a unit that exists
        QVERIFY2(m_dm->TBL_unidsaude->findKey({Ultima_Unidade()}), qPrintable(Ultima_Unidade()));
    }
}

// On this screen Esc neither closes the window nor gives up the record, both while adding and
// while browsing.
void TstUnidSaude::escNaoFazNada()
{
    auto t = abre(1);
    QVERIFY(t);
    t->novo();
    QTest::keyClick(t->DBEdit1, Qt::Key_Escape);
    QVERIFY(t->isVisible());
    QCOMPARE(t->modo(), TelaCadastro::Modo::Inclusao);
    t->cancelar();
    QTest::keyClick(t.get(), Qt::Key_Escape);
    QVERIFY(t->isVisible());
}

void TstUnidSaude::telaComoUsuarioVe()
{
    auto t = abre(3);
    QVERIFY(t);
    // When the variable is empty the checks still run and no image is written.
    const QString pasta = qEnvironmentVariable("ZENTRA_TELAS");
    auto grava = [&](const QString& nome) {
        if (!pasta.isEmpty())
            QVERIFY(t->grab().save(QDir(pasta).filePath(nome)));
    };
    auto inteiro = [&] {
        for (QLabel* l : t->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
        const QFontMetrics fm(t->DBEdit2->font());
        // Thirty capital M's, a wide letter, stand for a long name in upper case.
        QVERIFY(t->DBEdit2->width() > fm.horizontalAdvance(QString(30, 'M')));
    };
    QCOMPARE(t->windowTitle(), QStringLiteral("Cadastro de Unidade de Saúde (unidade coletora)"));
    QCOMPARE(t->barraStatus()->panelCount(), 2);
    QCOMPARE(t->barraStatus()->panelText(1),
             QStringLiteral("F2 - Novo  F3 - Alterar  F4 - Excluir  F5 - Salva F6 - Cancela F7 - Sair"));
    QStringList itens;
    for (QAction* a : t->menuPopup()->actions())
        itens << a->text() + '=' + a->shortcut().toString();
    QCOMPARE(itens, (QStringList{"Novo =F2", "Alterar   =F3", "Excluir=F4", "Salvar=F5", "Cancelar=F6", "Sair=F7"}));
    inteiro();
    grava("unidade-consulta.png");
    t->novo();
    // The code is left incomplete, which is fine here: nothing is saved, and the inclusion is
    // cancelled after the picture.
    QTest::keyClicks(t->DBEdit1, "1234");
    QTest::keyClicks(t->DBEdit2, "POSTO DE SAUDE DA FAMILIA VILA NOVA");
    inteiro();
    grava("unidade-inclusao.png");
    t->cancelar();
    t->alterar();
    grava("unidade-edicao.png");
    t->cancelar();
}

// Gives this test its own main() and QApplication. The moc include must follow the class, since
// the generated code needs its declaration.
QTEST_MAIN(TstUnidSaude)
#include "tst_unidsaude.moc"
