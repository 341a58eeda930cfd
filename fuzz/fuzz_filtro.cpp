// The filter text of the table engine: any text either reads as a filter whose
// values reach the statement as parameters, or is refused; the table stays
// usable and its rows intact.
#include "Entrada.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Schema.h"

using namespace zentra;

namespace {

db::Database& base()
{
    static std::unique_ptr<db::Database> b = [] {
        auto d = db::Database::open(QDir(fuzz::pasta()).filePath(QStringLiteral("filtro.db")));
        d->createTable(schema::def(QStringLiteral("CadLab")));
        d->exec(QStringLiteral("INSERT INTO CadLab (C_US_UPS, C_US_NOME, C_US_UF) VALUES ('2077485', 'LABORATÓRIO SÃO JOSÉ', '35'), "
                               "('2077493', 'CITOLOGIA', NULL)"));
        return d;
    }();
    return *b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n)
{
    db::Database& b = base();
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(n));
    db::Table t(&b, schema::def(QStringLiteral("CadLab")), QStringLiteral("CadLab"));
    try {
        t.setFilter(texto);
        t.setFiltered(true);
        t.open();
        int vistos = 0;
        for (t.first(); !t.eof(); t.next())
            if (++vistos > 2)
                fuzz::falhou("o filtro trouxe linhas que a tabela não tem:", texto);
    } catch (const db::DbError&) {
    }
    if (b.scalar(QStringLiteral("SELECT count(*) FROM CadLab")).toInt() != 2)
        fuzz::falhou("um filtro mudou a tabela:", texto);
    return 0;
}
