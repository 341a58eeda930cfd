#pragma once
#include "common/Notifier.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace zentra {

class TDm_ZENTRA;

// The rules of the cervical follow-up register apart from its controls: what
// "Novo" and "Alterar" put in the case and movement rows, the checks of
// "Salvar" in their order with their messages, and the save itself (history,
// movement, case, key counter and status in one transaction); the deletion;
// and the cases made from imported cytologies.
class RegrasSeguimento {
public:
    enum class Pagina { Paciente, Diagnostico, SeguimentoI, SeguimentoII, Nenhuma };
    enum class Campo {
        Nenhum,
        Nome,
        Idade,
        NomeMae,
        CartaoSus,
        Endereco,
        Numero,
        Uf,
        Municipio,
        UfUnidade,
        MunicipioUnidade,
        Unidade,
        CodigoUnidade,
        DataMovimento,
        DataExame,
        DataNascimento,
        Diagnostico,
        Estrategia,
        Obito,
        Gravacao // the engine refused the save
    };
    struct Falha {
        Campo campo = Campo::Nenhum;
        Pagina pagina = Pagina::Nenhuma;
        Notifier::Kind caixa = Notifier::Kind::Informacao;
        QString mensagem;
        bool ok() const { return campo == Campo::Nenhum; }
    };

    // What the screen shows when "Salvar" is pressed. Texts as typed (the
    // date boxes: "" when nothing is typed); the lists as their stored codes
    // ("0" or "" when nothing is chosen).
    struct Tela {
        QString nome, idade, nomeMae, cartaoSus, endereco, numero, uf, municipio;
        QString ufUnidade, ufSiglaUnidade, municipioUnidade, nomeUnidade, codigoUnidade;
        QString dataMovimento, dataExame, dataNascimento;
        QString diag1, diag2;
        bool dadosUnidade = false, correspondencia = false, visita = false;
        QString outras;
        bool obitoHabilitado = true, semTratamentoHabilitado = true;
        QString obito, semTratamento;
        bool algumTratamento = false;
    };

    // The columns of a movement that "Alterar" starts again from "0", in the
    // order of the movement table.
    static const QStringList& colunasMovimento();
    // The columns whose mark puts a case under follow-up.
    static const QStringList& colunasDeSeguimento();

    // "Novo": appends the case and movement rows with their first values; the
    // key is taken when the case is saved.
    static void novo(TDm_ZENTRA& dm);
    // "Alterar": the case and its movement in edit, a new movement started
    // (every mark "0", the other strategy emptied, the observation kept); an
    // imported case goes back to "without follow-up" with today as its typing
    // date.
    static void alterar(TDm_ZENTRA& dm);
    // The checks of "Salvar" in their order. `soMovimento` ("Alterar", whose
    // patient and diagnosis pages are closed): the movement's checks only.
    static Falha verificar(const Tela& t, bool soMovimento);
    // The save, after the checks: the boxes' values into the rows, a new key
    // for a new case (the lowest free number above the counter), the history
    // row when the movement is later than `dataMovAnterior` (the movement
    // date shown when "Alterar" was pressed), the rows and the counter, the
    // follow-up status; one transaction. On a refusal the rows stay pending
    // with what was typed. `chave` receives the case's key.
    static Falha gravar(TDm_ZENTRA& dm, const Tela& t, const QString& dataMovAnterior, QString* chave = nullptr);
    // "Cancelar".
    static void cancelar(TDm_ZENTRA& dm);
    // "Excluir": the case and its movement, in one transaction (the history stays).
    static Falha excluir(TDm_ZENTRA& dm, const QString& chave);
    static QString perguntaExclusao(const QString& nome);

    // The status a movement gives its case: "3" when any follow-up mark is set
    // or the other strategy is typed, else "1".
    static QString situacao(const std::function<QString(const QString&)>& valor);

    // A date box's text: "" is no date; anything else must be a whole date.
    static bool leData(const QString& texto, QDate* data);
    static QString mensagemDataInvalida(const QString& texto);
    // The age rule: "01/01/" and the year of `hoje` less the age.
    static QDate nascimentoPelaIdade(int idade, const QDate& hoje);
    // The birth-date rule: whole years from the birth date to `hoje`.
    static int idadePeloNascimento(const QDate& nascimento, const QDate& hoje);
    // The unit code padded with "0" to seven digits; zeros only become empty.
    static QString normalizaUnidade(const QString& codigo);

    // Cases made from imported cytologies (a state coordination's competence
    // import): one case per cytology of `tabelaCitologias` with an epithelial
    // abnormality, another neoplasm or a glandular atypia, whose exam has no
    // case yet; keys from the counter on, skipping the taken ones. Joins the
    // caller's transaction. Answers the cases made.
    static int Cria_Seguimento(TDm_ZENTRA& dm, const QString& tabelaRequisicoes, const QString& tabelaCitologias);
    // The opening diagnoses of a cytology: epithelial and glandular codes.
    static QString diagnosticoEpitelial(const QString& hpv, const QString& escamosa);
    static QString diagnosticoGlandular(const QString& glandular);
};

} // namespace zentra
