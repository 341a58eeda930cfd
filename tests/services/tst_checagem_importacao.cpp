// The field checks of the import from other laboratory systems: a record as
// the entry screens store it passes; one wrong field gives its code; the
// checks complete the birth date or the age, the billing slot and the breast
// cytology's age band.
#include "common/Rotinas.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "exams/RegrasCitocolo.h"
#include "exams/RegrasMamografia.h"
#include "services/ChecagemImportacao.h"
#include "services/RegistrosImportacao.h"

#include <QtTest>

using namespace zentra;
using namespace zentra::importacao;
using namespace zentra::test;

namespace {

// Runs the import's field checks on records built in memory and compares the code that comes back,
// where an empty string means the record passed. A table-driven test takes a valid record, changes
// a few of its fields and hands it to the check for its exam type, together with a requisition and
// a Contexto whose lookups are lambdas. The checks also write into the record they receive, so
// several tests read derived fields back after the call. Today is fixed at 15 June 2002, which
// keeps ages, future dates and billing windows the same on whatever day the tests run.
const QDate kHoje(2002, 6, 15);
// A unit code whose check digit is accepted in SP only (remainder 0 ending in 1).
QString unidadeSoEmSP()
{
    // The search has no upper bound and ends only when a number meets both conditions, so it
    // relies on one existing from 310000 upwards.
    for (int n = 310000;; ++n) {
        const QString seis = QString::number(n);
        // Both functions receive the six digits without a check digit. Appending the 1 that the SP
        // rule computes gives a code the general rule refuses, because that rule computes 0 for
        // the same digits.
        if (Calcula_DV_UPS(seis) == QLatin1String("0") && Calcula_DV_UPS_SP(seis) == QLatin1String("1"))
            return seis + QLatin1Char('1');
    }
}

// Builds the surroundings of a check: an open competence in the same month as kHoje, and state
// lookups answered without a database. Only the release date test passes another bpa value; the
// other callers take "0".
Contexto contexto(const QString& bpa = QStringLiteral("0"))
{
    Contexto c;
    c.hoje = kHoje;
    c.competencia = QStringLiteral("200206");
    c.cfgBpa = bpa;
    c.cfgExp = QStringLiteral("0");
    // The return type is spelled out because the branches return both a QString and std::nullopt,
    // from which the compiler could not deduce one type.
    c.ufDoLaboratorio = [](const QString& codigo) -> std::optional<QString> {
        // any code of the first laboratory's six digits is found, so that
        // its check digit is judged
        if (codigo.startsWith(laboratorio().left(6)))
            return QStringLiteral("35");
        // The laboratory is found, but siglaDoEstado knows no state 98. The failure therefore
        // falls on the state (CC04) and not on the laboratory (CC01).
        if (codigo == laboratorioDeEstadoAusente())
            return QStringLiteral("98");
        // An empty optional stands for a laboratory that is not registered, which the exam checks
        // report with their 01 code.
        return std::nullopt;
    };
    // An empty result means that the state does not exist, as for 99 in the M04 row. State 33 is
    // here so that a unit outside SP can be tried with a code valid in SP alone.
    c.siglaDoEstado = [](const QString& codigo) {
        if (codigo == QLatin1String("35"))
            return QStringLiteral("SP");
        if (codigo == QLatin1String("33"))
            return QStringLiteral("RJ");
        return QString();
    };
    return c;
}

// Mutations of a table row: "CAMPO=valor" pairs separated by "|"; "CAMPO"
// alone unsets the field. Dates are written yyyy-mm-dd.
void muda(Registro& r, const QString& mudancas)
{
    // Empty parts are skipped, so an empty text leaves the record untouched. A value cannot
    // contain "|" itself, since the split would cut it in two.
    for (const QString& m : mudancas.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const qsizetype i = m.indexOf(QLatin1Char('='));
        // No equals sign stores an invalid QVariant, which differs from "CAMPO=", where an empty
        // string is stored. The tables use both forms, because a missing value can reach the
        // checks either way.
        if (i < 0) {
            r.insert(m, QVariant());
            continue;
        }
        // The cut is at the first equals sign, and the value is not trimmed: "C_ID_NOME=   "
        // stores three spaces.
        const QString campo = m.left(i);
        const QString valor = m.mid(i + 1);
        // The name's prefix decides the stored type. D_ fields become a QDate, which is null if
        // the text is no ISO date; the others stay text, even when they look like numbers, so
        // "C_NUMFT=1" stores the string "1".
        if (campo.startsWith(QLatin1String("D_")))
            r.insert(campo, QDate::fromString(valor, Qt::ISODate));
        else
            r.insert(campo, valor);
    }
}

// Picks the check by the tipo argument and not by the record's C_TIPO. That lets a row put a wrong
// C_TIPO into a record and still reach the intended check: tipo "1" with "C_TIPO=0" runs
// checarCitoMama and gives C03. Any tipo other than "1" or "0" goes to the cervical check. The
// record is changed in place.
QString checa(const QString& tipo, Registro& r, const Registro& req, const Contexto& c)
{
    if (tipo == QLatin1String("1"))
        return checarCitoMama(r, &req, c);
    if (tipo == QLatin1String("0"))
        return checarMamografia(r, &req, c);
    return checarCitoColo(r, &req, c);
}

// Uses the same mapping as checa, and the two must stay in step, or a record would be handed to
// the check of another exam.
Registro registroDo(const QString& tipo)
{
    if (tipo == QLatin1String("1"))
        return citoMama();
    if (tipo == QLatin1String("0"))
        return mamografia();
    return citoColo();
}

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and calls it once for each
// row, so a change made in one row does not reach the next. Column names and types in the _data
// slot must match the QFETCH lines of its partner.
class TstChecagemImportacao : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other slots, and Qt Test skips them if it fails. A sample CPF or unit code
    // that is itself invalid then shows up here, and not as a long list of unrelated failing rows.
    void initTestCase()
    {
        QVERIFY(Valida_CPF(kCpf));
        QVERIFY(Valida_UPS(laboratorio(), "SP"));
        QVERIFY(Valida_UPS(unidade(), "SP"));
    }

    // What the entry screens store passes, and the checks complete it.
    void registrosSadios()
    {
        const Contexto c = contexto();
        Registro req = requisicao("1");
        // The requisition is checked first because this call may complete it, and the exam checks
        // below read it.
        QCOMPARE(checarRequisicao(req, c), QString());
        // Born on 20 March 1960, the patient has already had her birthday by 15 June 2002: 2002 -
        // 1960 = 42.
        QCOMPARE(req.value("C_ID_IDAD").toString(), QStringLiteral("42"));
        QCOMPARE(req.value("D_ID_DTNASC").toDate(), QDate(1960, 3, 20));

        // One requisition of type 1 serves the three exams, which also shows that the exam checks
        // accept a requisition whose type differs from theirs.
        for (const QString tipo : {"1", "0", "3"}) {
            Registro r = registroDo(tipo);
            r.insert("C_FCOM", QStringLiteral("9")); // replaced from the release date
            QCOMPARE(checa(tipo, r, req, c), QString());
            QCOMPARE(r.value("C_FCOM").toString(), QStringLiteral("0"));
            // The breast cytology's band is worked out from the age of 42, while the other two
            // records already carry theirs.
            QCOMPARE(r.value("C_FXET").toString(), QStringLiteral("67"));
        }
    }

    void requisicoes_data()
    {
        QTest::addColumn<QString>("mudancas");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("sem laboratório") << "C_UPS=" << "P01";
        QTest::newRow("sem número") << "C_EXAME" << "P02";
        QTest::newRow("histopatologia de mama") << "C_TIPO=2" << "P03";
        QTest::newRow("tipo vazio") << "C_TIPO=" << "P03";
        // A name made of spaces counts as missing.
        QTest::newRow("sem nome") << "C_ID_NOME=   " << "P04";
        QTest::newRow("sem mãe") << "C_ID_NOMEMAE" << "P05";
        // P07 needs both sources to be unusable: the date is unset and the age is empty. With one
        // of them valid, the other is derived.
        QTest::newRow("sem nascimento nem idade") << "D_ID_DTNASC|C_ID_IDAD=" << "P07";
        // The second character is the letter O, so the age is not a number and cannot stand in for
        // the missing date.
        QTest::newRow("idade que não é número, sem nascimento") << "D_ID_DTNASC|C_ID_IDAD=4O" << "P07";
        // One day after kHoje, the nearest date that counts as future.
        QTest::newRow("nascimento no futuro") << "D_ID_DTNASC=2002-06-16" << "P08";
        // The birth date is unset so that the age is really used; otherwise it would be replaced
        // by the one computed from the date.
        QTest::newRow("idade de três dígitos") << "D_ID_DTNASC|C_ID_IDAD=101" << "P08";
        QTest::newRow("escolaridade 6") << "C_ID_ESCO=6" << "P14";
        QTest::newRow("escolaridade não numérica") << "C_ID_ESCO=A" << "P14";
        QTest::newRow("escolaridade vazia") << "C_ID_ESCO=" << "P14";
        QTest::newRow("sem endereço") << "C_ID_ENDERECO" << "P15";
        QTest::newRow("sem número da casa") << "C_ID_NUMERO=" << "P16";
        QTest::newRow("sem UF") << "C_ID_UF=" << "P19";
        QTest::newRow("sem município") << "C_IBGE" << "P20";
        QTest::newRow("zona 3") << "C_ID_ZONA=3" << "P23";
        QTest::newRow("zona não numérica") << "C_ID_ZONA=U" << "P23";
        QTest::newRow("zona negativa") << "C_ID_ZONA=-1" << "P23";
        // The highest values accepted here, next to the rows above where schooling 6 and zone 3
        // fail.
        QTest::newRow("escolaridade 5 e zona 2 passam") << "C_ID_ESCO=5|C_ID_ZONA=2" << "";
        // Both fields are wrong, and the address is even written first by muda. The name's code
        // comes back because the order of the checks decides, not the order of the changes.
        QTest::newRow("o primeiro erro vale: nome e endereço") << "C_ID_ENDERECO=|C_ID_NOME=" << "P04";
        QTest::newRow("o primeiro erro vale: tipo e zona") << "C_ID_ZONA=7|C_TIPO=4" << "P03";
    }
    void requisicoes()
    {
        QFETCH(QString, mudancas);
        QFETCH(QString, codigo);
        Registro r = requisicao("3");
        muda(r, mudancas);
        QCOMPARE(checarRequisicao(r, contexto()), codigo);
    }

    // The birth date from the age, or the age from the birth date.
    void idadeENascimento_data()
    {
        QTest::addColumn<QDate>("nascimento");
        QTest::addColumn<QString>("idade");
        QTest::addColumn<QDate>("nascimentoFinal");
        QTest::addColumn<QString>("idadeFinal");
        // With the age alone, the birth date becomes 1 January of the current year minus the age:
        // 2002 - 40 = 1962.
        QTest::newRow("só a idade") << QDate() << "40" << QDate(1962, 1, 1) << "40";
        // The age is read as 7, giving 1995, but its text keeps the leading zero.
        QTest::newRow("idade com zero à esquerda") << QDate() << "07" << QDate(1995, 1, 1) << "07";
        // A valid birth date wins over the age given, so 99 is replaced. The birthday falls on 16
        // June, one day after today, hence 42 - 1 = 41.
        QTest::newRow("aniversário amanhã") << QDate(1960, 6, 16) << "99" << QDate(1960, 6, 16) << "41";
        // A birthday that falls today already counts, so the age is the full 42.
        QTest::newRow("aniversário hoje") << QDate(1960, 6, 15) << "" << QDate(1960, 6, 15) << "42";
        // An unreadable age is no error when there is a birth date: it is overwritten with 22. The
        // same kind of age without a date gives P07 above.
        QTest::newRow("idade que não é número") << QDate(1980, 1, 31) << "xx" << QDate(1980, 1, 31) << "22";
    }
    void idadeENascimento()
    {
        QFETCH(QDate, nascimento);
        QFETCH(QString, idade);
        QFETCH(QDate, nascimentoFinal);
        QFETCH(QString, idadeFinal);
        Registro r = requisicao("0");
        // A row without a birth date stores a null QDate here, whereas muda stores an invalid
        // QVariant. The checks must treat both as absent.
        r.insert("D_ID_DTNASC", nascimento);
        r.insert("C_ID_IDAD", idade);
        QCOMPARE(checarRequisicao(r, contexto()), QString());
        // The call above must come first, since it is what fills these two fields.
        QCOMPARE(r.value("D_ID_DTNASC").toDate(), nascimentoFinal);
        QCOMPARE(r.value("C_ID_IDAD").toString(), idadeFinal);
    }

    void exames_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("mudancas");
        QTest::addColumn<QString>("codigo");
        // The checks every exam file shares, with the file's prefix.
        QTest::newRow("C: UF não numérica") << "1" << "C_US_UF=SP" << "C04";
        QTest::newRow("M: UF sem estado") << "0" << "C_US_UF=99" << "M04";
        QTest::newRow("CC: estado do laboratório ausente") << "3" << "C_UPS=" + laboratorioDeEstadoAusente() << "CC04";
        // A laboratory that is not found and one with a wrong check digit share the same code, as
        // the CC01 row below shows.
        QTest::newRow("C: laboratório desconhecido") << "1" << "C_UPS=" + ups("300003") << "C01";
        QTest::newRow("M: sem laboratório") << "0" << "C_UPS" << "M01";
        // The six leading digits are kept, so the lookup still finds the laboratory and the
        // failure comes from the seventh character.
        QTest::newRow("CC: dígito do laboratório errado") << "3" << "C_UPS=" + laboratorio().left(6) + "X" << "CC01";
        QTest::newRow("C: sem número") << "1" << "C_EXAME=" << "C02";
        QTest::newRow("C: tipo de mamografia") << "1" << "C_TIPO=0" << "C03";
        QTest::newRow("M: tipo de citologia") << "0" << "C_TIPO=1" << "M03";
        QTest::newRow("CC: tipo de histologia") << "3" << "C_TIPO=4" << "CC03";
        QTest::newRow("M: sem município da unidade") << "0" << "C_US_IBGE=" << "M05";
        QTest::newRow("C: unidade sem código") << "1" << "C_US_UPS" << "C06";
        // The same unit code is used in two rows: it passes with the state the record already has
        // and fails once C_US_UF is 33. The rule for the check digit thus depends on the unit's
        // state.
        QTest::newRow("CC: unidade válida só em SP, de SP") << "3" << "C_US_UPS=" + unidadeSoEmSP() << "";
        QTest::newRow("CC: unidade válida só em SP, do RJ") << "3" << "C_US_UF=33|C_US_UPS=" + unidadeSoEmSP() << "CC06";
        QTest::newRow("C: dígito da unidade errado") << "1" << "C_US_UPS=" + unidade().left(6) + "9" << "C06";
        QTest::newRow("M: unidade sem nome") << "0" << "C_US_NOME= " << "M07";
        // This code is written with the letter O, as are CCO8, MO9 and CCO9. The comparison is
        // exact, so a zero in its place would fail.
        QTest::newRow("M: sem prontuário") << "0" << "C_MAM_PRON=" << "MO8";
        QTest::newRow("CC: sem prontuário") << "3" << "C_CIT_PRON" << "CCO8";
        // The record number may be missing in breast cytology, while mammography and cervical
        // cytology require it.
        QTest::newRow("C: sem prontuário passa") << "1" << "C_CIT_PRON" << "";
        QTest::newRow("C: sem data do exame") << "1" << "D_CIT_EXAME" << "C09";
        QTest::newRow("M: sem data do exame") << "0" << "D_MAM_EXAME" << "MO9";
        QTest::newRow("CC: sem data do exame") << "3" << "D_CIT_EXAME" << "CCO9";
        QTest::newRow("M: sem recebimento") << "0" << "D_MAM_DTREC" << "M10";
        // The release date gives C11 whatever the exam, without the M or CC prefix that the
        // neighbouring codes carry.
        QTest::newRow("CC: liberado amanhã") << "3" << "D_LIBERA=2002-06-16" << "C11";
        QTest::newRow("M: sem liberação") << "0" << "D_LIBERA" << "C11";
        QTest::newRow("C: CPF com letras") << "1" << "C_PAT_CIC=1114447773A" << "C12";
        QTest::newRow("M: CPF com dígito errado") << "0" << "C_PAT_CIC=11144477736" << "M12";
        QTest::newRow("CC: sem CPF") << "3" << "C_PAT_CIC=" << "CC12";
        // Bands 60 and 73 lie just outside the range and 61 is its first valid value, so an error
        // of one at the lower end would show.
        QTest::newRow("M: faixa etária 60") << "0" << "C_FXET=60" << "M13";
        QTest::newRow("M: faixa etária 73") << "0" << "C_FXET=73" << "M13";
        QTest::newRow("M: faixa etária 61 passa") << "0" << "C_FXET=61" << "";
        QTest::newRow("CC: faixa etária não numérica") << "3" << "C_FXET=6A" << "CC13";
        // The breast cytology's band is recomputed before it can be judged, so a wrong value in
        // the record does no harm. The same mistake in a mammography gives M13.
        QTest::newRow("C: faixa etária errada é refeita") << "1" << "C_FXET=99" << "";
        QTest::newRow("M: já faturado") << "0" << "C_NUMFT=1" << "M15";
        QTest::newRow("CC: faturamento não numérico") << "3" << "C_NUMFT=" << "CC15";
        QTest::newRow("C: marca de faturamento") << "1" << "C_FAT_TAG=1" << "C16";
        QTest::newRow("o primeiro erro vale: laboratório e nome") << "0" << "C_US_NOME=|C_UPS=" << "M01";

        // Breast cytology.
        QTest::newRow("C17 nódulo 2") << "1" << "C_ANM_NODU=2" << "C17";
        QTest::newRow("C17 nódulo 7") << "1" << "C_ANM_NODU=7" << "C17";
        QTest::newRow("C18 grávida 4") << "1" << "C_ANM_GRAV=4" << "C18";
        QTest::newRow("C19 parentes 0") << "1" << "C_ANM_PCANC=0" << "C19";
        QTest::newRow("C19 parentes 3") << "1" << "C_ANM_PCANC=3" << "C19";
        QTest::newRow("C20 mama 6") << "1" << "C_CLI_CLIN=6" << "C20";
        QTest::newRow("C21 descarga 3") << "1" << "C_CLI_DESCA=3" << "C21";
        QTest::newRow("C22 nódulo 4") << "1" << "C_CLI_NODU=4" << "C22";
        QTest::newRow("C23 localização 7") << "1" << "C_CLI_LOCAL=7" << "C23";
        // The record's location is left in place while its nodule is cleared. The two fields
        // depend on each other, so a valid location alone still gives C23.
        QTest::newRow("C23 localização sem nódulo") << "1" << "C_CLI_NODU=0" << "C23";
        QTest::newRow("C24 residual 2") << "1" << "C_CLI_RESID=2" << "C24";
        QTest::newRow("C25 sólido 4") << "1" << "C_CLI_SOLID=4" << "C25";
        QTest::newRow("C26 material 4") << "1" << "C_CLI_MATEN=4" << "C26";
        QTest::newRow("C27 material sem mama") << "1" << "C_CLI_MATM=0" << "C27";
        // Material and breast must come together, and this is the reverse of the row above. The
        // slides are cleared as well, so that the breast is the only field left without its
        // material.
        QTest::newRow("C27 mama sem material") << "1" << "C_CLI_MATEN=0|C_CLI_NLAM=" << "C27";
        QTest::newRow("C28 material sem lâminas") << "1" << "C_CLI_NLAM=" << "C28";
        // Material and breast are both cleared, which satisfies C27. The slides that remain are
        // then the sole mismatch and the check gets as far as C28.
        QTest::newRow("C28 lâminas sem material") << "1" << "C_CLI_MATEN=0|C_CLI_MATM=0" << "C28";
        QTest::newRow("C29 sem lâminas recebidas") << "1" << "C_RES_RLAM" << "C29";
        QTest::newRow("C30 localização 0") << "1" << "C_RES_MAMA=0" << "C30";
        QTest::newRow("C31 adequabilidade 2") << "1" << "C_RES_ADEQ=2" << "C31";
        // The reason is tied to adequacy in both directions: adequacy 1 without a reason fails, a
        // reason with the record's own adequacy fails, and the two together pass.
        QTest::newRow("C32 insatisfatório sem motivo") << "1" << "C_RES_ADEQ=1" << "C32";
        QTest::newRow("C32 satisfatório com motivo") << "1" << "C_RES_ADOUT=material escasso" << "C32";
        QTest::newRow("insatisfatório com motivo passa") << "1" << "C_RES_ADEQ=1|C_RES_ADOUT=material escasso" << "";
        QTest::newRow("C33 mastite 1") << "1" << "C_DES_MAST=1" << "C33";
        QTest::newRow("C38 lesão benigna 4") << "1" << "C_DES_LESA=4" << "C38";
        QTest::newRow("C40 tumor 3") << "1" << "C_DES_TUMO=3" << "C40";
        QTest::newRow("C41 carcinoma 6") << "1" << "C_DES_CARCI=6" << "C41";
        // The coded carcinoma and the free text exclude each other. The text alone passes in the
        // next row, and the pair for other lesions (C44) follows the same rule.
        QTest::newRow("C42 carcinoma e outro") << "1" << "C_DES_CARCI=4|C_DES_COUT=sarcoma" << "C42";
        QTest::newRow("outro carcinoma sozinho passa") << "1" << "C_DES_COUT=sarcoma" << "";
        QTest::newRow("C43 lesão 3") << "1" << "C_DES_LMAL=3" << "C43";
        QTest::newRow("C44 lesão e outra") << "1" << "C_DES_LMAL=4|C_DES_LOUT=atipia" << "C44";
        // Which sample codes are valid depends on the material. With material 1 a sample is
        // required, so 74 passes and 00 fails; with the material the record already has, 70 is
        // refused.
        QTest::newRow("C45 amostra 68") << "1" << "C_CLI_MATEN=3|C_DER_AMOS=68" << "C45";
        QTest::newRow("C45 amostra numa punção") << "1" << "C_DER_AMOS=70" << "C45";
        QTest::newRow("C45 descarga sem amostra") << "1" << "C_CLI_MATEN=1|C_DER_AMOS=00" << "C45";
        QTest::newRow("C45 amostra não numérica") << "1" << "C_DER_AMOS=" << "C45";
        QTest::newRow("descarga com amostra 74 passa") << "1" << "C_CLI_MATEN=1|C_DER_AMOS=74" << "";
        // A letter gives the field's own code, the same C24 as the out-of-range 2 above, and not a
        // separate code for bad numbers.
        QTest::newRow("C: não numérico no meio") << "1" << "C_CLI_RESID=S" << "C24";

        // Mammography.
        QTest::newRow("M17 nódulo 2") << "0" << "C_ANM_NODU=2" << "M17";
        QTest::newRow("M18 parentes sem resposta") << "0" << "C_ANM_PCANC=0" << "M18";
        QTest::newRow("M19 preventivo 4") << "0" << "C_ANM_PREV=4" << "M19";
        QTest::newRow("M20 palpa 2") << "0" << "C_ANM_PALPM=2" << "M20";
        QTest::newRow("M21 examinada 2") << "0" << "C_ANM_EXAP=2" << "M21";
        QTest::newRow("M23 solicitação 4") << "0" << "C_CLI_SOLIC=4" << "M23";
        QTest::newRow("M24 lesão papilar 1") << "0" << "C_CLI_DLESP=1" << "M24";
        QTest::newRow("M25 descarga 3") << "0" << "C_CLI_DDES=3" << "M25";
        QTest::newRow("M27 localização 7") << "0" << "C_CLI_DLOC=7" << "M27";
        QTest::newRow("M28 linfonodo 3") << "0" << "C_CLI_DLINS=3" << "M28";
        QTest::newRow("M31 nódulo esquerdo 2") << "0" << "C_CLI_ENOD=2" << "M31";
        QTest::newRow("M33 linfonodo esquerdo 3") << "0" << "C_CLI_ELINS=3" << "M33";
        QTest::newRow("M34 mamografia sem resposta") << "0" << "C_RAD_MAM=0" << "M34";
        QTest::newRow("M35 ano 1899") << "0" << "C_RAD_MAMA=1899" << "M35";
        // The third character is the letter O, so the year cannot be read as a number.
        QTest::newRow("M35 ano não numérico") << "0" << "C_RAD_MAMA=20O0" << "M35";
        QTest::newRow("M36 mês 13") << "0" << "C_RAD_MAMM=13" << "M36";
        // 00 means that the question was not answered and is refused, while 01 is a real answer
        // and passes two rows below.
        QTest::newRow("M37 menarca sem resposta") << "0" << "C_RAD_MESTR=00" << "M37";
        QTest::newRow("M37 menarca não numérica") << "0" << "C_RAD_MESTR=NS" << "M37";
        QTest::newRow("menarca nunca (01) passa") << "0" << "C_RAD_MESTR=01" << "";
        QTest::newRow("M39 menopausa não numérica") << "0" << "C_RAD_MENOP=X" << "M39";
        QTest::newRow("M40 grávida 4") << "0" << "C_RAD_GRAV=4" << "M40";
        QTest::newRow("M41 hormônio 5") << "0" << "C_RAD_HORM=5" << "M41";
        QTest::newRow("M42 cirurgia 3") << "0" << "C_RAD_CIRUR=3" << "M42";
        QTest::newRow("M43 biópsia 1850") << "0" << "C_RAD_BIOD=1850" << "M43";
        // Years must be written in full: 99 here and 12 in the M55 row are refused, not completed
        // with a century.
        QTest::newRow("M52 plástica esquerda 99") << "0" << "C_RAD_PLASE=99" << "M52";
        QTest::newRow("M53 radioterapia 3") << "0" << "C_RAD_RAD=3" << "M53";
        QTest::newRow("M55 ano esquerdo 12") << "0" << "C_RAD_RADE=12" << "M55";
        QTest::newRow("M56 filmes 3") << "0" << "C_CON_FILM=3" << "M56";
        QTest::newRow("M56 filmes sem resposta") << "0" << "C_CON_FILM=0" << "M56";
        QTest::newRow("M57 padrão 5") << "0" << "C_ACH_DPADR=5" << "M57";
        QTest::newRow("M58 nódulo 8") << "0" << "C_ACH_DNOD=8" << "M58";
        QTest::newRow("M68 corresponde 2") << "0" << "C_ACH_DLDES=2" << "M68";
        QTest::newRow("M69 padrão esquerdo 5") << "0" << "C_ACH_EPADR=5" << "M69";
        QTest::newRow("M71 tamanho esquerdo 5") << "0" << "C_ACH_EDTAM=5" << "M71";
        QTest::newRow("M72 contorno esquerdo 5") << "0" << "C_ACH_EDCONT=5" << "M72";
        QTest::newRow("M80 corresponde esquerdo 2") << "0" << "C_ACH_ELDES=2" << "M80";
        QTest::newRow("M81 categoria direita 0") << "0" << "C_CON_DCATE=0" << "M81";
        QTest::newRow("M82 categoria esquerda 6") << "0" << "C_CON_ECATE=6" << "M82";

        // Cervical cytology.
        QTest::newRow("CC17 preventivo 4") << "3" << "C_ANM_PREV=4" << "CC17";
        QTest::newRow("CC18 ano 1899") << "3" << "C_ANM_PANO=1899" << "CC18";
        // A year is required because the record says that a previous test was made. Year 0 passes
        // as "does not know", and an empty year passes once C_ANM_PREV is 1.
        QTest::newRow("CC18 preventivo sem ano") << "3" << "C_ANM_PANO=" << "CC18";
        QTest::newRow("ano 0 (não sabe) passa") << "3" << "C_ANM_PANO=0" << "";
        QTest::newRow("sem preventivo, sem ano passa") << "3" << "C_ANM_PREV=1|C_ANM_PANO=" << "";
        QTest::newRow("CC19 mês 13") << "3" << "C_ANM_PMES=13" << "CC19";
        QTest::newRow("CC44 adequabilidade 330") << "3" << "C_RES_ADEQ=330" << "CC44";
        QTest::newRow("CC44 sem adequabilidade") << "3" << "C_RES_ADEQ=" << "CC44";
        // 337 passes two rows below, so 338 is the first value past the accepted limited reasons.
        // In the same way 349 follows 348, which gets through this check in the CC62 row.
        QTest::newRow("CC44 motivo limitado 338") << "3" << "C_RES_ADEQ=338" << "CC44";
        QTest::newRow("CC44 motivo insatisfatório 349") << "3" << "C_RES_ADEQ=349" << "CC44";
        QTest::newRow("limitado por outras causas passa") << "3" << "C_RES_ADEQ=337" << "";
        QTest::newRow("CC45 motivo de satisfatório") << "3" << "C_RES_ADINS=343" << "CC45";
        // Each of the two codes is accepted as an adequacy in other rows, but 343 is of another
        // class than 332, so it cannot serve as its reason.
        QTest::newRow("CC45 motivo de outra classe") << "3" << "C_RES_ADEQ=332|C_RES_ADINS=343" << "CC45";
        QTest::newRow("CC46 normal 1") << "3" << "C_RES_NORM=1" << "CC46";
        // The record carries an inflammation, which contradicts a normal result. Rows that want a
        // normal result to pass, or to fail at a later check, must therefore also set C_BEM_INFLA
        // to 0.
        QTest::newRow("CC47 inflamação no normal") << "3" << "C_RES_NORM=3" << "CC47";
        QTest::newRow("normal sem alterações passa") << "3" << "C_RES_NORM=3|C_BEM_INFLA=0" << "";
        QTest::newRow("CC46 normal no insatisfatório") << "3" << "C_RES_ADEQ=343|C_RES_NORM=3|C_BEM_INFLA=0" << "CC46";
        QTest::newRow("CC47 inflamação no insatisfatório") << "3" << "C_RES_ADEQ=341" << "CC47";
        QTest::newRow("CC51 radiação 2") << "3" << "C_BEM_RADIA=2" << "CC51";
        QTest::newRow("CC52 outras benignas no normal")
            << "3" << "C_RES_NORM=3|C_BEM_INFLA=0|C_BEM_OUTR=hiperqueratose" << "CC52";
        // An unsatisfactory sample may carry no findings, and they are refused in order. With the
        // inflammation still present the code would be CC47; with it cleared, the lactobacilli
        // already in the record give CC53.
        QTest::newRow("CC53 lactobacilos no insatisfatório") << "3" << "C_RES_ADEQ=342|C_BEM_INFLA=0" << "CC53";
        QTest::newRow("CC61 gardnerella 1") << "3" << "C_MIC_GARD=1" << "CC61";
        // Takes the same path one step further: inflammation and lactobacilli are both cleared, so
        // the free text is the first finding the check meets.
        QTest::newRow("CC62 outra microbiologia no insatisfatório")
            << "3" << "C_RES_ADEQ=348|C_BEM_INFLA=0|C_MIC_LACT=0|C_MIC_OUTR=fungos" << "CC62";
        QTest::newRow("CC63 HPV 2") << "3" << "C_ESC_HPV=2" << "CC63";
        QTest::newRow("CC64 escamosa 6") << "3" << "C_ESC_ESCA=6" << "CC64";
        QTest::newRow("CC64 escamosa no normal") << "3" << "C_RES_NORM=3|C_BEM_INFLA=0|C_ESC_ESCA=2" << "CC64";
        QTest::newRow("NIC II passa") << "3" << "C_ESC_ESCA=3" << "";
        QTest::newRow("CC65 glandular 4") << "3" << "C_GLA_GLAN=4" << "CC65";
        QTest::newRow("CC66 neoplasia no normal") << "3" << "C_RES_NORM=3|C_BEM_INFLA=0|C_NEO_MALI=linfoma" << "CC66";
        QTest::newRow("CC67 endometriais 1") << "3" << "C_CEL_ENDO=1" << "CC67";
        QTest::newRow("CC68 observação longa") << "3" << "C_OBS_OBS=" + QString(101, QLatin1Char('a')) << "CC68";
        // A limited sample may still report microbiology, unlike the unsatisfactory ones above.
        QTest::newRow("limitado com microbiologia passa") << "3" << "C_RES_ADEQ=332|C_MIC_COCO=3" << "";
        QTest::newRow("CC: não numérico no meio") << "3" << "C_GLA_GLAN=A" << "CC65";
        // Both values are out of range, and the squamous field is judged first even though muda
        // writes it last.
        QTest::newRow("o primeiro erro vale: escamosa e glandular") << "3" << "C_GLA_GLAN=9|C_ESC_ESCA=9" << "CC64";
    }
    void exames()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, mudancas);
        QFETCH(QString, codigo);
        // The requisition goes in as built, without a call to checarRequisicao, so the code under
        // test can come only from the exam check.
        const Registro req = requisicao(tipo);
        Registro r = registroDo(tipo);
        muda(r, mudancas);
        QCOMPARE(checa(tipo, r, req, contexto()), codigo);
    }

    // Every code a result screen offers in its radio groups is accepted by
    // the import, and so is every reason of a limited cervical sample.
    void opcoesDasTelas()
    {
        // One requisition serves both exam types. It is passed as const, so a check cannot change
        // it between options.
        const Registro req = requisicao("0");
        int grupos = 0;
        // A field for which opcoes returns no entries simply adds no case, so the whole table can
        // be walked without a list of the radio groups.
        for (const db::FieldDef& f : schema::def("MAMVD").fields)
            for (const auto& [rotulo, codigo] : RegrasMamografia::opcoes(f.name)) {
                // A new record for each option keeps a single field changed at a time. The option
                // must therefore also agree with the rest of the sample record, not just lie
                // within its own range.
                Registro r = mamografia();
                r.insert(f.name, codigo);
                QVERIFY2(checarMamografia(r, &req, contexto()).isEmpty(), qPrintable(f.name + "=" + codigo));
                ++grupos;
            }
        for (const db::FieldDef& f : schema::def("Citcolo").fields)
            for (const auto& [rotulo, codigo] : RegrasCitocolo::opcoes(f.name)) {
                Registro r = citoColo();
                r.insert(f.name, codigo);
                QVERIFY2(checarCitoColo(r, &req, contexto()).isEmpty(), qPrintable(f.name + "=" + codigo));
                ++grupos;
            }
        // These reasons are stored in C_RES_ADEQ itself, the field where the rows above put 332
        // and 337. They are not added to grupos.
        for (const auto& [rotulo, codigo] : RegrasCitocolo::motivos(3)) {
            Registro r = citoColo();
            r.insert("C_RES_ADEQ", codigo);
            QVERIFY2(checarCitoColo(r, &req, contexto()).isEmpty(), qPrintable(codigo));
        }
        // The loops would pass without testing anything if the lists came back empty. The counter
        // goes up once per option, not once per group, and guards against that.
        QVERIFY(grupos > 100); // the lists were found
    }

    // The release date against today and the billing windows of the open
    // competence (June 2002, not yet exported).
    void liberacao_data()
    {
        QTest::addColumn<QDate>("liberacao");
        QTest::addColumn<QString>("bpa");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("fcom");
        QTest::newRow("amanhã") << kHoje.addDays(1) << "0" << "C11" << "";
        QTest::newRow("hoje") << kHoje << "0" << "" << "0";
        // The billing slot depends on the bpa setting: 30 April gives 3 with "0", but 4 with "1"
        // in the next row.
        QTest::newRow("dois meses antes") << QDate(2002, 4, 30) << "0" << "" << "3";
        QTest::newRow("dois meses antes, depois do BPA") << QDate(2002, 4, 30) << "1" << "" << "4";
        // The window is counted in calendar months, not days. From June, 1 March is the oldest
        // date accepted, and 28 February, one day earlier, gives C11.
        QTest::newRow("três meses antes") << QDate(2002, 3, 1) << "0" << "" << "4";
        QTest::newRow("quatro meses antes") << QDate(2002, 2, 28) << "0" << "C11" << "";
        QTest::newRow("sem liberação") << QDate() << "0" << "C11" << "";
    }
    void liberacao()
    {
        QFETCH(QDate, liberacao);
        QFETCH(QString, bpa);
        QFETCH(QString, codigo);
        QFETCH(QString, fcom);
        const Registro req = requisicao("1");
        Registro r = citoMama();
        r.insert("D_LIBERA", liberacao);
        // Emptied so that the final comparison tells the cases apart: an accepted record has
        // received its slot, while a rejected one must still be empty.
        r.insert("C_FCOM", QString());
        QCOMPARE(checarCitoMama(r, &req, contexto(bpa)), codigo);
        QCOMPARE(r.value("C_FCOM").toString(), fcom);
    }

    // The breast cytology's age band is that of the requisition's age; the
    // other exams keep theirs.
    void faixaEtaria_data()
    {
        QTest::addColumn<QString>("idade");
        QTest::addColumn<QString>("faixa");
        // 61 and 72 are the two ends of the band range, so the youngest and oldest rows show that
        // ages beyond the middle bands still land inside it.
        QTest::newRow("13 anos") << "13" << "61";
        QTest::newRow("42 anos") << "42" << "67";
        QTest::newRow("64 anos") << "64" << "71";
        QTest::newRow("70 anos") << "70" << "72";
    }
    void faixaEtaria()
    {
        QFETCH(QString, idade);
        QFETCH(QString, faixa);
        Registro req = requisicao("1");
        // The date must go, or the age of the row would be overwritten by the one computed from
        // it.
        req.insert("D_ID_DTNASC", QDate());
        req.insert("C_ID_IDAD", idade);
        // Completes the requisition from the age before the exam check reads it: 13 years give 1
        // January 1989.
        QCOMPARE(checarRequisicao(req, contexto()), QString());
        Registro r = citoMama();
        QCOMPARE(checarCitoMama(r, &req, contexto()), QString());
        QCOMPARE(r.value("C_FXET").toString(), faixa);

        // The same requisition with a mammography: its band stays 67 in the four rows, even when
        // the age is 13 or 70.
        Registro m = mamografia();
        QCOMPARE(checarMamografia(m, &req, contexto()), QString());
        QCOMPARE(m.value("C_FXET").toString(), QStringLiteral("67"));
    }
};

// Gives the program a main with a QCoreApplication, so the tests run without a display. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstChecagemImportacao)
#include "tst_checagem_importacao.moc"
