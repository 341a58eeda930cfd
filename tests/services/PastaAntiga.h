#pragma once
// The database folder of an older installation, written with pxlib as that
// installation left it: the stored tables by their file names (in the cases
// an old folder mixes), some protected by the table password, texts in code
// pages 1252 and 850, one table of an older layout (a column the upgrade adds
// missing, a column it no longer has), a duplicate key, a text wider than its
// field, a date that is not a date, blank and unset values; and the
// monitoring folder beside it.
#include "data/Schema.h"
#include "files/TabelaParadox.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QVariantMap>

namespace zentra::test {

struct TabelaAntiga {
    TabelaAntiga(const QString& a, const QList<paradox::Campo>& c, const QList<QVariantMap>& l, const QString& s = {},
                 int p = 1252)
        : arquivo(a), campos(c), linhas(l), senha(s), pagina(p)
    {
    }
    QString arquivo;
    QList<paradox::Campo> campos;
    QList<QVariantMap> linhas; // field name → value (absent: unset)
    QString senha;
    int pagina;
};

// The fields of a stored table, without `sem` and with `mais` at the end;
// `largura` changes the width of some.
inline QList<paradox::Campo> camposAntigos(const QString& tabela, const QStringList& sem = {},
                                           const QList<paradox::Campo>& mais = {},
                                           const QMap<QString, int>& largura = {})
{
    QList<paradox::Campo> l;
    for (paradox::Campo c : paradox::camposDe(schema::def(tabela))) {
        if (sem.contains(c.nome))
            continue;
        if (largura.contains(c.nome))
            c.largura = largura.value(c.nome);
        l << c;
    }
    return l + mais;
}

inline void gravarTabela(const QString& pasta, const TabelaAntiga& t)
{
    QDir().mkpath(pasta);
    paradox::Escritor e(QDir(pasta).filePath(t.arquivo), t.campos, t.senha, t.pagina);
    for (const QVariantMap& m : t.linhas) {
        QVector<QVariant> v;
        for (const paradox::Campo& c : t.campos)
            v << m.value(c.nome);
        e.acrescentar(v);
    }
    e.fechar();
}

// Puts a stored value that is no date into a date field of row `linha` of an
// unprotected table written by gravarTabela (all rows in its first block).
inline bool estragarData(const QString& arquivo, const QList<paradox::Campo>& campos, int linha, const QString& campo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray h = f.read(4);
    const int tamanhoRegistro = quint8(h[0]) | (quint8(h[1]) << 8);
    const int cabecalho = quint8(h[2]) | (quint8(h[3]) << 8);
    int deslocamento = 0;
    for (const paradox::Campo& c : campos) {
        if (c.nome == campo)
            break;
        deslocamento += c.tipo == db::FieldType::Alpha ? c.largura : 4;
    }
    f.seek(cabecalho + 6 + qint64(linha) * tamanhoRegistro + deslocamento);
    // day 2^31 - 1: far beyond any calendar year the format can show
    return f.write(QByteArray("\xff\xff\xff\xff", 4)) == 4;
}

// Breaks the link of the first data block of a table (it points past the
// file's blocks).
inline bool estragarBloco(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray h = f.read(4);
    const int cabecalho = quint8(h[2]) | (quint8(h[3]) << 8);
    f.seek(cabecalho);
    return f.write(QByteArray("\x39\x30", 2)) == 2;
}

// The municipality of the reference data the tests compare with.
struct MunicipioReferencia {
    QString ibge, nome, cuf;
};

// The older installation's folders `raiz`/BD and `raiz`/BDME.
inline void gravarPastaAntiga(const QString& raiz, const MunicipioReferencia& municipio)
{
    const QString bd = QDir(raiz).filePath(QStringLiteral("BD"));
    const QString bdme = QDir(raiz).filePath(QStringLiteral("BDME"));
    const QString senha = QString::fromLatin1(paradox::SENHA_TABELAS_PADRAO);
    auto data = [](int a, int m, int d) { return QDate(a, m, d); };

    // requisitions: protected, code page 850, the name wider than ours
    gravarTabela(bd, {QStringLiteral("CADPAC.DB"),
                      camposAntigos(QStringLiteral("CadPac"), {}, {}, {{QStringLiteral("C_ID_NOME"), 80}}),
                      {{{"C_UPS", "3000014"}, {"C_EXAME", "1"}, {"C_TIPO", "3"}, {"C_ID_NOME", "MARIA JOSÉ DA CONCEIÇÃO"},
                        {"C_ID_NOMEMAE", "ANTÔNIA CÂNDIDA"}, {"C_ID_APEL", "   "}, {"D_ID_DTNASC", data(1960, 3, 15)},
                        {"C_ID_COMP", "200206"}, {"C_ID_TAG", "1"}, {"C_IBGE", municipio.ibge}},
                       {{"C_UPS", "3000022"}, {"C_EXAME", "1"}, {"C_TIPO", "3"}, {"C_ID_NOME", "ÂNGELA MÜLLER"},
                        {"C_ID_COMP", "200206"}, {"C_ID_TAG", "0"}},
                       {{"C_UPS", "3000014"}, {"C_EXAME", "1"}, {"C_TIPO", "3"}, {"C_ID_NOME", "OUTRA COM A MESMA CHAVE"}},
                       {{"C_UPS", "3000014"}, {"C_EXAME", "2"}, {"C_TIPO", "0"},
                        {"C_ID_NOME", QString(75, QLatin1Char('X'))}},
                       {{"C_UPS", "3000014"}, {"C_EXAME", "2"}, {"C_TIPO", "3"}, {"C_ID_NOME", "INÊS GONÇALVES"},
                        {"D_ID_DTNASC", data(1971, 12, 1)}}},
                      senha, 850});
    // cervical cytology of the older layout: no C_FLG_EXT, a column of its own
    const QList<paradox::Campo> camposCit = camposAntigos(
        QStringLiteral("Citcolo"), {QStringLiteral("C_FLG_EXT")}, {{QStringLiteral("C_ANTIGO"), db::FieldType::Alpha, 5}});
    gravarTabela(bd, {QStringLiteral("citcolo.db"), camposCit,
                      {{{"C_UPS", "3000014"}, {"C_EXAME", "1"}, {"C_TIPO", "3"}, {"C_US_NOME", "POSTO SÃO JOÃO"},
                        {"D_CIT_EXAME", data(2002, 5, 28)}, {"D_LIBERA", data(2002, 6, 3)}, {"C_FCOM", "1"},
                        {"C_NUMFT", "0"}, {"C_OBS_OBS", "AMOSTRA COM SANGUE; REPETIR EM 6 MESES"}, {"C_ANTIGO", "XY"}},
                       {{"C_UPS", "3000022"}, {"C_EXAME", "1"}, {"C_TIPO", "3"}, {"C_NUMFT", "0"}, {"C_FCOM", "0"}},
                       {{"C_UPS", "3000014"}, {"C_EXAME", "2"}, {"C_TIPO", "3"}, {"D_LIBERA", data(2002, 6, 4)}}}});
    estragarData(QDir(bd).filePath(QStringLiteral("citcolo.db")), camposCit, 2, QStringLiteral("D_LIBERA"));

    gravarTabela(bd, {QStringLiteral("CadLab.DB"), camposAntigos(QStringLiteral("CadLab")),
                      {{{"C_US_UPS", "3000014"}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}, {"C_US_CGC", "12345678000195"}},
                       {{"C_US_UPS", "3000022"}, {"C_US_NOME", "CITOLAB ANÁLISES"}}},
                      senha});
    // the installation record of an older version (no C_CFG_VER)
    gravarTabela(bd, {QStringLiteral("CFGCAM.DB"), camposAntigos(QStringLiteral("CFGCAM"), {QStringLiteral("C_CFG_VER")}),
                      {{{"C_CFG_MODU", "0"}, {"C_CFC_INST", "1"}, {"D_CFG_DTINST", data(1999, 8, 2)}, {"C_CFG_UF", "33"},
                        {"C_IBGE", municipio.ibge}, {"C_CFG_COMP", "200206"}, {"C_CFG_NUMFAT", "2"}, {"C_CFG_BPA", "1"},
                        {"C_CFG_EXP", "0"}}},
                      senha});
    gravarTabela(bd, {QStringLiteral("HISTFAT.DB"), camposAntigos(QStringLiteral("HISTFAT")),
                      {{{"C_CFG_UF", "33"}, {"C_CFG_COMP", "200205"}, {"D_CFG_DTCOMP", data(2002, 6, 1)}, {"C_CFG_NUMFAT", "1"}},
                       {{"C_CFG_UF", "33"}, {"C_CFG_COMP", "200206"}, {"D_CFG_DTCOMP", data(2002, 7, 1)}, {"C_CFG_NUMFAT", "2"}}}});
    gravarTabela(bd, {QStringLiteral("PACSEG.DB"), camposAntigos(QStringLiteral("PACSEG")),
                      {{{"C_CHAVE", "000001"}, {"C_CHAVE_UF", "33"}, {"C_UPS", "3000014"}, {"C_EXAME", "1"}, {"C_TIPO", "3"},
                        {"C_ID_NOME", "MARIA JOSÉ DA CONCEIÇÃO"}, {"D_EXAME", data(2002, 5, 28)}}}});
    gravarTabela(bd, {QStringLiteral("Colseghis.DB"), camposAntigos(QStringLiteral("Colseghis")),
                      {{{"C_CHAVE", "000001"}, {"D_SEG_MOV", data(2002, 7, 10)}, {"C_SEG_OBS", "CONVOCADA PARA COLPOSCOPIA"}},
                       {{"C_CHAVE", "000001"}, {"D_SEG_MOV", data(2002, 8, 1)}, {"C_SEG_COLP", "1"}}}});
    gravarTabela(bd, {QStringLiteral("CONTCHAVE.DB"), camposAntigos(QStringLiteral("Contchave")), {{{"Cont", "000001"}}}});
    // the reference table: one row as every home has it, one of the same key that differs
    gravarTabela(bd, {QStringLiteral("Municip.DB"), camposAntigos(QStringLiteral("Municip")),
                      {{{"C_IBGE", municipio.ibge}, {"C_NOME", municipio.nome}, {"C_CUF", municipio.cuf}},
                       {{"C_IBGE", municipio.ibge}, {"C_NOME", municipio.nome + QStringLiteral(" (ANTIGO)")}, {"C_CUF", municipio.cuf}}}});
    // a work table of the older installation, not one of the system's
    gravarTabela(bd, {QStringLiteral("TMPCOLO.DB"), {{QStringLiteral("C_UPS"), db::FieldType::Alpha, 7}}, {{{"C_UPS", "1"}}}});
    QFile lixo(QDir(bd).filePath(QStringLiteral("CadPac.PX")));
    lixo.open(QIODevice::WriteOnly);
    lixo.write("indice primario");
    lixo.close();

    gravarTabela(bdme, {QStringLiteral("CITCOLO.DB"), camposAntigos(QStringLiteral("Citcolo")),
                        {{{"C_UPS", "3000014"}, {"C_EXAME", "1"}, {"C_TIPO", "3"}, {"C_RES_NORM", "3"},
                          {"D_LIBERA", data(2002, 6, 20)}, {"C_FLG_EXT", "1"}}}});
}

} // namespace zentra::test
