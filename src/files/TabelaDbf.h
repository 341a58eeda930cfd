#pragma once
#include "data/LeituraDireta.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <stdexcept>

// dBASE tables (.DBF), as other laboratory systems deliver their data: read
// through shapelib.
namespace zentra::dbf {

// A failure to read a table, with a Portuguese message that names the file.
class ErroDbf : public std::runtime_error {
public:
    explicit ErroDbf(const QString& mensagem);
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

struct Campo {
    QString nome; // as stored, upper case (ten characters at most)
    char tipo = 'C'; // the dBASE type letter: C, N, F, D, L, ...
    int largura = 0;
};

// Reads a table row by row. The header, the size of the file and each record
// are checked before they are used: a damaged table throws ErroDbf naming
// the file, never crashes. Deleted records are skipped.
class Leitor {
public:
    explicit Leitor(const QString& arquivo); // throws ErroDbf
    ~Leitor();
    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;

    QList<Campo> campos() const;
    // The code page the file declares, as a number (1252, 850, 437; 65001
    // for UTF-8); 1252 when it declares none.
    int paginaDeCodigo() const;
    // The next record that is not deleted, values in the order of campos():
    // texts decoded from the file's code page and trimmed (null when blank),
    // dates (D) as QDate (null when blank or not a date), numbers as their
    // text (null when blank), logicals as "T"/"F". False after the last one.
    bool proxima(QVector<QVariant>* linha); // throws ErroDbf

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// Writes a new dBASE III table (an existing file of that name is replaced),
// texts in the Windows page 1252. Values in the order of the fields: texts
// (cut to the field's width), dates (QDate) for D fields; null → blank.
class Escritor {
public:
    Escritor(const QString& arquivo, const QList<Campo>& campos); // throws ErroDbf
    ~Escritor();
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;

    void acrescentar(const QVector<QVariant>& linha); // throws ErroDbf
    // The same row as the engine gave it (LeituraDireta), dates as ISO text
    // ("yyyy-mm-dd..."): the same bytes as its QVariants would give.
    void acrescentar(const db::ValorBruto* valores, int n); // throws ErroDbf
    // Closes the file; throws ErroDbf when it could not be completed.
    void fechar();

private:
    int gravarCampo(int i, const QVariant& v);
    struct Dados;
    std::unique_ptr<Dados> d;
};

// The dBASE names of `nomes`: cut to ten characters, a name that would
// repeat an earlier one taking a tail "_1", "_2", ... on its first eight.
QStringList nomesDbase(const QStringList& nomes);

} // namespace zentra::dbf
