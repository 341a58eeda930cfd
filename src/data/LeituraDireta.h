#pragma once
#include <QSqlQuery>
#include <QVector>

#include <memory>

namespace zentra::db {

// A value of a row as the engine holds it. A text points into the engine's
// memory (UTF-8) and holds until the next row.
struct ValorBruto {
    enum class Tipo { Nulo, Inteiro, Real, Texto };
    Tipo tipo = Tipo::Nulo;
    qint64 inteiro = 0;
    double real = 0;
    const char* utf8 = nullptr;
    int bytes = 0;
};

// The rows of a query just executed (before its first next()), one at a
// time, without a QVariant for each value on a SQLite database (the values
// are taken from the engine's statement). On the server the driver's values
// are turned into the same form. For the long readings written into files.
class LeituraDireta {
public:
    explicit LeituraDireta(QSqlQuery& q);
    ~LeituraDireta();
    LeituraDireta(const LeituraDireta&) = delete;
    LeituraDireta& operator=(const LeituraDireta&) = delete;

    // The next row; false after the last one. Throws DbError.
    bool proxima();
    int colunas() const { return int(m_valores.size()); }
    const ValorBruto* valores() const { return m_valores.constData(); }
    const ValorBruto& valor(int i) const { return m_valores.at(i); }

private:
    struct Dados;
    std::unique_ptr<Dados> d;
    QVector<ValorBruto> m_valores;
};

// Rows of values kept together, their texts (UTF-8) in one buffer: a batch
// for Database::batchAppend without a QVariant for each value.
class LoteBruto {
public:
    void limpar();
    int linhas() const { return m_linhas; }
    int colunas() const { return m_colunas; }
    // A new row of `colunas` values, all null until given.
    void novaLinha(int colunas);
    ValorBruto* ultimaLinha() { return m_valores.data() + qsizetype(m_linhas - 1) * m_colunas; }
    void poeInteiro(int coluna, qint64 n);
    // Room for the text of `coluna` in the last row: `bytes` at most, of which
    // the caller then says how many it used.
    char* espacoTexto(int coluna, int bytes);
    void usouTexto(int coluna, int bytes);
    // Value `coluna` of row `linha`; a text holds until the next change.
    ValorBruto valor(int linha, int coluna) const;
    QVector<QVector<QVariant>> comoVariants() const;

private:
    QVector<ValorBruto> m_valores; // texts by their offset in m_textos (in utf8's place: the offset)
    QVector<qsizetype> m_inicios;
    QByteArray m_textos;
    int m_linhas = 0;
    int m_colunas = 0;
};

} // namespace zentra::db
