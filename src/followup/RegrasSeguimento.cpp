/*
 * Keeps the rules for follow-up cases, each made of a patient row in TBL_Pac_seg and a movement
 * row in Tbl_segui_colo under the same C_CHAVE. For one case at a time, novo or alterar opens both
 * rows for editing, verificar checks the screen's content, and gravar posts the rows or cancelar
 * drops them. What passes between those calls lives in the edit state and row buffers of the two
 * tables, so their order matters. Cria_Seguimento instead builds cases in bulk from a query,
 * numbering them from the same counter as gravar. Checks and saves report trouble as a Falha, a
 * default one meaning success.
 */
#include "followup/RegrasSeguimento.h"

#include "common/Clock.h"
#include "common/Rotinas.h"
#include "data/ConsultasSeguimento.h"
#include "data/DataModule.h"
#include "data/RegistroPendente.h"
#include "data/Schema.h"
#include "data/TextoFalha.h"

#include <QSet>

namespace zentra {

namespace {

using R = RegrasSeguimento;

R::Falha falha(R::Campo c, R::Pagina p, const QString& msg, Notifier::Kind caixa = Notifier::Kind::Informacao)
{
    return {c, p, caixa, msg};
}

QString obrigatorio(const QString& nome)
{
    return QStringLiteral("Preenchimento do campo ") + nome + QStringLiteral(" é obrigatório!");
}

bool vazio(const QString& s) { return s.trimmed().isEmpty(); }
// A code counts as not chosen when blank or exactly "0", because novo and alterar fill the code
// columns with "0" rather than leaving them empty.
bool semCodigo(const QString& s) { return s.trimmed().isEmpty() || s.trimmed() == QLatin1String("0"); }

void abrir(db::Table* t)
{
    if (!t->active())
        t->open();
}

QString texto(db::Dataset* d, const QString& campo) { return d->fieldByName(campo).asString(); }
void grava(db::Dataset* d, const QString& campo, const QString& valor) { d->fieldByName(campo).setAsString(valor); }

} // namespace

const QStringList& RegrasSeguimento::colunasMovimento()
{
    // These columns are reset to "0" for a new movement and copied to its history row. The free
    // texts C_SEG_OUT and C_SEG_OBS are left out because "0" would be real content in them.
    static const QStringList c{
        QStringLiteral("C_SEG_NLOC"), QStringLiteral("C_SEG_OBIT"), QStringLiteral("C_SEG_COLP"), QStringLiteral("C_SEG_RCOL"),
        QStringLiteral("C_SEG_NEGA"), QStringLiteral("C_SEG_INSA"), QStringLiteral("C_SEG_NICAR"), QStringLiteral("C_SEG_ADEN"),
        QStringLiteral("C_SEG_ONEO"), QStringLiteral("C_SEG_CON"),  QStringLiteral("C_SEG_CAF"),   QStringLiteral("C_SEG_RAD"),
        QStringLiteral("C_SEG_QUI"),  QStringLiteral("C_SEG_HIS"),  QStringLiteral("C_SEG_TRA"),   QStringLiteral("C_SEG_IGN"),
        QStringLiteral("C_SEG_STRA"), QStringLiteral("C_SEG_DAD"),  QStringLiteral("C_SEG_COR"),   QStringLiteral("C_SEG_VIS")};
    return c;
}

const QStringList& RegrasSeguimento::colunasDeSeguimento()
{
    // The same twenty columns as colunasMovimento in another order. The order has no effect on
    // situacao, which stops at the first one filled, but a column added to one list normally
    // belongs in the other too.
    static const QStringList c{
        QStringLiteral("C_SEG_NLOC"), QStringLiteral("C_SEG_OBIT"),  QStringLiteral("C_SEG_CON"),  QStringLiteral("C_SEG_CAF"),
        QStringLiteral("C_SEG_TRA"),  QStringLiteral("C_SEG_RAD"),   QStringLiteral("C_SEG_HIS"),  QStringLiteral("C_SEG_IGN"),
        QStringLiteral("C_SEG_QUI"),  QStringLiteral("C_SEG_STRA"),  QStringLiteral("C_SEG_DAD"),  QStringLiteral("C_SEG_COR"),
        QStringLiteral("C_SEG_VIS"),  QStringLiteral("C_SEG_COLP"),  QStringLiteral("C_SEG_RCOL"), QStringLiteral("C_SEG_NEGA"),
        QStringLiteral("C_SEG_NICAR"), QStringLiteral("C_SEG_ADEN"), QStringLiteral("C_SEG_ONEO"), QStringLiteral("C_SEG_INSA")};
    return c;
}

// Leaves both tables in insert state with nothing posted. C_CHAVE stays unset here: gravar assigns
// it when saving, so a cancelled case uses up no number.
void RegrasSeguimento::novo(TDm_ZENTRA& dm)
{
    db::Table* pac = dm.TBL_Pac_seg;
    db::Table* col = dm.Tbl_segui_colo;
    abrir(pac);
    abrir(col);
    pac->append();
    grava(pac, QStringLiteral("C_CHAVE_UF"), dm.estado.Cfg_UF_Sigla);
    grava(pac, QStringLiteral("C_TIPO"), QStringLiteral("3"));
    // Provisional value: gravar replaces it with the result of situacao.
    grava(pac, QStringLiteral("C_ID_SEGU"), QStringLiteral("1"));
    grava(pac, QStringLiteral("C_ID_DIGI"), QStringLiteral("3"));
    grava(pac, QStringLiteral("C_ID_DIAG1"), QStringLiteral("0"));
    grava(pac, QStringLiteral("C_ID_DIAG2"), QStringLiteral("0"));
    col->append();
    grava(col, QStringLiteral("C_CHAVE_UF"), dm.estado.Cfg_UF_Sigla);
    col->fieldByName(QStringLiteral("D_SEG_DAT")).setAsDate(Clock::today());
    for (const QString& c : colunasMovimento())
        grava(col, c, QStringLiteral("0"));
    grava(col, QStringLiteral("C_ID_NSEG"), QStringLiteral("1"));
}

// Works on the rows the two tables currently stand on, so the caller must have positioned both on
// the same case. The previous answers are wiped from the buffer, since an alteration is entered as
// a fresh movement.
void RegrasSeguimento::alterar(TDm_ZENTRA& dm)
{
    db::Table* pac = dm.TBL_Pac_seg;
    db::Table* col = dm.Tbl_segui_colo;
    col->edit();
    pac->edit();
    // "1" is what Cria_Seguimento writes in C_ID_DIGI, while novo writes "3". Rows made in bulk
    // have no D_SEG_DAT yet, so it is filled when they are opened here.
    if (texto(pac, QStringLiteral("C_ID_DIGI")).trimmed() == QLatin1String("1")) {
        grava(pac, QStringLiteral("C_ID_SEGU"), QStringLiteral("1"));
        col->fieldByName(QStringLiteral("D_SEG_DAT")).setAsDate(Clock::today());
    }
    for (const QString& c : colunasMovimento())
        grava(col, c, QStringLiteral("0"));
    col->fieldByName(QStringLiteral("C_SEG_OUT")).clear();
}

// Blank text is accepted and gives a null date, so a true result alone does not mean there is a
// date: callers must also test isValid. "31/02/2024" returns false.
bool RegrasSeguimento::leData(const QString& textoData, QDate* data)
{
    const QString t = textoData.trimmed();
    *data = QDate();
    if (t.isEmpty())
        return true;
    *data = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return data->isValid();
}

QString RegrasSeguimento::mensagemDataInvalida(const QString& textoData)
{
    return QStringLiteral("'%1' não é uma data válida.").arg(textoData.trimmed());
}

// Returns the first failure found, so the order of the checks decides which field the user is sent
// to. With soMovimento the patient, unit and diagnosis checks are skipped, leaving the movement
// date, the strategy and the outcome.
RegrasSeguimento::Falha RegrasSeguimento::verificar(const Tela& t, bool soMovimento)
{
    const QDate hoje = Clock::today();
    if (!soMovimento) {
        const QList<std::tuple<const QString*, Campo, const char*>> primeiros{
            {&t.nome, Campo::Nome, "Nome do paciente"},
            {&t.idade, Campo::Idade, "idade do paciente"},
            {&t.nomeMae, Campo::NomeMae, "Nome da mãe"}};
        for (const auto& [valor, campo, nome] : primeiros)
            if (vazio(*valor))
                return falha(campo, Pagina::Paciente, obrigatorio(QString::fromUtf8(nome)));
        // The card number is optional: only a filled one is validated.
        if (!vazio(t.cartaoSus) && !Valida_Cartao_SUS(t.cartaoSus))
            return falha(Campo::CartaoSus, Pagina::Paciente, QStringLiteral("Cartão SUS inválido."));
        const QList<std::tuple<const QString*, Campo, Pagina, const char*>> outros{
            {&t.endereco, Campo::Endereco, Pagina::Paciente, "Endereço da paciente"},
            {&t.numero, Campo::Numero, Pagina::Paciente, "Número"},
            {&t.uf, Campo::Uf, Pagina::Paciente, "UF da paciente"},
            {&t.municipio, Campo::Municipio, Pagina::Paciente, "Município da paciente"},
            {&t.ufUnidade, Campo::UfUnidade, Pagina::Diagnostico, "UF da unidade de Saúde"},
            {&t.municipioUnidade, Campo::MunicipioUnidade, Pagina::Diagnostico, "Município da unidade de Saúde"},
            {&t.nomeUnidade, Campo::Unidade, Pagina::Diagnostico, "Unidade de Saúde"}};
        for (const auto& [valor, campo, pagina, nome] : outros)
            if (vazio(*valor))
                return falha(campo, pagina, obrigatorio(QString::fromUtf8(nome)));
        // The code is padded to seven digits first, the same form gravar stores, so a code typed
        // without its leading zeros is judged as it will be saved.
        if (!Valida_UPS(normalizaUnidade(t.codigoUnidade), t.ufSiglaUnidade))
            return falha(Campo::CodigoUnidade, Pagina::Diagnostico, QStringLiteral("Código UPS Inválido"), Notifier::Kind::Erro);
    }
    // One variable serves all three dates. That works because leData resets it on each call, so no
    // value carries over from the date before.
    QDate d;
    if (!leData(t.dataMovimento, &d))
        return falha(Campo::DataMovimento, Pagina::SeguimentoI, mensagemDataInvalida(t.dataMovimento), Notifier::Kind::Erro);
    if (d.isValid() && d > hoje)
        return falha(Campo::DataMovimento, Pagina::SeguimentoI,
                     QStringLiteral("A data do movimento não pode ser\rmaior que a data do sistema"));
    // Reached with a null date only when the text was blank, since unreadable text has already
    // returned above. Unlike the exam and birth dates below, this one is mandatory.
    if (!d.isValid())
        return falha(Campo::DataMovimento, Pagina::SeguimentoI, QStringLiteral("A data do movimento é um campo obritório."));
    if (!soMovimento) {
        if (!leData(t.dataExame, &d))
            return falha(Campo::DataExame, Pagina::Paciente, mensagemDataInvalida(t.dataExame), Notifier::Kind::Erro);
        if (d.isValid() && d > hoje)
            return falha(Campo::DataExame, Pagina::Paciente,
                         QStringLiteral("A data do Exame não pode ser\rmaior que a data do sistema"));
        if (!leData(t.dataNascimento, &d))
            return falha(Campo::DataNascimento, Pagina::Paciente, mensagemDataInvalida(t.dataNascimento),
                         Notifier::Kind::Erro);
        if (d.isValid() && d > hoje)
            return falha(Campo::DataNascimento, Pagina::Paciente,
                         QStringLiteral("A data de Nascimento não pode ser\rmaior que a data do sistema"));
        // One of the two diagnoses is enough. "0" counts as missing, which is also what
        // diagnosticoEpitelial and diagnosticoGlandular return when there is no finding.
        if (semCodigo(t.diag1) && semCodigo(t.diag2))
            return falha(Campo::Diagnostico, Pagina::Diagnostico,
                         QStringLiteral("É obrigatório o preenchimento do campo Diagnóstico-Epiteliais ou "
                                        "Diagnóstico-Glandulares."));
    }
    if (!t.dadosUnidade && !t.correspondencia && !t.visita && vazio(t.outras))
        return falha(Campo::Estrategia, Pagina::SeguimentoII,
                     QStringLiteral("Um dos campos de Estratégia de Obtenção de Informações sobre Tratamento é obrigatório"));
    // Demanded only while both the death and the no-treatment fields are enabled on the screen. If
    // either is disabled, the user could not answer freely and the check is passed over.
    if (t.obitoHabilitado && t.semTratamentoHabilitado && semCodigo(t.obito) && semCodigo(t.semTratamento)
        && !t.algumTratamento)
        return falha(Campo::Obito, Pagina::Nenhuma, QStringLiteral("É obrigatório marcar em óbito, tratamento ou Sem tratamento."));
    return {};
}

// Gives "3" once anything has been recorded and "1" while nothing has. Values come through a
// function, so the rule does not depend on where they are held. With all codes at "0", a non-blank
// C_SEG_OUT still gives "3".
QString RegrasSeguimento::situacao(const std::function<QString(const QString&)>& valor)
{
    for (const QString& c : colunasDeSeguimento())
        if (!semCodigo(valor(c)))
            return QStringLiteral("3");
    return vazio(valor(QStringLiteral("C_SEG_OUT"))) ? QStringLiteral("1") : QStringLiteral("3");
}

// Expects both tables in insert or edit state and a Tela that verificar accepted, because the
// results of leData are not checked for the dates stored here. Only the dates and the unit code
// are taken from the Tela; the other columns must already be in the row buffers.
RegrasSeguimento::Falha RegrasSeguimento::gravar(TDm_ZENTRA& dm, const Tela& t, const QString& dataMovAnterior, QString* chave)
{
    db::Table* pac = dm.TBL_Pac_seg;
    db::Table* col = dm.Tbl_segui_colo;
    db::Database& b = dm.DBS_Zentra();
    // Read at the start because posting ends the insert state, and the choices below depend on it.
    const bool novoCaso = pac->state() == db::Dataset::State::Insert;

    QDate mov;
    leData(t.dataMovimento, &mov);
    col->fieldByName(QStringLiteral("D_SEG_MOV")).setAsDate(mov);
    if (novoCaso) {
        // (the patient's and diagnosis pages are closed on a new movement)
        grava(pac, QStringLiteral("C_US_UPS"), normalizaUnidade(t.codigoUnidade));
        QDate d;
        leData(t.dataExame, &d);
        pac->fieldByName(QStringLiteral("D_EXAME")).setAsDate(d);
        leData(t.dataNascimento, &d);
        pac->fieldByName(QStringLiteral("D_ID_DTNASC")).setAsDate(d);
    }

    // Declared outside the try block so that the handler can still reach them to restore both rows
    // after a failed save.
    db::RegistroPendente pendenteCaso(pac), pendenteMovimento(col);
    QString k = texto(pac, QStringLiteral("C_CHAVE")).trimmed();
    try {
        db::Database::Transaction tx(b);
        if (novoCaso) {
            // the lowest number above the counter that no case, movement or
            // history row holds: a deleted case's history never passes to a new woman
            qint64 n = consultas::contadorSeguimento(b).value_or(0);
            // Steps at least once, so the counter's own value is never reused. With the counter at
            // 41 and 42 still held by a history row, the case gets 43; with no counter stored, the
            // search starts at 1.
            do
                ++n;
            while (consultas::chaveSeguimentoUsada(b, QString::number(n)));
            k = QString::number(n);
            grava(pac, QStringLiteral("C_CHAVE"), k);
            grava(col, QStringLiteral("C_CHAVE"), k);
            // Saved in the same transaction as the rows, so the counter and the case that used the
            // number are committed together.
            consultas::gravarContadorSeguimento(b, n);
        }
        QDate anterior;
        // A history row is added only when the movement date is later than the previous one. The
        // same date, an earlier one or a blank previous date just updates the movement row, and
        // C_ID_NSEG keeps its value.
        if (leData(dataMovAnterior, &anterior) && anterior.isValid() && anterior < mov) {
            // "1" becomes "2"; a blank number converts to 0 and so becomes "1". The history row
            // below carries this same number and the values now in the movement buffer.
            const QString nseg = QString::number(texto(col, QStringLiteral("C_ID_NSEG")).trimmed().toInt() + 1);
            grava(col, QStringLiteral("C_ID_NSEG"), nseg);
            QVariantMap h{{QStringLiteral("C_CHAVE"), k},
                                       {QStringLiteral("C_CHAVE_UF"), texto(col, QStringLiteral("C_CHAVE_UF"))},
                                       {QStringLiteral("C_ID_NSEG"), nseg},
                                       {QStringLiteral("D_SEG_MOV"), mov},
                                       {QStringLiteral("D_SEG_DAT"), col->fieldByName(QStringLiteral("D_SEG_DAT")).asDate()}};
            for (const QString& c : colunasMovimento())
                h.insert(c, texto(col, c));
            // Empty texts are left out of the map altogether instead of being passed as empty
            // strings.
            for (const QString& c : {QStringLiteral("C_SEG_OUT"), QStringLiteral("C_SEG_OBS")})
                if (!texto(col, c).isEmpty())
                    h.insert(c, texto(col, c));
            consultas::inserirHistoricoSeguimento(b, h);
        }
        // Must come before the posts: it reads the movement's codes from the buffer and writes the
        // result into the patient row that is about to be posted.
        grava(pac, QStringLiteral("C_ID_SEGU"), situacao([col](const QString& c) { return texto(col, c); }));
        col->post();
        pac->post();
        tx.commit();
    } catch (const db::DbError& e) {
        pendenteCaso.restaura();
        pendenteMovimento.restaura();
        return falha(Campo::Gravacao, Pagina::Nenhuma, textoFalha(e), Notifier::Kind::Erro);
    }
    // Puts both tables on the saved case by its key, so that they stand on matching rows.
    pac->findKey({k});
    col->findKey({k});
    if (chave)
        *chave = k;
    return {};
}

void RegrasSeguimento::cancelar(TDm_ZENTRA& dm)
{
    // A table that is not being edited is skipped, so this may be called at any moment.
    for (db::Table* t : {dm.Tbl_segui_colo, dm.TBL_Pac_seg})
        if (t->editing())
            t->cancel();
}

RegrasSeguimento::Falha RegrasSeguimento::excluir(TDm_ZENTRA& dm, const QString& chave)
{
    try {
        db::Database::Transaction tx(dm.DBS_Zentra());
        consultas::excluirCasoSeguimento(dm.DBS_Zentra(), chave);
        tx.commit();
    } catch (const db::DbError& e) {
        return falha(Campo::Gravacao, Pagina::Nenhuma, textoFalha(e), Notifier::Kind::Erro);
    }
    // The deletion goes straight to the database, so open tables must be refreshed to stop showing
    // the case. This happens only after the commit; a failure returns earlier and leaves them as
    // they were.
    for (db::Table* t : {dm.TBL_Pac_seg, dm.Tbl_segui_colo})
        if (t->active())
            t->refresh();
    return {};
}

QString RegrasSeguimento::perguntaExclusao(const QString& nome)
{
    return QStringLiteral("Deseja excluir a Paciente ") + nome + QStringLiteral("?");
}

// Takes 1 January of the birth year: age 30 in 2024 gives 01/01/1994. That birthday has passed on
// any day of the year, so idadePeloNascimento turns the date back into the same age.
QDate RegrasSeguimento::nascimentoPelaIdade(int idade, const QDate& hoje) { return QDate(hoje.year() - idade, 1, 1); }

int RegrasSeguimento::idadePeloNascimento(const QDate& nascimento, const QDate& hoje)
{
    int anos = hoje.year() - nascimento.year();
    // Takes a year off while this year's birthday is still ahead: born 15/08/1990, on 14/08/2024
    // the result is 34 - 1 = 33. Someone born on 29 February gains the year on 1 March in common
    // years.
    if (hoje.month() < nascimento.month() || (hoje.month() == nascimento.month() && hoje.day() < nascimento.day()))
        --anos;
    return anos;
}

QString RegrasSeguimento::normalizaUnidade(const QString& codigo)
{
    // "12345" becomes "0012345", while a longer code is kept uncut. Blank text and "0" both pad to
    // seven zeros, which is returned as an empty string so that they count as no code.
    const QString c = codigo.trimmed().rightJustified(7, QLatin1Char('0'));
    return c == QLatin1String("0000000") ? QString() : c;
}

QString RegrasSeguimento::diagnosticoEpitelial(const QString& hpv, const QString& escamosa)
{
    QString d = QStringLiteral("0");
    if (hpv.trimmed() == QLatin1String("3"))
        d = QStringLiteral("01");
    // Comes second so that a squamous code wins over the HPV one: hpv "3" alone gives "01", but
    // with escamosa "2" the result is "12". With neither it stays "0".
    if (!semCodigo(escamosa))
        d = QLatin1Char('1') + escamosa.trimmed();
    return d;
}

QString RegrasSeguimento::diagnosticoGlandular(const QString& glandular)
{
    // The prefix 2 keeps glandular codes apart from the epithelial ones, which start with 0 or 1:
    // "1" becomes "21".
    return semCodigo(glandular) ? QStringLiteral("0") : QLatin1Char('2') + glandular.trimmed();
}

// Creates one case and one blank movement for each row of the selection and returns the count that
// batchAppend gives for the cases. Database errors are not turned into a Falha here, so the caller
// has to handle them.
int RegrasSeguimento::Cria_Seguimento(TDm_ZENTRA& dm, const QString& tabelaRequisicoes, const QString& tabelaCitologias)
{
    notifier().status(QStringLiteral("Aguarde. Criando Seguimento..."));
    db::Database& b = dm.DBS_Zentra();
    const db::TableDef& defCaso = schema::def(QStringLiteral("PACSEG"));
    const db::TableDef& defMov = schema::def(QStringLiteral("Colseg"));
    const QString uf = dm.estado.Cfg_UF_Sigla;

    // Spans everything from reading the counter to writing it back, so that cases, movements and
    // counter are committed as one.
    db::Database::Transaction tx(b);
    db::Query q(&b, QStringLiteral("Qry_Cria_Seguimento"));
    consultas::abrirCitologiasParaSeguimento(q, tabelaRequisicoes, tabelaCitologias);
    consultas::garantirContadorSeguimento(b);
    // Loaded once as a set, so finding free numbers needs no query per row, unlike the single save
    // in gravar.
    const QSet<qint64> usadas = consultas::chavesSeguimentoUsadas(b);
    qint64 n = consultas::contadorSeguimento(b).value_or(0);

    // where each column of a case comes from in the selection
    QVector<int> origem(defCaso.fields.size(), -1);
    // Resolved once, before the loop, and only after the query is open. D_EXAME is fed from
    // D_CIT_EXAME; columns beginning with C_CHAVE get -1 so that the selection's own keys are not
    // copied into the case. Other columns are matched by name.
    for (int i = 0; i < defCaso.fields.size(); ++i) {
        const QString& nome = defCaso.fields[i].name;
        origem[i] = nome.compare(QLatin1String("D_EXAME"), Qt::CaseInsensitive) == 0 ? q.fieldIndex(QStringLiteral("D_CIT_EXAME"))
                    : nome.startsWith(QLatin1String("C_CHAVE"), Qt::CaseInsensitive)     ? -1
                                                                                         : q.fieldIndex(nome);
    }
    const int iChave = defCaso.fieldIndex(QStringLiteral("C_CHAVE"));
    const int iUf = defCaso.fieldIndex(QStringLiteral("C_CHAVE_UF"));
    const int iDiag1 = defCaso.fieldIndex(QStringLiteral("C_ID_DIAG1"));
    const int iDiag2 = defCaso.fieldIndex(QStringLiteral("C_ID_DIAG2"));
    const int iSegu = defCaso.fieldIndex(QStringLiteral("C_ID_SEGU"));
    const int iDigi = defCaso.fieldIndex(QStringLiteral("C_ID_DIGI"));

    QVector<QVector<QVariant>> casos, movimentos;
    for (q.first(); !q.eof(); q.next()) {
        // n carries on from row to row, so numbers cannot repeat within the batch: with the
        // counter at 10 and 11 and 12 taken, the first two cases get 13 and 14.
        do
            ++n;
        while (usadas.contains(n));
        const QString k = QString::number(n);
        QVector<QVariant> caso(defCaso.fields.size());
        // Columns without a source keep a null QVariant. Date columns are converted to QDate; the
        // rest pass through as the query returns them.
        for (int i = 0; i < caso.size(); ++i)
            if (origem[i] >= 0)
                caso[i] = defCaso.fields[i].type == db::FieldType::Date ? QVariant(q.field(origem[i]).asDate())
                                                                         : q.field(origem[i]).value();
        // These assignments must follow the copy above, since they replace whatever the selection
        // supplied under the same column names.
        caso[iChave] = k;
        caso[iUf] = uf;
        caso[iDiag1] = diagnosticoEpitelial(q.fieldByName(QStringLiteral("C_ESC_HPV")).asString(),
                                            q.fieldByName(QStringLiteral("C_ESC_ESCA")).asString());
        caso[iDiag2] = diagnosticoGlandular(q.fieldByName(QStringLiteral("C_GLA_GLAN")).asString());
        caso[iSegu] = QStringLiteral("1");
        // The mark by which alterar later recognises a case created here.
        caso[iDigi] = QStringLiteral("1");
        casos.append(caso);

        QVector<QVariant> mov(defMov.fields.size());
        mov[defMov.fieldIndex(QStringLiteral("C_CHAVE"))] = k;
        mov[defMov.fieldIndex(QStringLiteral("C_CHAVE_UF"))] = uf;
        for (const QString& c : colunasMovimento())
            mov[defMov.fieldIndex(c)] = QStringLiteral("0");
        // Starts at "0", where a case from novo starts at "1". Both dates stay null: alterar fills
        // D_SEG_DAT and gravar fills D_SEG_MOV.
        mov[defMov.fieldIndex(QStringLiteral("C_ID_NSEG"))] = QStringLiteral("0");
        movimentos.append(mov);
    }
    q.close();
    int repetidas = 0;
    const int feitos = b.batchAppend(defCaso, casos, &repetidas);
    b.batchAppend(defMov, movimentos);
    // n is now the last number handed out. With an empty selection nothing was numbered and the
    // stored counter is left alone.
    if (!casos.isEmpty())
        consultas::gravarContadorSeguimento(b, n);
    tx.commit();
    notifier().status(QString());
    return feitos;
}

} // namespace zentra
