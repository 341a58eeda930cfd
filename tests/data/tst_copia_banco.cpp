// Whole-database copies of the embedded engine: the online copy taken while
// another connection writes, and the replacement of the whole content as one
// step, refused while another connection has the database open.
#include "data/Database.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace zentra;
using namespace zentra::db;

namespace {

TableDef tabela()
{
    TableDef d;
    d.name = QStringLiteral("Dados");
    d.fileName = QStringLiteral("Dados.db");
    FieldDef k;
    k.name = QStringLiteral("C_CHAVE");
    k.type = FieldType::Alpha;
    k.width = 10;
    FieldDef v;
    v.name = QStringLiteral("C_VALOR");
    v.type = FieldType::Alpha;
    v.width = 40;
    d.fields = {k, v};
    IndexDef ix;
    ix.fields = {QStringLiteral("C_CHAVE")};
    d.indexes = {ix};
    return d;
}

QStringList chaves(Database& b)
{
    QStringList r;
    QSqlQuery q = b.select(QStringLiteral("SELECT C_CHAVE FROM Dados ORDER BY C_CHAVE"));
    while (q.next())
        r << q.value(0).toString();
    return r;
}

} // namespace

// The temporary folder lasts for the whole class, so each test uses file names of its own.
class TstCopiaBanco : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;

    // The connection comes back open. A caller that needs the file with no connection on it must
    // release the result, as is done with nova.db.
    std::unique_ptr<Database> novo(const QString& nome, const QStringList& linhas)
    {
        auto b = Database::open(m_dir.file(nome));
        b->createTable(tabela());
        QVector<QVector<QVariant>> rows;
        for (const QString& l : linhas)
            rows.append({l, QStringLiteral("valor de %1 com acentuação").arg(l)});
        b->batchAppend(tabela(), rows);
        return b;
    }

private slots:
    // Runs before each test; a skip raised here keeps the test itself from running.
    void init()
    {
        if (test::noServidor())
            QSKIP("a cópia e a substituição por arquivo são do motor embutido; no servidor valem o pg_dump e o pg_restore");
    }

    void copiaOnlineSemOQueNaoFoiConfirmado()
    {
        auto b = novo("origem.db", {"1", "2", "3"});
        auto outra = Database::open(m_dir.file("origem.db"));
        // Declared after its connection, so it is destroyed before it. No commit follows, so row 9
        // is still pending while the copy is taken.
        Database::Transaction tx(*outra);
        outra->exec(QStringLiteral("INSERT INTO Dados (C_CHAVE) VALUES ('9')"));
        const QString copia = m_dir.file("copia.db");
        b->copiarPara(copia);
        // The mask keeps only the read bits of group and others; an empty result means the copy
        // can be read by neither.
        QCOMPARE(QFile::permissions(copia) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        auto c = Database::open(copia, Database::Mode::ReadOnly);
        QCOMPARE(c->integrityCheck(), QStringList());
        QCOMPARE(chaves(*c), (QStringList{"1", "2", "3"}));
    }

    void substituiTudoNumPasso()
    {
        // Closed at once, so nova.db has no connection when it serves as the source.
        novo("nova.db", {"7", "8"}).reset();
        auto b = novo("viva.db", {"1", "2", "3"});
        {
            // another station with the database open: refused, nothing changed
            auto outra = Database::open(m_dir.file("viva.db"));
            QCOMPARE(chaves(*outra), (QStringList{"1", "2", "3"}));
            // A refusal comes back as false, while a source that is no database raises DbError.
            QVERIFY(!b->substituirPor(m_dir.file("nova.db")));
            QCOMPARE(chaves(*b), (QStringList{"1", "2", "3"}));
            QCOMPARE(b->journalMode(), QString("wal"));
        }
        // The block above has ended and closed the second connection, so the call that was just
        // refused now goes through.
        QVERIFY(b->substituirPor(m_dir.file("nova.db")));
        // The same connection object goes on in use: it must show 7 and 8 without being opened
        // again.
        QCOMPARE(chaves(*b), (QStringList{"7", "8"}));
        QCOMPARE(b->journalMode(), QString("wal"));
        // other connections are welcome again, and see the new content
        auto depois = Database::open(m_dir.file("viva.db"));
        QCOMPARE(chaves(*depois), (QStringList{"7", "8"}));
        depois->exec(QStringLiteral("INSERT INTO Dados (C_CHAVE) VALUES ('9')"));
        // Content written by the new connection reaches the old one, so both work on the same file
        // after the replacement.
        QCOMPARE(chaves(*b), (QStringList{"7", "8", "9"}));
    }

    void origemQueNaoEBancoNadaMuda()
    {
        auto b = novo("viva2.db", {"1"});
        QFile lixo(m_dir.file("lixo.db"));
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        // Filled with one repeated letter, the file has size but lacks the header that SQLite
        // looks for.
        lixo.write(QByteArray(8192, 'x'));
        lixo.close();
        QVERIFY_THROWS_EXCEPTION(DbError, b->substituirPor(m_dir.file("lixo.db")));
        // After the exception the connection must still work, with its row, its journal mode and
        // its structure as before.
        QCOMPARE(chaves(*b), QStringList{"1"});
        QCOMPARE(b->journalMode(), QString("wal"));
        QCOMPARE(b->integrityCheck(), QStringList());
    }
};

// The guiless main starts a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TstCopiaBanco)
#include "tst_copia_banco.moc"
