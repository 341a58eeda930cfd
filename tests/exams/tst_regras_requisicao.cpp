// The requisition rules over a real data home, without widgets: the checks of
// "Salvar" in their order, age and birth date, the duplicate key across exam
// types, the initial values of a new exam, the list search, and the save of
// both records of an exam in one transaction.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "common/TextoArquivo.h"
#include "exams/RegrasRequisicao.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QtTest>

using namespace zentra;
using R = RegrasRequisicao;

// Lets the two enums travel in the QVariant cells of a data table, which addColumn and QFETCH
// need. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(RegrasRequisicao::Campo)
Q_DECLARE_METATYPE(RegrasRequisicao::Pagina)

namespace {

// The day sits next to the limits used in the rows: 15/12/2026 is the future, and someone born on
// 14/12/1981 turns 45 on it while someone born a day later is still 44.
const QDate kHoje(2026, 12, 14);
const QString kLab = QStringLiteral("2000011");

// Makes a valid seven-character unit code out of six digits by appending the check digit the
// program computes for them.
QString ups(const QString& seis) { return seis + Calcula_DV_UPS(seis); }

// The same code with another check digit.
QString errado(const QString& codigo)
{
    // Adding 5 modulo 10 can never give the same digit back: 3 becomes 8 and 7 becomes 2. The
    // first six digits stay, so only the check digit is at fault.
    return codigo.left(6) + QString::number((codigo.right(1).toInt() + 5) % 10);
}

// A valid health card number: the first one whose check passes.
QString cartaoValido()
{
    // Tries at most 100000 numbers of eleven digits. Searching with the program's own check avoids
    // a card number written into the test.
    for (qint64 n = 10000000000LL; n < 10000100000LL; ++n)
        if (Valida_Cartao_SUS(QString::number(n)))
            return QString::number(n);
    return {};
}

// A form that passes all the checks, as the row "tudo preenchido" confirms. Fields not set here,
// such as the card number, the nickname and the telephone, are optional. Each row of
// verificacoes() spoils a copy of it, so a new required field must be filled here too, or the
// accepted rows will fail.
R::Tela telaValida()
{
    R::Tela t;
    t.ufReq = "33";
    t.ufReqSigla = "RJ";
    t.unidade = ups("123456");
    t.nomeUnidade = "POSTO CENTRAL";
    t.municipioReq = "3304557";
    t.prontuario = "PR-9";
    t.laboratorio = kLab;
    t.numExame = "000123";
    // Today is the latest receipt date allowed, so the base form already covers that limit.
    t.recebido = kHoje;
    t.nome = "MARIA DA SILVA";
    t.mae = "ANA DA SILVA";
    t.idade = "45";
    t.endereco = "RUA A";
    t.numero = "10";
    t.uf = "33";
    t.municipio = "3304557";
    // A birth date input with nothing typed: the slashes alone count as no date and not as a wrong
    // one.
    t.dtNasc = "//";
    return t;
}

} // namespace

// Covers the rules at three levels. verificaCampos and the age functions work on plain values and
// need no record. The saving tests call novo() to put a requisition and its result in insert state
// and then gravar(), which writes both or neither. The search tests save several exams and read
// them through the list statements. All share one database, so init() empties the exam tables
// before each row.
class TstRegrasRequisicao : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void verificacoes_data();
    void verificacoes();
    void idadeENascimento_data();
    void idadeENascimento();
    void valoresIniciais_data();
    void valoresIniciais();
    void gravaAsDuasFichas();
    void chaveDuplicadaPorTipo();
    void segundaGravacaoFalhaNadaFica();
    void alteracaoComChaveExistenteNaoGrava();
    void pesquisaComoParametro();
    void pesquisaPelasDuasLeituras();
    void exclusaoMonitoramento_data();
    void exclusaoMonitoramento();

private:
    // Appends both records of a new exam (as "Novo" does) and types the patient.
    void novo(int tipo, const R::Tela& t);
    // For counts only: a query without a value would read as 0.
    int conta(const QString& sql) { return m_dm->DBS_Zentra().scalar(sql).toInt(); }

    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstRegrasRequisicao::initTestCase()
{
    // The clock is fixed before the base is opened, so whatever reads the date during opening
    // already sees the test day.
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // The laboratory that kLab refers to. The list shows its name beside each exam, which
    // pesquisaComoParametro checks.
    db::Table* lab = m_dm->Tbl_cadlab;
    lab->append();
    lab->fieldByName("C_US_UPS").setAsString(kLab);
    lab->fieldByName("C_US_TIPO").setAsString("0");
    lab->fieldByName("C_US_NOME").setAsString("LABORATORIO UM");
    lab->post();
}

void TstRegrasRequisicao::cleanupTestCase() { Clock::liberar(); }

// The requisition table and the five result tables, one for each exam type. A pending record is
// cancelled before its table is emptied, and the refresh brings the dataset in line with the
// table, which some tests also change by plain SQL.
void TstRegrasRequisicao::init()
{
    for (db::Table* t : {m_dm->Tbl_cadpac, m_dm->Tbl_mamvd, m_dm->Tbl_cimvd, m_dm->Tbl_anmvd, m_dm->TBL_citocolo,
                         m_dm->TBL_histocolo}) {
        t->cancel();
        t->emptyTable();
        t->refresh();
    }
    m_msgs.entries.clear();
}

// Only drops pending records, which a refused save leaves behind on purpose. Stored rows stay
// until the next init() empties the tables.
void TstRegrasRequisicao::cleanup()
{
    for (db::Table* t : {m_dm->Tbl_cadpac, m_dm->Tbl_mamvd, m_dm->Tbl_cimvd, m_dm->Tbl_anmvd, m_dm->TBL_citocolo,
                         m_dm->TBL_histocolo})
        t->cancel();
}

// Leaves both records in insert state, so the caller must go on to gravar() or rely on cleanup()
// to cancel them. The exam number is set on the requisition only; the result receives it, with the
// record number, receipt date and requesting unit, from the form when gravar() runs. The birth
// date is likewise not typed here.
void TstRegrasRequisicao::novo(int tipo, const R::Tela& t)
{
    db::Table* cad = m_dm->Tbl_cadpac;
    cad->append();
    R::valoresIniciaisRequisicao(*cad, tipo, t.laboratorio);
    // The exam type decides the table: 0 is Tbl_mamvd, 3 is TBL_citocolo and 4 is TBL_histocolo.
    // The same number must go to gravar() afterwards, or it would look at a result record that was
    // never appended.
    db::Table* res = R::tabelaResultado(*m_dm, tipo);
    res->append();
    R::valoresIniciaisResultado(*res, tipo);
    cad->fieldByName("C_EXAME").setAsString(t.numExame);
    cad->fieldByName("C_ID_NOME").setAsString(t.nome);
    cad->fieldByName("C_ID_NOMEMAE").setAsString(t.mae);
    cad->fieldByName("C_ID_IDAD").setAsString(t.idade);
    cad->fieldByName("C_ID_ENDERECO").setAsString(t.endereco);
    cad->fieldByName("C_ID_NUMERO").setAsString(t.numero);
    cad->fieldByName("C_ID_UF").setAsString(t.uf);
    cad->fieldByName("C_IBGE").setAsString(t.municipio);
}

// One row for each check, as the field to spoil, the value to put there and the failure expected.
// An accepted row has an empty message, -1 as the box and no focus. A name with "+" spoils two
// fields, to show which check comes first.
void TstRegrasRequisicao::verificacoes_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem"); // empty: accepted
    QTest::addColumn<int>("caixa");
    QTest::addColumn<R::Pagina>("pagina");
    QTest::addColumn<R::Campo>("foco");

    const int info = int(Notifier::Kind::Informacao);
    const int erro = int(Notifier::Kind::Erro);
    const auto req = R::Pagina::Requisicao;
    const auto pes = R::Pagina::Pessoais;
    // Builds the expected text with the program's own function, so a row fixes the label and the
    // field but not the wording around the label.
    const auto ob = [](const char* n) { return R::obrigatorio(QString::fromUtf8(n)); };

    QTest::newRow("tudo preenchido") << "" << "" << "" << -1 << req << R::Campo::Nenhum;
    QTest::newRow("UF da requisição") << "ufReq" << "" << ob("UF da Requisição") << info << req << R::Campo::UFReq;
    QTest::newRow("dígito da unidade") << "unidade" << errado(ups("123456")) << "Código UPS Inválido" << erro << req
                                        << R::Campo::Unidade;
    // An empty unit is reported as an invalid code in an error box, not as a missing field like
    // its neighbours.
    QTest::newRow("unidade vazia") << "unidade" << "" << "Código UPS Inválido" << erro << req << R::Campo::Unidade;
    // A blank is not a value: one space here, and two in the exam number below, count as empty.
    QTest::newRow("nome da unidade") << "nomeUnidade" << " " << ob("Unidade de Saúde") << info << req
                                     << R::Campo::NomeUnidade;
    QTest::newRow("município da requisição") << "municipioReq" << "" << ob("Município da Requisião") << info << req
                                             << R::Campo::MunicipioReq;
    QTest::newRow("laboratório") << "laboratorio" << "" << ob("CGC") << info << req << R::Campo::Laboratorio;
    QTest::newRow("número do exame") << "numExame" << "  " << ob("Nº Exame") << info << req << R::Campo::NumExame;
    // Receipt dates are written in ISO form in these rows. One day after kHoje is refused, and the
    // day before is accepted.
    QTest::newRow("recebido amanhã") << "recebido" << "2026-12-15"
                                     << "A data do recebimento não pode ser\rmaior que a data do sistema" << info
                                     << req << R::Campo::Recebido;
    QTest::newRow("recebido ontem") << "recebido" << "2026-12-13" << "" << -1 << req << R::Campo::Nenhum;
    QTest::newRow("nome") << "nome" << "" << ob("Nome do Paciente") << info << pes << R::Campo::Nome;
    QTest::newRow("mãe") << "mae" << "" << ob("Nome da Mãe") << info << pes << R::Campo::Mae;
    QTest::newRow("cartão inválido") << "cartaoSus" << "12345678901" << "Cartão SUS inválido." << info << pes
                                     << R::Campo::CartaoSUS;
    QTest::newRow("cartão válido") << "cartaoSus" << cartaoValido() << "" << -1 << req << R::Campo::Nenhum;
    QTest::newRow("idade") << "idade" << "" << ob("Idade") << info << pes << R::Campo::Idade;
    QTest::newRow("endereço") << "endereco" << "" << ob("Endereço") << info << pes << R::Campo::Endereco;
    QTest::newRow("número") << "numero" << "" << ob("Número") << info << pes << R::Campo::Numero;
    QTest::newRow("UF") << "uf" << "" << ob("UF") << info << pes << R::Campo::UF;
    QTest::newRow("município") << "municipio" << "" << ob("Município") << info << pes << R::Campo::Municipio;
    // The age must be a whole number that is not negative, so a decimal comma, a letter and a
    // minus sign all lead to the same message.
    QTest::newRow("idade fracionária") << "idade" << "4,5" << R::mensagemIdade() << info << pes << R::Campo::Idade;
    QTest::newRow("idade com letras") << "idade" << "4a" << R::mensagemIdade() << info << pes << R::Campo::Idade;
    QTest::newRow("idade negativa") << "idade" << "-1" << R::mensagemIdade() << info << pes << R::Campo::Idade;
    QTest::newRow("nascimento impossível") << "dtNasc" << "31/02/1980" << R::mensagemNascimento() << info << pes
                                           << R::Campo::DtNasc;
    // The mask half filled: a two-digit year followed by blanks. Unlike the empty mask, this
    // counts as an error.
    QTest::newRow("nascimento incompleto") << "dtNasc" << "12/05/19  " << R::mensagemNascimento() << info << pes
                                           << R::Campo::DtNasc;
    QTest::newRow("nascimento futuro") << "dtNasc" << "15/12/2026" << R::mensagemNascimento() << info << pes
                                       << R::Campo::DtNasc;
    QTest::newRow("nascimento completo") << "dtNasc" << "14/12/1981" << "" << -1 << req << R::Campo::Nenhum;
    // texts the fixed-width files cannot carry: Msg_Alerta, focus on the field
    const int alerta = int(Notifier::Kind::Alerta);
    // The label in this message need not be the one used for a missing value: the mother's field
    // is "Mãe" here and "Nome da Mãe" above, and the address is "Logradouro" here and "Endereço"
    // above.
    const auto nao = [](const char* campo, const QString& texto) {
        return mensagemCaracteresNaoGravaveis(QString::fromUtf8(campo), texto);
    };
    // Each entry puts one unacceptable character in a different field. Line breaks and tabs are
    // refused as well as symbols. The euro sign, the long dash, the curly apostrophe and the
    // ellipsis are refused although Windows-1252 has them, so the accepted set is narrower than
    // that code page.
    const struct {
        const char* linha;
        const char* campo;
        const char* rotulo;
        QString valor;
        R::Pagina pagina;
        R::Campo foco;
    } naoGravaveis[] = {
        {"prontuário com emoji", "prontuario", "Prontuário", QStringLiteral("PR-9 😀"), req, R::Campo::Prontuario},
        {"número do exame com quebra de linha", "numExame", "Nº Exame", QStringLiteral("0001\n23"), req,
         R::Campo::NumExame},
        {"apelido com travessão", "apelido", "Apelido", QStringLiteral("NENA – FILHA"), pes, R::Campo::Apelido},
        {"mãe com apóstrofo curvo", "mae", "Mãe", QStringLiteral("ANA D’ÁVILA"), pes, R::Campo::Mae},
        {"logradouro com tabulação", "endereco", "Logradouro", QStringLiteral("RUA A\tB"), pes, R::Campo::Endereco},
        {"número com símbolo", "numero", "Número", QStringLiteral("10 №"), pes, R::Campo::Numero},
        {"complemento com euro", "complemento", "Complemento", QStringLiteral("LOJA €"), pes, R::Campo::Complemento},
        {"bairro com letra polonesa", "bairro", "Bairro", QStringLiteral("ŁAPA"), pes, R::Campo::Bairro},
        {"telefone com quebra", "telefone", "Telefone", QStringLiteral("2199\r1234"), pes, R::Campo::Telefone},
        {"referência com reticências", "referencia", "Ponto de Referência", QStringLiteral("PERTO DA IGREJA…"), pes,
         R::Campo::Referencia}};
    for (const auto& c : naoGravaveis)
        QTest::newRow(c.linha) << c.campo << c.valor << nao(c.rotulo, c.valor) << alerta << c.pagina << c.foco;
    // The counterpart of the rows above: accented Portuguese letters and the signs º and ª are
    // accepted.
    QTest::newRow("acentos do português passam") << "endereco" << QStringLiteral("AVENIDA SÃO JOÃO, Nº 5, 1ª QUADRA")
                                                 << "" << -1 << req << R::Campo::Nenhum;
    // order: the first failing check wins, whatever follows
    QTest::newRow("ordem: UF antes de tudo") << "ufReq+nome" << "" << ob("UF da Requisição") << info << req
                                             << R::Campo::UFReq;
    // Two faults on different pages: the receipt date on the first and the name on the second. The
    // date must be the one reported.
    QTest::newRow("ordem: data antes do nome") << "recebido+nome" << "2027-01-01"
                                               << "A data do recebimento não pode ser\rmaior que a data do sistema"
                                               << info << req << R::Campo::Recebido;
}

// Changes a copy of the valid form as the row says, runs the checks and compares the first
// failure. An empty `campo` gives no part to loop over, so the form is checked as it is.
void TstRegrasRequisicao::verificacoes()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    QFETCH(int, caixa);
    QFETCH(R::Pagina, pagina);
    QFETCH(R::Campo, foco);

    R::Tela t = telaValida();
    for (const QString& c : campo.split('+', Qt::SkipEmptyParts)) {
        // Maps the column text to the member to overwrite. The receipt date is not a QString and
        // is handled apart, so it ends in nullptr here. A misspelt name also ends there and is
        // stopped by the QVERIFY2 below instead of passing unnoticed.
        QString* alvo = c == "ufReq" ? &t.ufReq : c == "unidade" ? &t.unidade : c == "nomeUnidade" ? &t.nomeUnidade
                      : c == "municipioReq" ? &t.municipioReq : c == "laboratorio" ? &t.laboratorio
                      : c == "numExame" ? &t.numExame : c == "nome" ? &t.nome : c == "mae" ? &t.mae
                      : c == "cartaoSus" ? &t.cartaoSus : c == "idade" ? &t.idade : c == "endereco" ? &t.endereco
                      : c == "numero" ? &t.numero : c == "uf" ? &t.uf : c == "municipio" ? &t.municipio
                      : c == "dtNasc" ? &t.dtNasc : c == "prontuario" ? &t.prontuario
                      : c == "apelido" ? &t.apelido : c == "complemento" ? &t.complemento
                      : c == "bairro" ? &t.bairro : c == "telefone" ? &t.telefone
                      : c == "referencia" ? &t.referencia : nullptr;
        if (c == "recebido")
            t.recebido = QDate::fromString(valor, Qt::ISODate);
        else if (c == "nome")
            t.nome.clear(); // the second fault of an order row
        else {
            QVERIFY2(alvo, qPrintable(c));
            *alvo = valor;
        }
    }
    // The day is handed in as an argument, so the result does not depend on the fixed clock.
    const R::Falha f = R::verificaCampos(t, kHoje);
    QCOMPARE(f.mensagem, mensagem);
    QCOMPARE(f.ok(), mensagem.isEmpty());
    QCOMPARE(f.campo, foco);
    // Box and page are compared for failures only; in accepted rows these columns are just filled
    // in.
    if (!f.ok()) {
        QCOMPARE(int(f.caixa), caixa);
        QCOMPARE(f.pagina, pagina);
    }
}

// The age counts completed years on 14/12/2026. Born on 15/12/1981, the patient has not had the
// birthday yet and is 44; born on 14/12/1981, she is 45. An invalid date gives an empty text, not
// "0", which is the age of someone born today.
void TstRegrasRequisicao::idadeENascimento_data()
{
    QTest::addColumn<QDate>("nascimento");
    QTest::addColumn<QString>("idade");
    QTest::newRow("véspera do aniversário") << QDate(1981, 12, 15) << "44";
    QTest::newRow("no aniversário") << QDate(1981, 12, 14) << "45";
    QTest::newRow("mês seguinte") << QDate(1981, 1, 20) << "45";
    QTest::newRow("mês posterior") << QDate(1981, 12, 31) << "44";
    QTest::newRow("nascida hoje") << kHoje << "0";
    QTest::newRow("data inválida") << QDate() << "";
}

void TstRegrasRequisicao::idadeENascimento()
{
    QFETCH(QDate, nascimento);
    QFETCH(QString, idade);
    QCOMPARE(R::idadeDoNascimento(nascimento, kHoje), idade);

    // the age typed gives 1 January of the current year minus the age
    QCOMPARE(R::nascimentoDaIdade("45", kHoje), QString("01/01/1981"));
    QCOMPARE(R::nascimentoDaIdade(" 7 ", kHoje), QString("01/01/2019"));
    // An age that is not a whole number gives no date at all. In the line before, 2026 minus 7
    // gives 2019, with the blanks around the number ignored.
    QCOMPARE(R::nascimentoDaIdade("4.5", kHoje), QString());
    QDate lida;
    // The return value says whether the text is acceptable, not whether there is a date: the empty
    // mask returns true with a null date. 29 February is accepted in 2024, a leap year, and
    // refused in 2023.
    QVERIFY(R::leNascimento("  /  /    ", kHoje, &lida));
    QVERIFY(lida.isNull());
    QVERIFY(R::leNascimento("29/02/2024", kHoje, &lida));
    QCOMPARE(lida, QDate(2024, 2, 29));
    QVERIFY(!R::leNascimento("29/02/2023", kHoje, &lida));
}

// One row for each exam type. `outro` names a field that does not follow the "0" rule: it starts
// as "00", blank or "1" depending on the type.
void TstRegrasRequisicao::valoresIniciais_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("zero");   // a coded field that starts at "0"
    QTest::addColumn<QString>("outro");  // a field with its own start
    QTest::addColumn<QString>("valor");
    QTest::newRow("mamografia") << 0 << "C_CON_ECATE" << "C_RAD_MENOP" << "00";
    QTest::newRow("citopatológico de mama") << 1 << "C_DES_LMAL" << "C_DER_AMOS" << "00";
    QTest::newRow("histopatológico de mama") << 2 << "C_HIS_RECPR" << "C_RES_PROC" << "00";
    QTest::newRow("citopatológico do colo") << 3 << "C_FLG_EXT" << "C_MIC_OUTR" << "";
    QTest::newRow("histopatológico do colo") << 4 << "C_MAR_MARG" << "C_CIT_HPV" << "1";
}

// Checks the new records twice, before and after the save, because gravar() must add the key and
// the form's values without disturbing the coded fields.
void TstRegrasRequisicao::valoresIniciais()
{
    QFETCH(int, tipo);
    QFETCH(QString, zero);
    QFETCH(QString, outro);
    QFETCH(QString, valor);
    const QString cTipo = QString::number(tipo);

    R::Tela t = telaValida();
    // Chosen for the age group checked after the save, which must be "0" at this age.
    t.idade = "10";
    novo(tipo, t);
    db::Table* cad = m_dm->Tbl_cadpac;
    db::Table* res = R::tabelaResultado(*m_dm, tipo);
    QCOMPARE(cad->fieldByName("C_TIPO").asString(), cTipo);
    QCOMPARE(cad->fieldByName("C_UPS").asString(), kLab);
    QCOMPARE(cad->fieldByName("C_ID_ZONA").asString(), QString("0"));
    QCOMPARE(res->fieldByName("C_TIPO").asString(), cTipo);
    QCOMPARE(res->fieldByName("C_NUMFT").asString(), QString("0"));
    QCOMPARE(res->fieldByName("C_FAT_TAG").asString(), QString("0"));
    QCOMPARE(res->fieldByName(zero).asString(), QString("0"));
    QCOMPARE(res->fieldByName(outro).asString(), valor);
    // Walks the whole list of the type, so a field added to camposZero is covered without touching
    // this test.
    const QStringList zeros = R::camposZero(tipo);
    for (const QString& f : zeros)
        QCOMPARE(res->fieldByName(f).asString(), QString("0"));

    // saved, both records carry the key and the requisition page
    const R::Falha f = R::gravar(*m_dm, tipo, t);
    QVERIFY2(f.ok(), qPrintable(f.mensagem));
    const QString chave = QStringLiteral(" where C_UPS='%1' and C_EXAME='000123' and C_TIPO='%2'").arg(kLab, cTipo);
    const QString tabela = R::tipo(tipo).tabelaSql;
    QCOMPARE(conta("select count(*) from CadPac" + chave), 1);
    QCOMPARE(conta("select count(*) from " + tabela + chave), 1);
    // Field names differ by type only in the prefix, so type 0 gives C_MAM_PRON and D_MAM_DTREC,
    // and type 3 gives C_CIT_PRON.
    const QString prefixo = R::tipo(tipo).prefixo;
    QCOMPARE(res->fieldByName("C_EXAME").asString(), QString("000123"));
    QCOMPARE(res->fieldByName("C_" + prefixo + "_PRON").asString(), QString("PR-9"));
    QCOMPARE(res->fieldByName("D_" + prefixo + "_DTREC").asDate(), kHoje);
    // Two units are kept in the result: C_US_UPS is the one that requested the exam, while C_UPS,
    // part of the key, is the laboratory.
    QCOMPARE(res->fieldByName("C_US_UPS").asString(), t.unidade);
    QCOMPARE(res->fieldByName("C_US_IBGE").asString(), t.municipioReq);
    QCOMPARE(res->fieldByName("C_FXET").asString(), QString("0")); // 10 years: never billed
    QCOMPARE(res->fieldByName(zero).asString(), QString("0"));
    QCOMPARE(cad->fieldByName("C_ID_NOME").asString(), t.nome);
}

// The birth date is only in the form, since novo() does not set it, so finding it in the
// requisition shows that gravar() copied it. On the test day it gives the same 45 that was typed
// as the age.
void TstRegrasRequisicao::gravaAsDuasFichas()
{
    R::Tela t = telaValida();
    t.dtNasc = "14/12/1981";
    novo(3, t);
    const R::Falha f = R::gravar(*m_dm, 3, t);
    QVERIFY2(f.ok(), qPrintable(f.mensagem));
    db::Table* cad = m_dm->Tbl_cadpac;
    QCOMPARE(cad->state(), db::Dataset::State::Browse);
    QCOMPARE(cad->fieldByName("D_ID_DTNASC").asDate(), QDate(1981, 12, 14));
    QCOMPARE(cad->fieldByName("C_ID_IDAD").asString(), QString("45"));
    QCOMPARE(cad->fieldByName("C_ID_NUMERO").asString().trimmed(), QString("10"));
    // The expected group comes from the program's own function, so this checks that the age
    // reached it and not where the groups begin.
    QCOMPARE(m_dm->TBL_citocolo->fieldByName("C_FXET").asString(), Faixa_Etaria("45"));
    QCOMPARE(m_dm->TBL_citocolo->fieldByName("C_CIT_PRON").asString(), QString("PR-9"));
}

void TstRegrasRequisicao::chaveDuplicadaPorTipo()
{
    R::Tela t = telaValida();
    novo(3, t);
    QVERIFY(R::gravar(*m_dm, 3, t).ok());

    db::Database& base = m_dm->DBS_Zentra();
    // The lookup needs all three parts of the key to match: another type, or a number one higher,
    // finds nothing.
    QVERIFY(R::exameCadastrado(base, kLab, "000123", "3"));
    QVERIFY(!R::exameCadastrado(base, kLab, "000123", "4"));
    QVERIFY(!R::exameCadastrado(base, kLab, "000124", "3"));

    // another type with the same provider and number is accepted
    const R::Falha outroTipo = R::verificaDuplicado(kLab, "000123", "4",
                                                    [&] { return R::exameCadastrado(base, kLab, "000123", "4"); });
    QVERIFY(outroTipo.ok());
    novo(4, t);
    QVERIFY(R::gravar(*m_dm, 4, t).ok());
    QCOMPARE(conta("select count(*) from CadPac where C_EXAME='000123'"), 2);

    // the same type is refused, on the number
    const R::Falha mesmo = R::verificaDuplicado(kLab, "000123", "3",
                                                [&] { return R::exameCadastrado(base, kLab, "000123", "3"); });
    QCOMPARE(mesmo.mensagem, QString("O exame 000123 já existe para este Laboratório!"));
    QCOMPARE(mesmo.campo, R::Campo::NumExame);
    QCOMPARE(mesmo.pagina, R::Pagina::Requisicao);
    QCOMPARE(int(mesmo.caixa), int(Notifier::Kind::Erro));
}

// The requisition is written first and succeeds, then the result hits the existing key. The first
// write must be undone too: no requisition remains, MAMVD holds only the stray row, and no
// transaction is left open.
void TstRegrasRequisicao::segundaGravacaoFalhaNadaFica()
{
    // A result record left behind with the key makes the second write fail.
    db::Table* mam = m_dm->Tbl_mamvd;
    mam->append();
    mam->fieldByName("C_UPS").setAsString(kLab);
    mam->fieldByName("C_EXAME").setAsString("000123");
    mam->fieldByName("C_TIPO").setAsString("0");
    mam->post();

    R::Tela t = telaValida();
    novo(0, t);
    const R::Falha f = R::gravar(*m_dm, 0, t);
    QVERIFY(!f.ok());
    QCOMPARE(int(f.caixa), int(Notifier::Kind::Erro));
    QVERIFY(!f.mensagem.isEmpty());
    QCOMPARE(conta("select count(*) from CadPac"), 0);
    QCOMPARE(conta("select count(*) from MAMVD"), 1);
    QVERIFY(!m_dm->DBS_Zentra().inTransaction());

    // both records still pending with what was typed
    QCOMPARE(m_dm->Tbl_cadpac->state(), db::Dataset::State::Insert);
    QCOMPARE(m_dm->Tbl_cadpac->fieldByName("C_ID_NOME").asString(), t.nome);
    QCOMPARE(mam->state(), db::Dataset::State::Insert);
    QCOMPARE(mam->fieldByName("C_MAM_PRON").asString(), QString("PR-9"));

    // the way cleared, the same pending records save
    m_dm->DBS_Zentra().exec("delete from MAMVD");
    const R::Falha depois = R::gravar(*m_dm, 0, t);
    QVERIFY2(depois.ok(), qPrintable(depois.mensagem));
    QCOMPARE(conta("select count(*) from CadPac"), 1);
    // Counting by the record number tells the new row from the stray one, which was posted without
    // it.
    QCOMPARE(conta("select count(*) from MAMVD where C_MAM_PRON='PR-9'"), 1);
}

// Two exams of the same type are saved, and the second is then given the number of the first. The
// unique key must refuse it, with the old requisition still under 000200 and the new record number
// stored nowhere.
void TstRegrasRequisicao::alteracaoComChaveExistenteNaoGrava()
{
    R::Tela t = telaValida();
    novo(4, t);
    QVERIFY(R::gravar(*m_dm, 4, t).ok());
    t.numExame = "000200";
    t.nome = "JOANA";
    novo(4, t);
    QVERIFY(R::gravar(*m_dm, 4, t).ok());

    // change the second exam's number to the first one's
    db::Table* cad = m_dm->Tbl_cadpac;
    db::Table* his = m_dm->TBL_histocolo;
    // gravar() works on the current record of both tables, so both cursors must stand on the same
    // exam before either goes to edit.
    QVERIFY(cad->locate({"C_UPS", "C_EXAME", "C_TIPO"}, {kLab, "000200", "4"}));
    QVERIFY(his->locate({"C_UPS", "C_EXAME", "C_TIPO"}, {kLab, "000200", "4"}));
    cad->edit();
    his->edit();
    // Only the form changes; gravar() carries the new number into the records.
    t.numExame = "000123";
    t.prontuario = "NOVO";
    const R::Falha f = R::gravar(*m_dm, 4, t);
    QVERIFY(!f.ok());
    QCOMPARE(int(f.caixa), int(Notifier::Kind::Erro));
    QCOMPARE(cad->state(), db::Dataset::State::Edit);
    QCOMPARE(conta("select count(*) from CadPac where C_EXAME='000200'"), 1);
    QCOMPARE(conta("select count(*) from hiscolo where C_ANA_PRON='NOVO'"), 0);
}

// A name with an apostrophe is found by a lower-case search that also contains one. The text is
// bound as a parameter, so the quote is data and cannot end the SQL string.
void TstRegrasRequisicao::pesquisaComoParametro()
{
    R::Tela t = telaValida();
    t.nome = "D'AVILA MARIA";
    novo(1, t);
    QVERIFY(R::gravar(*m_dm, 1, t).ok());
    t.numExame = "000124";
    t.nome = "BEATRIZ";
    novo(1, t);
    QVERIFY(R::gravar(*m_dm, 1, t).ok());

    db::Query* q = R::consultaLista(*m_dm, 1);
    QVERIFY(q);
    q->close();
    q->setSql(R::sqlLista(1, R::Ordem::Pesquisa));
    q->setParam("nome", R::parametroPesquisa("d'av"));
    q->open();
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->fieldByName("C_ID_NOME").asString(), QString("D'AVILA MARIA"));
    QCOMPARE(q->fieldByName("C_US_NOME").asString(), QString("LABORATORIO UM"));

    q->close();
    // The percent sign must be taken literally. Read as a LIKE wildcard it would match both exams,
    // and the expected count is 0.
    q->setParam("nome", R::parametroPesquisa("%"));
    q->open();
    QCOMPARE(q->recordCount(), 0); // a typed wildcard matches nothing of its own

    q->close();
    q->setSql(R::sqlLista(1, R::Ordem::Padrao));
    q->open();
    QCOMPARE(q->recordCount(), 2);
    // billed exams leave the list
    m_dm->DBS_Zentra().exec("update CIMVD set C_NUMFT='1' where C_EXAME='000124'");
    q->close();
    q->open();
    QCOMPARE(q->recordCount(), 1);
    q->close();
}

void TstRegrasRequisicao::pesquisaPelasDuasLeituras()
{
    // The search reads either from the name index or in exam order; for any
    // text both give the rows the plain statement gives, in the same order.
    if (test::noServidor())
        QSKIP("a leitura pelo índice dos nomes é só da base em arquivo; o servidor lê na ordem dos exames");
    // The names sit around the edges of a name range: mixed case, accents, the two LIKE wildcards
    // as plain characters, and "{", which follows "z" in ASCII and so falls just past the letters.
    const char* nomes[] = {"MARIA", "maria lúcia", "MARÍLIA", "MAZ", "MA%IA", "MA_IA", "MB", "mz", "M{", "ÁUREA",
                           "JOÃO", "joão", "ZULMIRA", "Z", "MARIA LÚCIA"};
    int n = 0;
    for (const char* nome : nomes) {
        R::Tela t = telaValida();
        // The numbers run down from 000900 to 000886 as the names are added, so rows read in exam
        // order cannot match the order of insertion by chance.
        t.numExame = QString::asprintf("%06d", 900 - n++); // exam order differs from name order
        t.nome = QString::fromUtf8(nome);
        novo(3, t);
        QVERIFY(R::gravar(*m_dm, 3, t).ok());
    }
    db::Query q(&m_dm->DBS_Zentra(), "Medida");
    // Reads the rows as "exam:name", so that equal names still show their order. It closes the
    // query at the end, which lets the loop below set another statement on it.
    const auto linhas = [&q] {
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q.fieldByName("C_EXAME").asString() + ":" + q.fieldByName("C_ID_NOME").asString();
        q.close();
        return l;
    };
    // The texts cover prefixes in both cases, accents, wildcards, blanks around the text and a few
    // that match nothing, such as "Q".
    for (const char* texto : {"M", "MA", "mar", "MAR", "MARI", "MZ", "M{", "MA%", "MA_", "Á", "á", "JO", "JOÃ", "joã",
                              "Z", "MARIA LÚCIA", " maria ", "MARIA LÚCIAS", "Q"}) {
        const QString tx = QString::fromUtf8(texto);
        q.setSql(R::sqlLista(3, R::Ordem::Pesquisa));
        q.setParam("nome", R::parametroPesquisa(tx));
        q.open();
        const QStringList esperadas = linhas();

        // The range read takes a lower and an upper limit for the name in place of the single
        // search parameter of the plain statement.
        const auto [de, ate] = R::faixaNomes(tx);
        q.setSql(R::sqlPesquisa(3, true));
        q.setParam("de", de);
        q.setParam("ate", ate);
        q.open();
        QCOMPARE(linhas(), esperadas);

        // A fetch size of 2 is smaller than several of these results, such as the four rows of
        // "MAR", so abreLista is also tried when the rows do not fit in one fetch. The size goes
        // back to 0 before the next text.
        q.setFetchSize(2);
        R::abreLista(q, 3, R::Ordem::Pesquisa, tx);
        QCOMPARE(linhas(), esperadas);
        q.setFetchSize(0);
        // A fixed count for one text, because comparing the readings with each other would also
        // succeed if all of them came back empty.
        if (tx == "MAR")
            QCOMPARE(esperadas.size(), 4); // MARIA, maria lúcia, MARÍLIA, MARIA LÚCIA
    }
}

// The flag value "2" blocks the deletion for type 3 only. The same value on type 4 has no effect,
// so the type has to be looked at together with the flag.
void TstRegrasRequisicao::exclusaoMonitoramento_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("flg");
    QTest::addColumn<bool>("bloqueado");
    QTest::newRow("citologia selecionada") << 3 << "2" << true;
    QTest::newRow("citologia não selecionada") << 3 << "0" << false;
    QTest::newRow("histologia com 2") << 4 << "2" << false;
}

void TstRegrasRequisicao::exclusaoMonitoramento()
{
    QFETCH(int, tipo);
    QFETCH(QString, flg);
    QFETCH(bool, bloqueado);
    // The function returns the reason for the refusal, and an empty text means that the exam may
    // be deleted.
    const QString m = R::bloqueioExclusao(tipo, flg);
    QCOMPARE(!m.isEmpty(), bloqueado);
    if (bloqueado)
        QCOMPARE(m, QString("Este exame foi selecionado para monitoramento\rexterno e não pode ser excluído."));
    QCOMPARE(R::perguntaExclusao("000123"), QString("Deseja excluir o Exame Nº 000123?"));
}

QTEST_MAIN(TstRegrasRequisicao)
#include "tst_regras_requisicao.moc"
