/*
 * Two bulk updates over stored rows: one writes the same date into every CFGCAM row, the other
 * turns NULL fields into empty text on the rows picked by the exam number's last character.
 */
#include "data/ConsultasDemonstracao.h"

namespace zentra::consultas {

void datarInstalacao(db::Database& b, const QDate& data)
{
    b.exec(QStringLiteral("UPDATE CFGCAM SET D_CFG_DTINST = :d"), {{QStringLiteral(":d"), data}});
}

void esvaziarTextos(db::Database& b, const db::TableDef& tabela, const QStringList& campos, int digito)
{
    if (tabela.fieldIndex(QStringLiteral("C_EXAME")) < 0)
        return;
    for (const QString& c : campos) {
        const int i = tabela.fieldIndex(c);
        if (i < 0)
            continue;
        const QString campo = tabela.fields[i].name;
        // Only the last digit of `digito` counts, so 13 picks the exams ending in 3.
        b.exec(QStringLiteral("UPDATE %1 SET %2 = '' WHERE %2 IS NULL AND substr(C_EXAME, length(C_EXAME), 1) = :d")
                   .arg(tabela.name, campo),
               {{QStringLiteral(":d"), QString::number(digito % 10)}});
    }
}

} // namespace zentra::consultas
