// What the user reads when the engine or the system fails: the kind of
// failure in Portuguese with its advice, the engine's own text on the line
// below; messages of the system's own pass as they are.
#include "data/Database.h"
#include "data/TextoFalha.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace zentra;
using namespace zentra::db;

// The macro lets the enum travel through the QVariant columns of the test table. It has to stand
// outside any namespace and before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(zentra::db::DbError::Code)

namespace {

// These texts are compared whole with what textoFalha returns, so a change of wording there must
// be repeated here.
const QString kDanificada =
    QStringLiteral("A base de dados está danificada. Restaure a última cópia de segurança da base de dados.");
const QString kDisco = QStringLiteral("Não há espaço livre no disco. Libere espaço no disco e tente novamente.");
const QString kGravacao = QStringLiteral("Não é possível gravar: o arquivo ou a pasta não permite gravação. Verifique as "
                                         "permissões do arquivo e da pasta, e se o disco não está protegido contra gravação.");
const QString kAbrir = QStringLiteral("Não foi possível abrir o arquivo da base de dados. Verifique se a pasta existe e "
                                      "as permissões do arquivo e da pasta.");
const QString kOcupada = QStringLiteral("A base de dados está sendo usada por outra estação ou programa. Aguarde o término "
                                        "da outra operação e tente novamente.");

} // namespace

// The table of cases checks the classification on invented errors, while falhasReaisDoMotor
// provokes real ones, to confirm that the engine's codes and wording are those the table assumes.
class TstTextoFalha : public QObject {
    Q_OBJECT

private slots:
    void textoDaFalha_data()
    {
        QTest::addColumn<DbError::Code>("codigo");
        QTest::addColumn<QString>("detalhe");
        QTest::addColumn<QString>("conselho"); // empty: the detail passes as it is

        using C = DbError::Code;
        // With the code General the kind of failure can be told only from the detail. Other rows
        // carry a specific code, and both ways must lead to the same advice.
        QTest::newRow("página danificada") << C::General << "database disk image is malformed (zentra.db)" << kDanificada;
        QTest::newRow("danificada, já classificada") << C::Damaged << "file is not a database (zentra.db)" << kDanificada;
        QTest::newRow("disco cheio, do motor") << C::General << "database or disk is full (zentra.db)" << kDisco;
        QTest::newRow("disco cheio, do sistema") << C::General << "No space left on device" << kDisco;
        QTest::newRow("sistema de arquivos só de leitura") << C::General << "Read-only file system" << kGravacao;
        QTest::newRow("base só de leitura") << C::ReadOnly << "attempt to write a readonly database (zentra.db)"
                                            << kGravacao;
        QTest::newRow("permissão negada") << C::General << "Permission denied" << kGravacao;
        QTest::newRow("não abre") << C::General << "unable to open database file" << kAbrir;
        QTest::newRow("ocupada, do motor") << C::General << "database is locked (zentra.db)" << kOcupada;
        QTest::newRow("ocupada, já classificada") << C::Busy << "database is locked (zentra.db)" << kOcupada;
        // The engine's text comes after a prefix of the system's own, so it must be recognised in
        // the middle of a message, and the prefix is kept in the line below the advice.
        QTest::newRow("falha dentro de mensagem do sistema")
            << C::General
            << "Não foi possível atualizar a base de dados (tabela de versão): database or disk is full (zentra.db)"
            << kDisco;
        // The message contains "danificada" and still gets no advice, as it already speaks to the
        // user in full.
        QTest::newRow("mensagem do sistema") << C::Empty
                                             << "O arquivo /casa/BD/zentra.db está vazio (0 bytes): a base de dados foi "
                                                "perdida ou danificada."
                                             << QString();
        QTest::newRow("chave repetida") << C::KeyViolation << "UNIQUE constraint failed: CadLab.C_US_UPS (zentra.db)"
                                        << QString();
    }
    void textoDaFalha()
    {
        QFETCH(DbError::Code, codigo);
        QFETCH(QString, detalhe);
        QFETCH(QString, conselho);
        // Advice and detail are joined by a carriage return: "No space left on device" becomes
        // kDisco, then the return, then the same English text. Without advice the detail stands
        // alone, with no separator.
        const QString esperado = conselho.isEmpty() ? detalhe : conselho + QLatin1Char('\r') + detalhe;
        QCOMPARE(textoFalha(DbError(codigo, detalhe)), esperado);
        // textoFalhaSistema receives no code, so it can be expected to agree only on rows where
        // the code adds nothing to the text.
        if (codigo == DbError::Code::General)
            QCOMPARE(textoFalhaSistema(detalhe), esperado);
    }

    void falhasReaisDoMotor()
    {
        test::TempFolder dir;
        const QString arquivo = dir.file("base.db");
        {
            auto b = Database::open(arquivo);
            b->exec("CREATE TABLE T (A VARCHAR(200))");
            Database::Transaction tx(*b);
            // 2000 rows of 150 characters make about 300000 bytes, well past the part overwritten
            // later. The letters rotate x, y, z, so rows starting with z are spread over the whole
            // table.
            for (int i = 0; i < 2000; ++i)
                b->exec("INSERT INTO T (A) VALUES (:a)", {{":a", QString(150, QChar('x' + i % 3))}});
            tx.commit();
        }
        // a connection that may only read, asked to write
        {
            auto b = Database::open(arquivo, Database::Mode::ReadOnly);
            try {
                b->exec("INSERT INTO T (A) VALUES ('y')");
                QFAIL("a conexão só de leitura gravou");
            } catch (const DbError& e) {
                QCOMPARE(e.code(), DbError::Code::ReadOnly);
                // The return is part of the prefix, which proves that the advice ends there and
                // the engine's text starts on the next line.
                QVERIFY2(textoFalha(e).startsWith(kGravacao + "\r"), qPrintable(textoFalha(e)));
                QVERIFY2(textoFalha(e).contains("readonly"), qPrintable(textoFalha(e)));
            }
        }
        // pages of the table overwritten with rubbish
        {
            // The block closes the file, and so flushes the rubbish to it, before the base is
            // opened again.
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The write covers bytes 32768 to 81919, so the file must be larger than 81920 for it
            // to hit existing pages instead of extending the file. The first 32768 bytes stay
            // intact, and the file is still recognised as a database.
            QVERIFY(f.size() > 5 * 16384);
            f.seek(2 * 16384);
            f.write(QByteArray(3 * 16384, '\x5a'));
        }
        try {
            auto b = Database::open(arquivo);
            // No index exists on A, so the count has to read through the table and reaches the
            // overwritten pages.
            b->scalar("SELECT count(*) FROM T WHERE A LIKE 'z%'");
            QFAIL("a leitura de páginas danificadas não falhou");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), DbError::Code::Damaged);
            // Splitting at the return gives the advice first and the engine's text second. value()
            // yields an empty string if a part is absent, so a wrong format fails the comparison
            // instead of reading out of range.
            const QStringList linhas = textoFalha(e).split('\r');
            QCOMPARE(linhas.value(0), kDanificada);
            QVERIFY2(linhas.value(1).contains("malformed"), qPrintable(textoFalha(e)));
        }
    }
};

QTEST_GUILESS_MAIN(TstTextoFalha)
#include "tst_textofalha.moc"
