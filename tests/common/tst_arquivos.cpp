/*
 * Checks deletion by mask, access to a diskette image as drive A, and file writes that replace a
 * file whole or not at all. Each test works in its own temporary folder and then lists that
 * folder, hidden entries included, so a leftover file shows up as an extra name. Tests that care
 * about user messages put a recording notifier in place before the call and read its texts, kinds
 * and beeps afterwards. The diskette tests format a FAT image and point an environment variable at
 * it for as long as a guard object lives.
 */
#include "common/Arquivos.h"
#include "common/GravacaoArquivo.h"
#include "common/Notifier.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <memory>

using namespace zentra;
using zentra::test::TempFolder;

namespace {

// A failed QVERIFY2 here returns from this helper alone; the test is marked failed but its next
// line still runs. The bytes reach the disk when f is closed on return, so callers can use the
// file at once. An existing file is truncated.
void criaArquivo(const QString& caminho, const QByteArray& conteudo = "x")
{
    QFile f(caminho);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(caminho));
    f.write(conteudo);
}

// Hidden is included so that dot-named temporary files are seen. The order is case-sensitive,
// capitals first, which is why expected lists read "D.arj", "b.arj".
QStringList conteudo(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A 1.44 MB FAT diskette image, with the label given (none when empty).
bool criaDisquete(const QString& imagem, const QString& rotulo) { return test::criarImagemFat(imagem, rotulo); }

// Points drive A at `dispositivo` for the lifetime of the object.
class DriveA {
public:
    // Both members are read before the body overwrites the variable. The environment belongs to
    // the whole process, so two of these objects must be nested, never interleaved.
    explicit DriveA(const QString& dispositivo)
        : m_tinha(qEnvironmentVariableIsSet("ZENTRA_DRIVE_A")), m_antes(qgetenv("ZENTRA_DRIVE_A"))
    {
        qputenv("ZENTRA_DRIVE_A", dispositivo.toLocal8Bit());
    }
    // Runs on an early return from a failed check too, so one test's image never leaks into the
    // next.
    ~DriveA()
    {
        if (m_tinha)
            qputenv("ZENTRA_DRIVE_A", m_antes);
        else
            qunsetenv("ZENTRA_DRIVE_A");
    }

private:
    // Kept apart from the value so that a variable that was not set is removed again instead of
    // being left set and empty.
    bool m_tinha;
    QByteArray m_antes;
};

} // namespace

class TstArquivos : public QObject {
    Q_OBJECT

private slots:
    void apagaPorMascara_data();
    void apagaPorMascara();
    void apagaContinuaAposFalhas();
    void apagaPastaInexistente();

    void discoProntoImagem();
    void discoNaoPronto_data();
    void discoNaoPronto();
    void rotuloVolume_data();
    void rotuloVolume();
    void rotuloDiscoIlegivel();
    void mtoolsCopiaParaDriveA();

    void gravacaoSubstituiInteiro();
    void gravacaoNovaSoDoDono_data();
    void gravacaoNovaSoDoDono();
    void gravacaoQueFalhaMantemOAnterior_data();
    void gravacaoQueFalhaMantemOAnterior();
    void temporariosAbandonados();

private:
    void exigeMtools();
};

void TstArquivos::exigeMtools()
{
    // An empty path means that the program was not found. minfo represents the mtools set, and
    // mkfs.fat does the formatting.
    if (test::programaDoSistema(QStringLiteral("mkfs.fat")).isEmpty() || test::programaDoSistema(QStringLiteral("minfo")).isEmpty())
        QSKIP("mkfs.fat ou mtools ausentes");
}

void TstArquivos::apagaPorMascara_data()
{
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QStringList>("restam");
    // Mixed case, one name without a dot and one with "tmp" before the dot, so a mask compared
    // carelessly gives a different remainder.
    const QStringList arquivos{"A.TMP", "b.tmp", "c.txt", "D.Tmp", "LEIAME", "tmp.dat"};
    // Case is ignored: A.TMP, b.tmp and D.Tmp all go, while tmp.dat stays because the mask is
    // about the ending.
    QTest::newRow("extensao sem caixa") << arquivos << "*.tmp" << QStringList{"LEIAME", "c.txt", "tmp.dat"};
    QTest::newRow("mascara maiuscula") << arquivos << "*.TMP" << QStringList{"LEIAME", "c.txt", "tmp.dat"};
    QTest::newRow("nome exato outra caixa") << arquivos << "leiame" << QStringList{"A.TMP", "D.Tmp", "b.tmp", "c.txt", "tmp.dat"};
    // One character, a dot, then an extension starting with t: this takes A.TMP, b.tmp, c.txt and
    // D.Tmp. tmp.dat has three characters before its dot and LEIAME has no dot.
    QTest::newRow("interrogacao") << arquivos << "?.t*" << QStringList{"LEIAME", "tmp.dat"};
    // "*.*" follows the DOS meaning of every file, so LEIAME goes although it has no dot; a plain
    // wildcard match would keep it.
    QTest::newRow("todos inclusive sem extensao") << arquivos << "*.*" << QStringList{};
    QTest::newRow("nenhum casa") << arquivos << "*.arj" << QStringList{"A.TMP", "D.Tmp", "LEIAME", "b.tmp", "c.txt", "tmp.dat"};
}

void TstArquivos::apagaPorMascara()
{
    QFETCH(QStringList, arquivos);
    QFETCH(QString, mascara);
    QFETCH(QStringList, restam);
    TempFolder pasta;
    for (const QString& a : arquivos)
        criaArquivo(pasta.file(a));
    RecordingNotifier rec;
    // Declared after rec and so destroyed before it; the notifier outlives the scope that refers
    // to it.
    NotifierScope escopo(&rec);

    Apaga_Arquivos(pasta.path(), mascara);

    QCOMPARE(conteudo(pasta.path()), restam);
    // Also holds for the row where nothing matches: an empty result is not an error and shows no
    // message.
    QCOMPARE(rec.textos(), QStringList());
}

// Root may delete any file, so the entries that cannot go are subfolders whose
// names match the mask: they are reported one by one and the files around them
// are still deleted.
void TstArquivos::apagaContinuaAposFalhas()
{
    TempFolder pasta;
    criaArquivo(pasta.file("a.arj"));
    // This folder gets a file inside and D.arj stays empty, so the test covers a folder that could
    // not be removed and one that could.
    QVERIFY(QDir(pasta.path()).mkdir("b.arj"));
    criaArquivo(pasta.file("b.arj/dentro.txt"));
    criaArquivo(pasta.file("c.ARJ"));
    QVERIFY(QDir(pasta.path()).mkdir("D.arj"));
    criaArquivo(pasta.file("e.arj"));
    criaArquivo(pasta.file("fica.txt"));
    RecordingNotifier rec;
    NotifierScope escopo(&rec);

    Apaga_Arquivos(pasta.path(), "*.arj");

    // The messages come with b before D, an order that ignores case, while the folder listing
    // below puts D first. c.ARJ and e.arj sort after the first failure, so their absence shows
    // that the loop went on.
    QCOMPARE(rec.textos(), (QStringList{"Não consegui excluir o arquivo b.arj", "Não consegui excluir o arquivo D.arj"}));
    for (const auto& e : rec.entries)
        QCOMPARE(e.kind, Notifier::Kind::Alerta);
    QCOMPARE(conteudo(pasta.path()), (QStringList{"D.arj", "b.arj", "fica.txt"}));
    QVERIFY(QFile::exists(pasta.file("b.arj/dentro.txt")));
}

void TstArquivos::apagaPastaInexistente()
{
    TempFolder pasta;
    RecordingNotifier rec;
    NotifierScope escopo(&rec);
    // A missing folder counts as nothing to delete: no message and no failure.
    Apaga_Arquivos(pasta.file("nao-existe"), "*.*");
    QCOMPARE(rec.entries.size(), 0);
}

void TstArquivos::discoProntoImagem()
{
    exigeMtools();
    TempFolder pasta;
    const QString imagem = pasta.file("disquete.img");
    QVERIFY(criaDisquete(imagem, "ZENTRA01"));
    DriveA drive(imagem);
    RecordingNotifier rec;
    NotifierScope escopo(&rec);

    // The drive letter is accepted in either case, and a ready disk makes no sound.
    QCOMPARE(Disco_Pronto(QLatin1Char('A')), true);
    QCOMPARE(Disco_Pronto(QLatin1Char('a')), true);
    QCOMPARE(rec.beeps, 0);
    QCOMPARE(rec.entries.size(), 0);
}

void TstArquivos::discoNaoPronto_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QChar>("unidade");
    // "inexistente" matches no branch in the test, so no image file is made.
    QTest::newRow("imagem inexistente") << "inexistente" << QChar('A');
    QTest::newRow("imagem sem sistema de arquivos") << "lixo" << QChar('A');
    QTest::newRow("imagem vazia") << "vazia" << QChar('a');
    // Here the image itself is good, so the refusal can come from the drive letter alone.
    QTest::newRow("outra unidade") << "boa" << QChar('C');
    QTest::newRow("unidade B") << "boa" << QChar('b');
}

void TstArquivos::discoNaoPronto()
{
    QFETCH(QString, situacao);
    QFETCH(QChar, unidade);
    exigeMtools();
    TempFolder pasta;
    const QString imagem = pasta.file("disquete.img");
    // A file with content but no FAT structure: existing and being readable is not enough to be
    // ready.
    if (situacao == "lixo")
        criaArquivo(imagem, QByteArray(4096, '\xAA'));
    else if (situacao == "vazia")
        criaArquivo(imagem, QByteArray());
    else if (situacao == "boa")
        QVERIFY(criaDisquete(imagem, "BOA"));
    DriveA drive(imagem);
    RecordingNotifier rec;
    NotifierScope escopo(&rec);

    QCOMPARE(Disco_Pronto(unidade), false);
    // The failure is signalled by one beep and the false result, with no message.
    QCOMPARE(rec.beeps, 1);
    QCOMPARE(rec.entries.size(), 0);
}

void TstArquivos::rotuloVolume_data()
{
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("raiz");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("raiz A:\\") << "ZENTRA01" << "A:\\" << "ZENTRA01";
    // The letter may be lower case and the separator after the colon may be missing.
    QTest::newRow("raiz a: minuscula") << "ZENTRA01" << "a:" << "ZENTRA01";
    QTest::newRow("raiz A:/") << "BKP" << "A:/" << "BKP";
    // Eleven characters is the longest label FAT holds, and the inner blanks must survive.
    QTest::newRow("onze caracteres com espaco") << "BKP 01 DE03" << "A:\\" << "BKP 01 DE03";
    QTest::newRow("sem rotulo") << "" << "A:\\" << "";
    // The image has a label, but another drive letter must not read it.
    QTest::newRow("outra unidade") << "ZENTRA01" << "C:\\" << "";
    QTest::newRow("raiz vazia") << "ZENTRA01" << "" << "";
}

void TstArquivos::rotuloVolume()
{
    QFETCH(QString, rotulo);
    QFETCH(QString, raiz);
    QFETCH(QString, esperado);
    exigeMtools();
    TempFolder pasta;
    const QString imagem = pasta.file("disquete.img");
    QVERIFY(criaDisquete(imagem, rotulo));
    DriveA drive(imagem);
    QCOMPARE(Rotulo_Volume(raiz), esperado);
}

void TstArquivos::rotuloDiscoIlegivel()
{
    exigeMtools();
    TempFolder pasta;
    DriveA drive(pasta.file("nao-existe.img"));
    RecordingNotifier rec;
    NotifierScope escopo(&rec);
    // An unreadable disk gives the same empty text as a disk without a label, so a caller cannot
    // tell them apart by this result. QCOMPARE treats a null and an empty QString as equal.
    QCOMPARE(Rotulo_Volume("A:\\"), QString());
    QCOMPARE(rec.entries.size(), 0);
}

// The mtools helper is what copies files to and from the diskette: a file put
// on drive A comes back unchanged.
void TstArquivos::mtoolsCopiaParaDriveA()
{
    exigeMtools();
    TempFolder pasta;
    const QString imagem = pasta.file("disquete.img");
    QVERIFY(criaDisquete(imagem, "COPIA"));
    // The line ends are CR LF so that a text conversion in either direction would change the
    // bytes.
    const QByteArray dados("linha 1\r\nlinha 2\r\n");
    criaArquivo(pasta.file("origem.txt"), dados);
    DriveA drive(imagem);

    QString erro;
    // "::" marks the diskette side of the copy and -o overwrites without asking, so mcopy does not
    // wait for an answer.
    QVERIFY2(runMtools("mcopy", {"-o", pasta.file("origem.txt"), "::PACOTE.ARJ"}, nullptr, &erro), qPrintable(erro));
    QString lista;
    QVERIFY(runMtools("mdir", {"-b", "::"}, &lista));
    // Compared without case, since the listing may show the short name in lower case.
    QVERIFY2(lista.contains("PACOTE.ARJ", Qt::CaseInsensitive), qPrintable(lista));
    QVERIFY(runMtools("mcopy", {"::PACOTE.ARJ", pasta.file("volta.txt")}));
    QFile volta(pasta.file("volta.txt"));
    QVERIFY(volta.open(QIODevice::ReadOnly));
    QCOMPARE(volta.readAll(), dados);

    // A tool that runs and fails and a tool that cannot be started give the same false.
    QVERIFY(!runMtools("mcopy", {"::NAOHA.ARJ", pasta.file("nada.txt")}));
    QVERIFY(!runMtools("programa-que-nao-existe", {"::"}));
}

// A file written again is replaced whole, keeps its permissions, and no
// temporary file is left beside it.
void TstArquivos::gravacaoSubstituiInteiro()
{
    TempFolder pasta;
    const QString arq = pasta.file("RELABX.031");
    // Much longer than the new content, so a write over the old bytes without truncation would
    // leave a tail.
    criaArquivo(arq, QByteArray(9000, 'v'));
    // Group read without group write is set on purpose, so that the check below can tell kept
    // permissions from the owner-only ones of a new file.
    QVERIFY(QFile::setPermissions(arq, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QString erro;
    QVERIFY2(gravarArquivo(arq, "novo\r\n", &erro), qPrintable(erro));
    QFile f(arq);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("novo\r\n"));
    // Qt also reports User bits, which describe the user running the test; they are removed so
    // that the stored owner and group bits alone are compared.
    QCOMPARE(f.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(conteudo(pasta.path()), QStringList{"RELABX.031"});
}

// A new file holds patient data: it is the owner's alone, whatever the umask,
// unless the folder was opened to the group (then the group keeps what the
// folder gives it); other users never read it.
void TstArquivos::gravacaoNovaSoDoDono_data()
{
    using P = QFile::Permissions;
    QTest::addColumn<P>("pasta");
    QTest::addColumn<P>("esperado");
    const P dono = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const P arqDono = QFile::ReadOwner | QFile::WriteOwner;
    QTest::newRow("pasta do dono") << dono << arqDono;
    // From 0755 on the folder comes 0640 on the file: group read is kept, execute is dropped and
    // others get nothing.
    QTest::newRow("pasta aberta a todos") << (dono | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther)
                                          << (arqDono | QFile::ReadGroup);
    // From 0770 comes 0660, so group write is carried over as well.
    QTest::newRow("pasta do grupo") << (dono | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup)
                                    << (arqDono | QFile::ReadGroup | QFile::WriteGroup);
}

void TstArquivos::gravacaoNovaSoDoDono()
{
    QFETCH(QFile::Permissions, pasta);
    QFETCH(QFile::Permissions, esperado);
    TempFolder base;
    const QString dir = base.file("BPA");
    QVERIFY(QDir().mkpath(dir));
    // Set explicitly after mkpath, because the umask takes bits away from a folder when it is
    // created.
    QVERIFY(QFile::setPermissions(dir, pasta));
    const mode_t antes = ::umask(0); // the most open umask there is
    QString erro;
    // The result is stored instead of checked here: the umask is global to the process and must be
    // restored before a failed check can leave the function.
    const bool gravou = gravarArquivo(dir + "/PALAB.121", "linha\r\n", &erro);
    ::umask(antes);
    QVERIFY2(gravou, qPrintable(erro));
    QCOMPARE(QFile(dir + "/PALAB.121").permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), esperado);
}

// A disk that fills up in the middle of a write: the call fails with a
// message naming the file and saying why, the earlier file is kept byte for
// byte, a new name is not created, and nothing temporary is left. "disco cheio"
// is a real full filesystem (a small tmpfs, mounted only as root); "limite de
// tamanho" makes the same failure without privilege (RLIMIT_FSIZE).
void TstArquivos::gravacaoQueFalhaMantemOAnterior_data()
{
    QTest::addColumn<bool>("tmpfs");
    // Text looked for in the message about the file that already existed. The message for the new
    // name is checked differently, as it has no earlier file to mention.
    QTest::addColumn<QString>("motivo");
    QTest::newRow("disco cheio") << true << "disco cheio.\rO arquivo anterior de mesmo nome foi mantido como estava."
                                            "\rLibere espaço no disco e tente novamente.";
    QTest::newRow("limite de tamanho") << false << "o arquivo passa do tamanho que o disco permite.";
}

void TstArquivos::gravacaoQueFalhaMantemOAnterior()
{
    QFETCH(bool, tmpfs);
    QFETCH(QString, motivo);
    TempFolder base;
    // Declared after base and so destroyed before it, since its mount point lies in base's folder.
    // A pointer, because just one row needs the disk and it must outlive the block that creates
    // it.
    std::unique_ptr<test::DiscoPequeno> disco;
    QString pasta = base.path();
    if (tmpfs) {
        disco = std::make_unique<test::DiscoPequeno>(base.file("disco"), 64);
        // Without the privilege to mount, the row is skipped with the reason the object gives.
        if (!disco->montado())
            QSKIP(qPrintable(disco->motivo()));
        pasta = disco->pasta();
    }
    // A repeating alphabet of 3000 bytes: a cut, a shift or a mix with the 'n' bytes of the new
    // content would be visible. It is also below the 8192 limit used later.
    QByteArray antigo;
    for (int i = 0; i < 3000; ++i)
        antigo += char('A' + i % 26);
    const QString arq = pasta + "/PALABX.031";
    criaArquivo(arq, antigo);
    const QString novo = pasta + "/RELABX.031";
    QString erroAntigo, erroNovo;
    // Start as true so that a write that was never tried fails the checks below.
    bool gravouAntigo = true, gravouNovo = true;
    if (tmpfs) {
        // Filled after the old file is in place. From here on even the single byte written under
        // the new name must fail.
        QVERIFY(disco->encher());
        gravouAntigo = gravarArquivo(arq, QByteArray(20000, 'n'), &erroAntigo);
        gravouNovo = gravarArquivo(novo, "x", &erroNovo);
    } else {
        // 20000 bytes pass this limit of 8192 partway through the write. The object lives in this
        // block alone, so the checks and the test's own output come after it is gone.
        test::LimiteDeTamanho limite(8192);
        QVERIFY(limite.ok());
        gravouAntigo = gravarArquivo(arq, QByteArray(20000, 'n'), &erroAntigo);
        gravouNovo = gravarArquivo(novo, QByteArray(20000, 'n'), &erroNovo);
    }
    QVERIFY(!gravouAntigo);
    QVERIFY(!gravouNovo);
    QVERIFY2(erroAntigo.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(arq)), qPrintable(erroAntigo));
    QVERIFY2(erroAntigo.contains(motivo), qPrintable(erroAntigo));
    QVERIFY2(erroNovo.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(novo)), qPrintable(erroNovo));
    // No file existed under the new name, so the message must not say that an earlier one was
    // kept.
    QVERIFY2(!erroNovo.contains("anterior"), qPrintable(erroNovo));
    QFile f(arq);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antigo);
    // The new name is missing from the list: a failed write creates nothing. "enchimento" is the
    // file left by filling the small disk.
    QStringList esperado{"PALABX.031"};
    if (tmpfs)
        esperado.append("enchimento");
    QCOMPARE(conteudo(pasta), esperado);
}

// A temporary file that no writer holds any more (its program was killed) is
// removed; one still being written, and every other file, stay. A write given
// up leaves nothing.
void TstArquivos::temporariosAbandonados()
{
    TempFolder pasta;
    // Has the name of a temporary file but no open writer, as after a killed program. This is the
    // one the cleaning must take.
    criaArquivo(pasta.file(".zentra-tmp-Ab12cD-PALABX.031"), "metade");
    criaArquivo(pasta.file("PALABX.031"));
    // Hidden but not named like a temporary file, so a rule that went by the leading dot would
    // wrongly remove it.
    criaArquivo(pasta.file(".oculto"));
    GravacaoAtomica emCurso(pasta.file("RELABX.031"));
    QVERIFY(emCurso.abrir());
    QVERIFY(emCurso.escrever("relatório"));
    // Finished but not yet installed: the data is still under the temporary name and RELABX.031
    // does not exist.
    QVERIFY(emCurso.concluir());
    // The same name test accepts this file, so it survives the cleaning because it is in use and
    // not because of its name.
    QVERIFY(ehTemporarioDeGravacao(QFileInfo(emCurso.caminhoTemporario()).fileName()));
    {
        // Leaves scope without being installed, which must delete its temporary file. Were it left
        // behind, the cleaning below would count 2.
        GravacaoAtomica desistida(pasta.file("PAXYZ.031"));
        QVERIFY(desistida.abrir());
        QVERIFY(desistida.escrever("x"));
    }

    QCOMPARE(removerTemporariosAbandonados(pasta.path()), 1);
    QCOMPARE(conteudo(pasta.path()),
             QStringList({".oculto", QFileInfo(emCurso.caminhoTemporario()).fileName(), "PALABX.031"}));
    // Installing after the cleaning shows that the pending write was untouched; the temporary name
    // disappears and RELABX.031 takes its place.
    QVERIFY(emCurso.instalar());
    QCOMPARE(conteudo(pasta.path()), QStringList({".oculto", "PALABX.031", "RELABX.031"}));
}

// Needs a QCoreApplication but no display, so it can run on a machine without a screen.
QTEST_GUILESS_MAIN(TstArquivos)
#include "tst_arquivos.moc"
