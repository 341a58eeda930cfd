#pragma once
#include "common/Notifier.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace zentra {

class TDm_ZENTRA;
namespace db {
class Database;
class Dataset;
class Query;
class Table;
} // namespace db

// The rules of the exam requisition, apart from its controls: what changes
// with the exam type, the initial values of a new exam, the checks of
// "Salvar" in their order (message, box, page and control to focus), the
// birth date and age, the identity, the duplicate key and the save of both
// records of an exam in one transaction.
class RegrasRequisicao {
public:
    // What changes with the exam type (Tipo_Exame 0 to 4).
    struct Tipo {
        int tipo = 0;
        QString cTipo;         // C_TIPO, "0" to "4"
        QString titulo;        // window caption
        QString tabela;        // result table object of the data module
        QString tabelaSql;     // result table in the list statements
        QString prefixo;       // MAM, CIT or ANA: C_xxx_PRON, D_xxx_DTREC
        QString consulta;      // list query object of the data module
        QString filtroLab;     // providers offered (filter of Tbl_cadlab)
    };
    // The type's row; a type outside 0..4 throws std::out_of_range.
    static const Tipo& tipo(int tipoExame);
    static db::Table* tabelaResultado(TDm_ZENTRA& dm, int tipoExame);
    static db::Query* consultaLista(TDm_ZENTRA& dm, int tipoExame);

    enum class Ordem { Padrao, Todos, Pesquisa };
    // The list statement (of the exams queries in the data module). Pesquisa
    // takes the name's beginning from the parameter :nome (give it with
    // parametroPesquisa()).
    static QString sqlLista(int tipoExame, Ordem ordem);
    static QString parametroPesquisa(const QString& texto); // upper case + "%"
    // The search by name read from the patients' name index (true; SQLite
    // only) or from the exam order (false); both give the same rows in the
    // same order.
    static QString sqlPesquisa(int tipoExame, bool pelosNomes);
    // Names starting with the text lie in [de, ate) under the name index's
    // case folding (letters A to Z only, as the statement's upper()).
    static std::pair<QString, QString> faixaNomes(const QString& texto);
    // Largest number of names with the typed beginning for which the search
    // reads from the name index; beyond it the exam order finds the first
    // rows sooner.
    static constexpr int kLimiteNomes = 8000;
    // Opens the list query of the type in the order asked (the search with
    // the text typed), choosing how the search reads; the query is read in
    // windows when its fetch size says so.
    static void abreLista(db::Query& lista, int tipoExame, Ordem ordem, const QString& texto = QString());

    // Initial values of a new exam, written into records just appended.
    static void valoresIniciaisRequisicao(db::Dataset& cadpac, int tipoExame, const QString& ups);
    static void valoresIniciaisResultado(db::Dataset& resultado, int tipoExame);
    // Result fields that a new exam starts with at "0", and at "00"/"1".
    static QStringList camposZero(int tipoExame);
    static QList<QPair<QString, QString>> outrosIniciais(int tipoExame);

    enum class Pagina { Requisicao, Pessoais };
    enum class Campo {
        Nenhum, UFReq, Unidade, NomeUnidade, MunicipioReq, Laboratorio, NumExame, Recebido,
        Nome, Mae, CartaoSUS, Idade, Endereco, Numero, UF, Municipio, DtNasc,
        Prontuario, Apelido, Complemento, Bairro, Telefone, Referencia
    };
    struct Falha {
        Campo campo = Campo::Nenhum;
        Pagina pagina = Pagina::Requisicao;
        Notifier::Kind caixa = Notifier::Kind::Informacao;
        QString mensagem;
        bool ok() const { return campo == Campo::Nenhum && mensagem.isEmpty(); }
    };

    // What the screen shows when "Salvar" is pressed. List fields hold the
    // key of the entry shown (empty when none is shown).
    struct Tela {
        QString ufReq;         // C_CUF of the requisition's state list
        QString ufReqSigla;    // its abbreviation (state of the unit code check)
        QString unidade;       // code shown by the unit list
        QString nomeUnidade;   // unit name shown
        QString municipioReq;  // C_IBGE of the requisition's municipality list
        QString prontuario;
        QString laboratorio;   // provider shown (C_US_UPS)
        QString numExame;
        QDate recebido;
        QString nome, mae, cartaoSus, idade, endereco, numero, uf, municipio;
        QString dtNasc;        // birth-date text, "dd/mm/yyyy" or blank
        QString apelido, complemento, bairro, telefone, referencia;
    };

    // The checks of "Salvar" before the key check, in their order. Last, the
    // typed texts that go to the fixed-width files (BPA, packages) must hold
    // nothing those files cannot carry (a character outside Latin-1, a line
    // break): refused with Msg_Alerta, focus on the field.
    static Falha verificaCampos(const Tela& t, const QDate& hoje);
    // New requisitions only: the key (provider, number, type) must be free.
    static Falha verificaDuplicado(const QString& ups, const QString& exame, const QString& cTipo,
                                   const std::function<bool()>& existe);
    // Looks the key up in a second, read-only view of CadPac, opened for
    // this and closed at once.
    static bool exameCadastrado(db::Database& base, const QString& ups, const QString& exame, const QString& cTipo);
    static QString obrigatorio(const QString& nome);

    // Age and birth date.
    // The age typed, when it is a whole number of years (0 to 99); -1 otherwise.
    static int idadeValida(const QString& idade);
    static QString mensagemIdade();
    // The birth-date text that an age gives: "01/01/" + (current year - age);
    // empty when the age is not valid.
    static QString nascimentoDaIdade(const QString& idade, const QDate& hoje);
    // Whole years from the birth date to today; empty for an invalid date.
    static QString idadeDoNascimento(const QDate& nascimento, const QDate& hoje);
    // The birth-date text read as a date: blank (no digit) gives a null date
    // and ok; a complete valid "dd/mm/yyyy" gives that date; anything else
    // (incomplete, impossible, after today) is refused.
    static bool leNascimento(const QString& texto, const QDate& hoje, QDate* data);
    static QString mensagemNascimento();

    // Identity: the issuing body and identity state are usable only when the
    // identity is filled.
    static bool identidadePreenchida(const QString& identidade);

    // Deleting: refused for a cervical cytology selected for external
    // monitoring (C_FLG_EXT "2"). Empty when allowed, else the message.
    static QString bloqueioExclusao(int tipoExame, const QString& flgExt);
    static QString perguntaExclusao(const QString& exame);

    // The save: the requisition record (CadPac, being added or changed) and
    // the result record of the type (being added or changed) are posted in one
    // transaction; on failure neither is stored, both records stay pending
    // with what was typed, and the failure is answered (box Erro, the engine's
    // text). On success both tables stand on the saved key.
    static Falha gravar(TDm_ZENTRA& dm, int tipoExame, const Tela& t);
};

} // namespace zentra
