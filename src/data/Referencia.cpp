/*
 * Fills the state and municipality tables from a tab-separated text resource, each only while it
 * is empty. Both fill functions check the table first, so a filled one never needs the resource;
 * otherwise lerArquivo() parses it anew and the rows go to batchAppend() in one call. Values in a
 * row follow the field order of the table's definition in Schema.cpp.
 */
#include "data/Referencia.h"

#include "data/Schema.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stays at global scope.
static void iniciarRecursos()
{
    // the reference file lives in this library's resources
    Q_INIT_RESOURCE(referencia);
}

namespace zentra::referencia {

namespace {

struct Linha {
    QString cuf, estado, ibge, nome;
};

QList<Linha> lerArquivo()
{
    QList<Linha> l;
    // Must come before the open, which finds the path only once the resource is registered.
    iniciarRecursos();
    QFile f(QStringLiteral(":/referencia/municipios.txt"));
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(db::DbError::Code::NotFound, QStringLiteral("Dados de referência dos municípios ausentes."));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QSet<QString> vistos;
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(QLatin1Char('\t'));
        if (c.size() < 4)
            continue;
        // The full code joins state and municipality parts: "35" and "50308" give "3550308", the 7
        // characters tested next.
        Linha x{c[0].trimmed(), c[1].trimmed(), c[0].trimmed() + c[2].trimmed(), c[3].trimmed()};
        if (x.ibge.size() != 7 || vistos.contains(x.ibge))
            continue; // the file repeats each municipality
        vistos.insert(x.ibge);
        l << x;
    }
    return l;
}

const QHash<QString, QString>& siglas()
{
    static const QHash<QString, QString> s{
        {"11", "RO"}, {"12", "AC"}, {"13", "AM"}, {"14", "RR"}, {"15", "PA"}, {"16", "AP"}, {"17", "TO"},
        {"21", "MA"}, {"22", "PI"}, {"23", "CE"}, {"24", "RN"}, {"25", "PB"}, {"26", "PE"}, {"27", "AL"},
        {"28", "SE"}, {"29", "BA"}, {"31", "MG"}, {"32", "ES"}, {"33", "RJ"}, {"35", "SP"}, {"41", "PR"},
        {"42", "SC"}, {"43", "RS"}, {"50", "MS"}, {"51", "MT"}, {"52", "GO"}, {"53", "DF"},
    };
    return s;
}

bool vazia(db::Database& db, const QString& tabela)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdent(tabela))).toInt() == 0;
}

} // namespace

QString siglaDoEstado(const QString& cuf) { return siglas().value(cuf); }

int preencherEstados(db::Database& db)
{
    if (!vazia(db, QStringLiteral("Estado")))
        return 0;
    QVector<QVector<QVariant>> rows;
    QSet<QString> vistos;
    for (const auto& l : lerArquivo()) {
        // The file has a line per municipality, so a state comes up many times; its first line
        // supplies the name.
        if (vistos.contains(l.cuf))
            continue;
        vistos.insert(l.cuf);
        // Order of Estado's fields: C_CUF, C_UF, C_UFDesc.
        rows.append({l.cuf, siglaDoEstado(l.cuf), l.estado});
    }
    return db.batchAppend(schema::def(QStringLiteral("Estado")), rows);
}

int preencherMunicipios(db::Database& db)
{
    if (!vazia(db, QStringLiteral("Municip")))
        return 0;
    QVector<QVector<QVariant>> rows;
    for (const auto& l : lerArquivo())
        rows.append({l.ibge, l.nome, l.cuf});
    return db.batchAppend(schema::def(QStringLiteral("Municip")), rows);
}

} // namespace zentra::referencia
