/*
 * Builds requisition and result records in memory and writes them to dBASE files for the import
 * tests. The requisition and result builders give a new record by value, so a test may spoil its
 * copy without touching another, and com() makes such variants by changing the exam number and a
 * few fields. A requisition and its result belong together by C_UPS, C_EXAME and C_TIPO, which is
 * why the builders share laboratorio() and exam 000123. escrever() takes its columns from the
 * schema of the named table, not from the records, and arquivosDeExemplo() runs the whole chain to
 * give a matching pair of files.
 */
#pragma once
// Records of the import from other systems as the entry screens store them:
// a requisition and one result of each kind, sound, of laboratory 300001-x
// (state 35) and unit 310027-x, released on 10/06/2002; and the dBASE files
// another system would deliver them in.
#include "common/Rotinas.h"
#include "data/Schema.h"
#include "services/ChecagemImportacao.h"
#include "services/ImportacaoExterna.h"
#include "support/Dbf.h"

#include <QDate>
#include <QStringList>
#include <algorithm>

namespace zentra::test {

using importacao::Registro;

// The last two digits agree with the first nine under the CPF rule: the weighted sums 162 and 204
// leave 8 and 6 modulo 11, giving 3 and 5. Changing a single digit makes the number unsound.
inline const QString kCpf = QStringLiteral("11144477735");

// Takes the code without its check digit and appends what Calcula_DV_UPS answers, so the records
// follow that routine and not a digit typed here.
inline QString ups(const QString& seis) { return seis + Calcula_DV_UPS(seis); }
inline QString laboratorio() { return ups(QStringLiteral("300001")); }
inline QString laboratorioDeEstadoAusente() { return ups(QStringLiteral("300002")); }
inline QString unidade() { return ups(QStringLiteral("310027")); }

// Puts every field of `v` (name, value) in the record; a null value unsets it.
inline void grava(Registro& r, const QList<QPair<QString, QString>>& v)
{
    // insert() replaces, so a builder may override what exame() set before it, and the last pair
    // of a repeated name wins.
    for (const auto& [campo, valor] : v)
        r.insert(campo, valor);
}

// `tipo` must be that of the result it accompanies: "0" for mamografia(), "1" for citoMama(), "3"
// for citoColo().
inline Registro requisicao(const QString& tipo)
{
    Registro r;
    grava(r, {{"C_UPS", laboratorio()},
              {"C_EXAME", "000123"},
              {"C_TIPO", tipo},
              {"C_ID_NOME", "MARIA APARECIDA DA SILVA"},
              {"C_ID_NOMEMAE", "ANA MARIA DA SILVA"},
              {"C_ID_APEL", ""},
              {"C_ID_IDAD", "42"},
              {"C_ID_IDENT", "123456789"},
              {"C_ID_EMIS", "SSP"},
              {"C_ID_UFIDE", "SP"},
              {"C_ID_CIC", ""},
              {"C_ID_RACA", "1"},
              {"C_ID_ESCO", "3"},
              {"C_ID_ENDERECO", "RUA DAS FLORES"},
              {"C_ID_NUMERO", "120"},
              {"C_ID_COMPLEM", "CASA 2"},
              {"C_ID_BAIRRO", "VILA MARIANA"},
              {"C_ID_UF", "35"},
              {"C_IBGE", "3550308"},
              {"C_ID_CEP", "04101000"},
              {"C_ID_REFE", ""},
              {"C_ID_ZONA", "1"},
              {"C_ID_FONE", "1155550101"},
              {"C_ID_SUS", ""}});
    // A QDate, not text, to suit the D column escrever() declares. Someone born on this day is 42
    // on the exam date, 4 June 2002, as C_ID_IDAD says.
    r.insert("D_ID_DTNASC", QDate(1960, 3, 20));
    return r;
}

// What every result record holds before its own fields.
inline Registro exame(const QString& tipo, const char* prontuario, const char* dataExame, const char* recebimento)
{
    // The field names for the record number, exam date and receipt date are arguments because they
    // differ by table: C_CIT_PRON in the cytologies, C_MAM_PRON in the mammography.
    Registro r;
    grava(r, {{"C_UPS", laboratorio()},
              {"C_EXAME", "000123"},
              {"C_TIPO", tipo},
              {"C_US_UF", "35"},
              {"C_US_IBGE", "3550308"},
              {"C_US_UPS", unidade()},
              {"C_US_NOME", "UBS VILA MARIANA"},
              {prontuario, "4521"},
              {"C_PAT_CIC", kCpf},
              {"C_FXET", "67"},
              {"C_NUMFT", "0"},
              {"C_FAT_TAG", "0"}});
    // Received on the 3rd, examined on the 4th, released on the 10th: a variant that moves one
    // date alone can break this order.
    r.insert(dataExame, QDate(2002, 6, 4));
    r.insert(recebimento, QDate(2002, 6, 3));
    r.insert("D_LIBERA", QDate(2002, 6, 10));
    return r;
}

// A fine-needle aspiration of the right breast, benign (fibrocystic condition).
inline Registro citoMama()
{
    Registro r = exame("1", "C_CIT_PRON", "D_CIT_EXAME", "D_CIT_DTREC");
    r.remove("C_FXET"); // the check sets it from the requisition's age
    // C_DES_FIBRO is the one C_DES_ finding set; the others are "0", or blank where they hold free
    // text.
    grava(r, {{"C_ANM_NODU", "4"},  {"C_ANM_GRAV", "1"},  {"C_ANM_PCANC", "1"}, {"C_CLI_CLIN", "4"},
              {"C_CLI_RESID", "3"}, {"C_CLI_SOLID", "3"}, {"C_CLI_DESCA", "0"}, {"C_CLI_NODU", "1"},
              {"C_CLI_LOCAL", "1"}, {"C_CLI_MATEN", "2"}, {"C_CLI_MATM", "4"},  {"C_CLI_NLAM", "2"},
              {"C_RES_RLAM", "2"},  {"C_RES_MAMA", "4"},  {"C_RES_ADEQ", "3"},  {"C_RES_ADOUT", ""},
              {"C_DES_MAST", "0"},  {"C_DES_ABSC", "0"},  {"C_DES_FIBRO", "3"}, {"C_DES_NECR", "0"},
              {"C_DES_CONF", "0"},  {"C_DES_LESA", "0"},  {"C_DES_OUTR", ""},   {"C_DES_TUMO", "0"},
              {"C_DES_LMAL", "0"},  {"C_DES_LOUT", ""},   {"C_DES_CARCI", "0"}, {"C_DES_COUT", ""},
              {"C_DER_AMOS", "0"}});
    return r;
}

// A screening mammography, category 2 on the right and 1 on the left.
inline Registro mamografia()
{
    Registro r = exame("0", "C_MAM_PRON", "D_MAM_EXAME", "D_MAM_DTREC");
    // Nodule, size and contour are given for the right side, and the loop below sets their left
    // counterparts to "0", in keeping with categories 2 and 1.
    grava(r, {{"C_ANM_NODU", "1"}, {"C_ANM_PCANC", "1"}, {"C_ANM_PREV", "3"}, {"C_ANM_PALPM", "3"},
              {"C_ANM_EXAP", "3"}, {"C_ANM_FILH", "24"}, {"C_CLI_SOLIC", "2"}, {"C_RAD_MAM", "3"},
              {"C_RAD_MAMA", "2000"}, {"C_RAD_MAMM", "05"}, {"C_RAD_MESTR", "12"}, {"C_RAD_MENOP", "03"},
              {"C_RAD_GRAV", "1"}, {"C_RAD_HORM", "1"}, {"C_RAD_CIRUR", "0"}, {"C_RAD_BIOD", "1998"},
              {"C_RAD_RAD", "1"}, {"C_RAD_RADD", "0"}, {"C_RAD_RADE", "0"}, {"C_CON_FILM", "4"},
              {"C_ACH_DPADR", "3"}, {"C_ACH_EPADR", "3"}, {"C_ACH_DNOD", "1"}, {"C_ACH_DTAM", "1"},
              {"C_ACH_DCONT", "1"}, {"C_CON_DCATE", "2"}, {"C_CON_ECATE", "1"}});
    for (const char* c : {"C_CLI_DLESP", "C_CLI_ELESP", "C_CLI_DDES", "C_CLI_EDES", "C_CLI_DNOD", "C_CLI_ENOD",
                          "C_CLI_DLOC", "C_CLI_ELOC", "C_CLI_DLINS", "C_CLI_ELINS", "C_ACH_ENOD", "C_ACH_EDTAM",
                          "C_ACH_EDCONT", "C_ACH_DMICR", "C_ACH_EMICR", "C_ACH_DFORM", "C_ACH_EFORM", "C_ACH_DDISTR",
                          "C_ACH_EDISTR", "C_ACH_DDENS", "C_ACH_EDENS", "C_ACH_DDILA", "C_ACH_EDILA", "C_ACH_DDIST",
                          "C_ACH_EDIST", "C_ACH_DAXIL", "C_ACH_EAXIL", "C_ACH_DLDES", "C_ACH_ELDES"})
        r.insert(c, QStringLiteral("0"));
    // QString() is a null text, unlike the "" that requisicao() uses for fields left blank.
    for (const char* c : {"C_RAD_BIOE", "C_RAD_CONSD", "C_RAD_CONSE", "C_RAD_DISSD", "C_RAD_DISSE", "C_RAD_MASTD",
                          "C_RAD_MASTE", "C_RAD_PLASD", "C_RAD_PLASE"})
        r.insert(c, QString());
    return r;
}

// A satisfactory cervical smear with inflammation and lactobacilli.
inline Registro citoColo()
{
    Registro r = exame("3", "C_CIT_PRON", "D_CIT_EXAME", "D_CIT_DTREC");
    // Inflammation and lactobacilli carry "3"; the other C_BEM_ and C_MIC_ findings are blank here
    // or set to "0" by the loop below.
    grava(r, {{"C_ANM_PREV", "3"}, {"C_ANM_PANO", "2000"}, {"C_ANM_DIU", "1"}, {"C_ANM_GRAV", "1"},
              {"C_ANM_CONC", "1"}, {"C_ANM_HORM", "1"}, {"C_ANM_RADIO", "1"}, {"C_ANM_RSEX", "1"},
              {"C_ANM_MENO", "1"}, {"C_CLI_INSP", "1"}, {"C_CLI_SINA", "1"}, {"C_RES_ADEQ", "320"},
              {"C_RES_NORM", "0"}, {"C_BEM_INFLA", "3"}, {"C_BEM_OUTR", ""}, {"C_MIC_LACT", "3"},
              {"C_MIC_OUTR", ""}, {"C_ESC_HPV", "0"}, {"C_ESC_ESCA", "0"}, {"C_GLA_GLAN", "0"},
              {"C_NEO_MALI", ""}, {"C_CEL_ENDO", "0"}, {"C_FLG_EXT", "0"}, {"C_OBS_OBS", ""}});
    for (const char* c : {"C_BEM_METAS", "C_BEM_REPAR", "C_BEM_ATROF", "C_BEM_RADIA", "C_MIC_COCO", "C_MIC_BACI",
                          "C_MIC_CHLA", "C_MIC_ACTI", "C_MIC_CAND", "C_MIC_TRICO", "C_MIC_HERP", "C_MIC_GARD"})
        r.insert(c, QStringLiteral("0"));
    return r;
}

// Writes records of `base` into a dBASE file as another system names its
// columns (cut at ten characters), with an empty C_ERRO column.
inline bool escrever(const QString& arquivo, const QString& base, const QList<Registro>& registros,
              const QStringList& semColunas = {}, const QList<int>& apagadas = {}, bool invertida = false)
{
    // Turns the importer's table round: there the short column name leads to the full field name,
    // while writing starts from the full one.
    QHash<QString, QString> curto;
    const auto& restaurados = ImportacaoExterna::nomesRestaurados();
    for (auto it = restaurados.begin(); it != restaurados.end(); ++it)
        curto.insert(it.value(), it.key());
    QList<CampoDbf> campos;
    QHash<QString, QString> nomeDe;
    for (const db::FieldDef& f : schema::def(base).fields) {
        // A column left out here gets no entry in nomeDe either, so the row loop drops its values
        // without complaint.
        if (semColunas.contains(f.name))
            continue;
        // The lookup comes before the cut because cutting can clash: C_ACH_DDIST and C_ACH_DDISTR
        // would both become C_ACH_DDIS.
        const QString n = curto.value(f.name, f.name.left(10));
        nomeDe.insert(f.name, n);
        campos.append({n, f.type == db::FieldType::Date ? 'D' : 'C', f.type == db::FieldType::Date ? 8 : f.width});
    }
    campos.append({"C_ERRO", 'C', 4});
    // Rows are keyed by column name, so reversing moves no value to another column; C_ERRO merely
    // comes first. It serves to show whether a reader depends on position.
    if (invertida)
        std::reverse(campos.begin(), campos.end());
    QList<QVariantMap> linhas;
    for (const Registro& r : registros) {
        // Fields unknown to the table are dropped, and a field the record lacks gets no entry in
        // the row.
        QVariantMap m;
        for (auto it = r.begin(); it != r.end(); ++it)
            if (nomeDe.contains(it.key()))
                m.insert(nomeDe.value(it.key()), it.value());
        linhas << m;
    }
    return escreverDbf(arquivo, campos, linhas, "LDID/87", apagadas);
}

// Works on a copy. `mudancas` holds changes parted by '|': "C_FXET=68" sets a text,
// "D_LIBERA=2002-06-11" a date, "C_FXET=" an empty text and "C_FXET" alone a null. They come last,
// so they can override `exame` and `lab`.
inline Registro com(Registro r, const QString& exame, const QString& mudancas = {}, const QString& lab = {})
{
    r.insert("C_EXAME", exame);
    if (!lab.isEmpty())
        r.insert("C_UPS", lab);
    for (const QString& m : mudancas.split('|', Qt::SkipEmptyParts)) {
        // The value runs to the end of the piece, so "C_OBS_OBS=a=b" gives "a=b"; a '|' cannot be
        // part of a value.
        const QString campo = m.section('=', 0, 0), valor = m.section('=', 1);
        if (!m.contains('='))
            r.insert(campo, QVariant());
        else if (campo.startsWith("D_"))
            r.insert(campo, QDate::fromString(valor, Qt::ISODate));
        else
            r.insert(campo, valor);
    }
    return r;
}

// A sound requisition with its cervical cytology (000123), and a requisition
// of a type the import refuses (000124, "P03") with its cytology ("ETP"),
// written in `pasta` as cadpac_ie.dbf and citcolo_ie.dbf. Answers the files.
inline QStringList arquivosDeExemplo(const QString& pasta)
{
    // The second requisition becomes type 2 while its cytology stays type 3, so those two do not
    // match by type.
    const Registro req = requisicao("3");
    const QStringList a{pasta + "/cadpac_ie.dbf", pasta + "/citcolo_ie.dbf"};
    // Stops at the first failure and answers an empty list; if the second file fails, the first
    // stays on the disk.
    if (!escrever(a[0], "CadPac", {com(req, "000123", "C_ID_NOME=INÊS DE CASTRO"), com(req, "000124", "C_TIPO=2")})
        || !escrever(a[1], "Citcolo", {com(citoColo(), "000123"), com(citoColo(), "000124")}))
        return {};
    return a;
}

} // namespace zentra::test
