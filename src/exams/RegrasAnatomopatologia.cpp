/*
 * Validates and saves a breast histopathology result, and derives which of its fields stay enabled
 * or are emptied. salvar runs its checks in a fixed order and stops at the first refusal,
 * returning the page and control to show; values already assigned by then stay in the edit
 * buffers, unposted. When all checks pass, the check-box codes are written and the result is
 * posted together with its requisition. The aplicar methods are separate from that path: they
 * change the record only while it is being edited, and salvar does not call them.
 */
#include "exams/RegrasAnatomopatologia.h"

#include "exams/LiberacaoExame.h"

#include "common/Clock.h"
#include "common/Rotinas.h"
#include "data/DataModule.h"
#include "data/Dataset.h"

namespace zentra {

const QString RegrasAnatomopatologia::CtlTipo = QStringLiteral("DBRgp_C_CLI_TIPO");
const QString RegrasAnatomopatologia::CtlMae = QStringLiteral("Chk_mae");
const QString RegrasAnatomopatologia::CtlNodulo = QStringLiteral("DBRgp_C_CLI_NODU");
const QString RegrasAnatomopatologia::CtlLocalizacao = QStringLiteral("DBRgp_C_CLI_LOCA");
const QString RegrasAnatomopatologia::CtlTamanho = QStringLiteral("DBRgp_C_CLI_TAMA");
const QString RegrasAnatomopatologia::CtlProcedimento = QStringLiteral("DBRgp_C_RES_PROC");
const QString RegrasAnatomopatologia::CtlDominante = QStringLiteral("DBRgp_C_MAC_DOMI");
const QString RegrasAnatomopatologia::CtlExame = QStringLiteral("Dtp_exame");
const QString RegrasAnatomopatologia::CtlRecebido = QStringLiteral("Dtp_recebido");
const QString RegrasAnatomopatologia::CtlLiberacao = QStringLiteral("Edt_liberacao");
const QString RegrasAnatomopatologia::CtlPatologista = QStringLiteral("DBLUC_patologista");

namespace {

QString valor(db::Dataset& d, const char* campo) { return d.fieldByName(QLatin1String(campo)).asString().trimmed(); }
// A code made only of zeros, such as "0" or "00", counts as unanswered, the same as an empty one.
bool vazio(const QString& codigo) { return codigo.isEmpty() || codigo.count(QLatin1Char('0')) == codigo.size(); }
void grava(db::Dataset& d, const char* campo, const QString& v) { d.fieldByName(QLatin1String(campo)).setAsString(v); }

// Yields the key as a list of texts, so that two records can be compared with one operator and the
// same list can be handed to findKey.
QVariantList chaveDe(db::Dataset& d)
{
    return {d.fieldByName(QStringLiteral("C_UPS")).asString(), d.fieldByName(QStringLiteral("C_EXAME")).asString(),
            d.fieldByName(QStringLiteral("C_TIPO")).asString()};
}

// Multicentricity to nipple, and pectoral muscle to margins.
constexpr const char* kAspectos[] = {"C_HIS_CENT", "C_HIS_FOCA", "C_HIS_GRAU", "C_HIS_VASC",
                                     "C_HIS_NERV", "C_HIS_EMBO", "C_HIS_PELE", "C_HIS_MAM"};
constexpr const char* kExtensao[] = {"C_HIS_MUSC", "C_HIS_FASC", "C_HIS_GRAD", "C_HIS_MARG"};

} // namespace

// ---------------------------------------------------------------- codes

QString RegrasAnatomopatologia::codigoFamilia(const Familia& f)
{
    // The order of the tests decides between conflicting boxes: a relative marked wins over "no",
    // and "no" wins over "does not know". Mother and "no" together give "4".
    if (f.mae && f.irma)
        return QStringLiteral("6");
    if (f.mae)
        return QStringLiteral("4");
    if (f.irma)
        return QStringLiteral("5");
    if (f.nao)
        return QStringLiteral("1");
    if (f.naoSabe)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

// Inverse of codigoFamilia. An empty or unknown code leaves all four boxes clear, which
// verificaCampos then refuses as unanswered. Conflicting boxes do not survive the round trip:
// mother with "no" is stored as "4" and comes back as mother alone.
RegrasAnatomopatologia::Familia RegrasAnatomopatologia::familiaDe(const QString& codigo)
{
    Familia f;
    const QString c = codigo.trimmed();
    f.mae = c == QLatin1String("6") || c == QLatin1String("4");
    f.irma = c == QLatin1String("6") || c == QLatin1String("5");
    f.nao = c == QLatin1String("1");
    f.naoSabe = c == QLatin1String("2");
    return f;
}

QString RegrasAnatomopatologia::codigoLinfonodos(const Linfonodos& l)
{
    // The code works as a sum, axillary 1 plus supraclavicular 2, so the case of both must be
    // tested before the single ones.
    if (l.axilares && l.supraclaviculares)
        return QStringLiteral("3");
    if (l.supraclaviculares)
        return QStringLiteral("2");
    if (l.axilares)
        return QStringLiteral("1");
    return QStringLiteral("0");
}

// Inverse of codigoLinfonodos: "3" sets both boxes, and an empty or unknown code sets neither.
RegrasAnatomopatologia::Linfonodos RegrasAnatomopatologia::linfonodosDe(const QString& codigo)
{
    const QString c = codigo.trimmed();
    Linfonodos l;
    l.axilares = c == QLatin1String("3") || c == QLatin1String("1");
    l.supraclaviculares = c == QLatin1String("3") || c == QLatin1String("2");
    return l;
}

// ---------------------------------------------------------------- malignancy

bool RegrasAnatomopatologia::temTipo(const QString& tipo) { return !vazio(tipo.trimmed()); }

bool RegrasAnatomopatologia::inSitu(const QString& tipo)
{
    // Text that is not a number converts to 0 and falls outside the range, so an empty type is not
    // in situ.
    const int t = tipo.trimmed().toInt();
    return t >= 70 && t <= 73;
}

bool RegrasAnatomopatologia::procedimentoRestrito(const QString& procedimento)
{
    const int p = procedimento.trimmed().toInt();
    return (p >= 38 && p <= 41) || p == 44;
}

// Three outcomes matter. Type "71" is in situ: only the secondary type stays enabled and both
// groups are cleared, whatever the procedure. Type "74" with procedure "39" enables aspects and
// receptors but disables and clears the extension. Type "74" with procedure "50" enables
// everything and clears nothing.
RegrasAnatomopatologia::Habilitacao RegrasAnatomopatologia::malignidade(const QString& tipo,
                                                                          const QString& procedimento)
{
    Habilitacao h;
    const bool tem = temTipo(tipo);
    h.secundario = tem;
    // This test comes before the procedure is looked at, and its early return relies on the flags
    // of Habilitacao starting as false.
    if (inSitu(tipo)) {
        h.limpaAspectos = true;
        h.limpaExtensao = true;
        return h; // everything else disabled, the immunohistochemistry text too
    }
    // Without a type, aspects and receptors are disabled but not cleared; the text of the
    // immunohistochemistry stays allowed, as only in situ types forbid it.
    h.aspectos = tem;
    h.receptores = tem;
    h.imunoTexto = true;
    if (procedimentoRestrito(procedimento)) {
        h.extensao = !tem;
        h.limpaExtensao = true;
    } else {
        h.extensao = tem;
    }
    return h;
}

RegrasAnatomopatologia::Habilitacao RegrasAnatomopatologia::malignidade(db::Dataset& anm)
{
    return malignidade(valor(anm, "C_MAL_CARA"), valor(anm, "C_RES_PROC"));
}

void RegrasAnatomopatologia::aplicarMalignidade(db::Dataset& anm)
{
    // Outside edit state the record is only being shown, and assigning a field would have no edit
    // to belong to.
    if (!anm.editing())
        return;
    const Habilitacao h = malignidade(anm);
    // Codes are cleared to "0" and free texts to an empty string, the two forms in which the
    // record holds no answer.
    if (!h.secundario)
        grava(anm, "C_MAL_SECU", QString());
    if (h.limpaAspectos)
        for (const char* c : kAspectos)
            grava(anm, c, QStringLiteral("0"));
    // This follows the clear flag, not the enabled flag: with no type and an unrestricted
    // procedure the extension is disabled, yet its stored codes are kept here. Some of them are
    // reset later by salvar.
    if (h.limpaExtensao)
        for (const char* c : kExtensao)
            grava(anm, c, QStringLiteral("0"));
    if (!h.imunoTexto)
        grava(anm, "C_HIS_OUTHIS", QString());
}

// One box checked is enough to keep the number; it goes only when both are clear.
void RegrasAnatomopatologia::aplicarLinfonodos(db::Dataset& anm, const Linfonodos& l)
{
    if (anm.editing() && !l.axilares && !l.supraclaviculares)
        grava(anm, "C_HIS_LINF", QString());
}

void RegrasAnatomopatologia::aplicarAdequacao(db::Dataset& anm)
{
    // An adequacy not answered yet also differs from "1", so it empties the reason too.
    if (anm.editing() && valor(anm, "C_MAC_ADEQ") != QLatin1String("1"))
        grava(anm, "C_MAC_DADE", QString());
}

// The caller names the text field that belongs to the switch, and the switch itself is not written
// here.
void RegrasAnatomopatologia::aplicarChave(db::Dataset& anm, const char* campo, bool nao)
{
    if (anm.editing() && nao)
        grava(anm, campo, QString());
}

// ---------------------------------------------------------------- save

RegrasAnatomopatologia::Resultado RegrasAnatomopatologia::falha(Resultado r, Notifier::Kind caixa,
                                                               const QString& texto, int pagina, const QString& foco)
{
    if (caixa == Notifier::Kind::Erro)
        Msg_Erro(texto);
    else
        Msg_Informacao(texto);
    // r is the caller's copy with its flags, so a limparLiberacao set before the call survives
    // into the answer.
    r.gravado = false;
    r.pagina = pagina;
    r.foco = foco;
    return r;
}

// Reports the first missing answer only, in the order of the pages, so the user is led through
// them one at a time. On refusal r is already complete and the caller returns it unchanged.
bool RegrasAnatomopatologia::verificaCampos(const Entrada& e, Resultado& r)
{
    db::Table& anm = *m_dm.Tbl_anmvd;
    const auto recusa = [&](const QString& campo, int pagina, const QString& foco) {
        r = falha(r, Notifier::Kind::Informacao, campo, pagina, foco);
        return false;
    };
    const Familia& f = e.familia;

    if (vazio(valor(anm, "C_CLI_TIPO")))
        return recusa(QStringLiteral("Preenchimento do campo (Tipo de Exame) é Obrigatório!"), PagClinicos, CtlTipo);
    // The family boxes are judged from the screen because their code is written to the record only
    // near the end of salvar. "No" and "does not know" are answers as good as the others.
    if (!f.mae && !f.irma && !f.nao && !f.naoSabe)
        return recusa(QStringLiteral("Preenchimento do campo (Mãe ou irmã com cancer) é Obrigatório!"), PagClinicos,
                      CtlMae);
    if (vazio(valor(anm, "C_CLI_NODU")))
        return recusa(QStringLiteral("Preenchimento do campo (Característica do nódulo)é Obrigatório!"), PagClinicos,
                      CtlNodulo);
    if (vazio(valor(anm, "C_CLI_LOCA")))
        return recusa(QStringLiteral("Preenchimento do campo (Localização) é Obrigatório!"), PagClinicos,
                      CtlLocalizacao);
    if (vazio(valor(anm, "C_CLI_TAMA")))
        return recusa(QStringLiteral("Preenchimento do campo (Tamanho) é Obrigatório!"), PagClinicos, CtlTamanho);
    if (vazio(valor(anm, "C_RES_PROC")))
        return recusa(QStringLiteral("Preenchimento do campo (Procedimento cirúrgico) é obrigatório !"),
                      PagMacroscopico, CtlProcedimento);
    if (vazio(valor(anm, "C_MAC_DOMI")))
        return recusa(QStringLiteral("Preenchimento do campo (dimensão máxima tumor dominante) é obrigatório !"),
                      PagMacroscopico, CtlDominante);
    return true;
}

RegrasAnatomopatologia::Resultado RegrasAnatomopatologia::salvar(const Entrada& e)
{
    using K = Notifier::Kind;
    db::Table& anm = *m_dm.Tbl_anmvd;
    db::Table& pac = *m_dm.Tbl_cadpac;
    Resultado r;
    const QDate hoje = Clock::today();
    const auto dataTexto = [](const QDate& d) { return liberacaoExame::texto(d) + QStringLiteral("."); };

    // 1. The requisition is edited together with the result.
    const QVariantList chave = chaveDe(anm);
    // After a refused save the requisition is still in edit state, so a second attempt goes on
    // with it and does not search again. It must then stand on the same exam as the result.
    if (!pac.editing()) {
        // The whole key is compared, since a requisition with the same exam number may belong to
        // another laboratory or exam type.
        if (pac.isEmpty() || chaveDe(pac) != chave) {
            pac.setIndexName(QString());
            if (!pac.findKey(chave))
                return falha(r, K::Erro, QStringLiteral("Requisição do exame não encontrada."), PagClinicos, QString());
        }
        // Edit state is needed from here on because the release step assigns the date and the slot
        // code to the requisition as well.
        pac.edit();
    }

    // 2.
    if (!verificaCampos(e, r))
        return r;

    // 3. and 4.
    const QDate requisicao = anm.fieldByName(QStringLiteral("D_ANA_DTREC")).asDate();
    // Dates are compared only when both are valid, and equal dates pass: received on 11/03, an
    // exam of 10/03 is refused and one of 11/03 is accepted.
    if (requisicao.isValid() && e.exame.isValid() && e.exame < requisicao)
        return falha(r, K::Informacao,
                     QStringLiteral("Data do exame não pode ser \rmenor que a data do recebimento ")
                         + dataTexto(requisicao),
                     PagClinicos, CtlExame);
    if (e.recebido.isValid() && e.exame.isValid() && e.recebido < e.exame)
        return falha(r, K::Informacao,
                     QStringLiteral("Data do recebimento do resultado não pode ser \rmenor que a data do exame ")
                         + dataTexto(e.recebido),
                     PagMacroscopico, CtlRecebido);

    // 5. Release date and billing slot codes; the release may not precede
    // the material-received date.
    QDate liberacao;
    if (const auto f = liberacaoExame::aplicar(m_dm, anm, pac, e.liberacao, e.recebido, hoje, &liberacao, liberacaoExame::DataFutura::DigitadaJunta)) {
        // Set before falha, which copies r into its answer. The focus below stays empty when the
        // release box is disabled, since a disabled control cannot take it.
        r.limparLiberacao = f->limparCaixa;
        return falha(r, f->caixa, f->mensagem, PagContII, e.liberacaoHabilitada ? CtlLiberacao : QString());
    }

    // 6. and 7.
    if (e.exame.isValid() && e.exame > hoje)
        return falha(r, K::Informacao,
                     QStringLiteral("Data do exame não pode ser \rmaior que a data do sistema ") + dataTexto(hoje),
                     PagClinicos, CtlExame);
    if (e.recebido.isValid() && e.recebido > hoje)
        return falha(r, K::Informacao,
                     QStringLiteral("Data do recebimento do resultado não pode ser \rmaior que a data do sistema ")
                         + dataTexto(hoje),
                     PagMacroscopico, CtlRecebido);
    // The two calendar dates reach the record only after the checks above have passed, so a
    // refused date is not left in the edit buffer.
    anm.fieldByName(QStringLiteral("D_ANA_EXAME")).setAsDate(e.exame);
    anm.fieldByName(QStringLiteral("D_RES_DTRED")).setAsDate(e.recebido);

    // 8.
    if (liberacao.isValid() && valor(anm, "C_PAT_CIC").isEmpty())
        return falha(r, K::Informacao,
                     QStringLiteral("Preenchimento do campo ") + QStringLiteral("CPF do Patologista")
                         + QStringLiteral(" é obrigatório!"),
                     PagContII, CtlPatologista);

    // 9. Nothing of a malignant tumour's extension without an invasive type.
    const QString tipo = valor(anm, "C_MAL_CARA");
    // These fields are forced to "0" whatever the screen left in them, so the stored record obeys
    // the rule even if aplicarMalignidade never ran on it.
    if (!temTipo(tipo) || inSitu(tipo))
        for (const char* c : {"C_HIS_GRAU", "C_HIS_VASC", "C_HIS_NERV", "C_HIS_LINF", "C_HIS_PELE", "C_HIS_MAM",
                              "C_HIS_MARG"})
            grava(anm, c, QStringLiteral("0"));

    // 10.
    grava(anm, "C_CLI_PCANC", codigoFamilia(e.familia));
    // C_HIS_LINFO holds the code of the two boxes and is a different field from C_HIS_LINF, reset
    // above. The code follows the boxes even for an in situ type.
    grava(anm, "C_HIS_LINFO", codigoLinfonodos(e.linfonodos));

    // 11.
    try {
        liberacaoExame::gravarComRequisicao(m_dm, anm, pac);
    } catch (const db::DbError& erro) {
        Msg_Erro(erro.message());
        // pagina keeps its -1 and foco stays empty, because a database failure belongs to no
        // particular control.
        r.gravado = false;
        return r;
    }
    r.gravado = true;
    return r;
}

// Only the table name and the text for a missing exam are particular to this result; the checks
// and their order are the shared ones.
bool RegrasAnatomopatologia::preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave)
{
    return liberacaoExame::preparaLaudo(m_dm, QStringLiteral("ANMVD"), editando, chave,
                                        QStringLiteral("Não existe nenhum registro para imprimir."));
}

} // namespace zentra
