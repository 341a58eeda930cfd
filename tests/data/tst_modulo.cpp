// The data module over a new data home: every stored table, the reference
// data, the module's rules (refresh after post, trims, monitoring counters,
// display translations) and the start-up index check and rebuild.
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace zentra;

namespace {

// Returns null when the base can't be opened, after logging the reason. Callers check the pointer
// before they use it.
std::unique_ptr<TDm_ZENTRA> abrir(const QString& pasta)
{
    QString erro;
    auto dm = abrirBase(DataHome(pasta), &erro);
    if (!dm)
        qWarning() << erro;
    return dm;
}

// Goes through the table object and not through SQL, so the module's rules on posting take part.
// Which record is current afterwards depends on the table: Tbl_cadpac goes back to its first
// record, TBL_citocolo stays on the new one.
void novoExame(db::Table* t, const QString& ups, const QString& exame, const QString& tipo)
{
    t->append();
    t->fieldByName("C_UPS").setAsString(ups);
    t->fieldByName("C_EXAME").setAsString(exame);
    t->fieldByName("C_TIPO").setAsString(tipo);
    t->post();
}

// Overwrites the first page of an index's tree with garbage.
void estragarIndice(const QString& arquivo, const QString& indice)
{
    // This connection only asks where the index's root page is and how large a page is.
    auto base = db::Database::open(arquivo);
    const int pagina = base->scalar("SELECT rootpage FROM sqlite_master WHERE name = :n", {{":n", indice}}).toInt();
    const int tamanho = base->scalar("PRAGMA page_size").toInt();
    // Closed before the bytes are changed, so that no open connection goes on with cached pages or
    // writes to the file at the same time.
    base.reset();
    // Page 1 holds the schema table and must not be hit. An index name that isn't found gives 0
    // and stops here too.
    QVERIFY(pagina > 1);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page 3 of 16384 bytes starts at 2 * 16384 = 32768. The cast
    // makes the product 64-bit before it can overflow.
    QVERIFY(f.seek(qint64(pagina - 1) * tamanho));
    f.write(QByteArray(tamanho, char(0x5a)));
}

} // namespace

// Each test builds its own data home in a temporary folder, so the tests share no data. What they
// share is the recorder, which stands in the place of the user's messages and lets a test check
// both what was said and that nothing was said.
class TstModulo : public QObject {
    Q_OBJECT
    RecordingNotifier m_msgs;
    // Points at m_msgs, so it is declared after it and destroyed before it. The pointer lets init
    // and cleanup decide when the recorder is in place.
    std::unique_ptr<NotifierScope> m_escopo;

private slots:
    void init()
    {
        // Runs before each test and each data row, so the messages counted are those of that run
        // alone.
        m_msgs = RecordingNotifier();
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    }
    void cleanup() { m_escopo.reset(); }

    void baseNovaTemCadaTabelaComoDefinida()
    {
        test::TempFolder dir;
        auto dm = abrir(dir.path());
        QVERIFY(dm);
        // Creating a whole new base must not show the user a single message.
        QVERIFY2(m_msgs.entries.isEmpty(), qPrintable(m_msgs.textos().join('|')));
        // Pairs each open database with the definitions it should follow, so one loop checks both.
        for (const auto& [base, defs] : {std::pair{&dm->DBS_Zentra(), schema::tabelasPrincipais()},
                                         std::pair{&dm->Database1(), schema::tabelasMonitoramento()}}) {
            for (const db::TableDef& d : defs) {
                const auto cols = base->columns(d.name);
                // Checked before the loop, which uses the positions of cols to index d.fields.
                QCOMPARE(cols.size(), d.fields.size());
                for (int i = 0; i < cols.size(); ++i) {
                    QCOMPARE(cols[i].name, d.fields[i].name);
                    // Compared as int so that a difference is printed as numbers.
                    QCOMPARE(int(cols[i].type), int(d.fields[i].type));
                    QCOMPARE(cols[i].width, d.fields[i].width);
                }
                const auto ixs = base->indexes(d.name);
                for (const auto& ix : d.indexes) {
                    // An index counts as found only when name, field list and uniqueness all agree
                    // on the same entry. Uniqueness is compared with ix.primary, so an index that
                    // isn't primary must not be unique. Extra indexes in the database are not
                    // looked for.
                    bool achou = false;
                    for (const auto& s : ixs)
                        achou = achou || (s.sqlName == db::sqlIndexName(d.name, ix) && s.fields == ix.fields && s.unique == ix.primary);
                    QVERIFY2(achou, qPrintable(d.name + " " + ix.fields.join(';')));
                }
            }
        }
        db::Database& b = dm->DBS_Zentra();
        // a few facts of the stored layout, as the other installations read it
        QCOMPARE(b.columns("Citcolo").size(), 68);
        QCOMPARE(b.columns("Citcolo").last().name, QString("C_OBS_OBS"));
        QCOMPARE(b.columns("Citcolo").last().width, 100);
        QCOMPARE(b.columns("CadPac").size(), 28);
        QCOMPARE(b.columns("CadPat")[2].width, 16);
        QCOMPARE(b.columns("PACSEG").size(), 39);
        QCOMPARE(b.columns("HISTFAT").size(), 27);

        QCOMPARE(b.scalar("SELECT count(*) FROM Estado").toInt(), 27);
        QCOMPARE(b.scalar("SELECT count(*) FROM Municip").toInt(), 5570);
        // Joining with || gives NULL if either part is NULL, so one comparison covers both
        // columns.
        QCOMPARE(b.scalar("SELECT C_UF || '|' || C_UFDesc FROM Estado WHERE C_CUF = '35'").toString(),
                 QString::fromUtf8("SP|São Paulo"));
        QCOMPARE(b.scalar("SELECT C_NOME || '|' || C_CUF FROM Municip WHERE C_IBGE = '3550308'").toString(),
                 QString::fromUtf8("São Paulo|35"));
        // Counts the offenders: a code that isn't 7 characters long or a name longer than 30 makes
        // the result differ from 0.
        QCOMPARE(b.scalar("SELECT count(*) FROM Municip WHERE length(C_IBGE) <> 7 OR length(C_NOME) > 30").toInt(), 0);
        QCOMPARE(b.scalar("SELECT count(*) FROM CFGCAM").toInt(), 0);
        QCOMPARE(b.scalar("SELECT Versao FROM Arqver").toString(), QString("3.01"));
        // With no row in CFGCAM, as checked above, the state in memory must still hold "0" and not
        // an empty text.
        QCOMPARE(dm->estado.Cfg_Inst, QString("0"));
        // every table object is open; the state list is ordered by name
        for (db::Table* t : dm->tabelas())
            QVERIFY2(t->active(), qPrintable(t->name()));
        dm->Tbl_Estado->first();
        QCOMPARE(dm->Tbl_Estado->fieldByName("C_UFDesc").asString(), QString("Acre"));
    }

    // Shows which record is current after a post or a removal, first for a table the module
    // refreshes and then for one it doesn't. Code that goes on using the current record after
    // posting depends on this difference.
    void gravarReabreAsSeisTabelas()
    {
        test::TempFolder dir;
        auto dm = abrir(dir.path());
        QVERIFY(dm);
        db::Table* t = dm->Tbl_cadpac;
        novoExame(t, "0000019", "1", "3");
        novoExame(t, "0000019", "2", "3");
        // The filter admits only exam 2, so the next insertion adds a record that the filter would
        // hide. This makes the loss of the filter after the post visible.
        t->setFilter("C_EXAME='2'");
        t->setFiltered(true);
        QCOMPARE(t->recordCount(), 1);
        novoExame(t, "0000019", "3", "3");
        // after the post: first record, no filter
        QCOMPARE(t->fieldByName("C_EXAME").asString(), QString("1"));
        QVERIFY(!t->filtered());
        QCOMPARE(t->recordCount(), 3);
        QVERIFY(t->findKey({"0000019", "3", "3"}));
        // Exam 3 is the last record. The plain engine would move to the one before it, exam 2;
        // landing on exam 1 shows that the refresh ran here too.
        t->remove();
        QCOMPARE(t->fieldByName("C_EXAME").asString(), QString("1"));

        // the cytology table has no such refresh: the new record stays current
        novoExame(dm->TBL_citocolo, "0000019", "1", "3");
        novoExame(dm->TBL_citocolo, "0000019", "2", "3");
        // Exam 2 is current, where a return to the first record would have given exam 1.
        QCOMPARE(dm->TBL_citocolo->fieldByName("C_EXAME").asString(), QString("2"));
    }

    // Gives each field a different kind of blank, posts once and reads the stored columns back
    // with SQL, so the check is on what reached the table and not on what the field object shows.
    void textosLivresLimposAntesDeGravar()
    {
        test::TempFolder dir;
        auto dm = abrir(dir.path());
        QVERIFY(dm);
        db::Table* h = dm->TBL_histocolo;
        h->append();
        h->fieldByName("C_UPS").setAsString("0000019");
        h->fieldByName("C_EXAME").setAsString("1");
        h->fieldByName("C_TIPO").setAsString("4");
        h->fieldByName("C_DIAG_DESI").setAsString("  \t CARCINOMA \r\n");
        // The control character must go as well as the spaces: trimming isn't limited to ordinary
        // blanks.
        h->fieldByName("C_MAT_INSA").setAsString("\x01 escasso ");
        // Nothing is left of this text after trimming, and what is stored is NULL, not an empty
        // text.
        h->fieldByName("C_RES_MACRO").setAsString("   ");
        // Only the ends are trimmed; the two spaces in the middle have to survive.
        h->fieldByName("C_COL_ADIC").setAsString(" meio  termo ");
        // This field is not among the trimmed ones and must keep its two spaces at each end.
        // Trimming every text field of the table would break this case.
        h->fieldByName("C_NEO_OUTR").setAsString("  fica  ");
        h->post();
        db::Database& b = dm->DBS_Zentra();
        QCOMPARE(b.scalar("SELECT C_DIAG_DESI FROM Hiscolo").toString(), QString("CARCINOMA"));
        QCOMPARE(b.scalar("SELECT C_MAT_INSA FROM Hiscolo").toString(), QString("escasso"));
        QVERIFY(b.scalar("SELECT C_RES_MACRO FROM Hiscolo").isNull());
        QCOMPARE(b.scalar("SELECT C_COL_ADIC FROM Hiscolo").toString(), QString("meio  termo"));
        QCOMPARE(b.scalar("SELECT C_NEO_OUTR FROM Hiscolo").toString(), QString("  fica  "));

        db::Table* c = dm->TBL_citocolo;
        c->append();
        c->fieldByName("C_UPS").setAsString("0000019");
        c->fieldByName("C_EXAME").setAsString("1");
        c->fieldByName("C_TIPO").setAsString("3");
        // The cytology table trims its own free text too, though it has no refresh after posting.
        c->fieldByName("C_OBS_OBS").setAsString("\n observação \n");
        c->post();
        QCOMPARE(b.scalar("SELECT C_OBS_OBS FROM Citcolo").toString(), QString::fromUtf8("observação"));
    }

    // Each row gives the two counters as written, whether a new C_REGSEL must be drawn, and the
    // C_REGATU expected afterwards.
    void contadoresDoMonitoramento_data()
    {
        QTest::addColumn<int>("regsel");
        QTest::addColumn<int>("regatu");
        QTest::addColumn<bool>("sorteia");
        QTest::addColumn<int>("atuDepois");
        // At 20 the count goes back to 0 and the 7 gives way to a newly drawn number.
        QTest::newRow("ciclo completo recomeça") << 7 << 20 << true << 0;
        // A zero in C_REGSEL is enough for a draw, while the count of 5 stays as it is.
        QTest::newRow("pausado sorteia posição") << 0 << 5 << true << 5;
        // 19 is the highest count that still leaves both values alone, one short of the case that
        // starts over.
        QTest::newRow("posição mantida") << 7 << 19 << false << 19;
        // A negative number must not be treated like zero: -3 stays -3 and nothing is drawn.
        QTest::newRow("negativos devidos mantidos") << -3 << 4 << false << 4;
    }
    // Takes each pair of counters through the two moments when the rule applies: a post, then an
    // opening of the table.
    void contadoresDoMonitoramento()
    {
        QFETCH(int, regsel);
        QFETCH(int, regatu);
        QFETCH(bool, sorteia);
        QFETCH(int, atuDepois);
        test::TempFolder dir;
        auto dm = abrir(dir.path());
        QVERIFY(dm);
        db::Table* a = dm->Tbl_arqmon;
        // the rule runs on every post...
        a->edit();
        a->fieldByName("C_REGSEL").setAsInteger(regsel);
        a->fieldByName("C_REGATU").setAsInteger(regatu);
        a->post();
        // Used after both moments with the same expectations. A drawn number is random, so only
        // its range, 1 to 19, can be checked; a number that is kept must match exactly.
        auto confere = [&] {
            const int sel = a->fieldByName("C_REGSEL").asInteger();
            QCOMPARE(a->fieldByName("C_REGATU").asInteger(), atuDepois);
            if (sorteia)
                QVERIFY2(sel >= 1 && sel <= 19, qPrintable(QString::number(sel)));
            else
                QCOMPARE(sel, regsel);
        };
        confere();
        // The edit must change the one existing record and not add a second.
        QCOMPARE(dm->DBS_Zentra().scalar("SELECT count(*) FROM Arqmon").toInt(), 1);
        // ...and every time the table is opened
        dm->DBS_Zentra().exec("UPDATE Arqmon SET C_REGSEL = :s, C_REGATU = :a", {{":s", regsel}, {":a", regatu}});
        // The SQL update above went round the table object, so the rule on posting did not run.
        // Closing and opening is what makes the table meet the raw values.
        a->close();
        a->open();
        confere();
    }

    // Checks the translations in both directions: a display text written to a field is stored as
    // its code, and a code read from a field gives its text. The exam type is then checked through
    // a calculated field.
    void traducoesETipoDeExame()
    {
        test::TempFolder dir;
        auto dm = abrir(dir.path());
        QVERIFY(dm);
        db::Table* s = dm->Tbl_segui_colo;
        s->append();
        s->fieldByName("C_CHAVE").setAsString("1");
        s->fieldByName("C_SEG_COLP").setDisplayText(QString::fromUtf8("insatisfatória sem lesão"));
        // An empty display text is stored as the code 0, and 0 is displayed as an empty text
        // again, so the two directions agree.
        s->fieldByName("C_SEG_OBIT").setDisplayText(QString());
        // The opposite way: the code is set directly and the text is read from it.
        s->fieldByName("C_SEG_NLOC").setAsString("2");
        s->post();
        QCOMPARE(s->fieldByName("C_SEG_COLP").asString(), QString("4"));
        QCOMPARE(s->fieldByName("C_SEG_OBIT").asString(), QString("0"));
        QCOMPARE(s->fieldByName("C_SEG_OBIT").displayText(), QString());
        QCOMPARE(s->fieldByName("C_SEG_NLOC").displayText(), QString("mudou-se"));
        // The field name chooses the list of texts, so the same code can mean different things in
        // different fields.
        QCOMPARE(TDm_ZENTRA::textoSeguimento("C_SEG_OBIT", "1"), QString::fromUtf8("por câncer do cólo do útero"));

        const QList<QPair<QString, QString>> tipos{{"0", "Mamografia - Mama"},
                                                   {"1", "Citopatologia - Mama"},
                                                   {"2", "Histopatologia - Mama"},
                                                   {"3", QString::fromUtf8("Citopatologia - Colo do Útero")},
                                                   {"4", QString::fromUtf8("Histopatologia - Colo do Útero")},
                                                   {"", ""},
                                                   {"9", ""}};
        // through the patient search's calculated field
        db::Query* q = dm->Qry_pesq_paciente;
        // With no table in the statement, the query gives exactly one row whose C_TIPO is the
        // parameter. Each case thus reaches the calculated field without any patient being stored.
        q->setSql("SELECT :t AS C_TIPO");
        for (const auto& [tipo, texto] : tipos) {
            // Closed before the parameter changes, so that the next open runs the statement with
            // the new value.
            q->close();
            q->setParam("t", tipo);
            q->open();
            QCOMPARE(q->fieldByName("TipoExame").asString(), texto);
        }
    }

    void filtroDeMunicipiosEConfiguracaoLida()
    {
        test::TempFolder dir;
        auto dm = abrir(dir.path());
        QVERIFY(dm);
        dm->Filtra_Municipios("12");
        QCOMPARE(dm->Tbl_municipio->recordCount(), 22); // the municipalities of Acre
        // The whole text has to be compared as one state code, which matches nothing. If it became
        // part of the condition, the OR would let every municipality through.
        dm->Filtra_Municipios("1' OR '1'='1");
        QCOMPARE(dm->Tbl_municipio->recordCount(), 0);

        // Written with SQL, so the module's state doesn't follow by itself; it is read when
        // lerConfiguracao is called.
        dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFC_INST, C_CFG_UF, C_IBGE, C_CFG_COMP, C_CFG_NUMFAT, C_CFG_BPA, C_CFG_EXP) "
                              "VALUES ('2', '35', '3550308', '200307', '1', '1', '0')");
        dm->lerConfiguracao();
        QCOMPARE(dm->estado.Cfg_Inst, QString("2"));
        // The row holds only the codes 35 and 3550308. The state's letters and the municipality's
        // name have to be looked up from them.
        QCOMPARE(dm->estado.Cfg_UF_Sigla, QString("SP"));
        QCOMPARE(dm->estado.Cfg_Municipio, QString::fromUtf8("São Paulo"));
        QCOMPARE(dm->estado.Cfg_Comp, QString("200307"));
        QCOMPARE(dm->Competencias_Pendentes(QDate(2003, 5, 10)), 4);
    }

    // The last column is the file name expected in the message. It is compared exactly, so .db and
    // .DB are not interchangeable.
    void indicesFaltandoOuEstragadosReconstruidos_data()
    {
        QTest::addColumn<QString>("indice");
        QTest::addColumn<QString>("estrago");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("primário apagado") << "CadPac__pk" << "apagar" << "CadPac.db";
        QTest::newRow("primário estragado") << "CadPac__pk" << "estragar" << "CadPac.db";
        QTest::newRow("nome dos municípios apagado") << "Municip__idx_nome" << "apagar" << "Municip.DB";
        QTest::newRow("índice com outros campos") << "Citcolo__pk" << "trocar" << "Citcolo.DB";
    }
    // Fills a base, closes it, harms one index and opens it again. The opening must name the one
    // rebuilt table, lose no rows and leave a working index; one more opening must then find
    // nothing to do.
    void indicesFaltandoOuEstragadosReconstruidos()
    {
        QFETCH(QString, indice);
        QFETCH(QString, estrago);
        QFETCH(QString, arquivo);
        if (estrago == "estragar" && test::noServidor())
            QSKIP("páginas estragadas: só na base em arquivo");
        test::TempFolder dir;
        const DataHome home(dir.path());
        {
            auto dm = abrir(dir.path());
            QVERIFY(dm);
            // Each row gives only the first three values, which are the key fields; the other
            // columns are left unset.
            QVector<QVector<QVariant>> linhas;
            for (int i = 0; i < 3000; ++i)
                linhas.append({"0000019", QString::number(i), "3"});
            dm->DBS_Zentra().batchAppend(schema::def("CadPac"), linhas);
            dm->DBS_Zentra().batchAppend(schema::def("Citcolo"), linhas);
        }
        // Garbage is written into the file itself, while a missing or changed index is made
        // through a connection. Both happen after the module above has been closed.
        if (estrago == "estragar") {
            estragarIndice(home.bancoPrincipal(), indice);
        } else {
            auto b = test::basePrincipal(dir.path());
            b->dropIndex(indice);
            // Same name and still unique, but the first two fields have changed places. Comparing
            // names alone would take this index for the right one.
            if (estrago == "trocar")
                b->exec("CREATE UNIQUE INDEX Citcolo__pk ON Citcolo (C_EXAME, C_UPS, C_TIPO)");
        }
        // Drops what earlier steps recorded, so the list below holds only the messages of the
        // opening that repairs.
        m_msgs.entries.clear();
        auto dm = abrir(dir.path());
        QVERIFY(dm);
        // The whole list is compared, so rebuilding a second table as well would fail the test.
        QCOMPARE(m_msgs.textos(), QStringList{"Reconstruindo " + arquivo});
        db::Database& b = dm->DBS_Zentra();
        QCOMPARE(b.integrityCheck(), QStringList());
        QCOMPARE(b.scalar("SELECT count(*) FROM CadPac").toInt(), 3000);
        QCOMPARE(b.scalar("SELECT count(*) FROM Citcolo").toInt(), 3000);
        QCOMPARE(b.scalar("SELECT count(*) FROM Municip").toInt(), 5570);
        // the rebuilt index works again: order and key violations
        QVERIFY(dm->Tbl_cadpac->findKey({"0000019", "2999", "3"}));
        int violacoes = 0;
        // Exam 7 is already among the 3000 rows. The repeated key is counted and not thrown, which
        // shows that the rebuilt index is unique again.
        b.batchAppend(schema::def("CadPac"), {{"0000019", "7", "3"}}, &violacoes);
        QCOMPARE(violacoes, 1);
        dm->Tbl_municipio->setIndexName("idx_nome");
        dm->Tbl_municipio->first();
        QCOMPARE(dm->Tbl_municipio->fieldByName("C_NOME").asString(), QString::fromUtf8("Abadia de Goiás"));

        // a sound database is checked without rebuilding anything
        dm.reset();
        m_msgs.entries.clear();
        // The old module was released before this line. With the assignment alone, the new one
        // would be opened while the old one still held the files.
        dm = abrir(dir.path());
        QVERIFY(dm);
        QCOMPARE(m_msgs.textos(), QStringList());
    }

    // Builds an index whose entries disagree with the table, a state that ordinary statements
    // don't produce. The index's text in the schema is altered, rows are changed while SQLite
    // believes that text, and the text is put back. Reorganizing must then bring index and table
    // together again.
    void reorganizacaoRefazIndiceComEntradasErradas()
    {
        if (test::noServidor())
            QSKIP("índice regravado à mão no esquema do arquivo: só na base em arquivo");
        test::TempFolder dir;
        auto dm = abrir(dir.path());
        QVERIFY(dm);
        db::Database& b = dm->DBS_Zentra();
        QVector<QVector<QVariant>> linhas;
        for (int i = 0; i < 500; ++i)
            linhas.append({"0000019", QString::number(i), "3", QString("PACIENTE %1").arg(i)});
        b.batchAppend(schema::def("CadPac"), linhas);
        // A sound base gives an empty list, the same result expected after the repair.
        QCOMPARE(dm->reorganizar(), QStringList());
        // rows changed behind the index's back: the index no longer matches the table
        b.exec("PRAGMA writable_schema = ON");
        // Kept so that exactly the same definition can be put back later.
        const QString sql = b.scalar("SELECT sql FROM sqlite_master WHERE name = 'CadPac__pk'").toString();
        // Only the schema text changes; the pages of the index keep the entries made for C_TIPO.
        b.exec("UPDATE sqlite_master SET sql = replace(sql, 'C_TIPO', 'C_ID_NOME') WHERE name = 'CadPac__pk'");
        b.exec("PRAGMA writable_schema = OFF");
        // A connection keeps the schema it has already read, so this one is closed and the next
        // step opens another that reads the altered text.
        dm.reset();
        const QString arquivo = DataHome(dir.path()).bancoPrincipal();
        {
            // while the file says the index is on another field, change the rows
            auto cru = db::Database::open(arquivo);
            // For this connection C_TIPO is not in the index, so the index is not updated: the
            // entries of exams 250 to 499 still say 3 while the rows say 4. The CAST is needed
            // because C_EXAME is text, where "30" would count as greater than "250".
            cru->exec("UPDATE CadPac SET C_TIPO = '4' WHERE CAST(C_EXAME AS INTEGER) >= 250");
        }
        {
            auto cru = db::Database::open(arquivo);
            cru->exec("PRAGMA writable_schema = ON");
            // With the true definition back, the 250 stale entries become a real disagreement
            // between index and table.
            cru->exec("UPDATE sqlite_master SET sql = :s WHERE name = 'CadPac__pk'", {{":s", sql}});
        }
        // Makes sure the damage exists; otherwise the checks below would pass without any repair.
        QVERIFY(!db::Database::open(arquivo)->integrityCheck().isEmpty());
        dm = abrir(dir.path());
        QVERIFY(dm);
        m_msgs.entries.clear();
        QCOMPARE(dm->reorganizar(), QStringList());
        QCOMPARE(m_msgs.textos(), QStringList());
        QCOMPARE(dm->DBS_Zentra().integrityCheck(), QStringList());
        QCOMPARE(dm->Tbl_cadpac->recordCount(), 500);
        // The full key with the new type 4 is found, and the name read next proves that the entry
        // leads to the right row.
        QVERIFY(dm->Tbl_cadpac->findKey({"0000019", "499", "4"}));
        QCOMPARE(dm->Tbl_cadpac->fieldByName("C_ID_NOME").asString(), QString("PACIENTE 499"));
    }

    void tabelaAusenteCriadaDeNovo()
    {
        test::TempFolder dir;
        {
            auto dm = abrir(dir.path());
            QVERIFY(dm);
        }
        {
            // The tables are dropped through a plain connection after the module has been closed,
            // as no module may hold them open.
            auto b = test::basePrincipal(dir.path());
            b->dropTable("UnidSaude");
            b->dropTable("Estado");
        }
        auto dm = abrir(dir.path());
        QVERIFY(dm);
        QVERIFY(dm->TBL_unidsaude->active());
        // Creating Estado again is not enough: its 27 reference rows must come back too.
        QCOMPARE(dm->DBS_Zentra().scalar("SELECT count(*) FROM Estado").toInt(), 27);
    }

    // Deletes 1900 of 2000 rows. SQLite keeps freed pages inside the file for later use, so the
    // deletion alone doesn't make the file smaller; the smaller size must come from the packing.
    void compactarMantemAsLinhas()
    {
        if (test::noServidor())
            QSKIP("o tamanho do arquivo: só na base em arquivo (o servidor cuida do seu espaço)");
        test::TempFolder dir;
        auto dm = abrir(dir.path());
        QVERIFY(dm);
        QVector<QVector<QVariant>> linhas;
        for (int i = 0; i < 2000; ++i)
            linhas.append({"0000019", QString::number(i), "3", "NOME COMPRIDO PARA OCUPAR ESPACO NA PAGINA"});
        db::Database& b = dm->DBS_Zentra();
        b.batchAppend(schema::def("CadPac"), linhas);
        b.exec("PRAGMA wal_checkpoint(TRUNCATE)"); // the rows in the file itself, not only in its log
        const qint64 antes = QFileInfo(dm->home().bancoPrincipal()).size();
        b.exec("DELETE FROM CadPac WHERE CAST(C_EXAME AS INTEGER) >= 100");
        dm->Compacta_Tabela(dm->Tbl_cadpac);
        // The table object must be usable straight away, without the caller opening it again.
        QVERIFY(dm->Tbl_cadpac->active());
        QCOMPARE(dm->Tbl_cadpac->recordCount(), 100);
        QVERIFY(QFileInfo(dm->home().bancoPrincipal()).size() < antes);
        QVERIFY(m_msgs.entries.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstModulo)
#include "tst_modulo.moc"
