#pragma once
#include "exams/LiberacaoExame.h"
#include "common/Notifier.h"

#include <QDate>
#include <QString>

namespace zentra {

class TDm_ZENTRA;
namespace db {
class Dataset;
}

// The rules of the breast cytopathology result, apart from its widgets: the
// checks and assignments of "Salvar", the side and family codes of the
// anamnesis boxes, the rules that decide which result fields are stored,
// emptied or offered, and the laudo query.
// It works on the data module's records: Tbl_cimvd (in edit state, on the
// exam) and Tbl_cadpac (on the same exam's requisition).
class RegrasCitopatologico {
public:
    // Pages of the screen, in order.
    enum Pagina { PagAnamnese = 0, PagExameClinico = 1, PagPuncao = 2, PagDerrame = 3 };

    // Names of the controls a failed save focuses.
    static const QString CtlFamilia;     // question 3 group (mother or sister with cancer)
    static const QString CtlMaterial;    // "7- Material enviado" (C_CLI_MATEN)
    static const QString CtlAdequacao;   // "Adequabilidade do material" (C_RES_ADEQ)
    static const QString CtlRecebidas;   // slides received (C_RES_RLAM)
    static const QString CtlAmostra;     // "Padrão citopatológica da amostra" (C_DER_AMOS)
    static const QString CtlExame;       // exam-date calendar
    static const QString CtlLiberacao;   // release-date box and its calendar
    static const QString CtlPatologista; // responsible doctor drop-down

    // A group of unbound check boxes reduced to one code: two "Sim" boxes
    // (right and left breast, or mother and sister), "Não" and "Não sabe".
    struct Marcas {
        bool sim1 = false;
        bool sim2 = false;
        bool nao = false;
        bool naoSabe = false;
        bool operator==(const Marcas&) const = default;
    };
    // "6" both "Sim", "4" the first, "5" the second, "1" "Não", "2" "Não sabe", else "0".
    static QString codigo(const Marcas& m);
    // The boxes a stored code checks; any other code checks none.
    static Marcas marcas(const QString& codigo);

    // The four result groups of the aspiration, in the order of the screen.
    enum Grupo { Nenhum = -1, Benigno = 0, Indeterminado = 1, Suspeito = 2, Positivo = 3 };

    // What the screen holds outside the record when "Salvar" is pressed.
    struct Entrada {
        Marcas nodulo;            // question 1: "Sim, mama direita", "Sim, mama esquerda", "Não"
        Marcas familia;           // question 3: "Sim, mãe", "Sim, irmã", "Não", "Não Sabe"
        QDate exame;              // exam date (its calendar)
        QString liberacao;        // release-date box text ("dd/mm/yyyy", or blanks and slashes)
        bool liberacaoHabilitada = true;
    };

    // The outcome of "Salvar": on a failure, the page and control to focus
    // (the message has been shown; an empty control leaves the focus alone).
    struct Resultado {
        bool gravado = false;
        int pagina = -1;
        QString foco;
        bool limparLiberacao = false; // empty the release-date box
    };

    // Which controls are offered, worked out from the record.
    struct Habilitacao {
        bool laminasEnviadas = false; // a material is chosen
        bool amostra = false;         // "Descarga mamilar" or "Conteúdo cístico"
        bool grupos[4] = {false, false, false, false};
        bool carcinoma = false;       // "Carcinoma" (its text "Outros" is empty)
        bool carcinomaOutros = false; // the positive "Outros" ("Carcinoma" not chosen)
        bool lesao = false;           // "Lesão epitelial proliferativa com atipias"
        bool lesaoOutros = false;     // the suspicious "Outros"
        bool motivo = false;          // reason of unsatisfactory material
        bool localizacao = false;     // "Localização" of the nodule
    };

    explicit RegrasCitopatologico(TDm_ZENTRA& dm) : m_dm(dm) {}

    // The whole save: field checks, date checks and assignments, then the
    // requisition and the result posted in one transaction.
    Resultado salvar(const Entrada& e);

    // The first of the four groups that holds an answer (a checked box, a
    // chosen option or a non-blank text).
    static Grupo grupoRespondido(db::Dataset& cimvd);
    static Habilitacao habilitacao(db::Dataset& cimvd);

    // Stored side of the screen's rules. Each changes the record only while it
    // is in edit or insert state.

    // Material sent: the sample pattern is kept only for "Descarga mamilar"
    // and "Conteúdo cístico"; the four aspiration groups only for "Punção
    // aspirativa".
    static void aplicarMaterial(db::Dataset& cimvd);
    // Only one of the four groups holds answers: every group but `manter` is
    // emptied. Nothing is emptied while `manter` holds none.
    static void aplicarGrupos(db::Dataset& cimvd, Grupo manter);
    // Anything but "Insatisfatório por" empties its reason.
    static void aplicarAdequacao(db::Dataset& cimvd);
    // No nodule: no location.
    static void aplicarNodulo(db::Dataset& cimvd);
    // A breast chosen in the clinical exam becomes the breast of the material.
    static void aplicarMamaClinica(db::Dataset& cimvd);
    // The breast of the material is the location of the result.
    static void aplicarMamaMaterial(db::Dataset& cimvd);
    // All of the above but the clinical breast, in the order the screen applies them.
    static void aplicarTodas(db::Dataset& cimvd);

    // "Imprimir Laudo": its checks, then Qry_laudo reloaded with the exam of
    // that key (liberacaoExame::preparaLaudo). Answers true when the query
    // holds the exam.
    bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave);

private:
    Resultado falha(Resultado r, Notifier::Kind caixa, const QString& texto, int pagina, const QString& foco);
    bool verificaCampos(const Entrada& e, Resultado& r);
    void gravar();

    TDm_ZENTRA& m_dm;
};

} // namespace zentra
