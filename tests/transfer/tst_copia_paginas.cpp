// The backup and restore pages of the transfer window, driven as a user does:
// the status texts, the proposed name, a backup made and restored, a cancel.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "services/CopiaSeguranca.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "transfer/TFrm_Export.h"
#include "widgets/StatusPanels.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace zentra;

// A backup is made on one window and restored on another over the same data module, with the table
// emptied in between, so the number of patients shows whether the restore worked.
class TstCopiaPaginas : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Declared after m_pasta, so the base is closed before the folder that holds it is removed.
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;

    int contaPacientes() { return m_dm->DBS_Zentra().scalar("SELECT count(*) FROM CadPac").toInt(); }

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase skips the whole class, not just one test.
        if (test::noServidor())
            QSKIP("a restauração numa instalação com servidor é do administrador do banco");
        // The proposed file name carries the current date, so the clock is fixed: 5 March 2002
        // gives Bk050302, day, month and two digits of the year. cleanupTestCase releases it
        // again.
        Clock::fixar(QDateTime(QDate(2002, 3, 5), QTime(9, 0)));
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        // A single patient is enough: the count is 1 before the backup, 0 after the deletion and 1
        // again once restored.
        test::insere(m_dm->DBS_Zentra(), "CadPac", {{"C_UPS", "3000014"}, {"C_EXAME", "1"}, {"C_TIPO", "3"}});
    }
    void cleanupTestCase() { Clock::liberar(); }

    void copiaERestauracaoPelasPaginas()
    {
        QString proposto, tituloGravar, tituloAbrir;
        TFrm_Export copia(*m_dm);
        // Answers the proposed path itself, as a user who accepts the suggestion, so the copy
        // lands in the BackUp folder of the home.
        copia.escolherArquivoGravar = [&](const QString& titulo, const QString& caminho, const QString&) {
            tituloGravar = titulo;
            proposto = caminho;
            return caminho;
        };
        QVERIFY(copia.mostrarSomentePagina(TFrm_Export::PaginaCopia, TFrm_Export::kAjudaCopia));
        copia.show();
        QCOMPARE(copia.StatusBar1->panelText(0),
                 QString("Clique em 'Criar Cópia' para fazer uma cópia de segurança de seus arquivos."));
        QTest::mouseClick(copia.SBtn_CriaCopia, Qt::LeftButton);
        QCOMPARE(tituloGravar, QString("Exportar dados como"));
        QCOMPARE(proposto, m_pasta.file("BackUp/Bk050302.ARJ"));
        QCOMPARE(m_msgs.textos(), QStringList{"Backup concluído"});
        QVERIFY(QFile::exists(proposto));
        copia.close();

        // Empties the table so that the restore has a visible effect; the messages are cleared
        // too, so that the backup's own message is not counted later.
        m_dm->DBS_Zentra().exec("DELETE FROM CadPac");
        m_msgs.entries.clear();
        TFrm_Export restauracao(*m_dm);
        int pedidos = 0;
        restauracao.escolherArquivo = [&](const QString& titulo, const QString&, const QString&) {
            tituloAbrir = titulo;
            // The counter goes up before the comparison: the first request gets an empty path,
            // which stands for a cancelled dialog, and the second gets the backup made above.
            return ++pedidos == 1 ? QString() : proposto; // the first time the user cancels
        };
        QVERIFY(restauracao.mostrarSomentePagina(TFrm_Export::PaginaRestauracao, TFrm_Export::kAjudaRestauracao));
        restauracao.show();
        QCOMPARE(restauracao.StatusBar1->panelText(0),
                 QString("Clique em 'Restaurar' para recuperar seus arquivos a partir da cópia de segurança."));
        QTest::mouseClick(restauracao.SBTN_RestaurarCopia, Qt::LeftButton);
        QCOMPARE(tituloAbrir, QString("Restaurar Cópia de..."));
        // A cancel must change nothing and say nothing: the table is still empty and no message
        // was shown.
        QCOMPARE(contaPacientes(), 0);
        QVERIFY(m_msgs.entries.isEmpty());
        // The same button again, now with a file: the earlier cancel must not keep the page from
        // restoring.
        QTest::mouseClick(restauracao.SBTN_RestaurarCopia, Qt::LeftButton);
        QCOMPARE(m_msgs.textos(), QStringList{"Restauração Concluída com sucesso!"});
        QCOMPARE(contaPacientes(), 1);
    }
};

QTEST_MAIN(TstCopiaPaginas)
#include "tst_copia_paginas.moc"
