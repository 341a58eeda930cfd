// The migration of an older installation's folder of Paradox tables into a
// home without data: the figures of the report and the rows that arrive, column
// by column (two laboratories sharing an exam number, accented names in code
// pages 850 and 1252, a protected table, blank and unset values, dates); the
// refused rows written out whole; and the whole run undone when a table is
// damaged, protected by another password or refused by the database midway.
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "print/PageModel.h"
#include "reports/RelatorioMigracao.h"
#include "services/Inicio.h"
#include "services/Migracao.h"
#include "services/PastaAntiga.h"
#include "support/TestSupportCore.h"

#include <QSettings>
#include <QSqlRecord>
#include <QtTest>

using namespace zentra;

// Runs the whole migration against real files: before each test init() opens an empty home and
// writes an old installation's folder beside it, and cleanup() drops both. The tests call
// Migracao::migrar and compare what it leaves behind: the report structure, the rows in both
// databases, the text files and the messages caught by the recording notifier. linhas() and tudo()
// turn tables into sorted text, so that one comparison covers a whole table or both databases.
// Because the home must hold no data for a run to start, every test needs its own.
class TstMigracao : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempFolder> m_pasta;
    // Declared after m_pasta, so it is also destroyed before it: the databases are closed while
    // their folder still exists.
    std::unique_ptr<TDm_ZENTRA> m_dm;
    // Must stay above m_escopo, which keeps a pointer to it: members are destroyed in reverse
    // order, so the scope ends while the recorder is still there.
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
    test::MunicipioReferencia m_rio;

    // The old folder and the home are siblings inside the temporary folder, "antiga" and "home",
    // so removing m_pasta takes both away.
    QString bd() const { return m_pasta->file("antiga/BD"); }
    QString bdme() const { return m_pasta->file("antiga/BDME"); }
    QString home() const { return m_pasta->file("home"); }

    // Every row of a table: the columns named, "-" for unset, sorted.
    QStringList linhas(db::Database& b, const QString& tabela, const QStringList& campos)
    {
        // Sorting in memory frees the expected lists from the order in which the database returns
        // rows. An unset value and an empty text stay apart: the values A, unset and "" give
        // "A|-|".
        QStringList l;
        // The names are pasted into the SQL as they come, so pass only literal or schema names.
        // The position of a field in campos is also its position in the query's result.
        QSqlQuery q = b.select(QStringLiteral("SELECT %1 FROM %2").arg(campos.join(", "), tabela));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < campos.size(); ++i)
                v << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            l << v.join('|');
        }
        l.sort();
        return l;
    }
    // Every table of both databases, whole: what a failed run must leave as it was.
    QStringList tudo()
    {
        QStringList l;
        // Each database is walked with its own schema list, because a table name such as Citcolo
        // exists in both. The order is fixed, main database first, so two snapshots can be
        // compared line by line, and an empty table still gives its line "name: ".
        for (auto [b, lista] : {std::pair{&m_dm->DBS_Zentra(), &schema::tabelasPrincipais()},
                                std::pair{&m_dm->Database1(), &schema::tabelasMonitoramento()}})
            for (const db::TableDef& t : *lista)
                l << t.name + ": " + linhas(*b, t.name, t.fieldNames()).join(" / ");
        return l;
    }
    // The name alone is not enough: Citcolo appears twice in a report, once for each database, and
    // mon picks which. The pointer leads into r.tabelas, so it holds only while that list is
    // unchanged; a table without an entry gives null.
    const Migracao::Tabela* tabela(const Migracao::Relatorio& r, const QString& nome, bool mon = false)
    {
        for (const auto& t : r.tabelas)
            if (t.tabela == nome && t.monitoramento == mon)
                return &t;
        return nullptr;
    }

private slots:
    // One scope serves the whole run, so messages pile up from test to test unless init() empties
    // the recorder.
    void initTestCase() { m_escopo = std::make_unique<NotifierScope>(&m_msgs); }
    void init()
    {
        m_pasta = std::make_unique<test::TempFolder>();
        QString erro;
        // A null module is the sign of failure and erro then carries the reason, which becomes the
        // text of the failed check.
        m_dm = abrirBase(DataHome(home()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        // The home must be open before the old folder is written: the municipality is read from
        // the row a new home already holds, and gravarPastaAntiga receives it so that the old
        // Municip table can clash with it.
        QSqlQuery q = m_dm->DBS_Zentra().select("SELECT C_IBGE, C_NOME, C_CUF FROM Municip WHERE C_IBGE = '3304557'");
        QVERIFY(q.next());
        m_rio = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        test::gravarPastaAntiga(m_pasta->file("antiga"), m_rio);
        // Comes last, so that a message raised while opening the home cannot enter the lists the
        // tests compare whole.
        m_msgs.entries.clear();
    }
    void cleanup()
    {
        // The module goes first: it holds the databases whose files lie in the folder removed
        // next.
        m_dm.reset();
        m_pasta.reset();
    }

    void migraAsTabelasDaPasta()
    {
        Migracao::Relatorio r;
        QList<Migracao::Progresso> progresso;
        // The callback keeps a copy of each progress step for the checks further down. If the run
        // fails, the messages caught so far are printed as the reason.
        QVERIFY2(Migracao::migrar(*m_dm, bd(), bdme(), &r, [&](const Migracao::Progresso& p) { progresso << p; }),
                 qPrintable(m_msgs.textos().join(" / ")));
        // The totals follow from the table of figures below: 3+2+2+1+2+1+2+1+0+1 = 15 rows
        // appended, and 2 of CadPac, 1 of Citcolo and 1 of Municip = 4 refused.
        QCOMPARE(m_msgs.textos(), QStringList{"Migração concluída com sucesso!\r15 registros acrescentados, 4 recusados."});

        // the figures: read, appended, already there, refused by reason
        struct F {
            // In each line the rows read equal the sum of the other figures, so no row vanishes
            // uncounted. CadPac: 5 = 3 appended + 1 repeated key + 1 value too wide. Municip: 2 =
            // 1 already present + 1 repeated key.
            const char* tabela;
            bool mon;
            qint64 lidas, acrescentadas, presentes, chave, largura, data;
        };
        for (const F& f : {F{"CadPac", false, 5, 3, 0, 1, 1, 0}, F{"Citcolo", false, 3, 2, 0, 0, 0, 1},
                           F{"CadLab", false, 2, 2, 0, 0, 0, 0}, F{"CFGCAM", false, 1, 1, 0, 0, 0, 0},
                           F{"HISTFAT", false, 2, 2, 0, 0, 0, 0}, F{"PACSEG", false, 1, 1, 0, 0, 0, 0},
                           F{"Colseghis", false, 2, 2, 0, 0, 0, 0}, F{"Contchave", false, 1, 1, 0, 0, 0, 0},
                           F{"Municip", false, 2, 0, 1, 1, 0, 0}, F{"Citcolo", true, 1, 1, 0, 0, 0, 0}}) {
            const Migracao::Tabela* t = tabela(r, f.tabela, f.mon);
            QVERIFY2(t, f.tabela);
            QCOMPARE(QList<qint64>({t->lidas, t->acrescentadas, t->presentes, t->recusadasChave, t->recusadasLargura,
                                    t->recusadasData}),
                     QList<qint64>({f.lidas, f.acrescentadas, f.presentes, f.chave, f.largura, f.data}));
        }
        // Ten entries are exactly the ten lines checked above, with Citcolo counted twice, so the
        // report holds no other table.
        QCOMPARE(r.tabelas.size(), 10);
        QVERIFY(tabela(r, "CadPac")->protegida);
        QCOMPARE(tabela(r, "CadPac")->codigoPagina, 850);
        QCOMPARE(tabela(r, "CadPac")->arquivo, QString("CADPAC.DB"));
        // A table with no file in the old folder is absent. Citcolo must not be among them
        // although its file is named citcolo.db, in lower case, which shows that files are matched
        // to tables whatever their case.
        QVERIFY(r.ausentes.contains("Hiscolo"));
        QVERIFY(!r.ausentes.contains("Citcolo"));
        QCOMPARE(r.ignorados, QStringList{"TMPCOLO.DB"});
        // The two ways in which an old structure may differ: a field the old table lacks gets a
        // fixed value, and a field this version lacks is left behind. Both are told in the report
        // without any row being refused for it.
        QCOMPARE(tabela(r, "Citcolo")->observacoes,
                 (QStringList{"falta o campo C_FLG_EXT na tabela antiga: gravado \"0\", como na atualização de versão",
                              "o campo C_ANTIGO da tabela antiga não existe nesta versão: não trazido"}));
        // progress per table, up to its last row
        QVERIFY(!progresso.isEmpty());
        // last() needs a list with something in it, which the check just above ensures by leaving
        // the test when it is empty.
        QCOMPARE(progresso.last().lidas, progresso.last().total);
        QCOMPARE(progresso.last().tabelas, 10);

        // the rows, column by column: accents from page 850, blank and unset
        // both unset, dates as stored, two laboratories with exam number 1
        db::Database& b = m_dm->DBS_Zentra();
        // Three of the five rows read. Exam 1 of laboratory 3000014 keeps MARIA JOSÉ: the later
        // row with the same C_UPS, C_EXAME and C_TIPO is refused and does not overwrite her. The 1
        // of 3000022 is another key and arrives.
        QCOMPARE(linhas(b, "CadPac", {"C_UPS", "C_EXAME", "C_TIPO", "C_ID_NOME", "C_ID_NOMEMAE", "C_ID_APEL", "D_ID_DTNASC",
                                      "C_ID_COMP", "C_ID_TAG", "C_IBGE"}),
                 (QStringList{"3000014|1|3|MARIA JOSÉ DA CONCEIÇÃO|ANTÔNIA CÂNDIDA|-|1960-03-15|200206|1|3304557",
                              "3000014|2|3|INÊS GONÇALVES|-|-|1971-12-01|-|-|-",
                              "3000022|1|3|ÂNGELA MÜLLER|-|-|-|200206|0|-"}));
        // Exam 2 of 3000014 is missing here because its D_LIBERA is not a date: the row is refused
        // whole rather than stored with the date unset. C_FLG_EXT is "0" in both rows, the value
        // given when the old table lacks the field.
        QCOMPARE(linhas(b, "Citcolo", {"C_UPS", "C_EXAME", "C_TIPO", "C_US_NOME", "D_CIT_EXAME", "D_LIBERA", "C_FCOM",
                                       "C_NUMFT", "C_OBS_OBS", "C_FLG_EXT"}),
                 (QStringList{"3000014|1|3|POSTO SÃO JOÃO|2002-05-28|2002-06-03|1|0|AMOSTRA COM SANGUE; REPETIR EM 6 MESES|0",
                              "3000022|1|3|-|-|-|0|0|-|0"}));
        QCOMPARE(linhas(b, "CadLab", {"C_US_UPS", "C_US_NOME", "C_US_CGC"}),
                 (QStringList{"3000014|LABORATÓRIO SÃO JOSÉ|12345678000195", "3000022|CITOLAB ANÁLISES|-"}));
        QCOMPARE(linhas(b, "Colseghis", {"C_CHAVE", "D_SEG_MOV", "C_SEG_COLP", "C_SEG_OBS"}),
                 (QStringList{"000001|2002-07-10|-|CONVOCADA PARA COLPOSCOPIA", "000001|2002-08-01|1|-"}));
        QCOMPARE(linhas(b, "HISTFAT", {"C_CFG_COMP", "D_CFG_DTCOMP", "C_CFG_NUMFAT"}),
                 (QStringList{"200205|2002-06-01|1", "200206|2002-07-01|2"}));
        QCOMPARE(linhas(b, "Contchave", {"Cont"}), QStringList{"000001"});
        // The old folder's row for the same municipality has " (ANTIGO)" added to its name, so
        // finding none proves that the home's own row was kept.
        QCOMPARE(linhas(b, "Municip", {"C_NOME"}).filter("(ANTIGO)"), QStringList());
        QCOMPARE(linhas(m_dm->Database1(), "Citcolo", {"C_UPS", "C_EXAME", "C_TIPO", "C_RES_NORM", "D_LIBERA", "C_FLG_EXT"}),
                 QStringList{"3000014|1|3|3|2002-06-20|1"});
        // the installation record is the older one's, of this version, and in force
        QCOMPARE(linhas(b, "CFGCAM", {"C_CFC_INST", "D_CFG_DTINST", "C_CFG_UF", "C_IBGE", "C_CFG_COMP", "C_CFG_NUMFAT",
                                      "C_CFG_BPA", "C_CFG_VER"}),
                 QStringList{"1|1999-08-02|33|3304557|200206|2|1|3.01"});
        // estado is the configuration held in memory: it must follow the migrated record at once,
        // without the home being opened again.
        QCOMPARE(m_dm->estado.Cfg_Inst, QString("1"));
        QCOMPARE(m_dm->estado.Cfg_Comp, QString("200206"));
        // the secondary indexes are there again after the load
        QVERIFY(b.indexes("CadPac").size() >= 2);

        // the report file and the refused rows, each whole
        QFile relatorio(home() + "/Import/migracao.txt");
        QVERIFY(relatorio.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(relatorio.readAll());
        QCOMPARE(texto, Migracao::texto(r));
        // The last figure joins the reasons for refusal: 1 repeated key + 1 value too wide = 2.
        // The blanks between columns may vary, the figures may not.
        QVERIFY2(texto.contains(QRegularExpression("\\nCadPac +CADPAC\\.DB +5 +3 +0 +2\\n")), qPrintable(texto));
        QVERIFY(texto.contains("CadPac: 1 com chave já existente; 1 com valor maior que o campo"));
        QVERIFY(texto.contains("Citcolo: 1 com data que não é data"));
        QCOMPARE(r.arquivoRecusadas, home() + "/Import/migracao-recusados.txt");
        QFile recusadas(r.arquivoRecusadas);
        QVERIFY(recusadas.open(QIODevice::ReadOnly));
        // Skipping empty parts drops the piece after the final line break, which would otherwise
        // count as a fifth row.
        QStringList rec = QString::fromUtf8(recusadas.readAll()).split('\n', Qt::SkipEmptyParts);
        // The first line is the heading. Once it is gone, the check for four lines also guards the
        // indexes 0 to 3 used below.
        rec.removeFirst();
        QCOMPARE(rec.size(), 4);
        // in the order of the tables: Municip, CadPac, Citcolo
        QVERIFY2(rec[0].startsWith("Municip\tMunicip.DB\ta chave já existe\tC_IBGE=3304557\tC_NOME=" + m_rio.nome + " (ANTIGO)"),
                 qPrintable(rec[0]));
        QVERIFY2(rec[1].startsWith("CadPac\tCADPAC.DB\ta chave já existe\tC_UPS=3000014\tC_EXAME=1\tC_TIPO=3\t"
                                   "C_ID_NOME=OUTRA COM A MESMA CHAVE\t"), qPrintable(rec[1]));
        // The refused name is written with all its 75 characters, not cut to the 70 that fit, so
        // that the row can be mended by hand.
        QVERIFY2(rec[2].startsWith("CadPac\tCADPAC.DB\to campo C_ID_NOME tem 75 caracteres e cabem 70\tC_UPS=3000014\t"
                                   "C_EXAME=2\tC_TIPO=0\tC_ID_NOME=" + QString(75, 'X') + "\t"), qPrintable(rec[2]));
        QVERIFY2(rec[3].startsWith("Citcolo\tcitcolo.db\to campo D_LIBERA tem uma data inválida\tC_UPS=3000014\tC_EXAME=2\t"),
                 qPrintable(rec[3]));
        QVERIFY(rec[3].contains("\tD_LIBERA=<data inválida>\t"));
        // C_ANTIGO does not exist in this version, yet the refused row still carries it: the line
        // is made from the old table's fields, not from the new ones.
        QVERIFY(rec[3].endsWith("\tC_ANTIGO="));

        // the printed report: a line per table, the totals
        const print::PageModel pdf = relatorios::migracao(*m_dm, r);
        QCOMPARE(test::valoresImpressos(pdf, "tabela").size(), 10);
        // The sum of the rows read: 5+3+2+1+2+1+2+1+2+1 = 20, which is also 15 appended + 1
        // present + 4 refused.
        QCOMPARE(test::valoresImpressos(pdf, "total_lidos"), QStringList{"20"});
        QCOMPARE(test::valoresImpressos(pdf, "total_recusados"), QStringList{"4"});
        QVERIFY(test::valoresImpressos(pdf, "notas").join("\n").contains("Falta o campo C_FLG_EXT na tabela antiga"));

        // a second run is refused: the home has data now
        m_msgs.entries.clear();
        QVERIFY(!Migracao::migrar(*m_dm, bd(), bdme()));
        QCOMPARE(m_msgs.textos(), QStringList{"A pasta de dados já tem dados (tabela CadLab). A migração de uma instalação "
                                              "anterior só é feita numa pasta de dados sem dados."});
    }

    // Nothing written when the home holds data, or when a table cannot be read
    // whole, or the database refuses a row midway: every table as it was, no report.
    void nadaGravadoQuandoFalha_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        // The row is placed in the monitoring database while the main one stays without data, so
        // this case fails if only the main database is examined.
        QTest::newRow("pasta com dados") << "dados"
                                         << "A pasta de dados já tem dados (tabela Citcolo do monitoramento). A migração de "
                                            "uma instalação anterior só é feita numa pasta de dados sem dados.";
        QTest::newRow("bloco danificado") << "bloco"
                                          << "A migração foi interrompida: A tabela HISTFAT.DB está danificada: a sequência "
                                             "dos blocos de dados está corrompida.\rNada foi gravado na pasta de dados.";
        QTest::newRow("tabela truncada") << "truncada"
                                         << "A migração foi interrompida: A tabela PACSEG.DB está danificada: o arquivo "
                                            "termina antes do bloco de dados 1.\rNada foi gravado na pasta de dados.";
        QTest::newRow("outra senha") << "senha"
                                     << "A migração foi interrompida: A tabela CadLab.DB é protegida por uma senha que não "
                                        "é a senha das tabelas desta instalação.\rNada foi gravado na pasta de dados.";
        // The message is left empty because the database's own reason stands in the middle of it;
        // the test checks only its beginning and end.
        QTest::newRow("recusa da base no meio") << "base" << "";
    }
    void nadaGravadoQuandoFalha()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        db::Database& b = m_dm->DBS_Zentra();
        // Each case spoils one thing after init() has built a good folder. The temporary QSettings
        // writes its file when destroyed at the end of the statement, so the changed password is
        // on disk before migrar runs.
        if (caso == "dados")
            test::insere(m_dm->Database1(), "Citcolo", {{"C_UPS", "3000014"}, {"C_EXAME", "9"}, {"C_TIPO", "3"}});
        else if (caso == "bloco")
            QVERIFY(test::estragarBloco(bd() + "/HISTFAT.DB"));
        else if (caso == "truncada")
            QVERIFY(QFile::resize(bd() + "/PACSEG.DB", 2048));
        else if (caso == "senha")
            QSettings(m_dm->home().arquivoConfiguracoes(), QSettings::IniFormat).setValue("Tabelas/Senha", "outrasenha");
        else if (caso == "base")
            test::recusarAlteracoes(b, "Colseghis", "INSERT"); // after CadPac, Citcolo, CadLab ... were appended
        // Taken after the case is prepared, so that the row inserted for "dados" belongs to the
        // state that must survive.
        const QStringList antes = tudo();
        QVERIFY(!Migracao::migrar(*m_dm, bd(), bdme()));
        if (caso == "base") {
            test::aceitarAlteracoes(b, "Colseghis");
            QCOMPARE(m_msgs.textos().size(), 1);
            QVERIFY2(m_msgs.textos().first().startsWith("A migração foi interrompida: "), qPrintable(m_msgs.textos().first()));
            QVERIFY(m_msgs.textos().first().endsWith("\rNada foi gravado na pasta de dados."));
        } else {
            QCOMPARE(m_msgs.textos(), QStringList{mensagem});
        }
        // Compares every row of both databases. In the "base" case tables were already filled when
        // the refusal came, so this holds only if their rows are taken back too.
        QCOMPARE(tudo(), antes);
        QVERIFY(!QFile::exists(home() + "/Import/migracao.txt"));
        QVERIFY(!QFile::exists(home() + "/Import/migracao-recusados.txt"));
        // The configuration in memory keeps the value of a home without data; a run that fails
        // must not leave the old installation's type in force.
        QCOMPARE(m_dm->estado.Cfg_Inst, QString("0"));
    }

    // The monitoring folder beside the database folder is found in any case.
    void pastaDoMonitoramentoAoLado()
    {
        QCOMPARE(Migracao::pastaMonitoramentoAoLado(bd()), bdme());
        // The answer must carry the name as it is on disk, "bdme", and not the spelling that was
        // looked for.
        QVERIFY(QDir().rename(bdme(), m_pasta->file("antiga/bdme")));
        QCOMPARE(Migracao::pastaMonitoramentoAoLado(bd()), m_pasta->file("antiga/bdme"));
        QVERIFY(QDir(m_pasta->file("antiga/bdme")).removeRecursively());
        // With no such folder beside BD the answer is an empty text, not a path that leads
        // nowhere.
        QCOMPARE(Migracao::pastaMonitoramentoAoLado(bd()), QString());
    }
};

// Creates the application with GUI support when that module is linked, as this test also builds
// the printed report.
QTEST_MAIN(TstMigracao)
#include "tst_migracao.moc"
