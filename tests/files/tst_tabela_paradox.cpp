// Paradox tables: what the writer puts in the file, what the reader takes
// from tables of this system and of other writers, and how it refuses
// damaged files.
#include "data/Schema.h"
#include "files/TabelaParadox.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// the library's header declares C functions without saying so
extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <optional>

using namespace zentra;
using namespace zentra::paradox;

// Lets a list of fields be a column of the test data, as in conferirEstrutura_data.
Q_DECLARE_METATYPE(QList<zentra::paradox::Campo>)

namespace {

// Returns an empty array if the file cannot be opened, so the tests check the size or compare
// content before they index into it.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool grava(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The low byte comes first: E4 04 gives 0x04E4, which is 1252. The casts to uchar keep a byte
// above 0x7F from being taken as negative and spoiling the high half. Both bytes must lie inside
// the array.
quint16 u16(const QByteArray& b, int pos)
{
    return quint16(uchar(b[pos]) | (uchar(b[pos + 1]) << 8));
}

// Takes an int so that negative values can be stored in two's complement: -32 becomes E0 FF, as
// montar needs for an empty block.
void poeU16(QByteArray& b, int pos, int v)
{
    b[pos] = char(v & 0xFF);
    b[pos + 1] = char((v >> 8) & 0xFF);
}

void poeU32(QByteArray& b, int pos, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xFF);
}

// Reads from the current row to the end. An ErroParadox thrown on the way goes to the caller, and
// the damage tests depend on that.
QList<QVector<QVariant>> lerTudo(Leitor& leitor)
{
    QList<QVector<QVariant>> linhas;
    QVector<QVariant> linha;
    while (leitor.proxima(&linha))
        linhas.append(linha);
    return linhas;
}

// Turns a structure into text, so that a failed comparison shows every name, type and width
// instead of only saying that the lists differ.
QString descrever(const QList<Campo>& campos)
{
    QStringList s;
    for (const Campo& c : campos)
        s << QStringLiteral("%1:%2:%3").arg(c.nome).arg(int(c.tipo)).arg(c.largura);
    return s.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------------------
// An independent writer of Paradox 7 tables, built from the published layout
// of the format, standing for a table made by another program.

struct CampoBruto {
    QByteArray nome;
    quint8 tipo;
    quint8 tamanho;
};

// Cuts a long text and fills a short one with zero bytes, so the result always has the width of
// the field and the fields after it stay in place.
QByteArray alfa(const QByteArray& bytes, int largura)
{
    QByteArray b = bytes.left(largura);
    b.append(QByteArray(largura - b.size(), '\0'));
    return b;
}

// Big-endian with the sign bit flipped; blank is all zero bytes.
QByteArray numero(std::optional<qint64> v, int bytes)
{
    // For -3 in two bytes, FFFD with the sign bit flipped is stored as 7F FD. Zero becomes 80 00,
    // which is how it stays distinct from the blank 00 00.
    QByteArray b(bytes, '\0');
    if (!v)
        return b;
    const quint64 bruto = quint64(*v) ^ (quint64(1) << (8 * bytes - 1));
    for (int i = 0; i < bytes; ++i)
        b[i] = char((bruto >> (8 * (bytes - 1 - i))) & 0xFF);
    return b;
}

struct TabelaBruta {
    QList<CampoBruto> campos;
    int kbPorBloco = 2;
    int paginaCodigo = 850;
    // Physical blocks, each with its records; the chain gives the order in
    // which the blocks are read (physical numbers, from 1).
    QList<QList<QByteArray>> blocos;
    // A block whose number is not listed here is still written to the file, but it is not counted
    // in the header and no other block leads to it.
    QList<int> cadeia;

    // Must equal the length of the records in blocos, since montar uses it for the header and for
    // the offsets in the blocks.
    int tamanhoRegistro() const
    {
        int t = 0;
        for (const CampoBruto& c : campos)
            t += c.tamanho;
        return t;
    }

    QByteArray montar() const
    {
        // The blocks start at this offset, so the field list, the table name and the field names
        // must all end before it.
        constexpr int tamanhoCabecalho = 0x800;
        const int rs = tamanhoRegistro();
        const int tamanhoBloco = kbPorBloco * 1024;
        int registros = 0;
        // Only the blocks in the chain count. The numbers start at 1, hence the b - 1.
        for (int b : cadeia)
            registros += int(blocos.at(b - 1).size());

        QByteArray h(tamanhoCabecalho, '\0');
        poeU16(h, 0x00, rs);
        poeU16(h, 0x02, tamanhoCabecalho);
        h[0x04] = 2; // table without a primary key
        h[0x05] = char(kbPorBloco);
        poeU32(h, 0x06, quint32(registros));
        poeU16(h, 0x0A, int(blocos.size()));
        poeU16(h, 0x0C, int(blocos.size()));
        poeU16(h, 0x0E, cadeia.isEmpty() ? 0 : cadeia.first());
        poeU16(h, 0x10, cadeia.isEmpty() ? 0 : cadeia.last());
        poeU16(h, 0x21, int(campos.size()));
        poeU32(h, 0x25, 0xFF00FF00u);
        h[0x39] = 0x0C; // version 7
        poeU16(h, 0x58, 0x010C);
        poeU16(h, 0x5A, 0x010C);
        poeU16(h, 0x6A, paginaCodigo);
        int pos = 0x78;
        for (const CampoBruto& c : campos) {
            h[pos++] = char(c.tipo);
            h[pos++] = char(c.tamanho);
        }
        // Skips 4 bytes and 4 more for each field, which keep the zeros of the fill.
        pos += 4 + 4 * int(campos.size()); // pointers, unused by readers
        const QByteArray nomeTabela = "OUTRA.DB";
        h.replace(pos, nomeTabela.size(), nomeTabela);
        // The table name has a fixed space of 261 bytes whatever its length, and the field names
        // begin right after it.
        pos += 261;
        for (const CampoBruto& c : campos) {
            h.replace(pos, c.nome.size(), c.nome);
            // The extra byte leaves one zero of the fill as the end of the name.
            pos += int(c.nome.size()) + 1;
        }

        QByteArray arquivo = h;
        for (int fisico = 1; fisico <= blocos.size(); ++fisico) {
            // Links follow the chain, not the place in the file. With the chain {2, 1}, block 2
            // has next 1 and previous 0, and block 1 has next 0 and previous 2. A block outside it
            // gets -1 here and so 0 for both links.
            const int i = int(cadeia.indexOf(fisico));
            const int proximo = i >= 0 && i + 1 < cadeia.size() ? cadeia.at(i + 1) : 0;
            const int anterior = i > 0 ? cadeia.at(i - 1) : 0;
            const QList<QByteArray>& regs = blocos.at(fisico - 1);
            QByteArray bloco(tamanhoBloco, '\0');
            poeU16(bloco, 0, proximo);
            poeU16(bloco, 2, anterior);
            // Stores the offset of the last record, not a count: 3 records of 32 bytes give 64.
            // One record gives 0, so an empty block needs a value of its own, minus the record
            // size.
            poeU16(bloco, 4, regs.isEmpty() ? -rs : (int(regs.size()) - 1) * rs);
            // The records follow the three 16-bit words of the block header.
            int p = 6;
            for (const QByteArray& r : regs) {
                bloco.replace(p, r.size(), r);
                p += int(r.size());
            }
            arquivo += bloco;
        }
        return arquivo;
    }
};

// Fields of our own tables used by the structure checks.
QList<Campo> campos(std::initializer_list<Campo> l)
{
    return QList<Campo>(l);
}

// Only texts have a width of their own. Dates and integers use 0, which is also what the reader
// reports, even for a two-byte integer.
Campo alfaC(const char* nome, int largura) { return Campo {QString::fromLatin1(nome), db::FieldType::Alpha, largura}; }
Campo dataC(const char* nome) { return Campo {QString::fromLatin1(nome), db::FieldType::Date, 0}; }
Campo inteiroC(const char* nome) { return Campo {QString::fromLatin1(nome), db::FieldType::Integer, 0}; }

} // namespace

class TstTabelaParadox : public QObject {
    Q_OBJECT

private slots:
    void idaEVolta();
    void arquivoDeclaraPagina1252EAbreEmOutroLeitor();
    void variosBlocosAbremEmOutroLeitor_data();
    void variosBlocosAbremEmOutroLeitor();
    void tabelaDeOutroGravador();
    void arquivosDanificados_data();
    void arquivosDanificados();
    void alteracoesAoAcaso();
    void conferirEstrutura_data();
    void conferirEstrutura();
    void valoresRecusadosNaGravacao();
    void mesmosBytesDaBiblioteca_data();
    void mesmosBytesDaBiblioteca();
    void valoresDoMotorComoVariants();

private:
    // Shared by the tests that build their tables here, each under a file name of its own.
    QTemporaryDir m_dir;
};

// A table with the layout of the patients' table and two integer fields:
// accented names, texts cut at the width, dates old, impossible and blank, integers
// with 0 told apart from blank. An empty text is stored blank and reads
// back as null, the same as a null text. Enough rows for several blocks.
void TstTabelaParadox::idaEVolta()
{
    QList<Campo> estrutura = camposDe(schema::def(QStringLiteral("CadPac")));
    estrutura += camposDe(schema::def(QStringLiteral("Arqmon")));
    const db::TableDef& cadpac = schema::def(QStringLiteral("CadPac"));
    const int iNome = cadpac.fieldIndex(QStringLiteral("C_ID_NOME"));
    const int iMae = cadpac.fieldIndex(QStringLiteral("C_ID_NOMEMAE"));
    const int iApel = cadpac.fieldIndex(QStringLiteral("C_ID_APEL"));
    const int iBairro = cadpac.fieldIndex(QStringLiteral("C_ID_BAIRRO"));
    const int iRefe = cadpac.fieldIndex(QStringLiteral("C_ID_REFE"));
    const int iNasc = cadpac.fieldIndex(QStringLiteral("D_ID_DTNASC"));
    const int iAtua = cadpac.fieldIndex(QStringLiteral("D_ID_ATUA"));
    const int iSel = int(cadpac.fields.size());
    const int iAtu = iSel + 1;
    QCOMPARE(iAtu + 1, int(estrutura.size()));

    QList<QVector<QVariant>> gravadas;
    QList<QVector<QVariant>> esperadas;
    const int total = 500;
    for (int n = 0; n < total; ++n) {
        QVector<QVariant> g(estrutura.size());
        g[0] = QStringLiteral("%1").arg(2000000 + n);
        g[1] = QStringLiteral("%1").arg(n, 14, 10, QLatin1Char('0'));
        g[2] = QStringLiteral("1");
        QVector<QVariant> e = g;
        switch (n % 4) {
        case 0:
            g[iNome] = QStringLiteral("ÂNGELA MARIA DA CONCEIÇÃO %1").arg(n);
            e[iNome] = g[iNome];
            g[iMae] = QString(QLatin1String("")); // empty: stored blank
            e[iMae] = QVariant();
            g[iNasc] = QDate(1931, 2, 28);
            e[iNasc] = QStringLiteral("1931-02-28");
            g[iAtua] = QStringLiteral("2024-12-31");
            e[iAtua] = g[iAtua];
            g[iSel] = 0;
            e[iSel] = qlonglong(0);
            g[iAtu] = -7;
            e[iAtu] = qlonglong(-7);
            break;
        case 1:
            g[iBairro] = QStringLiteral("JARDIM SÃO JOÃO DA BOA VISTA");
            e[iBairro] = QStringLiteral("JARDIM SÃO JOÃO"); // 15 characters
            g[iAtua] = QString(); // null date
            g[iNasc] = QStringLiteral("2026-02-30"); // no such day: blank
            g[iSel] = QVariant();
            g[iAtu] = qlonglong(2147483647);
            e[iAtu] = qlonglong(2147483647);
            break;
        case 2:
            g[iRefe] = QStringLiteral("POSTO – 2º ANDAR “FUNDOS” €");
            e[iRefe] = g[iRefe];
            g[iApel] = QStringLiteral("   "); // blank
            g[iNasc] = QStringLiteral("0001-01-01");
            e[iNasc] = g[iNasc];
            g[iSel] = QStringLiteral("42");
            e[iSel] = qlonglong(42);
            break;
        default:
            g[iNome] = QStringLiteral("ZÉLIA");
            e[iNome] = g[iNome];
            g[iNasc] = QStringLiteral("31/12/1950"); // not ISO: blank
            // characters outside the code page: one '?' each
            g[iApel] = QStringLiteral("ANA \U0001F600 \u0141");
            e[iApel] = QStringLiteral("ANA ? ?");
            g[iAtu] = -2147483647;
            e[iAtu] = qlonglong(-2147483647);
            break;
        }
        // every other value null
        for (int i = 0; i < e.size(); ++i)
            if (!e[i].isValid() || (e[i].typeId() == QMetaType::QString && e[i].toString().isEmpty()))
                e[i] = QVariant();
        gravadas.append(g);
        esperadas.append(e);
    }

    const QString arquivo = m_dir.filePath(QStringLiteral("PacFAT.DB"));
    {
        Escritor escritor(arquivo, estrutura);
        for (const auto& g : std::as_const(gravadas))
            escritor.acrescentar(g);
        QCOMPARE(escritor.linhas(), qint64(total));
        escritor.fechar();
    }
    // patient data: only the owner reads the table
    QCOMPARE(QFile::permissions(arquivo) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    Leitor leitor(arquivo);
    QCOMPARE(descrever(leitor.campos()), descrever(estrutura));
    QCOMPARE(leitor.linhas(), qint64(total));
    const QList<QVector<QVariant>> lidas = lerTudo(leitor);
    QCOMPARE(lidas.size(), esperadas.size());
    for (int n = 0; n < total; ++n) {
        for (int i = 0; i < estrutura.size(); ++i) {
            const QVariant& l = lidas.at(n).at(i);
            const QVariant& e = esperadas.at(n).at(i);
            QVERIFY2(l.isNull() == e.isNull() && l == e,
                     qPrintable(QStringLiteral("linha %1, campo %2: lido <%3> (%4), esperado <%5> (%6)")
                                    .arg(n)
                                    .arg(estrutura.at(i).nome, l.toString(), QLatin1String(l.typeName()),
                                         e.toString(), QLatin1String(e.typeName()))));
        }
    }
    QVector<QVariant> depois;
    QVERIFY(!leitor.proxima(&depois));
}

// The header declares code page 1252, the texts are in its bytes, the
// types and widths are the format's; and a reader of Paradox tables other
// than ours opens the file and finds the same.
void TstTabelaParadox::arquivoDeclaraPagina1252EAbreEmOutroLeitor()
{
    const QString arquivo = m_dir.filePath(QStringLiteral("LabFAT.DB"));
    // The widths give the offsets used below: C_UPS at 0, C_ID_NOME at 7, D_LIBERA at 19 and N_QTD
    // at 23, in a record of 27 bytes.
    const QList<Campo> estrutura = campos({alfaC("C_UPS", 7), alfaC("C_ID_NOME", 12), dataC("D_LIBERA"), inteiroC("N_QTD")});
    {
        Escritor escritor(arquivo, estrutura);
        escritor.acrescentar({QStringLiteral("2077817"), QStringLiteral("CONCEIÇÃO"), QDate(1931, 2, 28), -5});
        escritor.fechar();
    }
    const QByteArray b = le(arquivo);
    QVERIFY(b.size() > 0x100);
    QCOMPARE(int(uchar(b[0x04])), 2);        // table without a primary key
    QCOMPARE(int(uchar(b[0x39])), 0x0C);     // Paradox 7
    QCOMPARE(int(u16(b, 0x6A)), 1252);       // code page
    QCOMPARE(int(u16(b, 0x00)), 7 + 12 + 4 + 4);
    // field types and sizes
    QCOMPARE(b.mid(0x78, 8), QByteArray("\x01\x07\x01\x0C\x02\x04\x04\x04", 8));
    // The length is given because the text holds zero bytes, at which the literal would otherwise
    // end: 10 + 9 + 6 is 25.
    QVERIFY(b.indexOf(QByteArray("C_ID_NOME\0D_LIBERA\0N_QTD\0", 25)) > 0x78);

    // the record in the first block
    const int registro = u16(b, 0x02) + 6;
    QCOMPARE(b.mid(registro, 7), QByteArray("2077817"));
    // In page 1252 Ç is C7 and Ã is C3, one byte each. The nine bytes of the name are filled with
    // zeros up to 12.
    QCOMPARE(b.mid(registro + 7, 12), QByteArray("CONCEI\xC7\xC3O\0\0\0", 12));
    // days from 0001-01-01 (day 1), big-endian, sign bit flipped
    QCOMPARE(b.mid(registro + 19, 4), QByteArray("\x80\x0A\xC1\xD0", 4)); // 704976
    // -5 is FF FF FF FB, and flipping the sign bit turns the first byte into 7F.
    QCOMPARE(b.mid(registro + 23, 4), QByteArray("\x7F\xFF\xFF\xFB", 4)); // -5

    pxdoc_t* doc = PX_new();
    QVERIFY(doc);
    QCOMPARE(PX_open_file(doc, QFile::encodeName(arquivo).constData()), 0);
    QCOMPARE(PX_get_num_records(doc), 1);
    QCOMPARE(PX_get_num_fields(doc), 4);
    // The library counts fields from 0, so field 1 is the second one.
    QCOMPARE(QByteArray(PX_get_field(doc, 1)->px_fname), QByteArray("C_ID_NOME"));
    QCOMPARE(int(PX_get_field(doc, 1)->px_ftype), int(pxfAlpha));
    QCOMPARE(PX_get_field(doc, 1)->px_flen, 12);
    QCOMPARE(int(PX_get_field(doc, 2)->px_ftype), int(pxfDate));
    QCOMPARE(int(PX_get_field(doc, 3)->px_ftype), int(pxfLong));
    QByteArray dados(PX_get_recordsize(doc), '\0');
    QVERIFY(PX_get_record(doc, 0, dados.data()));
    long valor = 0;
    // The library is given the same offsets in the record, 19 and 23, and must undo the flipped
    // sign bit to the same numbers. A result of 1 means that a value was found, not a blank.
    QCOMPARE(PX_get_data_long(doc, dados.data() + 19, 4, &valor), 1);
    QCOMPARE(qint64(valor), qint64(704976));
    QCOMPARE(PX_get_data_long(doc, dados.data() + 23, 4, &valor), 1);
    QCOMPARE(qint64(valor), qint64(-5));
    PX_delete(doc);
}

// The header the writer leaves at the close (records, blocks, the last
// block) and the chain of blocks, as another reader takes them: empty, one
// record, a block filled to the last record, one record past it, many blocks.
void TstTabelaParadox::variosBlocosAbremEmOutroLeitor_data()
{
    QTest::addColumn<int>("linhas");
    // 2 KB blocks of 27-byte records: 75 records a block
    QTest::newRow("vazia") << 0;
    QTest::newRow("um registro") << 1;
    QTest::newRow("um bloco cheio") << 75;
    QTest::newRow("um registro no segundo bloco") << 76;
    QTest::newRow("muitos blocos") << 3000;
}

void TstTabelaParadox::variosBlocosAbremEmOutroLeitor()
{
    QFETCH(int, linhas);
    const QString arquivo = m_dir.filePath(QStringLiteral("PacFAT.DB"));
    const QList<Campo> estrutura = campos({alfaC("C_UPS", 7), alfaC("C_ID_NOME", 12), dataC("D_LIBERA"), inteiroC("N_QTD")});
    {
        Escritor escritor(arquivo, estrutura);
        for (int i = 0; i < linhas; ++i)
            escritor.acrescentar({i % 2 ? QStringLiteral("2077817") : QStringLiteral("6792405"),
                                  QStringLiteral("JOSÉ %1").arg(i), QDate(2026, 2, 1).addDays(i % 28), i - 7});
        escritor.fechar();
    }
    const QByteArray b = le(arquivo);
    const int bloco = int(uchar(b[0x05])) * 0x400;
    QCOMPARE(bloco, 2048);
    const int blocos = (linhas + 74) / 75;
    QCOMPARE(b.size(), qsizetype(u16(b, 0x02)) + qsizetype(blocos) * bloco);

    pxdoc_t* doc = PX_new();
    QVERIFY(doc);
    QCOMPARE(PX_open_file(doc, QFile::encodeName(arquivo).constData()), 0);
    QCOMPARE(PX_get_num_records(doc), linhas);
    QByteArray dados(PX_get_recordsize(doc), '\0');
    for (int i = 0; i < linhas; ++i) {
        QVERIFY(PX_get_record(doc, i, dados.data()));
        QCOMPARE(dados.mid(7, 12), QStringLiteral("JOSÉ %1").arg(i).toLatin1().leftJustified(12, '\0'));
        long valor = 0;
        QCOMPARE(PX_get_data_long(doc, dados.data() + 23, 4, &valor), 1);
        QCOMPARE(qint64(valor), qint64(i - 7));
    }
    PX_delete(doc);

    Leitor leitor(arquivo);
    QCOMPARE(leitor.linhas(), qint64(linhas));
    QVector<QVariant> lida;
    int n = 0;
    while (leitor.proxima(&lida)) {
        QCOMPARE(lida.at(3).toInt(), n - 7);
        ++n;
    }
    QCOMPARE(n, linhas);
}

// A table made by another program: other field order, a short integer,
// 2 KB blocks read in the order of their chain (not their place in the
// file), a block left out of the chain, and texts in code page 850.
void TstTabelaParadox::tabelaDeOutroGravador()
{
    TabelaBruta t;
    t.campos = {{"N_QTD", pxfShort, 2}, {"C_ID_NOME", pxfAlpha, 20}, {"d_coleta", pxfDate, 4}, {"C_UF", pxfAlpha, 2},
                {"N_TOTAL", pxfLong, 4}};
    const int rs = t.tamanhoRegistro();
    QCOMPARE(rs, 32);
    auto reg = [&](std::optional<qint64> qtd, const QByteArray& nome, std::optional<qint64> dias, const QByteArray& uf,
                   std::optional<qint64> tot) {
        return numero(qtd, 2) + alfa(nome, 20) + numero(dias, 4) + alfa(uf, 2) + numero(tot, 4);
    };
    // "ÂNGELA CONCEIÇÃO" and "São João" in code page 850
    const QByteArray angela("\xB6NGELA CONCEI\x80\xC7O", 16);
    const QByteArray saoJoao("S\xC6o Jo\xC6o", 8);

    QList<QByteArray> primeiro; // physical block 2, read first
    primeiro << reg(-3, angela, 704976, "SP", 123456) << reg(0, saoJoao, std::nullopt, "", std::nullopt)
             << reg(std::nullopt, QByteArray(20, ' '), 731411, "MG", -1);
    QList<QByteArray> segundo; // physical block 1, read second: full
    const int porBloco = (2048 - 6) / rs;
    for (int i = 0; i < porBloco; ++i)
        segundo << reg(i, "LINHA " + QByteArray::number(i), 731411, "RJ", i * 1000);
    t.blocos = {segundo, primeiro, {}};
    t.cadeia = {2, 1};

    const QString arquivo = m_dir.filePath(QStringLiteral("OUTRA.DB"));
    QVERIFY(grava(arquivo, t.montar()));

    Leitor leitor(arquivo);
    QCOMPARE(descrever(leitor.campos()),
             descrever(campos({inteiroC("N_QTD"), alfaC("C_ID_NOME", 20), dataC("d_coleta"), alfaC("C_UF", 2),
                               inteiroC("N_TOTAL")})));
    QCOMPARE(leitor.linhas(), qint64(3 + porBloco));
    const QList<QVector<QVariant>> lidas = lerTudo(leitor);
    QCOMPARE(lidas.size(), 3 + porBloco);
    const QVariant nulo;
    QCOMPARE(lidas.at(0), (QVector<QVariant> {qlonglong(-3), QStringLiteral("ÂNGELA CONCEIÇÃO"), QStringLiteral("1931-02-28"),
                                              QStringLiteral("SP"), qlonglong(123456)}));
    QCOMPARE(lidas.at(1), (QVector<QVariant> {qlonglong(0), QStringLiteral("São João"), nulo, nulo, nulo}));
    QCOMPARE(lidas.at(2), (QVector<QVariant> {nulo, nulo, QStringLiteral("2003-07-15"), QStringLiteral("MG"), qlonglong(-1)}));
    QCOMPARE(lidas.at(3).at(1), QVariant(QStringLiteral("LINHA 0")));
    QCOMPARE(lidas.last().at(0), QVariant(qlonglong(porBloco - 1)));
    QCOMPARE(lidas.last().at(4), QVariant(qlonglong((porBloco - 1) * 1000)));

    // mapped by name, whatever the order and case
    const QList<Campo> nossos = campos({alfaC("C_UF", 2), dataC("D_COLETA"), alfaC("C_FALTA", 3), inteiroC("n_qtd")});
    QCOMPARE(posicoes(leitor, nossos), (QVector<int> {3, 2, -1, 0}));

    // read into a batch of the engine's values, by those positions: the same values
    Leitor outra(arquivo);
    db::LoteBruto lote;
    const QVector<int> pos {3, 2, -1, 0, 1, 4};
    while (outra.proxima(&lote, pos)) {
    }
    const QVector<QVector<QVariant>> doLote = lote.comoVariants();
    QCOMPARE(doLote.size(), lidas.size());
    for (int n = 0; n < lidas.size(); ++n) {
        QVector<QVariant> esperada;
        for (int i : pos)
            esperada << (i < 0 ? QVariant() : lidas.at(n).at(i));
        QCOMPARE(doLote.at(n), esperada);
    }
}

void TstTabelaParadox::arquivosDanificados_data()
{
    // caso picks the damage in the test and trecho is a part of the message that it must bring.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("cortada no meio de um bloco") << "cortada" << "danificada";
    QTest::newRow("registros além do que os blocos comportam") << "registros-demais" << "danificada";
    QTest::newRow("registros que os blocos não têm") << "registros-um-a-mais" << "danificada";
    QTest::newRow("cabeçalho maior que o arquivo") << "cabecalho-cortado" << "danificada";
    QTest::newRow("campos que não somam o registro") << "campo-tamanho" << "danificada";
    QTest::newRow("blocos em ciclo") << "ciclo" << "danificada";
    QTest::newRow("bloco que aponta para fora") << "bloco-fora" << "danificada";
    QTest::newRow("bloco com tamanho impossível") << "bloco-tamanho" << "danificada";
    QTest::newRow("nomes de campos sem fim") << "nomes-sem-fim" << "danificada";
    QTest::newRow("tipo de campo desconhecido") << "tipo-desconhecido" << "não lê";
    // With random bytes the reason may vary, so only the file name is asked for.
    QTest::newRow("bytes ao acaso") << "lixo" << "LabFAT.DB";
    QTest::newRow("arquivo vazio") << "vazio" << "não é uma tabela Paradox";
    QTest::newRow("arquivo de texto") << "texto" << "não é uma tabela Paradox";
    QTest::newRow("arquivo ausente") << "ausente" << "Não foi possível abrir";
}

// Each damage is refused with a message that names the file, before or
// while the rows are read, never by reading outside the file.
void TstTabelaParadox::arquivosDanificados()
{
    QFETCH(QString, caso);
    QFETCH(QString, trecho);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("LabFAT.DB"));
    const QList<Campo> estrutura = campos({alfaC("C_UPS", 7), alfaC("C_ID_NOME", 70), dataC("D_LIBERA"), inteiroC("N_QTD")});
    {
        Escritor escritor(arquivo, estrutura);
        for (int i = 0; i < 400; ++i)
            escritor.acrescentar({QStringLiteral("2077817"), QStringLiteral("PACIENTE %1").arg(i), QDate(2024, 1, 2), i});
        escritor.fechar();
    }
    QByteArray b = le(arquivo);
    const int rs = u16(b, 0x00);
    const int cabecalho = u16(b, 0x02);
    const int blocos = u16(b, 0x0C);
    const int tamanhoBloco = uchar(b[0x05]) * 1024;
    // Records do not cross blocks, so what is left at the end of a block after the last whole
    // record is unused.
    const int porBloco = (tamanhoBloco - 6) / rs;
    // The changes below work on block 2 and on a last block apart from it.
    QVERIFY(blocos >= 3);
    QCOMPARE(b.size(), cabecalho + blocos * tamanhoBloco);

    if (caso == "cortada") {
        // the last block holds its rows at its start: cut inside its second row
        b.truncate(cabecalho + (blocos - 1) * tamanhoBloco + 6 + rs + rs / 2);
    } else if (caso == "registros-demais") {
        // One record more than all blocks could hold if full, so the header alone shows the
        // damage.
        poeU32(b, 0x06, quint32(blocos * porBloco + 1));
    } else if (caso == "registros-um-a-mais") {
        // One more than the 400 rows written. This can only be found by comparing the header with
        // what the blocks hold.
        poeU32(b, 0x06, 401);
    } else if (caso == "cabecalho-cortado") {
        b.truncate(0x100);
    } else if (caso == "campo-tamanho") {
        // Each field has a type byte and a size byte from 0x78 on, so offset 3 is the size of the
        // second field. The sizes now add up to 75 while the record has 85 bytes.
        b[0x78 + 3] = char(60); // C_ID_NOME said to be 60 wide
    } else if (caso == "ciclo") {
        poeU16(b, cabecalho + 1 * tamanhoBloco, 1); // block 2 goes back to block 1
    } else if (caso == "bloco-fora") {
        // The first word of a block is the number of the next one, and this file has far fewer
        // than 900 blocks.
        poeU16(b, cabecalho, 900);
    } else if (caso == "bloco-tamanho") {
        // The word at offset 4 says where the last record starts. 32767 is not a multiple of the
        // 85-byte record.
        poeU16(b, cabecalho + 4, 0x7FFF);
    } else if (caso == "nomes-sem-fim") {
        // The same layout as in montar, for four fields: the type and size pairs, the 4 bytes plus
        // 4 for each field, and the 261 bytes of the table name. Everything after it in the header
        // is filled with X, so no name finds its closing zero.
        const int inicioNomes = 0x78 + 4 * 2 + 4 + 4 * 4 + 261;
        b.replace(inicioNomes, cabecalho - inicioNomes, QByteArray(cabecalho - inicioNomes, 'X'));
    } else if (caso == "tipo-desconhecido") {
        // Offset 6 is the type byte of the fourth field. Its size stays 4, so the sum still fits
        // and the type is the only thing to refuse.
        b[0x78 + 6] = char(pxfCurrency); // N_QTD as money, same size
    } else if (caso == "lixo") {
        // A fixed seed gives the same bytes in each run, so a failure can be repeated.
        QRandomGenerator g(20240102);
        for (int i = 0; i < b.size(); ++i)
            b[i] = char(g.bounded(256));
    } else if (caso == "vazio") {
        b.clear();
    } else if (caso == "texto") {
        b = QByteArray("C_UPS;C_ID_NOME;D_LIBERA\n2077817;ÂNGELA;2024-01-02\n").repeated(100);
    } else if (caso == "ausente") {
        QVERIFY(QFile::remove(arquivo));
    }
    if (caso != "ausente")
        QVERIFY(grava(arquivo, b));

    // Stays empty if nothing is thrown, and then both checks at the end fail.
    QString mensagem;
    try {
        Leitor leitor(arquivo);
        // Some damage, such as a loop in the chain, may be found only while the rows are read, so
        // opening the file is not enough.
        lerTudo(leitor);
    } catch (const ErroParadox& e) {
        mensagem = e.mensagem();
    }
    QVERIFY2(mensagem.contains(QLatin1String("LabFAT.DB")), qPrintable(mensagem));
    QVERIFY2(mensagem.contains(trecho), qPrintable(mensagem));
}

// Bytes changed at random in the header and in the blocks: each file is
// either read to its end or refused with ErroParadox naming it; nothing
// else escapes and nothing is read outside the file.
void TstTabelaParadox::alteracoesAoAcaso()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("CHisFAT.DB"));
    {
        Escritor escritor(arquivo, campos({alfaC("C_UPS", 7), dataC("D_LIBERA"), alfaC("C_ID_NOME", 30), inteiroC("N_QTD")}));
        for (int i = 0; i < 120; ++i)
            escritor.acrescentar({QStringLiteral("2077817"), QDate(2024, 1, 1).addDays(i), QStringLiteral("JOSÉ %1").arg(i), i});
        escritor.fechar();
    }
    const QByteArray original = le(arquivo);
    const int cabecalho = u16(original, 0x02);
    // The fixed seed makes all 400 rounds the same in each run, so a failing round can be found
    // again.
    QRandomGenerator g(7);
    int recusadas = 0;
    for (int volta = 0; volta < 400; ++volta) {
        // Each round starts from the good file, so changes do not add up from one round to the
        // next.
        QByteArray b = original;
        const int trocas = 1 + int(g.bounded(4));
        for (int k = 0; k < trocas; ++k) {
            // mostly the header, where the counts and offsets are
            const int pos = g.bounded(4) ? int(g.bounded(qMin(cabecalho, 0x200))) : int(g.bounded(int(b.size())));
            b[pos] = char(g.bounded(256));
        }
        // Every fifth round also cuts the file at a random length, which may be 0.
        if (volta % 5 == 0)
            b.truncate(int(g.bounded(int(b.size()))));
        QVERIFY(grava(arquivo, b));
        try {
            Leitor leitor(arquivo);
            // A result without an exception is accepted too, since a change may touch only a value
            // or an unused byte. Any other type of exception is not caught here and fails the
            // test.
            lerTudo(leitor);
        } catch (const ErroParadox& e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("CHisFAT.DB")), qPrintable(e.mensagem()));
            ++recusadas;
        }
    }
    // the changes were not all harmless
    QVERIFY(recusadas > 40);
}

void TstTabelaParadox::conferirEstrutura_data()
{
    // tabela is the name to be used in the message. It need not be the name of the file, which is
    // the same for all rows.
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QList<Campo>>("esperados");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("campo ausente") << "PacFAT.DB" << campos({alfaC("C_UPS", 7), alfaC("C_EXAME", 14)})
                                   << "A tabela PacFAT.DB não tem o campo C_EXAME.";
    QTest::newRow("data guardada como texto") << "CCitFAT.DB" << campos({alfaC("C_UPS", 7), dataC("D_LIBERA")})
                                              << "O campo D_LIBERA da tabela CCitFAT.DB não é uma data.";
    QTest::newRow("inteiro guardado como texto") << "Arqmon.DB" << campos({inteiroC("C_UPS")})
                                                 << "O campo C_UPS da tabela Arqmon.DB não é um número inteiro.";
    QTest::newRow("texto guardado como inteiro") << "PacFAT.DB" << campos({alfaC("N_QTD", 4)})
                                                 << "O campo N_QTD da tabela PacFAT.DB não é um texto.";
    // A text of 80 might not fit where 70 is expected, so a wider field is refused even though the
    // rows might all be short.
    QTest::newRow("texto mais largo") << "PacFAT.DB" << campos({alfaC("C_ID_NOME", 70)})
                                      << "O campo C_ID_NOME da tabela PacFAT.DB tem largura 80, maior que a largura 70 esperada.";
    // Here the 80 in the file fits in the 90 expected, the order differs, the case of one name
    // differs and fields not asked for are present. The empty message means accepted.
    QTest::newRow("texto mais estreito, outra ordem, a mais e caixa") << "PacFAT.DB"
        << campos({alfaC("c_id_nome", 90), inteiroC("N_QTD"), alfaC("C_UPS", 7)}) << "";
    QTest::newRow("inteiro curto conta como inteiro") << "PacFAT.DB" << campos({inteiroC("N_CURTO")}) << "";
}

// Extra fields and another order are accepted; a missing field, another
// kind or a wider text are told with the table and the field.
void TstTabelaParadox::conferirEstrutura()
{
    QFETCH(QString, tabela);
    QFETCH(QList<Campo>, esperados);
    QFETCH(QString, mensagem);

    TabelaBruta t;
    // One table serves all rows: a date kept as text, an integer called N_QTD, a name 80 wide and
    // a short integer.
    t.campos = {{"N_QTD", pxfLong, 4}, {"C_EXTRA", pxfAlpha, 5}, {"D_LIBERA", pxfAlpha, 10},
                {"C_ID_NOME", pxfAlpha, 80}, {"C_UPS", pxfAlpha, 7}, {"N_CURTO", pxfShort, 2}};
    t.paginaCodigo = 1252;
    // No blocks at all: the file is only a header, which must open as a table of 0 rows.
    t.blocos = {};
    const QString arquivo = m_dir.filePath(QStringLiteral("estrutura.DB"));
    QVERIFY(grava(arquivo, t.montar()));

    Leitor leitor(arquivo);
    QCOMPARE(leitor.linhas(), qint64(0));
    // The paradox:: prefix is needed because the test method of the same name hides the function.
    QCOMPARE(paradox::conferirEstrutura(leitor, esperados, tabela), mensagem);
}

// What cannot go into the table is refused with the table's name, and the
// table keeps the rows written before.
void TstTabelaParadox::valoresRecusadosNaGravacao()
{
    const QString arquivo = m_dir.filePath(QStringLiteral("HistFAT.DB"));
    Escritor escritor(arquivo, campos({alfaC("C_UPS", 7), inteiroC("N_QTD")}));
    escritor.acrescentar({QStringLiteral("1"), 1});
    // One row for each reason: a text that is not a number, a value of 2 to the power 40 that does
    // not fit in 32 bits, and a row with fewer values than fields.
    const QList<QVector<QVariant>> recusadas = {
        {QStringLiteral("2"), QStringLiteral("doze")},
        {QStringLiteral("3"), qlonglong(1) << 40},
        {QStringLiteral("4")},
    };
    for (const auto& linha : recusadas) {
        try {
            escritor.acrescentar(linha);
            QFAIL(qPrintable(QStringLiteral("aceitou %1").arg(linha.constLast().toString())));
        } catch (const ErroParadox& e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("HistFAT.DB")), qPrintable(e.mensagem()));
        }
    }
    // The writer must still work after the refusals. A null text in an integer field is a blank,
    // unlike "doze".
    escritor.acrescentar({QStringLiteral("5"), QString()});
    escritor.fechar();

    Leitor leitor(arquivo);
    // Just the rows "1" and "5" are there, so a refused row left nothing behind, not even its
    // valid first field.
    QCOMPARE(lerTudo(leitor), (QList<QVector<QVariant>> {{QStringLiteral("1"), qlonglong(1)}, {QStringLiteral("5"), QVariant()}}));

    // The structures refused are one without fields, a text of width 0, two names that differ only
    // in case, and a name with a letter outside ASCII.
    for (const QList<Campo>& ruins : {campos({}), campos({alfaC("C_UPS", 0)}), campos({alfaC("C_UPS", 7), alfaC("c_ups", 3)}),
                                      campos({alfaC("NOME COM Ç", 3)})}) {
        try {
            // The refusal must come from the constructor, before any row is given.
            Escritor e(m_dir.filePath(QStringLiteral("Ruim.DB")), ruins);
            QFAIL(qPrintable(QStringLiteral("aceitou %1").arg(descrever(ruins))));
        } catch (const ErroParadox& e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("Ruim.DB")), qPrintable(e.mensagem()));
        }
    }
}

namespace {

// The records of the table mesmosBytesDaBiblioteca() writes, built here from
// the format's layout: value (n, i) of a row n and field i, null for some.
QVariant valorDe(const Campo& c, int n, int i)
{
    const int k = n * 31 + i * 7;
    switch (c.tipo) {
    case db::FieldType::Alpha:
        if (k % 5 == 0)
            return QVariant();
        // accented letters of Latin-1 (the same bytes in 1252), texts cut at the width
        return QStringLiteral("JOSÉ ÂNGELA %1 ").arg(n).repeated(1 + k % 30);
    case db::FieldType::Date:
        return k % 4 == 0 ? QVariant() : QVariant(QDate(1931, 2, 28).addDays(k % 40000));
    case db::FieldType::Integer:
        return k % 3 == 0 ? QVariant() : QVariant(k % 2 ? -k : k - 7);
    }
    return {};
}

QByteArray registroDe(const QList<Campo>& estrutura, int n)
{
    QByteArray r;
    for (int i = 0; i < estrutura.size(); ++i) {
        const Campo& c = estrutura.at(i);
        const QVariant v = valorDe(c, n, i);
        switch (c.tipo) {
        case db::FieldType::Alpha:
            r += alfa(v.toString().toLatin1(), c.largura);
            break;
        case db::FieldType::Date:
            r += numero(v.isNull() ? std::nullopt : std::optional<qint64>(v.toDate().toJulianDay() - 1721425), 4);
            break;
        case db::FieldType::Integer:
            r += numero(v.isNull() ? std::nullopt : std::optional<qint64>(v.toInt()), 4);
            break;
        }
    }
    return r;
}

// The header with the fields that change from one writing to the next (the
// time of the writing, pointers into the writer's memory, and the byte at
// 0x55, which the library leaves as it finds it in memory) zeroed.
QByteArray semVariaveis(QByteArray b, int campos)
{
    b.replace(0x30, 8, QByteArray(8, '\0'));     // pointers to the field list and table name
    b[0x55] = '\0';
    b.replace(0x60, 4, QByteArray(4, '\0'));     // time of the writing
    const int ponteiros = 0x78 + 2 * campos;     // table name and field name pointers
    b.replace(ponteiros, 4 + 4 * campos, QByteArray(4 + 4 * campos, '\0'));
    return b;
}

// The library's own writing of the same records, one at a time.
QByteArray tabelaDaBiblioteca(const QString& arquivo, const QList<Campo>& estrutura, int linhas, const QByteArray& senha)
{
    pxdoc_t* doc = PX_new();
    auto* lista = static_cast<pxfield_t*>(std::calloc(size_t(estrutura.size()), sizeof(pxfield_t)));
    for (int i = 0; i < estrutura.size(); ++i) {
        const Campo& c = estrutura.at(i);
        lista[i].px_fname = ::strdup(c.nome.toLatin1().constData());
        lista[i].px_ftype = c.tipo == db::FieldType::Alpha ? pxfAlpha : c.tipo == db::FieldType::Date ? pxfDate : pxfLong;
        lista[i].px_flen = c.tipo == db::FieldType::Alpha ? c.largura : 4;
    }
    if (PX_create_file(doc, lista, int(estrutura.size()), QFile::encodeName(arquivo).constData(), pxfFileTypNonIndexDB) < 0)
        return {};
    if (!senha.isEmpty())
        PX_set_parameter(doc, "password", senha.constData());
    PX_set_parameter(doc, "tablename", QFileInfo(arquivo).fileName().toLatin1().constData());
    PX_set_value(doc, "codepage", 1252);
    for (int n = 0; n < linhas; ++n) {
        QByteArray r = registroDe(estrutura, n);
        if (PX_put_record(doc, r.data()) < 0)
            return {};
    }
    PX_delete(doc);
    return le(arquivo);
}

} // namespace

// Tables of several shapes written by the program and, record by record, by
// the library itself: the same bytes but for the header's time and pointers
// (plain and protected tables, empty ones, a block just full, one more
// record, many blocks, 255 fields, the widest texts); and the library reads
// back every record the program wrote.
void TstTabelaParadox::mesmosBytesDaBiblioteca_data()
{
    QTest::addColumn<QList<Campo>>("estrutura");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QByteArray>("senha");
    const QList<Campo> pequena = campos({alfaC("C_UPS", 7), alfaC("C_ID_NOME", 12), dataC("D_LIBERA"), inteiroC("N_QTD")});
    QList<Campo> larga; // 255 fields
    for (int i = 0; i < 255; ++i)
        larga.append(i % 3 == 0 ? alfaC(qPrintable(QStringLiteral("C_%1").arg(i)), 1 + i % 9)
                     : i % 3 == 1 ? dataC(qPrintable(QStringLiteral("D_%1").arg(i)))
                                  : inteiroC(qPrintable(QStringLiteral("N_%1").arg(i))));
    QList<Campo> textos; // records of 1,275 bytes: one or a few a block
    for (int i = 0; i < 5; ++i)
        textos.append(alfaC(qPrintable(QStringLiteral("C_TEXTO%1").arg(i)), 255));
    const QByteArray senha("plorimenta");
    for (const QByteArray& s : {QByteArray(), senha}) {
        const char* tipo = s.isEmpty() ? "" : ", protegida";
        // 2 KB blocks of 27-byte records: 75 records a block
        for (int linhas : {0, 1, 75, 76, 150, 3001})
            QTest::addRow("4 campos, %d linhas%s", linhas, tipo) << pequena << linhas << s;
        for (int linhas : {1, 7, 40})
            QTest::addRow("255 campos, %d linhas%s", linhas, tipo) << larga << linhas << s;
        for (int linhas : {0, 1, 2, 3, 9})
            QTest::addRow("textos de 255, %d linhas%s", linhas, tipo) << textos << linhas << s;
    }
}

void TstTabelaParadox::mesmosBytesDaBiblioteca()
{
    QFETCH(QList<Campo>, estrutura);
    QFETCH(int, linhas);
    QFETCH(QByteArray, senha);
    const QString nosso = m_dir.filePath(QStringLiteral("CCitFAT.DB"));
    {
        Escritor escritor(nosso, estrutura, QString::fromLatin1(senha));
        for (int n = 0; n < linhas; ++n) {
            QVector<QVariant> linha(estrutura.size());
            for (int i = 0; i < linha.size(); ++i)
                linha[i] = valorDe(estrutura.at(i), n, i);
            escritor.acrescentar(linha);
        }
        escritor.fechar();
    }
    const QString dela = m_dir.filePath(QStringLiteral("Ref") + QStringLiteral("/CCitFAT.DB"));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Ref")));
    const QByteArray referencia = tabelaDaBiblioteca(dela, estrutura, linhas, senha);
    QVERIFY(!referencia.isEmpty());
    const QByteArray escrito = le(nosso);
    const int cabecalho = u16(escrito, 0x02);
    QCOMPARE(escrito.size(), referencia.size());
    const QByteArray a = semVariaveis(escrito.left(cabecalho), int(estrutura.size())) + escrito.mid(cabecalho);
    const QByteArray b = semVariaveis(referencia.left(cabecalho), int(estrutura.size())) + referencia.mid(cabecalho);
    qsizetype diferente = 0;
    while (diferente < a.size() && a[diferente] == b[diferente])
        ++diferente;
    QVERIFY2(diferente == a.size(), qPrintable(QStringLiteral("byte 0x%1 (cabeçalho de 0x%2 bytes): 0x%3 em vez de 0x%4")
                                                   .arg(diferente, 0, 16)
                                                   .arg(cabecalho, 0, 16)
                                                   .arg(uchar(a.at(diferente)), 0, 16)
                                                   .arg(uchar(b.at(diferente)), 0, 16)));

    pxdoc_t* doc = PX_new();
    QVERIFY(doc);
    QCOMPARE(PX_open_file(doc, QFile::encodeName(nosso).constData()), 0);
    QCOMPARE(PX_get_num_records(doc), linhas);
    QByteArray dados(PX_get_recordsize(doc), '\0');
    for (int n = 0; n < linhas; ++n) {
        QVERIFY(PX_get_record(doc, n, dados.data()));
        QVERIFY2(dados == registroDe(estrutura, n), qPrintable(QStringLiteral("registro %1").arg(n)));
    }
    PX_delete(doc);

    Leitor leitor(nosso, QString::fromLatin1(senha));
    QCOMPARE(leitor.protegida(), !senha.isEmpty());
    QCOMPARE(lerTudo(leitor).size(), linhas);
}

// A row as the engine gives it (texts in UTF-8, integers, reals, nulls) is
// written as the same row of QVariants: plain and accented texts, texts
// longer than the field, numbers in text fields and texts in number fields,
// dates with spaces before them and dates that are not dates; and a value
// that is refused is refused the same way.
void TstTabelaParadox::valoresDoMotorComoVariants()
{
    using db::ValorBruto;
    const QList<Campo> estrutura = campos({alfaC("C_NOME", 6), dataC("D_LIBERA"), inteiroC("N_QTD")});
    auto texto = [](const char* t) {
        ValorBruto v;
        v.tipo = ValorBruto::Tipo::Texto;
        v.utf8 = t;
        v.bytes = int(std::strlen(t));
        return v;
    };
    auto inteiro = [](qint64 n) {
        ValorBruto v;
        v.tipo = ValorBruto::Tipo::Inteiro;
        v.inteiro = n;
        return v;
    };
    auto real = [](double x) {
        ValorBruto v;
        v.tipo = ValorBruto::Tipo::Real;
        v.real = x;
        return v;
    };
    const ValorBruto nulo;
    const QList<QVector<ValorBruto>> brutas = {
        {texto("MARIA"), texto("2026-02-28"), inteiro(-7)},
        {texto("CONCEIÇÃO"), texto(" 1931-02-28"), inteiro(0)},
        {texto("ANA MARIA DA SILVA"), texto("2026-02-30"), texto(" 42 ")},
        {inteiro(1234567), inteiro(20260228), texto("")},
        {real(2.5), texto("31/12/1950"), real(3)},
        {texto(""), nulo, nulo},
        {nulo, texto("2026-02-01T10:00:00"), inteiro(2147483647)},
    };
    const QString porVariants = m_dir.filePath(QStringLiteral("Variants.DB"));
    const QString porBrutos = m_dir.filePath(QStringLiteral("Brutos.DB"));
    {
        Escritor a(porVariants, estrutura);
        Escritor b(porBrutos, estrutura);
        for (const QVector<ValorBruto>& linha : brutas) {
            QVector<QVariant> v;
            for (const ValorBruto& x : linha)
                v << (x.tipo == ValorBruto::Tipo::Nulo      ? QVariant()
                      : x.tipo == ValorBruto::Tipo::Inteiro ? QVariant(qlonglong(x.inteiro))
                      : x.tipo == ValorBruto::Tipo::Real    ? QVariant(x.real)
                                                            : QVariant(QString::fromUtf8(x.utf8, x.bytes)));
            a.acrescentar(v);
            b.acrescentar(linha.constData(), int(linha.size()));
        }
        for (const QVector<ValorBruto>& ruim : {QVector<ValorBruto> {texto("X"), nulo, texto("doze")},
                                                QVector<ValorBruto> {texto("X"), nulo, inteiro(qint64(1) << 40)},
                                                QVector<ValorBruto> {texto("X"), nulo}}) {
            QVERIFY_THROWS_EXCEPTION(ErroParadox, b.acrescentar(ruim.constData(), int(ruim.size())));
        }
        a.fechar();
        b.fechar();
    }
    const QByteArray x = le(porVariants), y = le(porBrutos);
    const int cabecalho = u16(x, 0x02);
    QCOMPARE(y.size(), x.size());
    QVERIFY(x.mid(cabecalho) == y.mid(cabecalho));
    Leitor leitor(porBrutos);
    const QList<QVector<QVariant>> lidas = lerTudo(leitor);
    QCOMPARE(lidas.size(), brutas.size());
    QCOMPARE(lidas.at(1), (QVector<QVariant> {QStringLiteral("CONCEI"), QStringLiteral("1931-02-28"), qlonglong(0)}));
    QCOMPARE(lidas.at(2), (QVector<QVariant> {QStringLiteral("ANA MA"), QVariant(), qlonglong(42)}));
}

QTEST_GUILESS_MAIN(TstTabelaParadox)
#include "tst_tabela_paradox.moc"
