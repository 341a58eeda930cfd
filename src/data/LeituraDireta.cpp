/*
 * Reads the rows of an executed query as raw values, and packs rows of such values into batches.
 * The reader picks its path once, when built: on SQLite it steps the engine's statement itself and
 * takes the column values from it, otherwise it walks the query through the driver and converts
 * QVariants. Both paths fill one row that the next step overwrites, so a caller must use or copy a
 * row before asking for another. The batch keeps its texts as offsets into a shared buffer and
 * makes pointers of them when a value is read.
 */
#include "data/LeituraDireta.h"

#include "data/Database.h"

#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace zentra::db {

// The query is borrowed by pointer and the statement belongs to it, so the QSqlQuery must outlive
// the reader.
struct LeituraDireta::Dados {
    QSqlQuery* q = nullptr;
    sqlite3_stmt* st = nullptr; // the engine's statement, when the query is SQLite's
    bool naPrimeira = false;    // the driver has already stepped onto the first row
    bool fim = false;
    QVector<QByteArray> textos; // the texts of the current row (the driver's path)
};

LeituraDireta::LeituraDireta(QSqlQuery& q)
    : d(std::make_unique<Dados>())
{
    d->q = &q;
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    // The type name is checked before the cast, as handle() is an untyped QVariant; with another
    // driver or an inactive query st stays null and the driver's path is taken.
    if (q.isActive() && h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
        d->st = *static_cast<sqlite3_stmt* const*>(h.constData());
    if (d->st) {
        // Executing the query, the driver steps onto its first row and keeps
        // it; a query without rows it resets (the statement is then idle).
        d->naPrimeira = sqlite3_stmt_busy(d->st) != 0;
        d->fim = !d->naPrimeira;
        m_valores.resize(sqlite3_column_count(d->st));
    } else {
        m_valores.resize(q.record().count());
        d->textos.resize(m_valores.size());
    }
}

LeituraDireta::~LeituraDireta() = default;

bool LeituraDireta::proxima()
{
    if (d->fim)
        return false;
    if (d->st) {
        // The driver's own step used up the first row: for rows A, B, C the first call reads A
        // without stepping and the second steps to B.
        if (d->naPrimeira) {
            d->naPrimeira = false;
        } else {
            const int rc = sqlite3_step(d->st);
            // fim is remembered because another sqlite3_step on a finished statement could run it
            // again from the start.
            if (rc == SQLITE_DONE) {
                d->fim = true;
                return false;
            }
            if (rc != SQLITE_ROW) {
                d->fim = true;
                const QString erro = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(d->st)));
                throw DbError(Database::classificar(erro, rc), erro);
            }
        }
        for (int i = 0; i < m_valores.size(); ++i) {
            // Just the member that tipo names is written; the others may still hold values of
            // earlier rows.
            ValorBruto& v = m_valores[i];
            switch (sqlite3_column_type(d->st, i)) {
            case SQLITE_NULL:
                v.tipo = ValorBruto::Tipo::Nulo;
                break;
            case SQLITE_INTEGER:
                v.tipo = ValorBruto::Tipo::Inteiro;
                v.inteiro = sqlite3_column_int64(d->st, i);
                break;
            case SQLITE_FLOAT:
                v.tipo = ValorBruto::Tipo::Real;
                v.real = sqlite3_column_double(d->st, i);
                break;
            default:
                v.tipo = ValorBruto::Tipo::Texto;
                // Text before length: sqlite3_column_text may convert the value, and
                // sqlite3_column_bytes then counts the converted form.
                v.utf8 = reinterpret_cast<const char*>(sqlite3_column_text(d->st, i));
                v.bytes = sqlite3_column_bytes(d->st, i);
                break;
            }
        }
        return true;
    }
    if (!d->q->next()) {
        d->fim = true;
        return false;
    }
    for (int i = 0; i < m_valores.size(); ++i) {
        ValorBruto& v = m_valores[i];
        const QVariant x = d->q->value(i);
        if (x.isNull()) {
            v.tipo = ValorBruto::Tipo::Nulo;
            continue;
        }
        switch (x.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            v.tipo = ValorBruto::Tipo::Inteiro;
            v.inteiro = x.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            v.tipo = ValorBruto::Tipo::Real;
            v.real = x.toDouble();
            break;
        default:
            // textos keeps the converted bytes alive after x is gone; utf8 points into it.
            d->textos[i] = x.toString().toUtf8();
            v.tipo = ValorBruto::Tipo::Texto;
            v.utf8 = d->textos[i].constData();
            v.bytes = int(d->textos[i].size());
            break;
        }
    }
    return true;
}

void LoteBruto::limpar()
{
    m_valores.clear();
    m_inicios.clear();
    m_textos.clear();
    m_linhas = 0;
}

// Cells are found as row * columns + column, so the rows of a batch must have equal width: with 4
// columns, column 1 of the third row is cell 9.
void LoteBruto::novaLinha(int colunas)
{
    m_colunas = colunas;
    ++m_linhas;
    m_valores.resize(qsizetype(m_linhas) * colunas);
    m_inicios.resize(m_valores.size());
    ValorBruto* l = ultimaLinha();
    for (int i = 0; i < colunas; ++i)
        l[i] = ValorBruto();
}

void LoteBruto::poeInteiro(int coluna, qint64 n)
{
    ValorBruto& v = ultimaLinha()[coluna];
    v.tipo = ValorBruto::Tipo::Inteiro;
    v.inteiro = n;
}

// The pointer holds until the buffer changes, so fill it and call usouTexto before reserving more.
char* LoteBruto::espacoTexto(int coluna, int bytes)
{
    const qsizetype inicio = m_textos.size();
    m_inicios[qsizetype(m_linhas - 1) * m_colunas + coluna] = inicio;
    m_textos.resize(inicio + bytes);
    return m_textos.data() + inicio;
}

void LoteBruto::usouTexto(int coluna, int bytes)
{
    // Cuts the buffer after the used bytes: with 10 bytes kept, 20 reserved and 6 used it shrinks
    // from 30 to 16.
    const qsizetype k = qsizetype(m_linhas - 1) * m_colunas + coluna;
    m_textos.resize(m_inicios[k] + bytes);
    ValorBruto& v = m_valores[k];
    v.tipo = ValorBruto::Tipo::Texto;
    v.bytes = bytes;
}

ValorBruto LoteBruto::valor(int linha, int coluna) const
{
    const qsizetype k = qsizetype(linha) * m_colunas + coluna;
    ValorBruto v = m_valores.at(k);
    if (v.tipo == ValorBruto::Tipo::Texto)
        v.utf8 = m_textos.constData() + m_inicios.at(k);
    return v;
}

QVector<QVector<QVariant>> LoteBruto::comoVariants() const
{
    QVector<QVector<QVariant>> rows(m_linhas);
    for (int r = 0; r < m_linhas; ++r) {
        rows[r].resize(m_colunas);
        for (int c = 0; c < m_colunas; ++c) {
            const ValorBruto v = valor(r, c);
            switch (v.tipo) {
            case ValorBruto::Tipo::Nulo:
                break;
            case ValorBruto::Tipo::Inteiro:
                rows[r][c] = qlonglong(v.inteiro);
                break;
            case ValorBruto::Tipo::Real:
                rows[r][c] = v.real;
                break;
            case ValorBruto::Tipo::Texto:
                rows[r][c] = QString::fromUtf8(v.utf8, v.bytes);
                break;
            }
        }
    }
    return rows;
}

} // namespace zentra::db
