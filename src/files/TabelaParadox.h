#pragma once
#include "data/LeituraDireta.h"
#include "data/TableDef.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <stdexcept>

// Paradox tables (.DB), the format of the packages exchanged with other
// installations: written and read through pxlib. A table holds the three
// kinds of field this system stores: alpha of a given width, date (a
// Paradox date) and long integer. Texts are stored in the code page that
// the header declares (1252 when written here); a table read here may
// declare another one (850, 437, 1252) and is decoded by it.
namespace zentra::paradox {

// The table password of an installation's database folder when the settings
// give none.
inline constexpr char SENHA_TABELAS_PADRAO[] = "plorimenta";
// The table password: [Tabelas] Senha= of the settings file `arquivoIni`
// (the home's "zentra.ini"); the default when it is absent or empty.
QString senhaTabelas(const QString& arquivoIni);

struct Campo {
    QString nome;
    db::FieldType tipo = db::FieldType::Alpha;
    int largura = 0; // characters, for alpha fields
};

// The fields of a stored table's definition, in its order.
QList<Campo> camposDe(const db::TableDef& def);

// A failure to write or read a table, with a Portuguese message that names
// the table file.
class ErroParadox : public std::runtime_error {
public:
    explicit ErroParadox(const QString& mensagem);
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// Writes a new table file (an existing file of that name is replaced).
// Values, in the order of the fields:
//   alpha:   QString; a null or empty text is stored blank (a text longer
//            than the field is cut to its width);
//   date:    QDate or ISO text "yyyy-mm-dd"; null, empty or invalid → blank;
//   integer: anything QVariant converts to a number; null → blank.
// With a password the table is written protected (its blocks encrypted),
// as the tables of an installation's own database folder are; texts go in
// code page `codigoPagina` (1252 unless said).
class Escritor {
public:
    Escritor(const QString& arquivo, const QList<Campo>& campos, const QString& senha = QString(),
             int codigoPagina = 1252); // throws ErroParadox
    ~Escritor();
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;

    void acrescentar(const QVector<QVariant>& linha); // throws ErroParadox
    // The same row as the engine gave it (LeituraDireta), without a QVariant
    // for each value: the same rules, the same bytes.
    void acrescentar(const db::ValorBruto* valores, int n); // throws ErroParadox
    // Closes the file; throws ErroParadox when it could not be completed.
    // The destructor closes it too, silently.
    void fechar();
    qint64 linhas() const;

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// Reads a table file row by row. The header and every data block are
// checked before they are used: a file that is not a Paradox table, or a
// damaged or truncated one, throws ErroParadox naming the file; it never
// crashes the program. A protected table is read with `senha`, the table
// password of the installation: without it, or with another one, it is
// refused naming the file.
class Leitor {
public:
    explicit Leitor(const QString& arquivo, const QString& senha = QString()); // throws ErroParadox
    ~Leitor();
    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;

    // The table's fields as stored, in its order (names as in the file).
    QList<Campo> campos() const;
    qint64 linhas() const;
    // The code page the texts are decoded from (0 when the header gives none).
    int codigoPagina() const;
    bool protegida() const;
    // The next row, values in the order of campos(): alpha → QString, or a
    // null QVariant when blank; date → ISO text "yyyy-mm-dd", or null;
    // integer → qlonglong, or null. False after the last row.
    // `datasInvalidas`, when given, receives the positions of the date
    // fields whose stored value is not a date (they read as null).
    bool proxima(QVector<QVariant>* linha, QList<int>* datasInvalidas = nullptr); // throws ErroParadox
    // The next row as a new row of `lote` without a QVariant for each value:
    // column i takes field posicoes[i] (null for -1), texts in UTF-8, dates
    // as ISO text, integers as numbers; the values proxima() gives.
    bool proxima(db::LoteBruto* lote, const QVector<int>& posicoes); // throws ErroParadox

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// Why the table read by `leitor` cannot stand for a table with the fields
// `esperados`: a missing field or a field of another kind (names compared
// without regard to case; extra fields and a different order are
// accepted; a narrower alpha field is accepted, a wider one is not).
// Empty when it can. `nomeTabela` names the table in the message.
QString conferirEstrutura(const Leitor& leitor, const QList<Campo>& esperados, const QString& nomeTabela);

// For each field of `esperados`, its position among the leitor's fields
// (-1 when absent), names compared without regard to case.
QVector<int> posicoes(const Leitor& leitor, const QList<Campo>& esperados);

// Text in a single-byte code page (1252, 850, 437, ...): an unknown page
// reads as 437, as the tables that declare none do.
QString decodificarPagina(int codigo, const char* bytes, int n);
// And back: characters the page lacks become '?'.
QByteArray codificarPagina(int codigo, const QString& texto);
// The same into `destino`, at most `largura` bytes; answers the bytes written.
int codificarPagina(int codigo, const QString& texto, char* destino, int largura);

} // namespace zentra::paradox
