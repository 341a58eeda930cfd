#pragma once
#include "data/DataHome.h"

#include <QDate>
#include <QString>
#include <array>

namespace zentra {

// What the demonstration home holds, for the message that ends its creation.
struct ResumoDemonstracao {
    int laboratorios = 0, profissionais = 0, unidades = 0;
    QString competencia; // the open competence, yyyymm
    QDate inicio, fim;   // the first and the last day of the movement
    std::array<qint64, 5> exames{}, abertos{}, faturados{}, aFaturar{}; // by C_TIPO
    qint64 seguimentos = 0;
    QString municipio, uf;
};

// Makes a ready home in a new or empty folder: a principal installation with
// both modules, four fictitious providers (the same exam numbers in two of
// them), their professionals and collecting units, and a year of exams of the
// five types before the current competence, open, released, billed in earlier
// BPAs, and cervical follow-up cases from abnormal cytologies. Some texts are
// stored empty and others left unset, as a screen leaves them. A folder that
// holds anything is refused untouched; a failure takes away what was made.
// Answers the refusal's or the failure's message, empty when done.
QString criarDemonstracao(const DataHome& home, ResumoDemonstracao* resumo = nullptr);

// The message that tells what was made and how to open it.
QString textoDemonstracao(const DataHome& home, const ResumoDemonstracao& r);

} // namespace zentra
