// The laudo pages of the report options dialog driven through their widgets:
// the provider box, the three modes, their refusals, and the laudos previewed
// one per page for the exams chosen.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "print/ReportOutput.h"
#include "reports/TFrm_Relat.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFocusEvent>
#include <QApplication>
#include <QtTest>

using namespace zentra;

class TstPaginasLaudo : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;

    static QStringList itens(const QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }

    // the woman named on each page of the preview
    static QStringList nomes(const print::PageModel& m)
    {
        QStringList l;
        for (const auto& pagina : m.pages) {
            const QString texto = pagina.texts().join(QLatin1Char('\n'));
            QString achado;
            for (const char* n : {"ANA PRIMEIRA", "BEATRIZ DA FILIAL", "DIRCE ABERTA"})
                if (texto.contains(QString::fromUtf8(n)))
                    achado += QString::fromUtf8(n);
            l << achado;
        }
        return l;
    }

private slots:
    void initTestCase()
    {
        Clock::fixar(QDateTime(QDate(2003, 9, 2), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF_Sigla = "SC";
        db::Database& b = m_dm->DBS_Zentra();
        // two providers under one CNPJ, both with exam number 100
        for (const QStringList& l : QList<QStringList>{{"1111111", "LABORATÓRIO SÃO JOSÉ"},
                                                       {"3333333", "SÃO JOSÉ FILIAL"}})
            test::insere(b, "CadLab", {{"C_US_UPS", l[0]}, {"C_US_TIPO", "1"}, {"C_US_NOME", l[1]}, {"C_US_UF", "42"},
                                       {"C_IBGE", "4205407"}, {"C_US_CGC", "11222333000181"}});
        const QList<QStringList> exames{{"1111111", "00000000000100", "ANA PRIMEIRA", "2003-07-15"},
                                        {"3333333", "00000000000100", "BEATRIZ DA FILIAL", "2003-07-31"},
                                        {"3333333", "00000000000101", "DIRCE ABERTA", ""}};
        for (const QStringList& e : exames) {
            test::insere(b, "CadPac", {{"C_UPS", e[0]}, {"C_EXAME", e[1]}, {"C_TIPO", "3"}, {"C_ID_NOME", e[2]}});
            test::insere(b, "Citcolo", {{"C_UPS", e[0]}, {"C_EXAME", e[1]}, {"C_TIPO", "3"}, {"D_LIBERA", e[3]},
                                        {"C_RES_ADEQ", "320"}});
        }
    }

    void cleanupTestCase() { m_dm.reset(); }

    void citoColo()
    {
        RecordingNotifier avisos;
        NotifierScope escopo(&avisos);
        print::RecordingReportOutput previa;
        print::installReportOutput(&previa);
        TFrm_Relat f(*m_dm);
        QVERIFY(f.Mostra_Pagina_Relat(TFrm_Relat::PaginaLaudoCitoColo));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TFrm_Relat::PaginaLaudo* p = f.paginaLaudo(TFrm_Relat::PaginaLaudoCitoColo);
        QVERIFY(p);
        QCOMPARE(p->prestador->objectName(), QString("DBcbx_cgc_citop_vorel"));
        // shown in interval mode
        QVERIFY(p->intervalo->isChecked());
        QVERIFY(p->inicio->isVisible());
        QVERIFY(!p->exame_->isVisible());

        // no provider
        p->relatorio->click();
        QCOMPARE(avisos.entries.size(), 1);
        QCOMPARE(avisos.entries.last().kind, Notifier::Kind::Informacao);
        QCOMPARE(avisos.entries.last().texto, QString("O campo CNPJ tem que está preenchido."));

        // the interval prints the laudos of both providers of the CNPJ, end date included
        p->prestador->setCurrentIndex(0);
        p->inicio->setDate(QDate(2003, 7, 1));
        p->fim->setDate(QDate(2003, 7, 31));
        p->relatorio->click();
        QCOMPARE(avisos.entries.size(), 1);
        QCOMPARE(previa.models.size(), 1);
        QCOMPARE(nomes(previa.models[0]), (QStringList{"ANA PRIMEIRA", "BEATRIZ DA FILIAL"}));

        // single exam with an empty box
        p->igual->click();
        QVERIFY(!p->inicio->isVisible());
        QVERIFY(p->exame_->isVisible());
        p->relatorio->click();
        QCOMPARE(avisos.entries.size(), 2);
        QCOMPARE(avisos.entries.last().texto, QString("O exame tem que estar preenchido"));

        // the second provider's exam 100: its own woman only, never the first provider's
        p->prestador->setCurrentIndex(1);
        QCOMPARE(itens(p->exame_), QStringList{"00000000000100"}); // released only
        p->exame_->setCurrentIndex(0);
        p->relatorio->click();
        QCOMPARE(previa.models.size(), 2);
        QCOMPARE(nomes(previa.models[1]), QStringList{"BEATRIZ DA FILIAL"});

        // changing the provider clears the exam chosen
        p->prestador->setCurrentIndex(0);
        QCOMPARE(p->exame_->currentIndex(), -1);
        p->exame_->setCurrentIndex(0);
        p->relatorio->click();
        QCOMPARE(nomes(previa.models.last()), QStringList{"ANA PRIMEIRA"});

        // an empty period
        p->intervalo->click();
        p->inicio->setDate(QDate(2003, 8, 1));
        p->fim->setDate(QDate(2003, 8, 31));
        p->relatorio->click();
        QCOMPARE(avisos.entries.last().texto, QString("Não existe exame para esta Unidade de Saúde"));
        QCOMPARE(previa.models.size(), 3);
        QVERIFY(p->inicio->isVisible()); // only the mammography page hides its dates
        print::installReportOutput(nullptr);
    }

    // The breast laudos show the period of an interval print, and only then;
    // the cervical ones never. A provider registered while the dialog is open
    // is offered once its box takes the focus. Page 5's "Sair" empties it.
    void periodoEPrestadoresDaMamografia()
    {
        RecordingNotifier avisos;
        NotifierScope escopo(&avisos);
        print::RecordingReportOutput previa;
        print::installReportOutput(&previa);
        db::Database& b = m_dm->DBS_Zentra();
        test::insere(b, "CadPac", {{"C_UPS", "1111111"}, {"C_EXAME", "00000000000200"}, {"C_TIPO", "0"},
                                   {"C_ID_NOME", "ANA PRIMEIRA"}});
        test::insere(b, "MAMVD", {{"C_UPS", "1111111"}, {"C_EXAME", "00000000000200"}, {"C_TIPO", "0"},
                                  {"D_LIBERA", "2003-07-15"}});
        TFrm_Relat f(*m_dm);
        QVERIFY(f.Mostra_Pagina_Relat(TFrm_Relat::PaginaLaudoMamografia));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TFrm_Relat::PaginaLaudo* p = f.paginaLaudo(TFrm_Relat::PaginaLaudoMamografia);
        const auto periodo = [&](int i) {
            const print::Page& pg = previa.models[i].pages.value(0);
            const print::PageItem* r = pg.find("QRL_per_laudo_mamo");
            const print::PageItem* v = pg.find("QRL_peri_mama");
            return r && v ? r->text + " " + v->text : QString();
        };
        p->prestador->setCurrentIndex(0);
        p->inicio->setDate(QDate(2003, 7, 1));
        p->fim->setDate(QDate(2003, 7, 31));
        p->relatorio->click();
        QCOMPARE(previa.models.size(), 1);
        QCOMPARE(periodo(0), QString("Período: 01/07/2003 a 31/07/2003"));
        p->aPartir->click();
        p->ultimoExame->setCurrentIndex(0);
        p->relatorio->click();
        QCOMPARE(previa.models.size(), 2);
        QCOMPARE(periodo(1), QString());
        QVERIFY(!previa.models[1].pages.value(0).texts().join('\n').contains("Período"));
        p->intervalo->click();
        p->relatorio->click();
        QCOMPARE(periodo(2), QString("Período: 01/07/2003 a 31/07/2003"));

        // a cervical interval print has no period line
        QVERIFY(f.Mostra_Pagina_Relat(TFrm_Relat::PaginaLaudoCitoColo));
        TFrm_Relat::PaginaLaudo* c = f.paginaLaudo(TFrm_Relat::PaginaLaudoCitoColo);
        c->prestador->setCurrentIndex(0);
        c->inicio->setDate(QDate(2003, 7, 1));
        c->fim->setDate(QDate(2003, 7, 31));
        c->relatorio->click();
        QCOMPARE(previa.models.size(), 4);
        QVERIFY(!previa.models[3].pages.value(0).texts().join('\n').contains("Período"));

        // a provider registered now appears when the box takes the focus, the choice kept
        QVERIFY(f.Mostra_Pagina_Relat(TFrm_Relat::PaginaLaudoMamografia));
        test::insere(b, "CadLab", {{"C_US_UPS", "0000001"}, {"C_US_TIPO", "1"}, {"C_US_NOME", "NOVO"},
                                   {"C_US_UF", "42"}, {"C_IBGE", "4205407"}, {"C_US_CGC", "99888777000166"}});
        const QString escolhido = p->prestador->currentData().toString();
        QCOMPARE(p->prestador->findData("0000001"), -1);
        QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(p->prestador, &foco);
        QVERIFY(p->prestador->findData("0000001") >= 0);
        QCOMPARE(p->prestador->currentData().toString(), escolhido);
        b.exec("DELETE FROM CadLab WHERE C_US_UPS = '0000001'");

        // "Sair" of page 5 leaves it empty, in interval mode
        p->aPartir->click();
        p->ultimoExame->setCurrentIndex(0);
        f.findChild<QPushButton*>("TabSht_mamo_lau_rel_sair")->click();
        QCOMPARE(p->prestador->currentIndex(), -1);
        QCOMPARE(p->ultimoExame->currentIndex(), -1);
        QVERIFY(p->intervalo->isChecked());
        print::installReportOutput(nullptr);
    }
};

QTEST_MAIN(TstPaginasLaudo)
#include "tst_paginas_laudo.moc"
