/*
 * Rebuilds table structures from the text of a PostgreSQL dump without running it.
 * estruturaDoScript() walks the file once and reacts to two kinds of line: CREATE TABLE, whose
 * field lines go through lerCampo() and colunaDoServidor(), and COPY, whose rows are consumed up
 * to their end mark. Both inner loops read from the same file as the outer one, so each must stop
 * just past its own block. Names are put into the catalogue's spelling, so the result can be
 * compared with it.
 */
#include "data/ScriptRestauracao.h"

#include "data/Schema.h"

#include <QFile>

namespace zentra::db {

namespace {

const QString kNumeroLinha = QStringLiteral("zrowid");

// "public.cadpac" or public."CadPac" → the bare name
QString semEsquema(QString nome)
{
    nome = nome.trimmed();
    if (nome.startsWith(QLatin1String("public.")))
        nome = nome.mid(7);
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (nome.size() >= 2 && nome.startsWith(QLatin1Char('"')) && nome.endsWith(QLatin1Char('"')))
        nome = nome.mid(1, nome.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return nome;
}

// One field line of a CREATE TABLE: `c_ups character varying(7) NOT NULL,`
bool lerCampo(const QString& linha, ColumnInfo* c)
{
    QString t = linha.trimmed();
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    if (t.isEmpty() || t.startsWith(QLatin1String("CONSTRAINT ")))
        return false;
    QString nome;
    int resto = 0;
    if (t.startsWith(QLatin1Char('"'))) {
        int i = 1;
        for (; i < t.size(); ++i) {
            if (t[i] == QLatin1Char('"')) {
                // Inside a quoted name, two quotes stand for one; a single quote ends the name.
                if (i + 1 < t.size() && t[i + 1] == QLatin1Char('"')) {
                    nome += QLatin1Char('"');
                    ++i;
                    continue;
                }
                break;
            }
            nome += t[i];
        }
        resto = i + 1;
    } else {
        resto = t.indexOf(QLatin1Char(' '));
        if (resto < 0)
            return false;
        nome = t.left(resto);
    }
    QString tipo = t.mid(resto).trimmed();
    // Cuts what follows the type before parentheses are looked for, since a default may contain
    // its own. "character varying(7) NOT NULL" leaves "character varying(7)", then width 7 and
    // type "character varying".
    for (const char* fim : {" NOT NULL", " DEFAULT ", " COLLATE ", " GENERATED ", " NULL"}) {
        const int p = tipo.indexOf(QLatin1String(fim));
        if (p >= 0)
            tipo.truncate(p);
    }
    int largura = 0;
    const int abre = tipo.indexOf(QLatin1Char('('));
    if (abre >= 0) {
        // Only the first number counts: "numeric(10,2)" gives 10.
        largura = tipo.mid(abre + 1, tipo.indexOf(QLatin1Char(')'), abre) - abre - 1).section(QLatin1Char(','), 0, 0).toInt();
        tipo = tipo.left(abre).trimmed();
    }
    // The row number column is left out, so it does not show up as a field of the table.
    if (nome.compare(kNumeroLinha, Qt::CaseInsensitive) == 0)
        return false;
    *c = colunaDoServidor(nome, tipo, largura);
    return true;
}

} // namespace

ColumnInfo colunaDoServidor(const QString& nome, const QString& tipo, int largura)
{
    ColumnInfo c;
    c.name = schema::nomeCanonico(nome);
    // Exact comparison: plain "character" is read as a date, while "character varying" goes on to
    // the text branch. Text of another type, such as "text", gets width 0.
    if (tipo == QLatin1String("character")) {
        c.type = FieldType::Date;
    } else if (tipo.contains(QLatin1String("int"))) {
        c.type = FieldType::Integer;
    } else {
        c.type = FieldType::Alpha;
        c.width = tipo == QLatin1String("character varying") ? largura : 0;
    }
    return c;
}

EstruturaBase estruturaDoScript(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbError::Code::General,
                      QStringLiteral("Não foi possível ler %1: %2").arg(arquivo, f.errorString()));
    EstruturaBase e;
    const QByteArray criar("CREATE TABLE ");
    const QByteArray copiar("COPY ");
    while (!f.atEnd()) {
        const QByteArray linha = f.readLine();
        if (linha.startsWith(criar)) {
            const QString cab = QString::fromUtf8(linha.mid(criar.size())).trimmed();
            // Cuts at the last parenthesis, the one that opens the field list: "public.cadpac ("
            // gives "CadPac".
            const QString nome = schema::nomeCanonico(semEsquema(cab.left(cab.lastIndexOf(QLatin1Char('(')))));
            QList<ColumnInfo> campos;
            while (!f.atEnd()) {
                const QString l = QString::fromUtf8(f.readLine()).trimmed();
                if (l.startsWith(QLatin1Char(')')))
                    break;
                ColumnInfo c;
                if (lerCampo(l, &c))
                    campos << c;
            }
            e.tabelas.append({nome, campos});
        } else if (linha.startsWith(copiar)) {
            // COPY public.arqver (versao, ...) FROM stdin;  then rows, then "\."
            const QString cab = QString::fromUtf8(linha.mid(copiar.size()));
            const int abre = cab.indexOf(QLatin1Char('('));
            const QString tabela = semEsquema(cab.left(abre));
            QStringList cols;
            for (const QString& c : cab.mid(abre + 1, cab.indexOf(QLatin1Char(')'), abre) - abre - 1).split(QLatin1Char(',')))
                cols << semEsquema(c);
            // The COPY line names its own column order, so the version's position is searched by
            // name; -1 means it is not there.
            auto indice = [&](const QString& campo) {
                for (int i = 0; i < cols.size(); ++i)
                    if (cols[i].compare(campo, Qt::CaseInsensitive) == 0)
                        return i;
                return -1;
            };
            QString* versao = nullptr;
            int col = -1;
            if (tabela.compare(QLatin1String("arqver"), Qt::CaseInsensitive) == 0) {
                versao = &e.versaoArqver;
                col = indice(QStringLiteral("versao"));
            } else if (tabela.compare(QLatin1String("cfgcam"), Qt::CaseInsensitive) == 0) {
                versao = &e.versaoCfgcam;
                col = indice(QStringLiteral("c_cfg_ver"));
            }
            bool primeira = true;
            while (!f.atEnd()) {
                QByteArray l = f.readLine();
                if (l.endsWith('\n'))
                    l.chop(1);
                // Rows must be read through to this mark even when unused, because a row's text
                // could itself begin with "COPY " or "CREATE TABLE ".
                if (l == "\\.")
                    break;
                if (primeira && versao && col >= 0) {
                    const QList<QByteArray> v = l.split('\t');
                    // "\N" is COPY's null; the version text then stays as it was. Only the first
                    // row is looked at.
                    if (col < v.size() && v[col] != "\\N")
                        *versao = QString::fromUtf8(v[col]);
                }
                primeira = false;
            }
        }
    }
    return e;
}

} // namespace zentra::db
