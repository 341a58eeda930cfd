// The table engine over a real database file: widths, key order, navigation,
// filters, ranges, key violations, editing, schema changes, queries.
#include "common/Rotinas.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/LeituraDireta.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <cstring>

using namespace zentra;
using namespace zentra::db;

namespace {

// Builds the table definition the tests start from. Positions matter: batch rows list their values
// in this field order, and the rebuild test changes fields[1] and fields[3] by number, so a field
// put in the middle would shift both.
TableDef tabelaExame()
{
    TableDef t;
    t.name = QStringLiteral("Exame");
    t.fileName = QStringLiteral("Exame.db");
    t.fields = {{"C_UPS", FieldType::Alpha, 7}, {"C_EXAME", FieldType::Alpha, 14}, {"C_TIPO", FieldType::Alpha, 1},
                {"C_NOME", FieldType::Alpha, 10}, {"D_LIBERA", FieldType::Date, 0}, {"N_CONT", FieldType::Integer, 0}};
    IndexDef pk;
    // The key is the three fields together, so two records may share C_UPS and C_EXAME as long as
    // C_TIPO differs.
    pk.primary = pk.unique = true;
    pk.fields = {"C_UPS", "C_EXAME", "C_TIPO"};
    IndexDef nome;
    // This name is what setIndexName() is given in the walking test. The index is not unique, so
    // repeated names, or names that differ only in case, are accepted.
    nome.name = QStringLiteral("idx_nome");
    nome.fields = {"C_NOME"};
    nome.caseInsensitive = true;
    t.indexes = {pk, nome};
    return t;
}

// Collects one field from first to last in the dataset's current order, filter and range. The
// cursor is left at the end, so callers move it again before they read a current record; an empty
// dataset gives an empty list.
QStringList percorrer(Dataset& d, const QString& campo)
{
    QStringList l;
    for (d.first(); !d.eof(); d.next())
        l << d.fieldByName(campo).asString();
    return l;
}

} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the _data slots, which it
// calls around them. A helper such as inserir() has to stay out of that section or it would be
// taken for a test.
class TstMotor : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;
    // Opened again for each run by init(). Being declared after m_dir, it is also destroyed before
    // it, so the connection is gone before the folder object is.
    std::unique_ptr<Database> m_db;
    // Shared by all the tests of the object, so a test that needs another name or other widths
    // changes a copy.
    TableDef m_def = tabelaExame();

    // Goes through append, field writes and post, the way a screen would. C_TIPO is fixed at "3",
    // so only ups and exame tell records apart: repeating that pair makes post() throw. Without a
    // name, C_NOME ends up null.
    void inserir(Table& t, const QString& ups, const QString& exame, const QString& nome = QString())
    {
        t.append();
        t.fieldByName("C_UPS").setAsString(ups);
        t.fieldByName("C_EXAME").setAsString(exame);
        t.fieldByName("C_TIPO").setAsString("3");
        t.fieldByName("C_NOME").setAsString(nome);
        t.post();
    }

private slots:
    // Runs before each test and before each data row of a test. The file is named after the
    // function alone, so the five rows of textoCortadoNaLargura share one file, and dropping the
    // table first keeps the records of one row out of the next.
    void init()
    {
        m_db = test::novaBase(m_dir.file(QStringLiteral("motor-%1.db").arg(QTest::currentTestFunction())));
        m_db->dropTable(m_def.name);
        m_db->createTable(m_def);
    }
    // Runs after a failed test too. The tables and queries that hold the raw pointer are locals of
    // the test and are already destroyed by now.
    void cleanup() { m_db.reset(); }

    // Checks what a file is created with and, through a second file given 4 KB pages, that opening
    // does not convert it.
    void arquivoNovoComPaginasGrandes()
    {
        if (m_db->engine() != Database::Engine::SQLite)
            QSKIP("páginas de arquivo: só na base em arquivo");
        // a new file takes 16 KB pages and gives back freed pages on packing;
        // an existing file keeps what it was made with
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA page_size")).toInt(), 16384);
        // In SQLite 2 means incremental: freed pages are kept in the file until they are asked
        // for, where 1 would release them at every commit.
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA auto_vacuum")).toInt(), 2);
        const QString antigo = m_dir.file(QStringLiteral("antigo.db"));
        {
            // The inner block closes this connection, so that the open after it meets a finished
            // file.
            auto b = Database::open(antigo);
            // The order of these three steps counts. SQLite does not change the page size of a
            // file in write-ahead-log mode, so the journal mode goes back first; the new size then
            // takes effect only when VACUUM rewrites the file.
            b->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            b->exec(QStringLiteral("PRAGMA page_size = 4096"));
            b->exec(QStringLiteral("VACUUM"));
            QCOMPARE(b->scalar(QStringLiteral("PRAGMA page_size")).toInt(), 4096);
        }
        QCOMPARE(Database::open(antigo)->scalar(QStringLiteral("PRAGMA page_size")).toInt(), 4096);
    }

    // C_NOME holds 10 characters, and the rows stand around that limit: 5, exactly 10, and 14 cut
    // to 10.
    void textoCortadoNaLargura_data()
    {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QVariant>("guardado");
        QTest::newRow("cabe") << "MARIA" << QVariant("MARIA");
        QTest::newRow("exato") << "ABCDEFGHIJ" << QVariant("ABCDEFGHIJ");
        QTest::newRow("longo") << "ABCDEFGHIJKLMN" << QVariant("ABCDEFGHIJ");
        // Thirteen letters cut to ten. The ten that stay take 17 bytes in UTF-8, so a cut made at
        // 10 bytes would stop in the middle of the Í.
        QTest::newRow("acentos contam como um") << QString::fromUtf8("JOÃOÇÉÍÓÚÂXYZ") << QVariant(QString::fromUtf8("JOÃOÇÉÍÓÚÂ"));
        QTest::newRow("vazio vira nulo") << "" << QVariant();
    }
    void textoCortadoNaLargura()
    {
        QFETCH(QString, escrito);
        QFETCH(QVariant, guardado);
        // the same cut through a posted record and through a batch append
        Table t(m_db.get(), m_def, "Tbl");
        t.open();
        // The record goes in as exam "1" and the batch row as exam "2", so the two ways are kept
        // side by side under different keys.
        inserir(t, "0000019", "1", escrito);
        // Starts at -1 so that the 0 expected below can only come from batchAppend() having set
        // it.
        int violacoes = -1;
        m_db->batchAppend(m_def, {{"0000019", "2", "3", escrito}}, &violacoes);
        QCOMPARE(violacoes, 0);
        for (const char* ex : {"1", "2"}) {
            const QVariant v = m_db->scalar("SELECT C_NOME FROM Exame WHERE C_EXAME = :e", {{":e", QString(ex)}});
            // Nullness is compared on its own because a null turns into "" as text: an empty
            // string stored by mistake would otherwise pass for null.
            QCOMPARE(v.isNull(), guardado.isNull());
            if (!guardado.isNull())
                QCOMPARE(v.toString(), guardado.toString());
        }
    }

    // The rows of a query read from the engine's statement are the rows the
    // driver gives, value by value, first and last row included, on both
    // engines: none, one, several.
    void leituraDiretaComoODriver_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::newRow("nenhuma") << 0;
        QTest::newRow("uma") << 1;
        QTest::newRow("várias") << 5;
    }
    void leituraDiretaComoODriver()
    {
        QFETCH(int, linhas);
        QVector<QVector<QVariant>> rows;
        // Nulls fall in a different place on each row: the name on odd rows, the date on rows 0
        // and 3, the number on row 2. N_CONT is -3, 4, null, 18, 25, so a negative is read as
        // well. The pattern is for few rows: at i = 10, C_UPS would have eight characters in a
        // field of 7.
        for (int i = 0; i < linhas; ++i)
            rows.append({QStringLiteral("000001%1").arg(i), QString::number(i), QStringLiteral("3"),
                         i % 2 ? QVariant() : QVariant(QStringLiteral("JOÃO %1").arg(i)),
                         i % 3 ? QVariant(QStringLiteral("2026-02-0%1").arg(i + 1)) : QVariant(), i == 2 ? QVariant() : QVariant(i * 7 - 3)});
        m_db->batchAppend(m_def, rows);
        const QString sql = QStringLiteral("SELECT C_UPS, C_NOME, D_LIBERA, N_CONT FROM Exame WHERE C_TIPO = :t ORDER BY C_UPS");
        const Params p {{QStringLiteral(":t"), QStringLiteral("3")}};
        // one query at a time: a server streams only one result
        QList<QVector<QVariant>> doDriver;
        // The query lives only inside this loop, so its statement is released before the same SQL
        // is run again for the direct reading.
        for (QSqlQuery driver = m_db->select(sql, p); driver.next();)
            doDriver.append({driver.value(0), driver.value(1), driver.value(2), driver.value(3)});
        QCOMPARE(doDriver.size(), linhas);
        QSqlQuery q = m_db->select(sql, p);
        // From here only l steps the statement and q.next() is not called, so row n of l must be
        // row n of the driver, the first one included.
        LeituraDireta l(q);
        QCOMPARE(l.colunas(), 4);
        for (int n = 0; n < linhas; ++n) {
            QVERIFY2(l.proxima(), qPrintable(QStringLiteral("faltou a linha %1").arg(n)));
            for (int i = 0; i < 4; ++i) {
                const QVariant esperado = doDriver.at(n).at(i);
                const ValorBruto& v = l.valor(i);
                QVariant lido;
                // Only integers and texts are turned into a value. A cell of another kind leaves
                // lido null, which fails below if the driver had something there.
                if (v.tipo == ValorBruto::Tipo::Inteiro)
                    lido = qlonglong(v.inteiro);
                else if (v.tipo == ValorBruto::Tipo::Texto)
                    lido = QString::fromUtf8(v.utf8, v.bytes);
                QCOMPARE(lido.isNull(), esperado.isNull());
                if (!esperado.isNull())
                    QCOMPARE(lido.toString(), esperado.toString());
            }
        }
        // Asked twice on purpose. In SQLite, stepping a statement again after its end can start it
        // over, so the end has to stay the end.
        QVERIFY(!l.proxima());
        QVERIFY(!l.proxima());
    }

    // A batch of the engine's values is appended as the same rows of
    // QVariants are: texts cut at the width (accented, and a character
    // outside the 16-bit range never cut in half), empty texts as null,
    // numbers into text fields and texts into number fields, keys that exist.
    void loteComoVariants()
    {
        // Five rows for four records: the last repeats the key of the first and gives only four of
        // the six values. In the second, nine letters and a character of two UTF-16 units make 11
        // units, so a cut at 10 units would split that character; it is dropped whole. For "doze"
        // in a number field, the test asks only that both ways agree.
        const QList<QVector<QVariant>> linhas = {
            {QStringLiteral("0000001"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("JOÃOÇÉÍÓÚÂXYZ"),
             QStringLiteral("2026-02-28"), qlonglong(-7)},
            {QStringLiteral("0000001"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("ABCDEFGHI\U0001F600"),
             QString(), QStringLiteral("42")},
            {QStringLiteral("0000001"), QStringLiteral("3"), QStringLiteral("3"), qlonglong(12345678901), QVariant(),
             QStringLiteral("doze")},
            {QStringLiteral("0000001"), QStringLiteral("4"), QStringLiteral("3"), QString(), QStringLiteral("2026-02-01"),
             QVariant()},
            {QStringLiteral("0000001"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("REPETIDA")},
        };
        // The raw batch needs a table of its own: in Exame its rows would meet the keys the first
        // batch had just stored.
        TableDef outra = m_def;
        outra.name = QStringLiteral("ExameLote");
        m_db->dropTable(outra.name);
        m_db->createTable(outra);
        LoteBruto lote;
        QList<QByteArray> textos;
        for (const QVector<QVariant>& l : linhas) {
            // Each line is opened with all six cells, even the last one, which fills only four; a
            // cell that is never written has to count as null.
            lote.novaLinha(int(m_def.fields.size()));
            for (int i = 0; i < l.size(); ++i) {
                // In Qt 6 a QVariant that holds a null QString is not null itself. Only the
                // QVariant() cells are skipped here; the QString() ones go on as texts of 0 bytes,
                // which must also end up null.
                if (l[i].isNull())
                    continue;
                if (l[i].typeId() == QMetaType::LongLong) {
                    lote.poeInteiro(i, l[i].toLongLong());
                    continue;
                }
                const QByteArray t = l[i].toString().toUtf8();
                // Space is asked for first, filled, and then usouTexto() tells how many bytes were
                // used. The text goes in at full length, so the cut at the field's width is left
                // to batchAppend().
                std::memcpy(lote.espacoTexto(i, int(t.size())), t.constData(), size_t(t.size()));
                lote.usouTexto(i, int(t.size()));
            }
        }
        int repetidasV = -1, repetidasL = -1;
        // Four of the five rows are new; the repeated key is counted in the last argument and does
        // not stop the batch.
        QCOMPARE(m_db->batchAppend(m_def, QVector<QVector<QVariant>>(linhas.begin(), linhas.end()), &repetidasV), 4);
        QCOMPARE(m_db->batchAppend(outra, lote, &repetidasL), 4);
        QCOMPARE(repetidasL, repetidasV);
        const QString sql = QStringLiteral("SELECT C_EXAME, C_NOME, D_LIBERA, N_CONT FROM %1 ORDER BY C_EXAME");
        QList<QStringList> a, b;
        // Nulls are written as a visible mark, since as plain text a null and an empty string
        // would look equal and hide a difference between the two tables.
        for (QSqlQuery q = m_db->select(sql.arg(m_def.name)); q.next();)
            a << QStringList {q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("<nulo>") : q.value(1).toString(),
                              q.value(2).isNull() ? QStringLiteral("<nulo>") : q.value(2).toString(),
                              q.value(3).isNull() ? QStringLiteral("<nulo>") : q.value(3).toString()};
        for (QSqlQuery q = m_db->select(sql.arg(outra.name)); q.next();)
            b << QStringList {q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("<nulo>") : q.value(1).toString(),
                              q.value(2).isNull() ? QStringLiteral("<nulo>") : q.value(2).toString(),
                              q.value(3).isNull() ? QStringLiteral("<nulo>") : q.value(3).toString()};
        QCOMPARE(b, a);
        QCOMPARE(a.size(), 4);
        // Fixed values as well as the comparison: two ways that were wrong in the same manner
        // would still agree with each other.
        QCOMPARE(a.at(0).at(1), QStringLiteral("JOÃOÇÉÍÓÚÂ"));
        QCOMPARE(a.at(1).at(1), QStringLiteral("ABCDEFGHI"));
    }

    // Exam numbers are text, so "10" and "100" come before "2", and "09" before them all.
    void chaveOrdenadaComoTexto()
    {
        Table t(m_db.get(), m_def, "Tbl");
        t.open();
        for (const char* e : {"9", "10", "100", "2", "09"})
            inserir(t, "0000019", e);
        QCOMPARE(percorrer(t, "C_EXAME"), (QStringList{"09", "10", "100", "2", "9"}));
        // Two of the three key fields are enough to find the record, C_TIPO being left out.
        QVERIFY(t.findKey({"0000019", "10"}));
        t.next();
        QCOMPARE(t.fieldByName("C_EXAME").asString(), QString("100"));
        t.prior();
        t.prior();
        QCOMPARE(t.fieldByName("C_EXAME").asString(), QString("09"));
        // Moving back from the first record sets bof() and leaves the cursor on that record, so
        // its fields can still be read.
        t.prior();
        QVERIFY(t.bof());
        QCOMPARE(t.fieldByName("C_EXAME").asString(), QString("09"));
    }

    void percorreMuitasLinhasNaOrdemDoIndice()
    {
        // more rows than one read-ahead window, with NULL and repeated names,
        // walked forwards and backwards in the case-insensitive name order
        QVector<QVector<QVariant>> rows;
        const QStringList nomes{"ana", "BEATRIZ", "", "Ana", "carla", "ANA"};
        // Six names in turn over 700 rows: "ana", "Ana" and "ANA" count as one name and fill 350
        // rows, and the empty one is null in 117. Long runs of equal names are where a walk by
        // windows could lose or repeat a row.
        for (int i = 0; i < 700; ++i)
            rows.append({"0000019", QString::number(i), "3", nomes[i % nomes.size()]});
        m_db->batchAppend(m_def, rows);
        QStringList esperado;
        // The expected order comes from one plain query. The row number as second key settles the
        // ties between equal names; without it their order would be undefined and the comparison
        // could change from run to run.
        QSqlQuery q = m_db->select(QStringLiteral("SELECT C_EXAME FROM Exame ORDER BY %1 NULLS FIRST, %2")
                                       .arg(m_db->noCase("C_NOME"), m_db->rowNumberColumn()));
        while (q.next())
            esperado << q.value(0).toString();

        Table t(m_db.get(), m_def, "Tbl");
        t.setIndexName("idx_nome");
        t.open();
        QCOMPARE(percorrer(t, "C_EXAME"), esperado);
        QStringList tras;
        // bof() turns true only on a step back from the first record, not on reaching it, so the
        // loop takes that record too. Prepending puts the list back in forward order.
        for (t.last(); !t.bof(); t.prior())
            tras.prepend(t.fieldByName("C_EXAME").asString());
        QCOMPARE(tras, esperado);
        QCOMPARE(t.recordCount(), 700);
    }

    void filtroIntervaloELocalizacao()
    {
        Table t(m_db.get(), m_def, "Tbl");
        t.open();
        inserir(t, "0000019", "1", "ANA");
        inserir(t, "0000027", "1", "BIA");
        inserir(t, "0000027", "2", "CAIO");
        inserir(t, "0000035", "1", "O'HARA");

        // A filter has no effect until setFiltered(true); once on, a new text given to setFilter()
        // applies at once, as the next case shows.
        t.setFilter("C_UPS='0000027'");
        t.setFiltered(true);
        QCOMPARE(percorrer(t, "C_NOME"), (QStringList{"BIA", "CAIO"}));
        QCOMPARE(t.recordCount(), 2);
        // The number without quotes is compared as text, leading zeros included, and a doubled
        // apostrophe inside quotes stands for one.
        t.setFilter("C_UPS = 0000019 or C_NOME = 'O''HARA'");
        QCOMPARE(percorrer(t, "C_NOME"), (QStringList{"ANA", "O'HARA"}));
        // a typed value never changes the statement: it is only compared
        t.setFilter("C_NOME = \"X' OR '1'='1\"");
        QCOMPARE(t.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, t.setFilter("C_NOME = 'A'; DROP TABLE Exame"));
        QVERIFY_THROWS_EXCEPTION(DbError, t.setFilter("NAO_EXISTE = 1"));
        t.setFiltered(false);
        QCOMPARE(t.recordCount(), 4);

        // Only the first key field is given, and both ends belong to the range: two records at
        // 0000027 and one at 0000035.
        t.setRange({"0000027"}, {"0000035"});
        QCOMPARE(percorrer(t, "C_NOME"), (QStringList{"BIA", "CAIO", "O'HARA"}));
        t.cancelRange();

        // The last argument is whether to ignore case: "caio" finds CAIO with true and nothing
        // with false.
        QVERIFY(t.locate({"C_NOME"}, {"caio"}, true));
        QCOMPARE(t.fieldByName("C_EXAME").asString(), QString("2"));
        QVERIFY(!t.locate({"C_NOME"}, {"caio"}, false));
        // Taken after the search that failed, and it still leads back to CAIO: a locate() that
        // finds nothing leaves the cursor where it was.
        const QVariant marca = t.bookmark();
        t.first();
        QVERIFY(t.gotoBookmark(marca));
        QCOMPARE(t.fieldByName("C_NOME").asString(), QString("CAIO"));
    }

    // The two ways of writing treat a repeated key differently: post() throws and keeps the record
    // in Insert, while batchAppend() skips the row, counts it and goes on.
    void chaveRepetidaRecusadaSemGravar()
    {
        Table t(m_db.get(), m_def, "Tbl");
        t.open();
        inserir(t, "0000019", "1", "PRIMEIRA");
        t.append();
        t.fieldByName("C_UPS").setAsString("0000019");
        t.fieldByName("C_EXAME").setAsString("1");
        t.fieldByName("C_TIPO").setAsString("3");
        t.fieldByName("C_NOME").setAsString("SEGUNDA");
        try {
            t.post();
            QFAIL("a chave repetida foi aceita");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), DbError::Code::KeyViolation);
        }
        QCOMPARE(t.state(), Dataset::State::Insert); // still on screen, to be corrected or cancelled
        t.cancel();
        QCOMPARE(percorrer(t, "C_NOME"), QStringList{"PRIMEIRA"});

        int violacoes = 0;
        // The first row repeats a stored key and the third repeats the second of this same batch,
        // hence one new record and two violations.
        const int novas = m_db->batchAppend(
            m_def, {{"0000019", "1", "3", "REPETIDA"}, {"0000019", "2", "3", "NOVA"}, {"0000019", "2", "3", "DE NOVO"}},
            &violacoes);
        QCOMPARE(novas, 1);
        QCOMPARE(violacoes, 2);
    }

    void edicaoCamposEExclusao()
    {
        Table t(m_db.get(), m_def, "Tbl");
        t.open();
        QVERIFY(t.isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, t.fieldByName("C_NOME").setAsString("X")); // not editing
        t.edit(); // editing an empty table creates its record
        QCOMPARE(t.state(), Dataset::State::Insert);
        t.fieldByName("C_UPS").setAsString("0000019");
        t.fieldByName("C_EXAME").setAsString("5");
        t.fieldByName("C_TIPO").setAsString("3");
        t.fieldByName("D_LIBERA").setAsDate(QDate(2003, 7, 15));
        t.fieldByName("N_CONT").setAsInteger(42);
        t.post();
        // Dates are stored as yyyy-mm-dd, which sorts and compares correctly as text, and are
        // shown and typed as dd/mm/yyyy.
        QCOMPARE(m_db->scalar("SELECT D_LIBERA FROM Exame").toString(), QString("2003-07-15"));
        QCOMPARE(t.fieldByName("D_LIBERA").asDate(), QDate(2003, 7, 15));
        QCOMPARE(t.fieldByName("D_LIBERA").asString(), QString("15/07/2003"));
        QCOMPARE(t.fieldByName("N_CONT").asInteger(), 42);
        QVERIFY(t.fieldByName("C_NOME").isNull());

        // The same changes are made twice, first cancelled and then posted, so that the values
        // seen after cancel() are known to be the old ones.
        t.edit();
        t.fieldByName("D_LIBERA").setAsString("01/08/2003");
        t.fieldByName("N_CONT").clear();
        t.cancel();
        QCOMPARE(t.fieldByName("D_LIBERA").asDate(), QDate(2003, 7, 15));
        t.edit();
        t.fieldByName("D_LIBERA").setAsString("01/08/2003");
        t.fieldByName("N_CONT").clear();
        t.post();
        QCOMPARE(m_db->scalar("SELECT D_LIBERA FROM Exame").toString(), QString("2003-08-01"));
        // clear() stores a null, not a zero.
        QVERIFY(m_db->scalar("SELECT N_CONT FROM Exame").isNull());

        inserir(t, "0000019", "6");
        inserir(t, "0000019", "7");
        QVERIFY(t.findKey({"0000019", "6", "3"}));
        // With exams 5, 6 and 7, removing 6 makes 7 current; removing 7 leaves nothing after it,
        // so 5 becomes current.
        t.remove();
        QCOMPARE(t.fieldByName("C_EXAME").asString(), QString("7")); // the next one becomes current
        t.remove();
        QCOMPARE(t.fieldByName("C_EXAME").asString(), QString("5")); // at the end, the one before
        t.remove();
        QVERIFY(t.isEmpty());
        // Unlike edit(), which starts a new record on an empty table, remove() has nothing to act
        // on and throws.
        QVERIFY_THROWS_EXCEPTION(DbError, t.remove());
    }

    void transacaoDesfeitaSemCommit()
    {
        {
            // A transaction is undone when its object is destroyed without commit(), so the count
            // has to be read after the closing brace.
            Database::Transaction tx(*m_db);
            m_db->batchAppend(m_def, {{"0000019", "1", "3"}, {"0000019", "2", "3"}});
        }
        QCOMPARE(m_db->scalar("SELECT count(*) FROM Exame").toInt(), 0);
        {
            Database::Transaction tx(*m_db);
            m_db->batchAppend(m_def, {{"0000019", "1", "3"}});
            {
                Database::Transaction parte(*m_db); // a part that fails undoes the whole
                m_db->exec("INSERT INTO Exame (C_UPS, C_EXAME, C_TIPO) VALUES ('0000019', '9', '3')");
            }
            // The inner transaction ended without commit(), so the outer one can no longer be
            // committed. Exam 1, written before the inner one began, is lost along with exam 9.
            QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
        }
        QCOMPARE(m_db->scalar("SELECT count(*) FROM Exame").toInt(), 0);
    }

    void colunaNovaEReconstrucaoComLargurasNovas()
    {
        m_db->batchAppend(m_def, {{"0000019", "1", "3", "ABCDEFGHIJ"}, {"0000019", "2", "3", "CURTO"}});
        m_db->addColumn("Exame", {"C_NOVO", FieldType::Alpha, 3});
        auto cols = m_db->columns("Exame");
        // (the server keeps the names it does not know in lower case)
        QCOMPARE(cols.last().name.toUpper(), QString("C_NOVO"));
        QCOMPARE(cols.last().width, 3);

        // a width narrower than a stored text is refused: nothing is cut
        TableDef estreita = m_def;
        estreita.fields[3].width = 4;
        // The copy comes from m_def, which does not have the column just added to the table, so
        // C_NOVO has to be listed again next to C_MAIS.
        estreita.fields << FieldDef{"C_NOVO", FieldType::Alpha, 3} << FieldDef{"C_MAIS", FieldType::Alpha, 2};
        try {
            m_db->rebuildTable(estreita);
            QFAIL("a reconstrução cortou um texto mais largo que a nova largura");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains("C_NOME") && e.message().contains("10"), qPrintable(e.message()));
        }
        // Still seven columns and a width of 10: the refusal came before any part of the new
        // definition was applied, C_MAIS included.
        QCOMPARE(m_db->columns("Exame").size(), 7);
        QCOMPARE(m_db->columns("Exame")[3].width, 10);
        QCOMPARE(m_db->scalar("SELECT C_NOME FROM Exame WHERE C_EXAME = '1'").toString(), QString("ABCDEFGHIJ"));

        // a width that holds every stored text: fields changed and added
        TableDef nova = m_def;
        nova.fields[3].width = 12;
        // Narrower than the 14 it had, yet accepted, because the stored exam numbers have one
        // character. What counts is the longest stored text, not the old width.
        nova.fields[1].width = 5;
        nova.fields << FieldDef{"C_NOVO", FieldType::Alpha, 3} << FieldDef{"C_MAIS", FieldType::Alpha, 2};
        m_db->rebuildTable(nova);
        cols = m_db->columns("Exame");
        QCOMPARE(cols.size(), 8);
        QCOMPARE(cols[3].width, 12);
        QCOMPARE(cols[1].width, 5);
        QCOMPARE(cols[7].name.toUpper(), QString("C_MAIS"));
        QCOMPARE(m_db->scalar("SELECT C_NOME FROM Exame WHERE C_EXAME = '1'").toString(), QString("ABCDEFGHIJ"));
        QCOMPARE(m_db->scalar("SELECT count(*) FROM Exame").toInt(), 2);
        // the indexes came back with the table
        int violacoes = 0;
        // The row repeats the key of exam 1, so the one violation shows that the primary key is
        // enforced again after the rebuild.
        m_db->batchAppend(nova, {{"0000019", "1", "3"}}, &violacoes);
        QCOMPARE(violacoes, 1);
        QVERIFY(m_db->pack());
    }

    void consultaComParametrosECampoCalculado()
    {
        m_db->batchAppend(m_def, {{"0000019", "1", "3", "ANA", QDate(2003, 7, 1)},
                                  {"0000019", "2", "4", "BIA", QDate(2003, 8, 1)},
                                  {"0000027", "3", "0", "O'HARA", QDate(2003, 8, 9)}});
        Query q(m_db.get(), "Qry");
        q.setSql("SELECT C_EXAME, C_TIPO, D_LIBERA FROM Exame WHERE D_LIBERA >= :ini AND C_NOME <> :nome ORDER BY C_EXAME");
        q.setParam("ini", QDate(2003, 7, 15));
        // The quotes in the value stay part of it: as a parameter it is one name that matches no
        // record, so this condition leaves none out. ANA is left out by her date, 1 July.
        q.setParam("nome", QString("X' OR '1'='1"));
        q.addCalculatedField("DOBRO", 5);
        // Called for each row to fill the calculated field, C_TIPO "4" giving "44". The field can
        // be written here although the query itself refuses edit().
        q.onCalcFields = [](Dataset& d) {
            d.fieldByName("DOBRO").setAsString(d.fieldByName("C_TIPO").asString().repeated(2));
        };
        q.open();
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(percorrer(q, "C_EXAME"), (QStringList{"2", "3"}));
        QCOMPARE(percorrer(q, "DOBRO"), (QStringList{"44", "00"}));
        q.first();
        QCOMPARE(q.fieldByName("D_LIBERA").asDate(), QDate(2003, 8, 1));
        QVERIFY_THROWS_EXCEPTION(DbError, q.edit());

        Query u(m_db.get(), "Upd");
        u.setSql("UPDATE Exame SET C_NOME = :n WHERE C_UPS = :u");
        u.setParam("n", QString("Z"));
        u.setParam("u", QString("0000019"));
        // execSql() returns the number of rows changed, here the two of 0000019.
        QCOMPARE(u.execSql(), 2);
    }

    // The name searches compare folded names: the folding in SQL must give what
    // the program gives for the typed text, on either engine.
    void nomesComparadosSemAcentosNemCaixa_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QStringList>("achados");
        QTest::newRow("minúscula acentuada") << "ângela" << QStringList{"ÂNGELA M", "angela s"};
        QTest::newRow("sem acento") << "ANGELA" << QStringList{"ÂNGELA M", "angela s"};
        QTest::newRow("cedilha e til") << "conceição" << QStringList{"CONCEICAO", "Conceição"};
        QTest::newRow("prefixo só") << "lima" << QStringList{};
    }
    void nomesComparadosSemAcentosNemCaixa()
    {
        QFETCH(QString, digitado);
        QFETCH(QStringList, achados);
        // ANGÉLICA is there to be left out: folded, it shares only its first five letters with
        // ANGELA.
        m_db->batchAppend(m_def, {{"1", "1", "3", QString("ÂNGELA M")},
                                  {"1", "2", "3", QString("angela s")},
                                  {"1", "3", "3", QString("CONCEICAO")},
                                  {"1", "4", "3", QString("Conceição")},
                                  {"1", "5", "3", QString("ANGÉLICA")}});
        Query q(m_db.get(), "Qry");
        // The column is folded by the engine and the typed text by nomeSemAcentos(); the search
        // works only while both give the same result. The % is added after folding, so the text
        // matches as a prefix.
        q.setSql(QStringLiteral("SELECT C_NOME FROM Exame WHERE %1 LIKE :p ORDER BY C_EXAME").arg(m_db->semAcentos("C_NOME")));
        q.setParam("p", nomeSemAcentos(digitado) + "%");
        q.open();
        QCOMPARE(percorrer(q, "C_NOME"), achados);
    }

    // The folded name the engine sorts and compares by is the program's own,
    // for plain ASCII names (folded without the Unicode round trip) as for
    // accented ones.
    void dobraDoMotorIgualADoPrograma()
    {
        const QStringList nomes{QString("maria da silva"), QString("MARIA"), QString("o'neil-souza 2"),
                                QString("ângela"), QString("Conceição"), QString("JOSÉ y ÑANDU"),
                                QString("zélia ~^_`{|}"), QString(""), QString("AÇAÍ ÀÁÃÂÄ"),
                                QString("èéêëìíîï"), QString("òóôõöùúûü"), QString("ÿvone ñ ý"),
                                QString("MARÍA 😀")}; // the last beyond Latin-1
        QVector<QVector<QVariant>> rows;
        // Two digits keep the keys in numeric order when sorted as text, "02" before "10".
        for (int i = 0; i < nomes.size(); ++i)
            rows.append({"1", QString::asprintf("%02d", i), "3", nomes[i]});
        m_db->batchAppend(m_def, rows);
        // The empty name is stored as null; coalesce makes the engine fold an empty text instead
        // of returning null.
        QSqlQuery q = m_db->select(QStringLiteral("SELECT C_NOME, %1 FROM Exame ORDER BY C_EXAME")
                                       .arg(m_db->semAcentos(QStringLiteral("coalesce(C_NOME, '')"))));
        int n = 0;
        while (q.next()) {
            // The expected value is folded from the name as read back, not from the list, because
            // longer names such as "maria da silva" were cut to 10 characters when stored.
            QCOMPARE(q.value(1).toString(), nomeSemAcentos(q.value(0).toString()));
            ++n;
        }
        // Without the count, a query that returned no rows would pass without one comparison.
        QCOMPARE(n, int(nomes.size()));
    }

    void consultaLidaEmJanelas()
    {
        // a query read in windows gives the same rows as one read whole: by
        // walking, by locate beyond the first window, by last and by count,
        // with calculated fields in every window; while rows are left its
        // statement is open, and closing it lets a pack run
        QVector<QVector<QVariant>> rows;
        for (int i = 0; i < 23; ++i)
            rows.append({"0000019", QString::asprintf("%03d", i), "3", QString::asprintf("N%02d", i)});
        m_db->batchAppend(m_def, rows);
        // Sets up the same query for both readers; only the window differs, and 0 reads every row
        // on opening.
        const auto nova = [&](Query& q, int janela) {
            q.setSql("SELECT C_EXAME, C_NOME FROM Exame ORDER BY C_EXAME");
            q.setFetchSize(janela);
            q.addCalculatedField("X", 4);
            q.onCalcFields = [](Dataset& d) { d.fieldByName("X").setAsString(d.fieldByName("C_NOME").asString() + "x"); };
        };
        Query inteira(m_db.get(), "Inteira");
        nova(inteira, 0);
        inteira.open();
        QCOMPARE(inteira.loadedCount(), 23);
        QVERIFY(!inteira.canFetchMore());

        Query q(m_db.get(), "Janelas");
        nova(q, 5);
        QList<int> lidas;
        connect(&q, &Query::rowsFetched, this, [&](int a, int b) { lidas << a << b; });
        q.open();
        QCOMPARE(q.loadedCount(), 5);
        QVERIFY(q.canFetchMore());
        QCOMPARE(percorrer(q, "X"), percorrer(inteira, "X"));
        // First and last row of each window read after opening: rows 0 to 4 come with open() and
        // are not signalled, and the last window has only three rows.
        QCOMPARE(lidas, (QList<int>{5, 9, 10, 14, 15, 19, 20, 22}));

        q.close();
        q.open();
        // Row 17 lies in the fourth window, so the search reads on up to 20 rows and stops there.
        QVERIFY(q.locate({"C_EXAME"}, {QString("017")}));
        QCOMPARE(q.fieldByName("X").asString(), QString("N17x"));
        QCOMPARE(q.loadedCount(), 20);
        q.prior();
        QCOMPARE(q.fieldByName("C_EXAME").asString(), QString("016"));
        // A value that does not exist is known to be missing only after every row was read, so
        // nothing is left to fetch.
        QVERIFY(!q.locate({"C_EXAME"}, {QString("999")}));
        QVERIFY(!q.canFetchMore());

        q.close();
        q.open();
        // The count covers the whole result, although open() had loaded only five rows.
        QCOMPARE(q.recordCount(), 23);
        q.close();
        q.open();
        q.last();
        QCOMPARE(q.fieldByName("C_EXAME").asString(), QString("022"));

        q.close();
        q.open();
        // Closed here with rows still unread: that has to release the statement, or the pack() at
        // the end could not run.
        QVERIFY(q.canFetchMore());
        q.close();
        QVERIFY(!q.canFetchMore());
        m_db->exec("DELETE FROM Exame");
        QVERIFY(m_db->pack());
    }

    // At the edge of the first window (a server is asked for that window
    // alone, then for the rest from where it stopped): rows left are never
    // hidden, and walking gives every row once, in order.
    void primeiraJanelaNaBorda_data()
    {
        // The window is 4 rows, so the cases fall below it, exactly on it, one beyond it and at
        // nothing at all.
        QTest::addColumn<int>("linhas");
        QTest::addColumn<bool>("sobram");
        QTest::newRow("menos que a janela") << 3 << false;
        QTest::newRow("a janela exata") << 4 << false;
        QTest::newRow("uma além da janela") << 5 << true;
        QTest::newRow("nenhuma") << 0 << false;
    }
    void primeiraJanelaNaBorda()
    {
        QFETCH(int, linhas);
        QFETCH(bool, sobram);
        QVector<QVector<QVariant>> rows;
        QStringList esperadas;
        for (int i = 0; i < linhas; ++i) {
            rows.append({"0000019", QString::asprintf("%03d", i), "3", QString::asprintf("N%02d", i)});
            esperadas << QString::asprintf("%03d", i);
        }
        if (!rows.isEmpty())
            m_db->batchAppend(m_def, rows);
        Query q(m_db.get(), "Janelas");
        q.setSql("SELECT C_EXAME FROM Exame ORDER BY C_EXAME");
        q.setFetchSize(4);
        q.open();
        QCOMPARE(q.loadedCount(), std::min(linhas, 4));
        // Checked only where rows are surely left. With exactly 4 rows the query may not know yet
        // that it has reached the end, and either answer is accepted until the walk is done.
        if (sobram)
            QVERIFY(q.canFetchMore());
        QCOMPARE(percorrer(q, "C_EXAME"), esperadas);
        QVERIFY(!q.canFetchMore());
        q.close();
    }

    void sinaisDeEstadoParaOsControles()
    {
        // bound controls follow the state: every change of it is signalled once,
        // and a query is complete (calculated fields too) when it says it is open
        Table t(m_db.get(), m_def, "Tbl");
        t.open();
        QList<Dataset::State> estados;
        // Connected after open(), so the list begins with the first append.
        connect(&t, &Dataset::stateChanged, this, [&] { estados << t.state(); });
        inserir(t, "0000019", "1");
        t.edit();
        t.post(); // nothing changed: still back to browsing
        t.edit();
        t.fieldByName("C_NOME").setAsString("NOVO");
        t.post();
        using S = Dataset::State;
        // One insertion and two edits, each a change of state and a return to Browse; the edit
        // that changed nothing gives the same pair as the other.
        QCOMPARE(estados, (QList<S>{S::Insert, S::Browse, S::Edit, S::Browse, S::Edit, S::Browse}));

        Query q(m_db.get(), "Qry");
        q.setSql("SELECT C_TIPO FROM Exame");
        q.addCalculatedField("DOBRO", 2);
        q.onCalcFields = [](Dataset& d) { d.fieldByName("DOBRO").setAsString(d.fieldByName("C_TIPO").asString() + "!"); };
        QStringList vistos;
        int campos = 0;
        // Reads the calculated field from inside the signal, as a bound control would. A signal
        // sent before the calculation would leave something other than "3!" in the list, and a
        // second one would add an entry.
        connect(&q, &Dataset::stateChanged, this, [&] {
            if (q.active())
                vistos << q.fieldByName("DOBRO").asString();
        });
        connect(&q, &Dataset::fieldChanged, this, [&] { ++campos; });
        q.open();
        QCOMPARE(vistos, QStringList{"3!"});
        // Filling calculated fields while opening must not look like a change made by the user.
        QCOMPARE(campos, 0);
    }

    void arquivoQueNaoEBancoRecusado()
    {
        const QString p = m_dir.file("falso.db");
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("isto nao e um banco de dados, apenas texto qualquer............");
        f.close();
        // Read before the attempt and compared with the file after it, so the refusal is shown to
        // leave every byte as it was. The earlier close() matters: it puts the text on disk before
        // this reading.
        const QByteArray antes = [&] { QFile g(p); g.open(QIODevice::ReadOnly); return g.readAll(); }();
        try {
            Database::open(p);
            QFAIL("aceitou um arquivo que não é banco de dados");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), DbError::Code::NotADatabase);
            QVERIFY2(e.message().contains(p), qPrintable(e.message()));
        }
        QFile g(p);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), antes);
    }
};

// Runs the tests under a QCoreApplication, with no graphical environment needed.
QTEST_GUILESS_MAIN(TstMotor)
#include "tst_motor.moc"
