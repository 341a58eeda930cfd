/*
 * Decides how a breast cytology result record may be filled in, and checks and stores it together
 * with its requisition. The screen's tick marks travel in Entrada and become one-digit codes only
 * at save, while the other answers are read straight from the Tbl_cimvd fields. The aplicar
 * functions write only in edit state and clear or copy fields that depend on another answer, and
 * habilitacao derives from the same fields which controls are open. In salvar the requisition is
 * put in edit first, then come the checks, the assignments and the joint write; the first failed
 * check shows its message and ends the save.
 */
#include "exams/RegrasCitopatologico.h"

#include "exams/LiberacaoExame.h"

#include "common/Clock.h"
#include "data/DataModule.h"
#include "data/Dataset.h"

namespace zentra {

// These strings go back to the screen in Resultado::foco, so each must match the name of the
// control there exactly.
const QString RegrasCitopatologico::CtlFamilia = QStringLiteral("Gbx_C_ANM_PCANC");
const QString RegrasCitopatologico::CtlMaterial = QStringLiteral("DBRgp_C_CLI_MATEN");
const QString RegrasCitopatologico::CtlAdequacao = QStringLiteral("DBRgp_C_RES_ADEQ");
const QString RegrasCitopatologico::CtlRecebidas = QStringLiteral("DBEdt_C_RES_RLAM");
const QString RegrasCitopatologico::CtlAmostra = QStringLiteral("DBRgp_C_DER_AMOS");
const QString RegrasCitopatologico::CtlExame = QStringLiteral("Dtp_exame");
const QString RegrasCitopatologico::CtlLiberacao = QStringLiteral("Edt_liberacao");
const QString RegrasCitopatologico::CtlPatologista = QStringLiteral("DBLUC_patologista");

namespace {

// Trimmed, so a field holding only blanks reads as empty in every rule below.
QString valor(db::Dataset& d, const char* campo) { return d.fieldByName(QLatin1String(campo)).asString().trimmed(); }
// unanswered: empty or zeros ("0", and "00" for the two-digit sample pattern)
bool vazio(const QString& codigo)
{
    // An empty code never enters the loop and counts as unanswered, as does "00"; "03" stops at
    // the 3 and counts as answered.
    for (const QChar ch : codigo)
        if (ch != QLatin1Char('0'))
            return false;
    return true;
}
void grava(db::Dataset& d, const char* campo, const QString& v) { d.fieldByName(QLatin1String(campo)).setAsString(v); }

// respondido looks for "3" in these boxes and limpaGrupo sets them to "0", so a benign box missing
// from this list would be neither noticed nor cleared.
const char* const kBenignasCaixas[] = {"C_DES_MAST", "C_DES_ABSC", "C_DES_FIBRO", "C_DES_NECR", "C_DES_CONF",
                                       "C_DES_LESA"};

// A group counts as answered through either its coded choice or its free text. For the suspicious
// group only the code "4" counts, while the indeterminate and positive choices accept any code
// that is not all zeros.
bool respondido(db::Dataset& c, RegrasCitopatologico::Grupo g)
{
    using R = RegrasCitopatologico;
    switch (g) {
    case R::Benigno:
        for (const char* f : kBenignasCaixas)
            if (valor(c, f) == QLatin1String("3"))
                return true;
        return !valor(c, "C_DES_OUTR").isEmpty();
    case R::Indeterminado:
        return !vazio(valor(c, "C_DES_TUMO"));
    case R::Suspeito:
        return valor(c, "C_DES_LMAL") == QLatin1String("4") || !valor(c, "C_DES_LOUT").isEmpty();
    case R::Positivo:
        return !vazio(valor(c, "C_DES_CARCI")) || !valor(c, "C_DES_COUT").isEmpty();
    case R::Nenhum:
        break;
    }
    return false;
}

// Must reset every field that respondido tests for the group; one left out would keep the group
// answered after it was cleared.
void limpaGrupo(db::Dataset& c, RegrasCitopatologico::Grupo g)
{
    using R = RegrasCitopatologico;
    const QString zero = QStringLiteral("0");
    switch (g) {
    case R::Benigno:
        for (const char* f : kBenignasCaixas)
            grava(c, f, zero);
        grava(c, "C_DES_OUTR", QString());
        break;
    case R::Indeterminado:
        grava(c, "C_DES_TUMO", zero);
        break;
    case R::Suspeito:
        grava(c, "C_DES_LMAL", zero);
        grava(c, "C_DES_LOUT", QString());
        break;
    case R::Positivo:
        grava(c, "C_DES_CARCI", zero);
        grava(c, "C_DES_COUT", QString());
        break;
    case R::Nenhum:
        break;
    }
}

// The order of the parts matters, because the same list is compared between the two records and
// passed to findKey. The values are not trimmed here, unlike in valor.
QVariantList chaveDe(db::Dataset& d)
{
    return {d.fieldByName(QStringLiteral("C_UPS")).asString(), d.fieldByName(QStringLiteral("C_EXAME")).asString(),
            d.fieldByName(QStringLiteral("C_TIPO")).asString()};
}

} // namespace

// ---------------------------------------------------------------- side and family codes

QString RegrasCitopatologico::codigo(const Marcas& m)
{
    // The both-sides case has to come first, or the single-side tests would hide it. A side also
    // wins over the other marks: sim1 together with nao gives "4", not "1".
    if (m.sim1 && m.sim2)
        return QStringLiteral("6");
    if (m.sim1)
        return QStringLiteral("4");
    if (m.sim2)
        return QStringLiteral("5");
    if (m.nao)
        return QStringLiteral("1");
    if (m.naoSabe)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

// The inverse of codigo: "6" ticks both sides, "5" only sim2, and "0", empty or an unknown code
// leaves all four marks off.
RegrasCitopatologico::Marcas RegrasCitopatologico::marcas(const QString& codigo)
{
    const QString c = codigo.trimmed();
    Marcas m;
    m.sim1 = c == QLatin1String("6") || c == QLatin1String("4");
    m.sim2 = c == QLatin1String("6") || c == QLatin1String("5");
    m.nao = c == QLatin1String("1");
    m.naoSabe = c == QLatin1String("2");
    return m;
}

// ---------------------------------------------------------------- field rules

RegrasCitopatologico::Grupo RegrasCitopatologico::grupoRespondido(db::Dataset& cimvd)
{
    // The order is the priority when a record has several groups answered: with benign and
    // positive both filled, benign is returned.
    for (Grupo g : {Benigno, Indeterminado, Suspeito, Positivo})
        if (respondido(cimvd, g))
            return g;
    return Nenhum;
}

RegrasCitopatologico::Habilitacao RegrasCitopatologico::habilitacao(db::Dataset& c)
{
    Habilitacao h;
    const QString material = valor(c, "C_CLI_MATEN");
    h.laminasEnviadas = !vazio(material);
    h.amostra = material == QLatin1String("1") || material == QLatin1String("3");
    // Only material "2" opens the result groups. While none is answered all four are open; once
    // one is, only that one stays open. The group values serve as array indexes here, so the four
    // must stay numbered 0 to 3.
    if (material == QLatin1String("2")) {
        const Grupo g = grupoRespondido(c);
        for (int i = 0; i < 4; ++i)
            h.grupos[i] = g == Nenhum || g == i;
    }
    // The coded choice and the free text of a group exclude each other: filling one closes the
    // other, and emptying it opens both again.
    h.carcinoma = h.grupos[Positivo] && valor(c, "C_DES_COUT").isEmpty();
    h.carcinomaOutros = h.grupos[Positivo] && vazio(valor(c, "C_DES_CARCI"));
    h.lesao = h.grupos[Suspeito] && valor(c, "C_DES_LOUT").isEmpty();
    h.lesaoOutros = h.grupos[Suspeito] && valor(c, "C_DES_LMAL") != QLatin1String("4");
    h.motivo = valor(c, "C_RES_ADEQ") == QLatin1String("1");
    h.localizacao = !vazio(valor(c, "C_CLI_NODU"));
    return h;
}

// Clears the answers that the chosen material does not allow: the sample pattern survives only
// with "1" or "3", the result groups only with "2". Fields that are already clear are not written.
void RegrasCitopatologico::aplicarMaterial(db::Dataset& c)
{
    if (!c.editing())
        return;
    const QString material = valor(c, "C_CLI_MATEN");
    if (material != QLatin1String("1") && material != QLatin1String("3") && !vazio(valor(c, "C_DER_AMOS")))
        grava(c, "C_DER_AMOS", QStringLiteral("0"));
    if (material != QLatin1String("2"))
        for (Grupo g : {Benigno, Indeterminado, Suspeito, Positivo})
            if (respondido(c, g))
                limpaGrupo(c, g);
}

// Keeps one group and clears the others, but only if the kept one is really answered; otherwise
// nothing changes. With benign and suspicious answered and manter set to Suspeito, the benign
// boxes and text are cleared.
void RegrasCitopatologico::aplicarGrupos(db::Dataset& c, Grupo manter)
{
    if (!c.editing() || manter == Nenhum || !respondido(c, manter))
        return;
    for (Grupo g : {Benigno, Indeterminado, Suspeito, Positivo})
        if (g != manter && respondido(c, g))
            limpaGrupo(c, g);
}

void RegrasCitopatologico::aplicarAdequacao(db::Dataset& c)
{
    if (c.editing() && valor(c, "C_RES_ADEQ") != QLatin1String("1") && !valor(c, "C_RES_ADOUT").isEmpty())
        grava(c, "C_RES_ADOUT", QString());
}

void RegrasCitopatologico::aplicarNodulo(db::Dataset& c)
{
    if (c.editing() && vazio(valor(c, "C_CLI_NODU")) && !vazio(valor(c, "C_CLI_LOCAL")))
        grava(c, "C_CLI_LOCAL", QStringLiteral("0"));
}

// The side runs down a chain from clinical examination to material to result. With C_CLI_CLIN "4"
// and C_CLI_MATM "5", the material becomes "4" and the call below then sets C_RES_MAMA to "4".
// Codes other than "4" and "5" are not copied.
void RegrasCitopatologico::aplicarMamaClinica(db::Dataset& c)
{
    const QString lado = valor(c, "C_CLI_CLIN");
    if (c.editing() && (lado == QLatin1String("4") || lado == QLatin1String("5")) && valor(c, "C_CLI_MATM") != lado)
        grava(c, "C_CLI_MATM", lado);
    aplicarMamaMaterial(c);
}

void RegrasCitopatologico::aplicarMamaMaterial(db::Dataset& c)
{
    const QString lado = valor(c, "C_CLI_MATM");
    if (c.editing() && (lado == QLatin1String("4") || lado == QLatin1String("5")) && valor(c, "C_RES_MAMA") != lado)
        grava(c, "C_RES_MAMA", lado);
}

void RegrasCitopatologico::aplicarTodas(db::Dataset& c)
{
    // Material goes first, since it may clear all the groups; grupoRespondido then returns Nenhum
    // and aplicarGrupos does nothing. The clinical side is not applied here, so a differing
    // C_CLI_MATM is kept.
    aplicarMaterial(c);
    aplicarGrupos(c, grupoRespondido(c));
    aplicarAdequacao(c);
    aplicarNodulo(c);
    aplicarMamaMaterial(c);
}

// ---------------------------------------------------------------- save

RegrasCitopatologico::Resultado RegrasCitopatologico::falha(Resultado r, Notifier::Kind caixa, const QString& texto,
                                                           int pagina, const QString& foco)
{
    // The message is shown before the outcome is returned. Since r comes in by value, flags set
    // earlier, such as limparLiberacao, are carried into the result.
    if (caixa == Notifier::Kind::Erro)
        Msg_Erro(texto);
    else
        Msg_Informacao(texto);
    r.gravado = false;
    r.pagina = pagina;
    r.foco = foco;
    return r;
}

bool RegrasCitopatologico::verificaCampos(const Entrada& e, Resultado& r)
{
    db::Table& c = *m_dm.Tbl_cimvd;
    // Always returns false, so a check can report and leave in one statement. Without a control
    // name, only the page is given.
    const auto recusa = [&](const QString& texto, int pagina, const QString& foco = QString()) {
        r = falha(r, Notifier::Kind::Informacao, texto, pagina, foco);
        return false;
    };

    // Tested on the screen's marks, because C_ANM_PCANC receives their code only later in salvar.
    if (codigo(e.familia) == QLatin1String("0"))
        return recusa(QStringLiteral("Preenchimento do campo (Parente com câncer) é Obrigatório!"), PagAnamnese,
                      CtlFamilia);
    if (vazio(valor(c, "C_CLI_MATM")))
        return recusa(QStringLiteral("Preenchimento do campo (Mama direita/esquerda) é Obrigatório!"), PagExameClinico);
    if (vazio(valor(c, "C_CLI_MATEN")))
        return recusa(QStringLiteral("Preenchimento do campo (Descarga/punção recebidas)é Obrigatório!"), PagExameClinico,
                      CtlMaterial);
    if (vazio(valor(c, "C_RES_ADEQ")))
        return recusa(QStringLiteral("Preenchimento do campo (Adequabilidade do material recebida) é Obrigatório!"),
                      PagPuncao, CtlAdequacao);
    // Tested with isEmpty and not vazio, so "0" slides received is a valid answer. With 2 sent and
    // 3 received the next check refuses; equal numbers pass.
    const QString recebidas = valor(c, "C_RES_RLAM");
    if (recebidas.isEmpty())
        return recusa(QStringLiteral("Preenchimento do campo (Número de Laminas recebidas) é Obrigatório!"), PagPuncao,
                      CtlRecebidas);
    // an empty number of slides sent counts as none
    if (valor(c, "C_CLI_NLAM").toInt() < recebidas.toInt())
        return recusa(QStringLiteral("Número de Lâminas Recebidas deve ser menor ou igual ao Número de Lâminas Enviadas!"),
                      PagPuncao, CtlRecebidas);
    // The pattern is required only for material "1"; with "3" it may be filled but can stay empty.
    if (valor(c, "C_CLI_MATEN") == QLatin1String("1") && vazio(valor(c, "C_DER_AMOS")))
        return recusa(QStringLiteral("Preenchimento do campo (Padrão da Amostra) é Obrigatório!"), PagDerrame, CtlAmostra);
    return true;
}

RegrasCitopatologico::Resultado RegrasCitopatologico::salvar(const Entrada& e)
{
    using K = Notifier::Kind;
    db::Table& c = *m_dm.Tbl_cimvd;
    db::Table& pac = *m_dm.Tbl_cadpac;
    Resultado r;
    const QDate hoje = Clock::today();

    // The requisition is edited together with the result.
    const QVariantList chave = chaveDe(c);
    // A requisition already in edit is used as it stands. Otherwise the search runs only when the
    // current row is not this exam's.
    if (!pac.editing()) {
        if (pac.isEmpty() || chaveDe(pac) != chave) {
            // Resets the index before the search, as another one in use might not fit the
            // three-part key.
            pac.setIndexName(QString());
            if (!pac.findKey(chave))
                return falha(r, K::Erro, QStringLiteral("Requisição do exame não encontrada."), PagAnamnese, QString());
        }
        // A later refusal returns without cancelling this edit, so a new attempt that finds it
        // still open skips the search.
        pac.edit();
    }

    if (!verificaCampos(e, r))
        return r;

    // Compared only when both dates are valid; an exam on the day of receipt is accepted.
    const QDate recebimento = c.fieldByName(QStringLiteral("D_CIT_DTREC")).asDate();
    if (recebimento.isValid() && e.exame.isValid() && e.exame < recebimento)
        return falha(r, K::Informacao,
                     QStringLiteral("Data do exame não pode ser \rmenor que a data do recebimento ")
                         + liberacaoExame::texto(recebimento) + QStringLiteral("."),
                     PagExameClinico, CtlExame);

    // Release date and billing slot codes.
    QDate liberacao;
    // A value in f means refusal; otherwise liberacao has been filled for the pathologist check
    // below. Focus is named only when the release box is enabled.
    if (const auto f = liberacaoExame::aplicar(m_dm, c, pac, e.liberacao, e.exame, hoje, &liberacao, liberacaoExame::DataFutura::DigitadaJunta)) {
        r.limparLiberacao = f->limparCaixa;
        return falha(r, f->caixa, f->mensagem, PagDerrame, e.liberacaoHabilitada ? CtlLiberacao : QString());
    }

    // Today's date passes. An invalid exam date passes both date checks and is stored as it is.
    if (e.exame.isValid() && e.exame > hoje)
        return falha(r, K::Informacao,
                     QStringLiteral("Data do exame não pode ser \rmaior que a data do sistema ") + liberacaoExame::texto(hoje)
                         + QStringLiteral("."),
                     PagExameClinico, CtlExame);
    c.fieldByName(QStringLiteral("D_CIT_EXAME")).setAsDate(e.exame);

    // The pathologist is required only once there is a release date, so an unreleased result can
    // be saved without one.
    if (liberacao.isValid() && valor(c, "C_PAT_CIC").isEmpty())
        return falha(r, K::Informacao,
                     QStringLiteral("Preenchimento do campo ") + QStringLiteral("CPF do Patologista")
                         + QStringLiteral(" é obrigatório!"),
                     PagDerrame, CtlPatologista);

    grava(c, "C_ANM_NODU", codigo(e.nodulo));
    grava(c, "C_ANM_PCANC", codigo(e.familia));
    const QString lado = valor(c, "C_CLI_MATM");
    if (lado == QLatin1String("4") || lado == QLatin1String("5"))
        grava(c, "C_RES_MAMA", lado);

    // A database error becomes a message and gravado stays false, with no page or control named.
    try {
        gravar();
    } catch (const db::DbError& erro) {
        Msg_Erro(erro.message());
        r.gravado = false;
        return r;
    }
    r.gravado = true;
    return r;
}

// Errors are not handled here: a db::DbError goes up to salvar, which reports it.
void RegrasCitopatologico::gravar() { liberacaoExame::gravarComRequisicao(m_dm, *m_dm.Tbl_cimvd, *m_dm.Tbl_cadpac); }

// ---------------------------------------------------------------- laudo

bool RegrasCitopatologico::preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave)
{
    return liberacaoExame::preparaLaudo(m_dm, QStringLiteral("CIMVD"), editando, chave,
                                        QStringLiteral("Não existe nenhum registro para imprimir."));
}

} // namespace zentra
