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

// The rules of the breast histopathology result, apart from its widgets: the
// checks and assignments of "Salvar", the family and lymph-node codes, and the
// rules that decide which result fields are stored or emptied.
// It works on the data module's records: Tbl_anmvd (in edit state, on the
// exam) and Tbl_cadpac (on the same exam's requisition).
class RegrasAnatomopatologia {
public:
    // Pages of the screen, in order.
    enum Pagina {
        PagClinicos = 0,     // "Dados Clínicos"
        PagMacroscopico = 1, // "Resultado do Exame Histopatológico/Macroscópico"
        PagMicroscopico = 2, // "Microscópico"
        PagContI = 3,        // first "Microscópico - Cont."
        PagContII = 4        // second "Microscópico - Cont." (release and doctor)
    };

    // Names of the controls a failed save focuses.
    static const QString CtlTipo;        // exam type group (C_CLI_TIPO)
    static const QString CtlMae;         // "Sim, mãe"
    static const QString CtlNodulo;      // question 7 (C_CLI_NODU)
    static const QString CtlLocalizacao; // C_CLI_LOCA
    static const QString CtlTamanho;     // C_CLI_TAMA
    static const QString CtlProcedimento; // C_RES_PROC
    static const QString CtlDominante;   // C_MAC_DOMI
    static const QString CtlExame;       // exam-date calendar
    static const QString CtlRecebido;    // material-received calendar
    static const QString CtlLiberacao;   // release-date box
    static const QString CtlPatologista; // doctor drop-down

    // The unstored check boxes of question 3 ("Mãe ou Irmã").
    struct Familia {
        bool mae = false;
        bool irma = false;
        bool nao = false;
        bool naoSabe = false;
    };
    // "Linfonodos".
    struct Linfonodos {
        bool axilares = false;
        bool supraclaviculares = false;
    };

    // What the screen holds outside the record when "Salvar" is pressed.
    struct Entrada {
        QDate exame;    // exam date (its calendar)
        QDate recebido; // material-received date ("Recebido em:")
        QString liberacao; // release-date box text ("dd/mm/yyyy", or blanks and slashes)
        bool liberacaoHabilitada = true;
        Familia familia;
        Linfonodos linfonodos;
    };

    struct Resultado {
        bool gravado = false;
        int pagina = -1;
        QString foco;
        bool limparLiberacao = false; // empty the release-date box
    };

    explicit RegrasAnatomopatologia(TDm_ZENTRA& dm) : m_dm(dm) {}

    // The whole save: required answers, dates, release, doctor, the stored
    // malignancy rule and the check-box codes, then the requisition and the
    // result posted in one transaction.
    Resultado salvar(const Entrada& e);

    // ---- codes of the unstored check boxes
    // "6" mother and sister, "4" mother, "5" sister, "1" no, "2" does not know, else "0".
    static QString codigoFamilia(const Familia& f);
    static Familia familiaDe(const QString& codigo);
    // "3" both, "2" supraclavicular, "1" axillary, else "0".
    static QString codigoLinfonodos(const Linfonodos& l);
    static Linfonodos linfonodosDe(const QString& codigo);

    // ---- malignancy rule
    static bool inSitu(const QString& tipo);     // "70" to "73"
    static bool temTipo(const QString& tipo);    // a malignant type is chosen
    // Biopsies ("38" to "41") and "Excisão de ductos principais" ("44").
    static bool procedimentoRestrito(const QString& procedimento);

    // What the malignancy rule leaves enabled.
    struct Habilitacao {
        bool secundario = false; // secondary type switch and text
        bool aspectos = false;   // multicentricity to nipple
        bool receptores = false; // receptors and immunohistochemistry switch
        bool imunoTexto = false; // immunohistochemistry text (subject to its switch)
        bool extensao = false;   // pectoral muscle, fascia, chest wall, margins, lymph-node boxes
        bool limpaAspectos = false; // multicentricity to nipple cleared
        bool limpaExtensao = false; // muscle to margins cleared, lymph-node boxes unchecked
    };
    static Habilitacao malignidade(const QString& tipo, const QString& procedimento);
    static Habilitacao malignidade(db::Dataset& anm);

    // Stored side of the screen's rules; each changes the record only while it
    // is in edit or insert state.
    // Malignancy rule: clears what it disables and clears; without a type the
    // secondary text is emptied; in situ types empty the immunohistochemistry text.
    static void aplicarMalignidade(db::Dataset& anm);
    // No lymph-node box checked: the number examined is emptied.
    static void aplicarLinfonodos(db::Dataset& anm, const Linfonodos& l);
    // Any adequacy but "Insatisfatória por" ("1") empties its reason.
    static void aplicarAdequacao(db::Dataset& anm);
    // A switch ("Tipo histológico associado secundário", "Outros estudos
    // imuno-histoquímicos") on "Não" empties its text.
    static void aplicarChave(db::Dataset& anm, const char* campo, bool nao);

    // "Imprimir Laudo": its checks, then Qry_laudo reloaded with the exam of
    // that key (liberacaoExame::preparaLaudo). Answers true when the query
    // holds the exam.
    bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave);

private:
    Resultado falha(Resultado r, Notifier::Kind caixa, const QString& texto, int pagina, const QString& foco);
    bool verificaCampos(const Entrada& e, Resultado& r);

    TDm_ZENTRA& m_dm;
};

} // namespace zentra
