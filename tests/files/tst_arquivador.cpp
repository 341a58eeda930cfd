// The archiver wrapper against the real arj program.
#include "common/Notifier.h"
#include "files/Arquivador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace zentra;

namespace {

// A password no file name or arj text contains, to look for it everywhere.
const QString SENHA = QStringLiteral("Zq7Segred0");
// The capacity of a 1.44 MB diskette.
constexpr qint64 CAPACIDADE_DISQUETE = 1457664;

// Creates the missing parent folders first, so a test can write a nested name such as
// "BD/CADPAC.DB" into an empty temporary folder. An existing file is replaced whole.
void grava(const QString& caminho, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(caminho));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads as a marker text, not as empty bytes, so a missing file never
// compares equal to one that is really empty, such as vazio.txt.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<ausente>");
    return f.readAll();
}

// Name -> content of every entry of a folder (subfolders shown as "<pasta>").
QMap<QString, QByteArray> conteudo(const QString& pasta)
{
    // The map is ordered by name, so two snapshots of a folder compare equal whatever order the
    // file system lists them in.
    QMap<QString, QByteArray> m;
    // Hidden entries are listed too, so a dot file left behind by a run shows up as a difference.
    const QFileInfoList lista =
        QDir(pasta).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& f : lista)
        m.insert(f.fileName(), f.isDir() ? QByteArray("<pasta>") : le(f.absoluteFilePath()));
    return m;
}

// The same seed gives the same bytes on every run. Random bytes hardly compress, so the size of an
// archive follows the size given here, and the tests rely on that to know how many volumes to
// expect.
QByteArray aleatorio(qsizetype tamanho, quint32 semente)
{
    QRandomGenerator g(semente);
    QByteArray b(tamanho, Qt::Uninitialized);
    // Each 32-bit number fills four bytes, lowest first. The inner bound covers sizes that are not
    // multiples of four: with a size of 6, the second round writes only bytes 4 and 5. Every byte
    // gets written, which the uninitialized buffer needs.
    for (qsizetype i = 0; i < tamanho; i += 4) {
        const quint32 v = g.generate();
        for (int k = 0; k < 4 && i + k < tamanho; ++k)
            b[i + k] = char((v >> (8 * k)) & 0xff);
    }
    return b;
}

// The password is nowhere a user or a log could see it.
void semSenhaEm(const RecordingNotifier& notas, const ResultadoArj& r)
{
    // The search ignores case because the grouping turns the password into lower case, and that
    // form must not leak either.
    for (const QString& t : notas.textos())
        QVERIFY2(!t.contains(SENHA, Qt::CaseInsensitive), qPrintable(t));
    QVERIFY2(!r.diagnostico.contains(SENHA, Qt::CaseInsensitive), qPrintable(r.diagnostico));
    QVERIFY2(!r.mensagem.contains(SENHA, Qt::CaseInsensitive), qPrintable(r.mensagem));
    for (const QString& a : r.argumentos)
        QVERIFY2(!a.contains(SENHA, Qt::CaseInsensitive), qPrintable(a));
}

// A small package of files: accented content, a name with spaces, binary data.
QMap<QString, QByteArray> pacote()
{
    // The names match the file specs in idaEVolta, so a file added here also needs a spec there.
    // The empty file must come back as an existing file of zero bytes.
    return {
        {QStringLiteral("CADPAC.DB"), aleatorio(20000, 7)},
        {QStringLiteral("laudo da paciente.txt"),
         QStringLiteral("Paciente: Conceição Araújo\nResultado: lesão intra-epitelial de baixo grau\n").toUtf8()},
        {QStringLiteral("vazio.txt"), QByteArray()},
    };
}

void gravaPacote(const QString& pasta, const QMap<QString, QByteArray>& arquivos)
{
    for (auto it = arquivos.cbegin(); it != arquivos.cend(); ++it)
        grava(QDir(pasta).filePath(it.key()), it.value());
}

// Selects which compaction call idaEVolta makes. The data table holds it as an int, which QtTest
// can store without declaring the enum as a metatype, and the test casts it back.
enum class Modo { Pacote, Agrupamento, BaseNacional };

} // namespace

// QtTest runs the private slots in order of declaration, once for each row of the matching _data
// slot, with init and cleanup around every row. Each test builds its files in its own temporary
// folder, calls the archiver functions, then checks the result, the notices recorded in m_notas
// and what is left on disk. ZENTRA_ARJ, PATH and the installed notifier belong to the whole
// process, so a test that changes them must not let the change reach the next row.
class TstArquivador : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A value inherited from the developer's environment would otherwise choose the program
        // for the tests that expect the arj found on PATH.
        qunsetenv("ZENTRA_ARJ");
        // A fresh recorder for each row: checks such as "exactly one notice" would fail if notices
        // of an earlier row were still in it.
        m_notas = RecordingNotifier();
        m_escopo = new NotifierScope(&m_notas);
    }
    void cleanup()
    {
        // The scope is a pointer because it has to outlive init and last through the test body. It
        // is released here, before the next init replaces the recorder it points to.
        delete m_escopo;
        m_escopo = nullptr;
        // Done here as well as in init, because QtTest also calls cleanup after a failed check,
        // when the test body has returned early.
        qunsetenv("ZENTRA_ARJ");
    }

    void senhaDasConfiguracoes_data();
    void senhaDasConfiguracoes();
    void volumesDoArquivo_data();
    void volumesDoArquivo();
    void idaEVolta_data();
    void idaEVolta();
    void emVolumesDeDisquete();
    void arquivoDanificadoOuSenhaErrada_data();
    void arquivoDanificadoOuSenhaErrada();
    void compactacaoIncompleta_data();
    void compactacaoIncompleta();
    void restauracaoPreservaCFGCAM_data();
    void restauracaoPreservaCFGCAM();
    void programaAusente_data();
    void programaAusente();

private:
    RecordingNotifier m_notas;
    NotifierScope* m_escopo = nullptr;
};

void TstArquivador::senhaDasConfiguracoes_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("esperada");
    // The null string means that no file is written at all, unlike the rows below, where the file
    // exists but gives no usable password.
    QTest::newRow("sem arquivo") << QString() << QStringLiteral("BRUNELK");
    QTest::newRow("sem a chave") << QStringLiteral("[Servidor]\nConexao=x\n") << QStringLiteral("BRUNELK");
    // A key that is present but empty counts as missing, so the default is used and not an empty
    // password.
    QTest::newRow("chave vazia") << QStringLiteral("[Arquivador]\nSenha=\n") << QStringLiteral("BRUNELK");
    QTest::newRow("senha própria") << QStringLiteral("[Arquivador]\nSenha=Outra9\n") << QStringLiteral("Outra9");
    // The key counts only inside its own section; the same name elsewhere in the file is ignored.
    QTest::newRow("em outra seção") << QStringLiteral("[Geral]\nSenha=Nao\n") << QStringLiteral("BRUNELK");
}

void TstArquivador::senhaDasConfiguracoes()
{
    QFETCH(QString, ini);
    QFETCH(QString, esperada);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("zentra.ini"));
    // Tests for null, not for empty: only the "sem arquivo" row leaves the settings file out.
    if (!ini.isNull())
        grava(arquivo, ini.toUtf8());
    QCOMPARE(senhaArquivador(arquivo), esperada);
}

void TstArquivador::volumesDoArquivo_data()
{
    QTest::addColumn<QStringList>("existentes");
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<QStringList>("esperados");
    // A volume-like name with another base (OUTRO.A03) and another extension of the same base
    // (BK.TXT) must both stay out.
    QTest::newRow("três volumes")
        << QStringList{"BK.ARJ", "BK.A01", "BK.A02", "OUTRO.A03", "BK.TXT"} << "BK.ARJ"
        << QStringList{"BK.ARJ", "BK.A01", "BK.A02"};
    // A02 is missing, so the list ends at A01 even though A03 exists: volumes after a gap are not
    // part of a usable set.
    QTest::newRow("para na primeira falta")
        << QStringList{"BK.ARJ", "BK.A01", "BK.A03"} << "BK.ARJ" << QStringList{"BK.ARJ", "BK.A01"};
    // The base name must match whole: BKX.A01 begins with BK but belongs to another archive.
    QTest::newRow("arquivo só") << QStringList{"BK.ARJ", "BKX.A01"} << "BK.ARJ" << QStringList{"BK.ARJ"};
    // The extension follows the letter case of the first name. After ab.arj comes ab.a01, then
    // ab.a02 is looked for, and ab.A02 does not answer to it on a case-sensitive file system.
    QTest::newRow("minúsculas") << QStringList{"ab.arj", "ab.a01", "ab.A02"} << "ab.arj"
                                << QStringList{"ab.arj", "ab.a01"};
    // The numbering goes on from A09 to A10 and the order stays by volume number.
    QTest::newRow("além de dez")
        << QStringList{"S.ARJ", "S.A01", "S.A02", "S.A03", "S.A04", "S.A05", "S.A06", "S.A07", "S.A08", "S.A09",
                       "S.A10", "S.A11"}
        << "S.ARJ"
        << QStringList{"S.ARJ", "S.A01", "S.A02", "S.A03", "S.A04", "S.A05", "S.A06", "S.A07", "S.A08", "S.A09",
                       "S.A10", "S.A11"};
    // Without the first file there is no set: the result is empty although BK.A01 exists.
    QTest::newRow("primeiro ausente") << QStringList{"BK.A01"} << "BK.ARJ" << QStringList{};
}

void TstArquivador::volumesDoArquivo()
{
    QFETCH(QStringList, existentes);
    QFETCH(QString, primeiro);
    QFETCH(QStringList, esperados);
    QTemporaryDir dir;
    for (const QString& n : existentes)
        grava(dir.filePath(n), "x");
    QStringList obtidos;
    // The zentra:: prefix is needed, since inside the class the plain name means the test slot.
    // Only file names are compared, as the temporary folder differs on each run, and the list
    // comparison also checks their order.
    for (const QString& v : zentra::volumesDoArquivo(dir.filePath(primeiro)))
        obtidos << QFileInfo(v).fileName();
    QCOMPARE(obtidos, esperados);
}

void TstArquivador::idaEVolta_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("nome");
    // The password that opens the finished archive, which may differ from the one given when
    // packing. Empty means the archive has none.
    QTest::addColumn<QString>("senhaDeLeitura");
    QTest::addColumn<bool>("pelaVariavel"); // the program named by ZENTRA_ARJ
    QTest::newRow("pacote") << int(Modo::Pacote) << QStringLiteral("Export/F3550308.ARJ") << SENHA << false;
    QTest::newRow("pacote sem extensão, ZENTRA_ARJ")
        << int(Modo::Pacote) << QStringLiteral("Export/EXPORTA") << SENHA << true;
    // The grouping keeps the password in lower case: it opens only with that.
    QTest::newRow("agrupamento") << int(Modo::Agrupamento) << QStringLiteral("AB200107.ARJ") << SENHA.toLower()
                                 << false;
    QTest::newRow("base nacional") << int(Modo::BaseNacional) << QStringLiteral("020503.ARJ") << QString() << false;
}

void TstArquivador::idaEVolta()
{
    QFETCH(int, modo);
    QFETCH(QString, nome);
    QFETCH(QString, senhaDeLeitura);
    QFETCH(bool, pelaVariavel);
    QTemporaryDir home;
    if (pelaVariavel) {
        // A copy of arj under another name, out of PATH: only the variable finds it.
        const QString copia = home.filePath(QStringLiteral("programas/arquivador"));
        QDir().mkpath(QFileInfo(copia).absolutePath());
        // Needs a real arj on PATH; without it findExecutable returns an empty string and the copy
        // fails.
        QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("arj")), copia));
        QVERIFY(QFile::setPermissions(copia, QFile::ReadOwner | QFile::ExeOwner));
        qputenv("ZENTRA_ARJ", copia.toLocal8Bit());
        // Confirms that the variable is obeyed before the round trip relies on it; otherwise the
        // arj on PATH could do the work and the row would prove nothing.
        QCOMPARE(programaArquivador(), copia);
    }
    const auto arquivos = pacote();
    gravaPacote(home.filePath(QStringLiteral("BD")), arquivos);
    // Relative names, in the working folder, as the transfers give them.
    const QStringList specs{QStringLiteral("BD/*.DB"), QStringLiteral("BD/laudo da paciente.txt"),
                            QStringLiteral("BD/vazio.txt")};

    ResultadoArj r;
    switch (Modo(modo)) {
    case Modo::Pacote: r = Compacta_ARJ(nome, specs, home.path(), SENHA); break;
    case Modo::Agrupamento: r = Compacta_Agrupamento(nome, specs, home.path(), SENHA); break;
    case Modo::BaseNacional: r = Compacta_Base_Nacional(nome, specs, home.path()); break;
    }
    QVERIFY2(r.ok, qPrintable(r.diagnostico));
    QCOMPARE(m_notas.textos(), QStringList());
    semSenhaEm(m_notas, r);
    // With -g? arj asks for the password, so it need not stand in the command line, where a
    // process list would show it.
    if (!senhaDeLeitura.isEmpty())
        QVERIFY(r.argumentos.contains(QStringLiteral("-g?")));

    // The expected path goes through nomeDoArquivoArj because one row gives a name with no
    // extension: "Export/EXPORTA" must still end in .ARJ.
    const QString arquivo = home.filePath(nomeDoArquivoArj(nome));
    QVERIFY(arquivo.endsWith(QStringLiteral(".ARJ")));
    QCOMPARE(r.volumes, QStringList{arquivo});
    // Nothing but the archive was left beside it.
    QCOMPARE(QDir(QFileInfo(arquivo).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                 .filter(QStringLiteral(".arj-")),
             QStringList());

    const ResultadoArj t = Testa_ARJ(arquivo, home.path(), senhaDeLeitura);
    QVERIFY2(t.ok, qPrintable(t.diagnostico));
    QCOMPARE(t.codigo, 0);
    if (!senhaDeLeitura.isEmpty()) {
        // The archive really is protected: it does not open without the password.
        QVERIFY(!Testa_ARJ(arquivo, home.path(), QString()).ok);
        // Letter case counts: for the package Zq7Segred0 opens and ZQ7SEGRED0 does not. These
        // refused tests must also be silent, since the check after the extraction still expects no
        // notices at all.
        QVERIFY(!Testa_ARJ(arquivo, home.path(), senhaDeLeitura.toUpper()).ok);
    }

    const QString saida = home.filePath(QStringLiteral("Import"));
    // The grouping is given the password in mixed case, though its archive opens only with lower
    // case, so Descompacta_Agrupamento has to convert it itself. The other modes get exactly the
    // reading password.
    const ResultadoArj d = Modo(modo) == Modo::Agrupamento
                               ? Descompacta_Agrupamento(arquivo, saida, home.path(), SENHA)
                               : Descompacta_ARJ(arquivo, saida, home.path(), senhaDeLeitura);
    QVERIFY2(d.ok, qPrintable(d.diagnostico));
    QCOMPARE(m_notas.textos(), QStringList());
    semSenhaEm(m_notas, d);
    // The files were packed as BD/... but must land directly in Import: a BD subfolder would
    // appear as an extra "<pasta>" entry and fail the comparison.
    QCOMPARE(conteudo(saida), arquivos);
}

void TstArquivador::emVolumesDeDisquete()
{
    QTemporaryDir home;
    // 3500 KiB are 3,584,000 bytes, about 2.46 diskettes of 1,457,664 bytes, so the set takes
    // three volumes. Changing the size changes the volume names expected below.
    const QByteArray dados = aleatorio(3500 * 1024, 42);
    grava(home.filePath(QStringLiteral("BD/CADPAC.DB")), dados);
    // An older, larger set of the same name: none of it may pass for part of the new one.
    const QString lugar = home.filePath(QStringLiteral("BackUp"));
    // Four old volumes against three new ones: BK.A03 is the one that no new file overwrites, so
    // it must be removed, or it would be read as the fourth volume of the new set.
    for (const char* v : {"BK.ARJ", "BK.A01", "BK.A02", "BK.A03"})
        grava(QDir(lugar).filePath(QString::fromLatin1(v)), "velho");
    // A file outside the set has to survive the removal of the old volumes.
    grava(QDir(lugar).filePath(QStringLiteral("LEIAME.TXT")), "fica");

    const ResultadoArj r =
        Compacta_ARJ(QStringLiteral("BackUp/BK.ARJ"), {QStringLiteral("BD/*.*")}, home.path(), SENHA, true);
    QVERIFY2(r.ok, qPrintable(r.diagnostico));
    QVERIFY(r.argumentos.contains(QStringLiteral("-v1440")));
    // With -y arj answers yes to its own questions, such as the one before each new volume, which
    // nobody is there to answer.
    QVERIFY(r.argumentos.contains(QStringLiteral("-y")));
    semSenhaEm(m_notas, r);

    const QStringList esperados{QDir(lugar).filePath("BK.ARJ"), QDir(lugar).filePath("BK.A01"),
                                QDir(lugar).filePath("BK.A02")};
    QCOMPARE(r.volumes, esperados);
    QCOMPARE(zentra::volumesDoArquivo(esperados.first()), esperados);
    // Sorted by name here, so BK.A01 comes before BK.ARJ; the lists above are in volume order,
    // with the .ARJ first.
    QCOMPARE(QDir(lugar).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"BK.A01", "BK.A02", "BK.ARJ", "LEIAME.TXT"}));
    for (const QString& v : esperados) {
        const qint64 tamanho = QFileInfo(v).size();
        QVERIFY2(tamanho > 0 && tamanho <= CAPACIDADE_DISQUETE, qPrintable(v + " " + QString::number(tamanho)));
    }

    // The set as gathered from diskettes, read back through every volume.
    const QString bd = home.filePath(QStringLiteral("BDNOVO"));
    const ResultadoArj d = Restaura_Copia_ARJ(esperados.first(), bd, home.path(), SENHA, true);
    QVERIFY2(d.ok, qPrintable(d.diagnostico));
    QVERIFY(d.argumentos.contains(QStringLiteral("-va")));
    semSenhaEm(m_notas, d);
    // The pieces of the table from three volumes must join into a single file, with no partial or
    // temporary one beside it.
    QCOMPARE(QDir(bd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("CADPAC.DB")});
    QVERIFY(le(QDir(bd).filePath(QStringLiteral("CADPAC.DB"))) == dados);
    QCOMPARE(m_notas.textos(), QStringList());
}

void TstArquivador::arquivoDanificadoOuSenhaErrada_data()
{
    QTest::addColumn<bool>("volumes");
    QTest::addColumn<QString>("dano"); // "senha", "corte" (truncate the last volume), "falta" (drop it)
    QTest::newRow("senha errada") << false << QStringLiteral("senha");
    QTest::newRow("arquivo cortado") << false << QStringLiteral("corte");
    QTest::newRow("volumes, senha errada") << true << QStringLiteral("senha");
    QTest::newRow("último volume cortado") << true << QStringLiteral("corte");
    // Only a set of volumes has this row: in a single archive the last file is also the first, and
    // nothing would be left to open.
    QTest::newRow("último volume ausente") << true << QStringLiteral("falta");
}

void TstArquivador::arquivoDanificadoOuSenhaErrada()
{
    QFETCH(bool, volumes);
    QFETCH(QString, dano);
    QTemporaryDir home;
    // 2000 KiB are 2,048,000 bytes, more than one diskette and less than two, so two volumes; 300
    // KiB stay in a single archive. The volume count is checked below.
    const QByteArray dados = aleatorio(volumes ? 2000 * 1024 : 300 * 1024, 5);
    grava(home.filePath(QStringLiteral("BD/CADPAC.DB")), dados);
    grava(home.filePath(QStringLiteral("BD/CFGCAM.DB")), "arquivo");
    const ResultadoArj c =
        Compacta_ARJ(QStringLiteral("BK.ARJ"), {QStringLiteral("BD/*.*")}, home.path(), SENHA, volumes);
    QVERIFY2(c.ok, qPrintable(c.diagnostico));
    QCOMPARE(c.volumes.size(), volumes ? 2 : 1);

    QString senha = SENHA;
    // In a set this is the second volume, so the first one stays intact and the damage shows only
    // when the reading goes on to the next.
    const QString ultimo = c.volumes.last();
    if (dano == QLatin1String("senha")) {
        senha = QStringLiteral("Outra1");
    } else if (dano == QLatin1String("corte")) {
        QFile f(ultimo);
        QVERIFY(f.resize(f.size() / 2));
    } else {
        QVERIFY(QFile::remove(ultimo));
    }

    // The test is given just the first volume and must still notice a fault, or an absence, in the
    // last one.
    const ResultadoArj t = Testa_ARJ(c.volumes.first(), home.path(), senha);
    QVERIFY(!t.ok);
    QVERIFY(t.codigo != 0);
    QCOMPARE(t.mensagem, QStringLiteral("Problemas para descompactar o arquivo."));

    // The target holds tables of its own: none of them may change.
    const QString alvo = home.filePath(QStringLiteral("Import"));
    // This name is also in the archive, so an extraction straight into the target would overwrite
    // it. CFGCAM.DB is in the archive but not here, so a partial extraction would show as a new
    // entry.
    grava(QDir(alvo).filePath(QStringLiteral("CADPAC.DB")), "tabela local");
    const auto antes = conteudo(alvo);
    // Starts the count again, so that the single notice expected below can come only from the
    // extraction.
    m_notas.entries.clear();
    const ResultadoArj d = volumes ? Restaura_Copia_ARJ(c.volumes.first(), alvo, home.path(), senha, true)
                                   : Descompacta_ARJ(c.volumes.first(), alvo, home.path(), senha);
    QVERIFY(!d.ok);
    QCOMPARE(d.mensagem, QStringLiteral("Problemas para descompactar o arquivo."));
    QCOMPARE(m_notas.entries.size(), 1);
    QCOMPARE(m_notas.entries.first().kind, Notifier::Kind::Simples);
    QCOMPARE(m_notas.entries.first().texto, QStringLiteral("Problemas para descompactar o arquivo."));
    QCOMPARE(conteudo(alvo), antes);
    semSenhaEm(m_notas, d);
    semSenhaEm(m_notas, t);

    // The extraction alone, as for an archive the run has just made and
    // tested (the grouping's read-back), finds the same damage.
    PedidoArj p;
    p.arquivo = c.volumes.first();
    p.destino = alvo;
    p.pasta = home.path();
    p.senha = senha;
    p.volumes = volumes;
    // Declares the archive already tested. Even so, the extraction must find the damage by itself
    // and leave the target as it was; the earlier snapshot still serves, because the call before
    // changed nothing.
    p.jaTestado = true;
    const ResultadoArj e = descompactarArj(p);
    QVERIFY(!e.ok);
    QVERIFY(e.codigo != 0);
    QCOMPARE(e.mensagem, QStringLiteral("Problemas para descompactar o arquivo."));
    QCOMPARE(conteudo(alvo), antes);
    semSenhaEm(m_notas, e);
}

void TstArquivador::compactacaoIncompleta_data()
{
    QTest::addColumn<QStringList>("specs");
    QTest::addColumn<bool>("volumes");
    // CADLAB.DB is never created, so arj can pack one of the two files. A package with a table
    // missing counts as a failure, not as a partial success.
    QTest::newRow("uma tabela ausente")
        << QStringList{QStringLiteral("BD/CADPAC.DB"), QStringLiteral("BD/CADLAB.DB")} << false;
    QTest::newRow("nada a compactar") << QStringList{QStringLiteral("BD/*.XYZ")} << false;
    QTest::newRow("volumes, uma tabela ausente")
        << QStringList{QStringLiteral("BD/CADPAC.DB"), QStringLiteral("BD/CADLAB.DB")} << true;
}

void TstArquivador::compactacaoIncompleta()
{
    QFETCH(QStringList, specs);
    QFETCH(bool, volumes);
    QTemporaryDir home;
    // Large enough for two volumes in the volume row, so the failure is also tried when the set
    // has more than one file to discard.
    grava(home.filePath(QStringLiteral("BD/CADPAC.DB")), aleatorio(volumes ? 2000 * 1024 : 1000, 9));
    // The package of an earlier run stays as it was.
    grava(home.filePath(QStringLiteral("Export/F1.ARJ")), "pacote anterior");
    const auto antes = conteudo(home.filePath(QStringLiteral("Export")));

    const ResultadoArj r = Compacta_ARJ(QStringLiteral("Export/F1.ARJ"), specs, home.path(), SENHA, volumes);
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, 1); // arj's warning: a file to add was not found
    QCOMPARE(r.mensagem, QStringLiteral("Problemas para compactar o arquivo."));
    // No volume is reported after a failure, so a caller cannot take an incomplete archive for a
    // finished one.
    QCOMPARE(r.volumes, QStringList());
    QCOMPARE(m_notas.entries.size(), 1);
    QCOMPARE(m_notas.entries.first().kind, Notifier::Kind::Simples);
    QCOMPARE(m_notas.entries.first().texto, QStringLiteral("Problemas para compactar o arquivo."));
    // Covers both sides: the earlier package keeps its content, and no new archive, volume or
    // temporary file appears beside it.
    QCOMPARE(conteudo(home.filePath(QStringLiteral("Export"))), antes);
    semSenhaEm(m_notas, r);
}

void TstArquivador::restauracaoPreservaCFGCAM_data()
{
    QTest::addColumn<bool>("cfgLocal");
    QTest::addColumn<bool>("deVolumes");
    QTest::newRow("base com CFGCAM") << true << false;
    QTest::newRow("base sem CFGCAM") << false << false;
    QTest::newRow("volumes, base com CFGCAM") << true << true;
}

void TstArquivador::restauracaoPreservaCFGCAM()
{
    QFETCH(bool, cfgLocal);
    QFETCH(bool, deVolumes);
    QTemporaryDir home;
    // The larger size makes the copy span two volumes, so the exclusion is also tried on a restore
    // from a set.
    const QByteArray tabela = aleatorio(deVolumes ? 2000 * 1024 : 4000, 3);
    grava(home.filePath(QStringLiteral("Origem/CFGCAM.DB")), "configuração da cópia");
    grava(home.filePath(QStringLiteral("Origem/CADPAC.DB")), tabela);
    const ResultadoArj c = Compacta_ARJ(QStringLiteral("BackUp/Bk130502.ARJ"), {QStringLiteral("Origem/*.*")},
                                        home.path(), SENHA, deVolumes);
    QVERIFY2(c.ok, qPrintable(c.diagnostico));

    const QString bd = home.filePath(QStringLiteral("BD"));
    // The ordinary table is there to be replaced, in contrast with CFGCAM.DB, which is kept when
    // the base already has one.
    grava(QDir(bd).filePath(QStringLiteral("CADPAC.DB")), "tabela antiga");
    if (cfgLocal)
        grava(QDir(bd).filePath(QStringLiteral("CFGCAM.DB")), "configuração desta máquina");

    const ResultadoArj r = Restaura_Copia_ARJ(c.volumes.first(), bd, home.path(), SENHA, deVolumes);
    QVERIFY2(r.ok, qPrintable(r.diagnostico));
    // The file is excluded only when the target has its own. A base without CFGCAM.DB must receive
    // the one from the copy, or it would end up with none.
    QCOMPARE(r.argumentos.contains(QStringLiteral("-xCFGCAM.DB")), cfgLocal);
    QVERIFY(le(QDir(bd).filePath(QStringLiteral("CADPAC.DB"))) == tabela);
    QCOMPARE(QString::fromUtf8(le(QDir(bd).filePath(QStringLiteral("CFGCAM.DB")))),
             cfgLocal ? QStringLiteral("configuração desta máquina") : QStringLiteral("configuração da cópia"));
    QCOMPARE(QDir(bd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"CADPAC.DB", "CFGCAM.DB"}));
    QCOMPARE(m_notas.textos(), QStringList());
}

void TstArquivador::programaAusente_data()
{
    QTest::addColumn<QString>("programa"); // ZENTRA_ARJ; null: unset and nothing on PATH
    QTest::addColumn<QString>("chamada");
    QTest::addColumn<QString>("esperada");
    // The same ending closes both messages; the carriage return separates it from the cause.
    const QString copie = QStringLiteral("\rCopie o arquivo ou reinstale o programa !");
    const QString emNenhum = QStringLiteral("ARJ não encontrado em /nonexistent") + copie;
    const QString semPacote =
        QStringLiteral("ARJ não encontrado: o programa arj não está instalado (pacote arj).") + copie;
    // Each of these calls must report the missing program with the same text, whatever work it was
    // asked to do.
    for (const char* nomeChamada : {"compacta", "descompacta", "restaura", "agrupamento"}) {
        QTest::addRow("ZENTRA_ARJ inexistente, %s", nomeChamada)
            << QStringLiteral("/nonexistent") << QString::fromLatin1(nomeChamada) << emNenhum;
    }
    QTest::newRow("fora do PATH, compacta") << QString() << QStringLiteral("compacta") << semPacote;
    QTest::newRow("fora do PATH, verifica") << QString() << QStringLiteral("verifica") << semPacote;
    QTest::newRow("ZENTRA_ARJ inexistente, verifica")
        << QStringLiteral("/nonexistent") << QStringLiteral("verifica") << emNenhum;
}

void TstArquivador::programaAusente()
{
    QFETCH(QString, programa);
    QFETCH(QString, chamada);
    QFETCH(QString, esperada);
    QTemporaryDir home;
    grava(home.filePath(QStringLiteral("BD/CADPAC.DB")), "dados");
    // Not a valid archive: the missing program has to be reported before the content of this file
    // matters.
    grava(home.filePath(QStringLiteral("BK.ARJ")), "não é lido");
    // PATH belongs to the whole process and cleanup resets only ZENTRA_ARJ, so the old value is
    // kept here and put back after the call.
    const QByteArray pathAntes = qgetenv("PATH");
    if (programa.isNull())
        qputenv("PATH", home.path().toLocal8Bit());
    else
        qputenv("ZENTRA_ARJ", programa.toLocal8Bit());
    // Folders appear only as "<pasta>", which is enough to notice a new archive or an Import
    // folder created before the program was looked for.
    const auto antes = conteudo(home.path());

    bool ok = true;
    if (chamada == QLatin1String("verifica")) {
        // This call returns only a bool, so its text can be checked only through the notice
        // recorded below.
        ok = Verifica_ARJ();
    } else {
        ResultadoArj r;
        if (chamada == QLatin1String("compacta"))
            r = Compacta_ARJ(QStringLiteral("NOVO.ARJ"), {QStringLiteral("BD/*.*")}, home.path(), SENHA);
        else if (chamada == QLatin1String("descompacta"))
            r = Descompacta_ARJ(QStringLiteral("BK.ARJ"), QStringLiteral("Import"), home.path(), SENHA);
        else if (chamada == QLatin1String("restaura"))
            r = Restaura_Copia_ARJ(QStringLiteral("BK.ARJ"), QStringLiteral("BD"), home.path(), SENHA, true);
        else
            r = Compacta_Agrupamento(QStringLiteral("AB.ARJ"), {QStringLiteral("BD/*.*")}, home.path(), SENHA, true);
        ok = r.ok;
        QCOMPARE(r.mensagem, esperada);
        // -1 says that arj never ran; it cannot be confused with an exit code of the program, such
        // as the 1 of an incomplete compaction.
        QCOMPARE(r.codigo, -1);
    }
    qputenv("PATH", pathAntes);
    QVERIFY(!ok);
    QCOMPARE(m_notas.entries.size(), 1);
    // A missing program is an Alerta, while a failed compaction or extraction gives a Simples
    // notice, and it must be shown once only.
    QCOMPARE(m_notas.entries.first().kind, Notifier::Kind::Alerta);
    QCOMPARE(m_notas.entries.first().texto, esperada);
    QCOMPARE(conteudo(home.path()), antes);
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstArquivador)
#include "tst_arquivador.moc"
