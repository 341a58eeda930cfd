/*
 * Describes the database's tables in code: a compact text for each table's fields and key is
 * parsed into TableDef values, which the rest of the program looks up by name. The main list is
 * built once, on first use, and is then extended with work tables copied from four of its own
 * entries. The monitoring list is copied from the main one, and the lookup by name searches the
 * main list, so both trigger its building. The spelling map is filled from both lists. Code that
 * runs while the main list is being built must not call the lookup, since that would enter the
 * same static initializer again.
 */
#include "data/Schema.h"

#include <QHash>

#include "data/Database.h"

namespace zentra::schema {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::TableDef;

namespace {

// One secondary index as written in the table list. The fields in campos are separated by
// semicolons and their order is the index order; semCaixa makes the index ignore case. Since onde
// comes last and has a default, entries for a full index simply leave it out.
struct Secundario {
    QString nome;
    QString campos;
    bool semCaixa;
    QString onde = {}; // rows the index holds; empty: all
};

// Fields written "NAME:A7" (text of width 7), "NAME:D" (date), "NAME:I" (integer).
TableDef tabela(const QString& nome, const QString& arquivo, const QString& campos, const QString& primario,
                const QList<Secundario>& secundarios)
{
    // Nothing is checked here: a key or index may name a field that is not in campos, so the names
    // in the strings have to agree. Fields keep the order in which they are written, and the
    // primary index, when there is one, comes first in the index list.
    TableDef t;
    t.name = nome;
    t.fileName = arquivo;
    for (const QString& c : campos.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Each item needs its colon, as both halves are cut at it: "C_IBGE:A7" gives p = 6, name
        // "C_IBGE" and type "A7". Items are separated by spaces, so neither a name nor a type can
        // hold one.
        const qsizetype p = c.indexOf(QLatin1Char(':'));
        FieldDef f;
        f.name = c.left(p);
        const QString tipo = c.mid(p + 1);
        if (tipo == QLatin1String("D"))
            f.type = FieldType::Date;
        else if (tipo == QLatin1String("I"))
            f.type = FieldType::Integer;
        else {
            // Everything that is not exactly "D" or "I" ends up here, whatever its letter. The
            // first character is dropped and the rest read as the width: "A45" gives 45, and a
            // rest that is not a number gives 0.
            f.type = FieldType::Alpha;
            f.width = tipo.mid(1).toInt();
        }
        t.fields << f;
    }
    // An empty primario leaves the table with no primary index at all. The test is needed because
    // splitting an empty string would still give one field, with an empty name.
    if (!primario.isEmpty()) {
        IndexDef pk;
        pk.primary = true;
        pk.unique = true;
        // The order matters: "C_UPS;C_EXAME;C_TIPO" becomes three fields sorted by provider first,
        // and the three together must be unique, not each one alone.
        pk.fields = primario.split(QLatin1Char(';'));
        t.indexes << pk;
    }
    for (const auto& s : secundarios) {
        IndexDef ix;
        // Only the name, fields, case rule and row condition are set, so primary and unique keep
        // the defaults of IndexDef.
        ix.name = s.nome;
        ix.fields = s.campos.split(QLatin1Char(';'));
        ix.caseInsensitive = s.semCaixa;
        ix.where = s.onde;
        t.indexes << ix;
    }
    return t;
}

// The requisition screen lists the exams not yet billed (C_NUMFT "0") of a
// type, by provider and exam or by exam alone; these indexes hold the whole
// key of those exams only, so the list reads in order from a small index that
// billing empties, and never sorts the table.
QList<Secundario> listas()
{
    // The condition is SQL text. C_NUMFT is a text field of width 1, hence the quotes around the
    // 0. Every table given these indexes must have this field as well as the three key fields.
    const QString abertos = QStringLiteral("C_NUMFT = '0'");
    // Both indexes hold the same three fields and differ in the leading one: "lista" runs by exam
    // across providers, "listaups" runs through one provider's exams in order. The second has the
    // field order of the primary key, but without the billed rows.
    return {{QStringLiteral("lista"), QStringLiteral("C_EXAME;C_UPS;C_TIPO"), false, abertos},
            {QStringLiteral("listaups"), QStringLiteral("C_UPS;C_EXAME;C_TIPO"), false, abertos}};
}

// The quality indicators count the released cytologies by provider and
// release day from the result codes: this index holds all they read, in the
// order they sum them, so the count never reads the rows nor sorts.
Secundario indicadores()
{
    // Of the tables in the list, only Citcolo has all these fields, which is why this index is
    // added to that entry and kept out of exames(). A field that the count starts to read has to
    // be added here too, or the count must go back to the rows.
    return {QStringLiteral("indicadores"),
            QStringLiteral("C_UPS;D_LIBERA;C_RES_ADEQ;C_ESC_HPV;C_ESC_ESCA;C_GLA_GLAN;C_NEO_MALI"), false};
}

// The exams of a release window (competence packages, grouping, national
// and DBF bases) are read by their release date; a BPA never changes it, so
// its marking keeps no more index up to date.
QList<Secundario> exames()
{
    // The list is returned by value, so each exam table gets its own copy. That lets the Citcolo
    // entry append indicadores() to its copy without the other four exam tables receiving it.
    QList<Secundario> l = listas();
    l.append({QStringLiteral("libera"), QStringLiteral("D_LIBERA"), false});
    return l;
}

// Builds the whole list anew at each call; tabelasPrincipais() calls it once and keeps the result.
// Each entry gives the table name, file name, fields, primary key and secondary indexes, in that
// order.
QList<TableDef> montarPrincipais()
{
    // CadPac and the five exam tables share the key C_UPS, C_EXAME, C_TIPO with the same widths
    // (7, 14 and 1), so a patient record and its exam can be matched by key; change a width in all
    // of them together. LamExpME puts the competence before the same three fields. Colseg holds
    // one row per C_CHAVE, while Colseghis adds D_SEG_MOV to the key and so can hold several rows
    // for one C_CHAVE, on different dates.
    return {
        tabela(QStringLiteral("CadPat"), QStringLiteral("CadPat.DB"),
               QStringLiteral("C_PAT_CIC:A11 C_PAT_NOME:A45 C_PAT_CONS:A16 C_PAT_UF:A2 C_PAT_ATCCIT:A2 C_PAT_ATCHIS:A2 C_PAT_ATCMEX:A2 C_PAT_ATMMAM:A2 C_PAT_ATMCIT:A2 C_PAT_ATMHIS:A2 C_PAT_ATMMEX:A2"),
               QStringLiteral("C_PAT_CIC"), {}),
        tabela(QStringLiteral("Municip"), QStringLiteral("Municip.DB"),
               QStringLiteral("C_IBGE:A7 C_NOME:A30 C_CUF:A2"),
               QStringLiteral("C_IBGE"), {{QStringLiteral("idx_nome"), QStringLiteral("C_NOME"), true}}),
        tabela(QStringLiteral("Estado"), QStringLiteral("Estado.DB"),
               QStringLiteral("C_CUF:A2 C_UF:A2 C_UFDesc:A20"),
               QStringLiteral("C_CUF"), {{QStringLiteral("Estado"), QStringLiteral("C_UFDesc"), true}}),
        tabela(QStringLiteral("CadLab"), QStringLiteral("CadLab.db"),
               QStringLiteral("C_US_UPS:A7 C_US_TIPO:A1 C_US_NOME:A40 C_US_UF:A2 C_IBGE:A7 C_US_CGC:A14 C_US_SIGLA:A6 C_US_SOCIAL:A40 C_US_ENDERECO:A35 C_US_NUMERO:A6 C_US_COMPLEM:A15 C_US_BAIRRO:A15 C_US_CIDADE:A40 C_US_CEP:A8 C_US_TELEFONE:A11 C_US_TIPOP:A1 C_US_DESTINO:A25 C_US_ORGDES:A1 C_US_ATCCIT:A2 C_US_ATCHIS:A2 C_US_ATCME:A2 C_US_ATMMAMA:A2 C_US_ATMCIT:A2 C_US_ATMHIS:A2 C_US_ATMME:A2 C_US_GESTAO:A1"),
               // by CNPJ: the management lists start from one provider's CNPJ
               QStringLiteral("C_US_UPS"), {{QStringLiteral("cnpj"), QStringLiteral("C_US_CGC"), false}}),
        tabela(QStringLiteral("CadPac"), QStringLiteral("CadPac.db"),
               QStringLiteral("C_UPS:A7 C_EXAME:A14 C_TIPO:A1 C_ID_NOME:A70 C_ID_NOMEMAE:A70 C_ID_APEL:A30 D_ID_DTNASC:D C_ID_IDAD:A2 C_ID_IDENT:A12 C_ID_EMIS:A5 C_ID_UFIDE:A2 C_ID_CIC:A11 C_ID_RACA:A1 C_ID_ESCO:A1 C_ID_ENDERECO:A35 C_ID_NUMERO:A6 C_ID_COMPLEM:A15 C_ID_BAIRRO:A15 C_ID_UF:A2 C_IBGE:A7 C_ID_CEP:A8 C_ID_REFE:A35 C_ID_ZONA:A1 C_ID_FONE:A11 C_ID_SUS:A11 D_ID_ATUA:D C_ID_COMP:A6 C_ID_TAG:A1"),
               QStringLiteral("C_UPS;C_EXAME;C_TIPO"),
               // by name (the searches) and by billed competence (the DBF base, the competence lists)
               {{QStringLiteral("nome"), QStringLiteral("C_ID_NOME"), true},
                {QStringLiteral("competencia"), QStringLiteral("C_ID_COMP"), false}}),
        tabela(QStringLiteral("ANMVD"), QStringLiteral("ANMVD.db"),
               QStringLiteral("C_UPS:A7 C_EXAME:A14 C_TIPO:A1 C_US_UF:A2 C_US_IBGE:A7 C_US_UPS:A7 C_US_NOME:A40 C_ANA_PRON:A12 D_ANA_EXAME:D D_ANA_DTREC:D D_LIBERA:D C_PAT_CIC:A11 C_FXET:A2 C_FCOM:A1 C_NUMFT:A1 C_FAT_TAG:A1 C_CLI_TIPO:A1 C_CLI_PARI:A1 C_CLI_PCANC:A1 C_CLI_GRAV:A1 C_CLI_EVOL:A2 C_CLI_TANT:A1 C_CLI_NODU:A1 C_CLI_LOCA:A1 C_CLI_TAMA:A1 C_CLI_DELI:A1 C_CLI_CONS:A1 C_CLI_ULCE:A1 C_CLI_EDEM:A1 C_CLI_PALP:A1 D_RES_DTRED:D C_RES_IDEN:A40 C_RES_PROC:A2 C_MAC_ADEQ:A1 C_MAC_DADE:A40 C_MAC_DOMI:A1 C_MAC_SECU:A1 C_BEM_SATIP:A1 C_BEM_DUCT:A1 C_BEM_LOBU:A1 C_BEM_ADEN:A1 C_BEM_LESA:A1 C_BEM_CIST:A1 C_BEM_FIBRO:A1 C_BEM_SOLI:A1 C_BEM_MULT:A1 C_BEM_PAPI:A1 C_BEM_MAST:A1 C_BEM_OUTR:A15 C_BEM_MICRO:A1 C_MAL_CARA:A2 C_MAL_SECU:A15 C_HIS_CENT:A1 C_HIS_FOCA:A1 C_HIS_GRAU:A1 C_HIS_VASC:A1 C_HIS_NERV:A1 C_HIS_EMBO:A1 C_HIS_MAM:A1 C_HIS_PELE:A1 C_HIS_MUSC:A1 C_HIS_FASC:A1 C_HIS_GRAD:A1 C_HIS_MARG:A1 C_HIS_LINFO:A1 C_HIS_LINF:A2 C_HIS_NLINF:A1 C_HIS_COAL:A1 C_HIS_EXTR:A1 C_HIS_RECES:A1 C_HIS_RECPR:A1 C_HIS_OUTHIS:A15 C_HIS_OBS:A70"),
               QStringLiteral("C_UPS;C_EXAME;C_TIPO"), exames()),
        tabela(QStringLiteral("MAMVD"), QStringLiteral("MAMVD.db"),
               QStringLiteral("C_UPS:A7 C_EXAME:A14 C_TIPO:A1 C_US_UF:A2 C_US_IBGE:A7 C_US_UPS:A7 C_US_NOME:A40 C_MAM_PRON:A12 D_MAM_EXAME:D D_MAM_DTREC:D D_LIBERA:D C_PAT_CIC:A11 C_FXET:A2 C_FCOM:A1 C_NUMFT:A1 C_FAT_TAG:A1 C_ANM_NODU:A1 C_ANM_PCANC:A1 C_ANM_PREV:A1 C_ANM_PALPM:A1 C_ANM_EXAP:A1 C_ANM_FILH:A2 C_CLI_SOLIC:A1 C_CLI_DLESP:A1 C_CLI_ELESP:A1 C_CLI_DDES:A1 C_CLI_EDES:A1 C_CLI_DNOD:A1 C_CLI_ENOD:A1 C_CLI_DLOC:A1 C_CLI_ELOC:A1 C_CLI_DLINS:A1 C_CLI_ELINS:A1 C_RAD_MAM:A1 C_RAD_MAMA:A4 C_RAD_MAMM:A2 C_RAD_MESTR:A2 D_RAD_DUM:D C_RAD_MENOP:A2 C_RAD_GRAV:A1 C_RAD_HORM:A1 C_RAD_CIRUR:A1 C_RAD_BIOD:A4 C_RAD_BIOE:A4 C_RAD_CONSD:A4 C_RAD_CONSE:A4 C_RAD_DISSD:A4 C_RAD_DISSE:A4 C_RAD_MASTD:A4 C_RAD_MASTE:A4 C_RAD_PLASD:A4 C_RAD_PLASE:A4 C_RAD_RAD:A1 C_RAD_RADD:A4 C_RAD_RADE:A4 C_CON_FILM:A1 C_ACH_DPADR:A1 C_ACH_EPADR:A1 C_ACH_DNOD:A1 C_ACH_ENOD:A1 C_ACH_DTAM:A1 C_ACH_EDTAM:A1 C_ACH_DCONT:A1 C_ACH_EDCONT:A1 C_ACH_DMICR:A1 C_ACH_EMICR:A1 C_ACH_DFORM:A1 C_ACH_EFORM:A1 C_ACH_DDISTR:A1 C_ACH_EDISTR:A1 C_ACH_DDENS:A1 C_ACH_EDENS:A1 C_ACH_DDILA:A1 C_ACH_EDILA:A1 C_ACH_DDIST:A1 C_ACH_EDIST:A1 C_ACH_DAXIL:A1 C_ACH_EAXIL:A1 C_ACH_DLDES:A1 C_ACH_ELDES:A1 C_CON_DCATE:A1 C_CON_ECATE:A1"),
               QStringLiteral("C_UPS;C_EXAME;C_TIPO"), exames()),
        tabela(QStringLiteral("CIMVD"), QStringLiteral("CIMVD.db"),
               QStringLiteral("C_UPS:A7 C_EXAME:A14 C_TIPO:A1 C_US_UF:A2 C_US_IBGE:A7 C_US_UPS:A7 C_US_NOME:A40 C_CIT_PRON:A12 D_CIT_EXAME:D D_CIT_DTREC:D D_LIBERA:D C_PAT_CIC:A11 C_FXET:A2 C_FCOM:A1 C_NUMFT:A1 C_FAT_TAG:A1 C_ANM_NODU:A1 C_ANM_GRAV:A1 C_ANM_PCANC:A1 C_CLI_CLIN:A1 C_CLI_RESID:A1 C_CLI_SOLID:A1 C_CLI_DESCA:A1 C_CLI_NODU:A1 C_CLI_LOCAL:A1 C_CLI_MATEN:A1 C_CLI_MATM:A1 C_CLI_NLAM:A2 C_RES_RLAM:A2 C_RES_MAMA:A1 C_RES_ADEQ:A1 C_RES_ADOUT:A56 C_DES_MAST:A1 C_DES_ABSC:A1 C_DES_FIBRO:A1 C_DES_NECR:A1 C_DES_CONF:A1 C_DES_LESA:A1 C_DES_OUTR:A15 C_DES_TUMO:A1 C_DES_LMAL:A1 C_DES_LOUT:A15 C_DES_CARCI:A1 C_DES_COUT:A15 C_DER_AMOS:A2"),
               QStringLiteral("C_UPS;C_EXAME;C_TIPO"), exames()),
        tabela(QStringLiteral("CFGCAM"), QStringLiteral("CFGCAM.db"),
               QStringLiteral("C_CFG_MODU:A1 C_CFC_INST:A1 D_CFG_DTINST:D C_CFG_UF:A2 C_IBGE:A7 C_CFG_COMP:A6 D_CFG_DTCOMP:D C_CFG_UFOLM:A3 C_CFG_UFOLC:A3 C_CFG_NUMFAT:A1 C_CFG_BPA:A1 C_CFG_EXP:A1 C_CFG_GESTAO:A1 C_CFG_UPSME:A7 C_CFG_VER:A5"),
               QStringLiteral(""), {}),
        tabela(QStringLiteral("HISTFAT"), QStringLiteral("HISTFAT.db"),
               QStringLiteral("C_CFG_UF:A2 C_IBGE:A7 C_CFG_COMP:A6 D_CFG_DTCOMP:D C_CFG_UFOLM:A3 C_CFG_UFOLC:A3 C_CFG_NUMFAT:A1 C_CFG_MAMC:A10 C_CFG_MAM1:A10 C_CFG_MAM2:A10 C_CFG_MAM3:A10 C_CFG_CITMC:A10 C_CFG_CITM1:A10 C_CFG_CITM2:A10 C_CFG_CITM3:A10 C_CFG_HISTMC:A10 C_CFG_HISTM1:A10 C_CFG_HISTM2:A10 C_CFG_HISTM3:A10 C_CFG_CITCC:A10 C_CFG_CITC1:A10 C_CFG_CITC2:A10 C_CFG_CITC3:A10 C_CFG_HISTCC:A10 C_CFG_HISTC1:A10 C_CFG_HISTC2:A10 C_CFG_HISTC3:A10"),
               QStringLiteral(""), {}),
        tabela(QStringLiteral("Citcolo"), QStringLiteral("Citcolo.DB"),
               QStringLiteral("C_UPS:A7 C_EXAME:A14 C_TIPO:A1 C_US_UF:A2 C_US_IBGE:A7 C_US_UPS:A7 C_US_NOME:A40 C_CIT_PRON:A12 D_CIT_EXAME:D D_CIT_DTREC:D D_LIBERA:D C_PAT_CIC:A11 C_FXET:A2 C_FCOM:A1 C_NUMFT:A1 C_FAT_TAG:A1 C_ANM_PREV:A1 C_ANM_PANO:A4 C_ANM_PMES:A2 C_ANM_DIU:A1 C_ANM_GRAV:A1 C_ANM_CONC:A1 C_ANM_HORM:A1 C_ANM_RADIO:A1 C_ANM_PALP:A1 C_ANM_PMAM:A1 C_ANM_DMEST:D C_ANM_RSEX:A1 C_ANM_MENO:A1 C_ANM_MEXA:A1 C_ANM_MANO:A4 C_ANM_MMES:A2 C_CLI_INSP:A1 C_CLI_SINA:A1 C_CLI_NOR:A1 C_CLI_NOD:A1 C_CLI_NOE:A1 C_CLI_DED:A1 C_CLI_DES:A1 C_CLI_MAM:A1 C_CLI_ESMAM:A1 C_CLI_ESCOL:A1 C_CLI_CITAN:A13 C_RES_ADEQ:A3 C_RES_NORM:A1 C_BEM_INFLA:A1 C_BEM_METAS:A1 C_BEM_REPAR:A1 C_BEM_ATROF:A1 C_BEM_RADIA:A1 C_BEM_OUTR:A40 C_MIC_LACT:A1 C_MIC_COCO:A1 C_MIC_BACI:A1 C_MIC_CHLA:A1 C_MIC_ACTI:A1 C_MIC_CAND:A1 C_MIC_TRICO:A1 C_MIC_HERP:A1 C_MIC_GARD:A1 C_MIC_OUTR:A40 C_ESC_HPV:A1 C_ESC_ESCA:A1 C_GLA_GLAN:A1 C_NEO_MALI:A40 C_CEL_ENDO:A1 C_FLG_EXT:A1 C_OBS_OBS:A100"),
               QStringLiteral("C_UPS;C_EXAME;C_TIPO"), exames() << indicadores()),
        tabela(QStringLiteral("Hiscolo"), QStringLiteral("Hiscolo.DB"),
               QStringLiteral("C_UPS:A7 C_EXAME:A14 C_TIPO:A1 C_US_UF:A2 C_US_IBGE:A7 C_US_UPS:A7 C_US_NOME:A40 C_ANA_PRON:A12 D_ANA_EXAME:D D_ANA_DTREC:D D_LIBERA:D C_PAT_CIC:A11 C_FXET:A2 C_FCOM:A1 C_NUMFT:A1 C_FAT_TAG:A1 C_CIT_HPV:A1 C_CIT_CIT:A1 C_CIT_GLA:A1 C_CIT_OUTR:A40 C_COL_COLP:A1 C_COL_PNIC:A1 C_COL_PINV:A1 C_COL_FRIO:A1 C_COL_CURE:A1 C_COL_EXER:A1 C_COL_RCAN:A1 C_COL_BIOP:A1 C_COL_ADIC:A50 C_RES_TIPO:A1 C_RES_MACRO:A100 C_RES_FRAG:A2 C_RES_TAM1:A4 C_RES_TAM2:A4 C_RES_MARG:A4 C_RES_LOCA:A1 C_BEN_META:A1 C_BEN_POLI:A1 C_BEN_CERVI:A1 C_BEN_ALTER:A1 C_NEO_NICAR:A1 C_NEO_ADEN:A1 C_NEO_OUTR:A40 C_DIF_GRAU:A1 C_EXT_PROF:A4 C_EXT_VASC:A1 C_EXT_PERI:A1 C_EXT_PARA:A1 C_EXT_CORP:A1 C_EXT_VAGI:A1 C_EXT_LEXA:A2 C_EXT_LCOMP:A2 C_MAR_MARG:A1 C_DIAG_DESI:A100 C_COM_FRAG:A2 C_COM_BLOC:A2 C_MAT_INSA:A70"),
               QStringLiteral("C_UPS;C_EXAME;C_TIPO"), exames()),
        tabela(QStringLiteral("PACSEG"), QStringLiteral("PACSEG.DB"),
               QStringLiteral("C_CHAVE:A6 C_CHAVE_UF:A2 C_UPS:A7 C_EXAME:A14 C_TIPO:A1 C_ID_NOME:A70 C_ID_NOMEMAE:A70 C_ID_APEL:A30 D_ID_DTNASC:D C_ID_IDAD:A2 C_ID_IDENT:A12 C_ID_EMIS:A5 C_ID_UFIDE:A2 C_ID_CIC:A11 C_ID_RACA:A1 C_ID_ESCO:A1 C_ID_ENDERECO:A35 C_ID_NUMERO:A6 C_ID_COMPLEM:A15 C_ID_BAIRRO:A15 C_ID_UF:A2 C_IBGE:A7 C_ID_CEP:A8 C_ID_REFE:A35 C_ID_ZONA:A1 C_ID_FONE:A11 C_ID_SUS:A11 D_ID_ATUA:D C_ID_COMP:A6 C_ID_TAG:A1 C_US_UF:A2 C_US_IBGE:A7 C_US_UPS:A7 C_US_NOME:A40 D_EXAME:D C_ID_DIAG1:A2 C_ID_DIAG2:A2 C_ID_SEGU:A1 C_ID_DIGI:A1"),
               QStringLiteral("C_CHAVE"), {}),
        tabela(QStringLiteral("Colseg"), QStringLiteral("Colseg.DB"),
               QStringLiteral("C_CHAVE:A6 C_CHAVE_UF:A2 D_SEG_MOV:D D_SEG_DAT:D C_SEG_NLOC:A1 C_SEG_OBIT:A1 C_SEG_COLP:A1 C_SEG_RCOL:A1 C_SEG_NEGA:A1 C_SEG_INSA:A1 C_SEG_NICAR:A1 C_SEG_ADEN:A1 C_SEG_ONEO:A1 C_SEG_CON:A1 C_SEG_CAF:A1 C_SEG_RAD:A1 C_SEG_QUI:A1 C_SEG_HIS:A1 C_SEG_TRA:A1 C_SEG_IGN:A1 C_SEG_STRA:A1 C_SEG_DAD:A1 C_SEG_COR:A1 C_SEG_VIS:A1 C_SEG_OUT:A20 C_SEG_OBS:A70 C_ID_NSEG:A4"),
               QStringLiteral("C_CHAVE"), {}),
        tabela(QStringLiteral("Contchave"), QStringLiteral("Contchave.db"),
               QStringLiteral("Cont:A6"),
               QStringLiteral(""), {}),
        tabela(QStringLiteral("Colseghis"), QStringLiteral("Colseghis.DB"),
               QStringLiteral("C_CHAVE:A6 D_SEG_DAT:D D_SEG_MOV:D C_CHAVE_UF:A2 C_ID_NSEG:A4 C_SEG_NLOC:A1 C_SEG_OBIT:A1 C_SEG_COLP:A1 C_SEG_RCOL:A1 C_SEG_NEGA:A1 C_SEG_INSA:A1 C_SEG_NICAR:A1 C_SEG_ADEN:A1 C_SEG_ONEO:A1 C_SEG_CON:A1 C_SEG_CAF:A1 C_SEG_RAD:A1 C_SEG_QUI:A1 C_SEG_HIS:A1 C_SEG_TRA:A1 C_SEG_IGN:A1 C_SEG_STRA:A1 C_SEG_DAD:A1 C_SEG_COR:A1 C_SEG_VIS:A1 C_SEG_OUT:A20 C_SEG_OBS:A70"),
               QStringLiteral("C_CHAVE;D_SEG_MOV"), {}),
        tabela(QStringLiteral("UnidSaude"), QStringLiteral("UnidSaude.db"),
               QStringLiteral("C_US_UPS:A7 C_US_NOME:A40"),
               QStringLiteral("C_US_UPS"), {}),
        tabela(QStringLiteral("Arqmon"), QStringLiteral("Arqmon.db"),
               QStringLiteral("C_REGSEL:I C_REGATU:I"),
               QStringLiteral(""), {}),
        tabela(QStringLiteral("Arqver"), QStringLiteral("Arqver.db"),
               QStringLiteral("Versao:A5"),
               QStringLiteral(""), {}),
        tabela(QStringLiteral("LabME"), QStringLiteral("LabME.db"),
               QStringLiteral("NOME:A50 ENDERECO:A50 BAIRRO:A35 CIDADE:A35 ESTADO:A2 CEP:A8 RESPONSAVEL:A50"),
               QStringLiteral(""), {}),
        // The slide exports made for the monitoring laboratory: one row per
        // competence and laboratory exported, and the slides each sent.
        tabela(QStringLiteral("ExpME"), QStringLiteral("ExpME.db"),
               QStringLiteral("C_COMPET:A6 C_UPS:A7 D_EXPORTA:D"),
               QStringLiteral("C_COMPET;C_UPS"), {}),
        tabela(QStringLiteral("LamExpME"), QStringLiteral("LamExpME.db"),
               QStringLiteral("C_COMPET:A6 C_UPS:A7 C_EXAME:A14 C_TIPO:A1"),
               QStringLiteral("C_COMPET;C_UPS;C_EXAME;C_TIPO"), {}),
    };
}

} // namespace

// The main catalogue, built on the first call and the same object ever after. The language makes
// that first building happen once even when threads call together. Callers get a reference to the
// shared list, so pointers to its entries stay valid while the program runs.
const QList<TableDef>& tabelasPrincipais()
{
    static const QList<TableDef> t = [] {
        QList<TableDef> l = montarPrincipais();
        // The work tables of the import from other systems: the fields of
        // their base table and the record's error code, no key (the faulty
        // rows of the last import, duplicates among them, for its report).
        for (const char* base : {"CadPac", "CIMVD", "MAMVD", "Citcolo"}) {
            // A copy of the base definition, so the changes below leave the base table as it was.
            // The names in the loop must match the list exactly, as this comparison, unlike
            // tabela(), respects case.
            TableDef d;
            // The search goes through the local list because tabela() would call
            // tabelasPrincipais() while its static is still being initialized.
            for (const TableDef& x : l)
                if (x.name == QLatin1String(base))
                    d = x;
            // "Citcolo" becomes "CITCOLO_IE", and the file name is then made from the new name, so
            // this line must come first.
            d.name = d.name.toUpper() + QStringLiteral("_IE");
            d.fileName = d.name + QStringLiteral(".db");
            // The secondary indexes go along with the key: for Citcolo that is five entries, the
            // key, lista, listaups, libera and indicadores.
            d.indexes.clear();
            FieldDef erro;
            erro.name = QStringLiteral("C_ERRO");
            erro.type = FieldType::Alpha;
            erro.width = 4;
            // The error code goes last so that the base fields keep their positions: CadPac has 28
            // fields, 0 to 27, and C_ERRO is number 28 in CADPAC_IE.
            d.fields << erro;
            l << d;
        }
        return l;
    }();
    return t;
}

// The monitoring catalogue has a single table, Citcolo, copied with its indexes from the main one.
// A change to the Citcolo entry therefore reaches both lists.
const QList<TableDef>& tabelasMonitoramento()
{
    static const QList<TableDef> t = [] {
        QList<TableDef> l;
        // With one argument this is the lookup by name, not the builder above. The dereference
        // relies on Citcolo being in the main list, so a rename there must be made here too.
        l << *tabela(QStringLiteral("Citcolo"));
        return l;
    }();
    return t;
}

// Finds a table of the main catalogue by its whole name in any case: "cadpac" finds CadPac, not
// CADPAC_IE. The pointer leads into the shared list, so the caller must not delete it. An unknown
// name gives nullptr.
const TableDef* tabela(const QString& nome)
{
    for (const auto& t : tabelasPrincipais())
        if (t.name.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// For callers that cannot go on without the table: the same lookup as tabela(), but an unknown
// name throws a NotFound error carrying the name instead of giving a null pointer.
const TableDef& def(const QString& nome)
{
    if (const TableDef* t = tabela(nome))
        return *t;
    throw db::DbError(db::DbError::Code::NotFound, QStringLiteral("Tabela %1 não existe no catálogo").arg(nome));
}

// Gives the catalogue's spelling of a table, field or index name written in any case: "c_ufdesc"
// gives "C_UFDesc". A name not in the catalogue comes back exactly as it was passed, with no
// error.
QString nomeCanonico(const QString& nome)
{
    // One map serves tables, fields and indexes, keyed by the lower-case name. Inserting an
    // existing key replaces its value, so the last spelling in catalogue order is the one
    // returned.
    static const QHash<QString, QString> nomes = [] {
        QHash<QString, QString> h;
        for (const auto* lista : {&tabelasPrincipais(), &tabelasMonitoramento()})
            for (const db::TableDef& t : *lista) {
                h.insert(t.name.toLower(), t.name);
                for (const db::FieldDef& f : t.fields)
                    h.insert(f.name.toLower(), f.name);
                for (const db::IndexDef& ix : t.indexes) {
                    // Names such as lista and libera repeat across the exam tables, so the map
                    // takes the name that sqlIndexName() makes from the table and the index, not
                    // ix.name.
                    const QString n = db::sqlIndexName(t.name, ix);
                    h.insert(n.toLower(), n);
                }
            }
        return h;
    }();
    // The name must be lowered just as the keys were, or mixed-case input would miss; the second
    // argument is what an unknown name falls back to.
    return nomes.value(nome.toLower(), nome);
}

} // namespace zentra::schema
