#pragma once
#include "common/Notifier.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zentra {

namespace db {
class Database;
}

// The rules of the provider registry screen, without widgets: the UPS code as
// it is kept, which activity fields the installation uses, the kind-of-service
// rule and the checks of "Salvar" with their messages and the control to focus.
class RegrasLaboratorio {
public:
    // The seven activity fields, in the order "Salvar" checks them.
    enum Atividade { AtMMam, AtMcit, AtMhis, AtMex, AtCcit, AtChis, AtCex, NAtividades };
    using Atividades = std::array<bool, NAtividades>;

    // CadLab field of each activity.
    static QString campoAtividade(int atividade);
    // Codes offered by each activity field.
    static QStringList codigosAtividade(int atividade);
    // Name of an activity code ("05" "Anatomopatologia" ...); "" for any other text.
    static QString nomeAtividade(const QString& codigo);
    // Hint of a cervical activity field: its codes, one a line, "05 - Anatomopatologia".
    static QString dicaAtividade(int atividade);

    // The UPS code as typed, kept: trimmed, zeros on the left up to seven
    // characters; a code of zeros (or nothing) becomes "".
    static QString normalizaUPS(const QString& texto);

    // Activity fields enabled when the screen opens, by installation type
    // (C_CFC_INST) and module (C_CFG_MODU).
    static Atividades atividadesNaAbertura(const QString& inst, const QString& modulo);
    // Whether the installation offers only "Laboratório" as kind of service
    // (provider installations of the cervical module): the other choices are
    // disabled and "Laboratório" is chosen.
    static bool soLaboratorio(const QString& inst, const QString& modulo);

    // The kind-of-service rule for the choice of C_US_TIPO ("1" Laboratório,
    // "2" Clínica Radiológica, "0" or "" Ambas or none): sets the five fields
    // other than external monitoring in `hab`. Module "1": nothing changes.
    static void regraTipoServico(const QString& modulo, const QString& tipo, Atividades& hab);
    // The fields emptied by that rule while a provider is added or edited.
    static QStringList camposEsvaziados(const QString& modulo, const QString& tipo);

    // The controls "Salvar" may send the focus to.
    enum class Controle {
        Nenhum, UPS, CNPJ, Nome, Sigla, Municipio, Destino, Atividade,
        Razao, Endereco, Numero, Complemento, Bairro, Telefone
    };

    // What "Salvar" checks, as the screen shows it.
    struct Dados {
        QString ups;       // UPS edit, already normalised
        QString ufSigla;   // UF display: the installation's state abbreviation
        QString cnpj;      // digits typed in the CNPJ edit
        QString nome;
        QString sigla;
        QString municipio; // text shown by the municipality list
        QString destino;
        // the other typed texts, checked only for what the files can carry
        QString razao;
        QString endereco;
        QString numero;
        QString complemento;
        QString bairro;
        QString telefone;
        QString tipo;      // "0" when no choice
        QString tipoP;
        QString orgDes;
        std::array<QString, NAtividades> atividades;
        Atividades habilitadas{};
    };

    struct Falha {
        Notifier::Kind caixa;
        QString mensagem;
        Controle foco;      // Nenhum: the focus stays where it is
        int atividade = -1; // with Controle::Atividade, which one
    };

    // The first check that fails, in the order of "Salvar"; nothing when all pass.
    // Last come the typed texts, in tab order: a character the fixed-width
    // files cannot carry is refused with Msg_Alerta on that field.
    static std::optional<Falha> verificaGravacao(const Dados& d);

    // The Sigla rule: no "." and no blank.
    static bool siglaValida(const QString& sigla);
    static QString mensagemSigla();

    // A provider with this code is already registered (looked up by key in a
    // read-only view of CadLab of its own, closed at once).
    static bool upsExiste(db::Database& base, const QString& ups);
    static QString mensagemUpsExiste(const QString& ups);
};

} // namespace zentra
