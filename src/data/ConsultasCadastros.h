#pragma once
#include "data/Dataset.h"

#include <QString>

// The lists of the registries: providers and professionals, and their searches.
namespace zentra::consultas {

// The list of providers: every provider whose municipality is known, or those
// whose CNPJ begins with the text as typed, or whose name in upper case
// begins with the text in upper case. The typed text is matched as it is
// ("%" and "_" are no patterns).
enum class ListaLaboratorios { Todos, PorCnpj, PorNome };
// Sets the statement and the parameter of `lista` (closing it); the caller opens it.
void prepararListaLaboratorios(db::Query& lista, ListaLaboratorios pesquisa, const QString& texto = {});

// The list of professionals with their state: every one, or those whose CPF
// begins with the text, or whose upper-case name begins with the text in
// upper case (the text is matched literally).
enum class ListaPatologistas { Todos, PorCpf, PorNome };
// Sets the statement and the parameter of `lista` (closing it); the caller opens it.
void prepararListaPatologistas(db::Query& lista, ListaPatologistas pesquisa, const QString& texto = {});

// A LIKE pattern for the prefix `texto`: the signs LIKE reads as patterns
// escaped with "\", then "%".
QString padraoDoPrefixo(const QString& texto);

} // namespace zentra::consultas
