#pragma once
#include "data/ConsultasLaudos.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace zentra {
class TDm_ZENTRA;
}

// What every laudo reads of one exam: its requisition (CadPac), its result
// (the laudo's own table), the laboratory (CadLab) and the doctor (CadPat),
// and the names of their municipalities and states.
namespace zentra::laudo {

// One row by key: field name (upper case) to text; empty when nothing matches
// or a key value is empty (`brancas`: or only blanks).
using consultas::linha;
// An ISO date as "dd/MM/yyyy"; "" when it is not a date.
QString data(const QString& iso);

class Leitura {
public:
    // How blanks are read. The laudos have always differed here, and each
    // keeps its own way.
    struct Brancos {
        bool chaves = true;    // a key of blanks finds nothing, as an empty one
        bool zona = true;      // the zone code is read without its blanks
        bool paciente = false; // the patient's texts print without their blanks
    };

    // The exam `exame` of type `tipo` of the laboratory `ups`, its result
    // read from `tabela`.
    Leitura(TDm_ZENTRA& dm, const QString& tabela, const QString& ups, const QString& exame, const QString& tipo,
            const Brancos& brancos);

    const QHash<QString, QString>& resultado() const { return m_res; }
    // The result's field by name ("" when absent).
    QString campo(const QString& nome) const { return m_res.value(nome.toUpper()); }
    QString municipio(const QString& ibge) const; // C_NOME of Municip
    QString uf(const QString& cuf) const;         // C_UF of Estado

    // What every laudo prints of these records: "encontrado" (the result
    // exists); res.C_US_NOME, res.C_EXAME, res.D_LIBERA, res.MUNICIPIO and
    // res.UF; the patient's "pac." fields, the laboratory's "lab." and the
    // doctor's "pat.".
    QVariantMap comum() const;

private:
    db::Database& m_base;
    Brancos m_brancos;
    QHash<QString, QString> m_pac, m_res, m_lab, m_pat;
};

// The laudos of the rows of Qry_laudo (laboratory code, exam number, exam
// type in its first columns), each gathered with `ler`.
using Leitor =
    std::function<QVariantMap(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo)>;
QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm, const Leitor& ler);

} // namespace zentra::laudo
