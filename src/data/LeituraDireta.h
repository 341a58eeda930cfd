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

} // namespace zentra::db
