#pragma once
#include "data/Dataset.h"

#include <QVector>

namespace zentra::db {

// A record being added or edited, kept before a save that may be refused:
// after a refusal (and the rollback), restaura() puts the record back in
// insert or edit with every value typed.
struct RegistroPendente {
    Table* tabela;
    bool novo;
    QVariant marca;
    QVector<QVariant> valores;

    explicit RegistroPendente(Table* t) : tabela(t), novo(t->state() == Dataset::State::Insert), marca(t->bookmark())
    {
        for (int i = 0; i < t->fieldCount(); ++i)
            valores.append(t->field(i).value());
    }
    void restaura()
    {
        if (tabela->editing())
            return; // the refused post left it pending as it was
        tabela->refresh();
        if (novo) {
            tabela->append();
        } else {
            tabela->gotoBookmark(marca);
            tabela->edit();
        }
        for (int i = 0; i < valores.size(); ++i)
            tabela->field(i).setValue(valores[i]);
    }
};

} // namespace zentra::db
