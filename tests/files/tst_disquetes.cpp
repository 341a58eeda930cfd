// Diskette sets on real 1.44 MB FAT images through mtools: writing a set with
// its labels, gathering it back, the refusals and the prompts of each disk,
// and the console prompt of the headless commands.
#include "common/Arquivos.h"
#include "common/Notifier.h"
#include "files/Disquetes.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>

using namespace zentra;
using zentra::test::TempFolder;

namespace {

// Points drive A at an image (or at nothing) for the lifetime of the object.
class DriveA {
public:
    // Both members are initialised before the body runs, so the variable is read before apontar
    // overwrites it.
    explicit DriveA(const QString& dispositivo)
        : m_tinha(qEnvironmentVariableIsSet("ZENTRA_DRIVE_A")), m_antes(qgetenv("ZENTRA_DRIVE_A"))
    {
        apontar(dispositivo);
    }
    ~DriveA()
    {
        // A variable that was unset is removed, not set to an empty value. Objects may nest: an
        // Olhar made while a test holds its own DriveA puts the test's diskette back when it goes.
        if (m_tinha)
            qputenv("ZENTRA_DRIVE_A", m_antes);
        else
            qunsetenv("ZENTRA_DRIVE_A");
    }
    // "Changes the diskette".
    void apontar(const QString& dispositivo) { qputenv("ZENTRA_DRIVE_A", QFile::encodeName(dispositivo)); }

private:
    // Tells an unset variable from one set to an empty value, since qgetenv returns an empty array
    // for both.
    bool m_tinha;
    QByteArray m_antes;
};

// mkfs.fat is needed to format the images, and mcopy is looked up as the sign that mtools is
// installed.
bool ferramentas()
{
    return !test::programaDoSistema(QStringLiteral("mkfs.fat")).isEmpty() &&
           !test::programaDoSistema(QStringLiteral("mcopy")).isEmpty();
}

// The same size and seed give the same bytes, so a test can call this again for the expected
// content instead of keeping a copy, as with bytesDe(5000, 7) in gravaRecusaDisquete.
QByteArray bytesDe(int tamanho, quint32 semente)
{
    QRandomGenerator g(semente);
    QByteArray b(tamanho, Qt::Uninitialized);
    for (char& c : b)
        c = char(g.bounded(256));
    return b;
}

// Creates the file or replaces its content, and reports a short write as failure. The parent
// folder must already exist, which is why gravaELeTresVolumes makes "vol" first.
bool escreve(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing against
// content that is not empty therefore also proves that the file is there.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What is on an image: names in its root, its label, a file's bytes.
struct Olhar {
    // Drive A stays on the image for as long as this object lives. Direct runMtools calls made in
    // the meantime act on the same image, as mmd and mattrib do in gravaRecusaDisquete.
    explicit Olhar(const QString& imagem) : drive(imagem) {}
    QStringList nomes()
    {
        // Sorted, so that comparisons do not depend on the order of the directory entries.
        QStringList l;
        listarDriveA(&l);
        l.sort();
        return l;
    }
    QString rotulo() { return Rotulo_Volume(QStringLiteral("A:")); }
    QByteArray arquivo(const QString& nome)
    {
        // The file is copied out to a temporary folder, which is deleted on return, so its bytes
        // are read before that. A failed copy gives an empty array.
        QTemporaryDir d;
        const QString destino = d.filePath(QStringLiteral("copia"));
        if (!runMtools(QStringLiteral("mcopy"), {QStringLiteral("::") + nome, destino}))
            return {};
        return le(destino);
    }
    bool poe(const QString& nome, const QByteArray& conteudo)
    {
        // mcopy copies from a file, so the bytes first go to a temporary one. The -o option
        // overwrites an existing name without asking, since nobody is there to answer.
        QTemporaryDir d;
        const QString origem = d.filePath(QStringLiteral("origem"));
        return escreve(origem, conteudo) &&
               runMtools(QStringLiteral("mcopy"), {QStringLiteral("-o"), origem, QStringLiteral("::") + nome});
    }
    // Held by value, so the former setting of drive A comes back exactly when the Olhar ends.
    DriveA drive;
};

// A diskette of a set: a blank image with the label and the one file.
bool discoDoConjunto(const QString& imagem, const QString& rotulo, const QString& nome, const QByteArray& conteudo)
{
    if (!test::criarImagemFat(imagem, rotulo))
        return false;
    // With an empty name the disk keeps just its label. The temporary Olhar lives to the end of
    // this expression, so drive A is back on its former setting when the function returns.
    return nome.isEmpty() || Olhar(imagem).poe(nome, conteudo);
}

// Keeps the order of the messages, so one comparison checks both how many there were and the kind
// of each.
QList<Notifier::Kind> tipos(const RecordingNotifier& r)
{
    QList<Notifier::Kind> l;
    for (const auto& e : r.entries)
        l << e.kind;
    return l;
}

// The list follows the order of asking and may repeat a disk: {1, 2, 3, 3} is a set whose third
// disk was refused once and asked again.
QStringList promptsDeLeitura(std::initializer_list<int> discos)
{
    QStringList l;
    for (int i : discos)
        l << QStringLiteral("Insira o disco %1!").arg(i);
    return l;
}

// Hidden entries count too, so a hidden leftover would show. Sorting by name puts NAME.A01 before
// NAME.ARJ, the order the expected lists use. A folder that does not exist gives an empty list.
QStringList conteudoPasta(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The test program is also the helper of the console test: with
// "--aguardar TEXT..." it asks each text through a ConsoleNotifier and writes
// the answers ("1" go on, "0" cancel) on standard error.
int ajudanteConsole(int argc, char** argv)
{
    ConsoleNotifier console;
    // A cancelled prompt does not stop the loop: each text gets one character, so two texts with a
    // single line of input give "10". The answers go to standard error to leave standard output
    // with the prompts alone.
    QByteArray respostas;
    for (int i = 2; i < argc; ++i)
        respostas += console.aguardar(QString::fromUtf8(argv[i])) ? '1' : '0';
    std::fprintf(stderr, "%s", respostas.constData());
    std::fflush(stderr);
    return 0;
}

} // namespace

// Lets the test data carry a message kind as a column, as leRecusaDisco_data does.
Q_DECLARE_METATYPE(Notifier::Kind)

class TstDisquetes : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row.
    void init();

    void nomeVolume_data();
    void nomeVolume();
    void rotulo_data();
    void rotulo();
    void volumesDoConjunto();

    void gravaELeTresVolumes();
    void gravaRecusaDisquete_data();
    void gravaRecusaDisquete();
    void gravaVolumeMaiorQueDisquete();
    void leDisco12();
    void leRecusaDisco_data();
    void leRecusaDisco();
    void leRotuloInicialInvalido_data();
    void leRotuloInicialInvalido();
    void cancelar_data();
    void cancelar();

    void promptConsole_data();
    void promptConsole();
    void promptsDosNotifiers();
};

void TstDisquetes::init()
{
    // A skip here skips the test about to run, so without the tools even the checks that touch no
    // image, such as nomeVolume, do not run.
    if (!ferramentas())
        QSKIP("mkfs.fat ou mtools ausentes");
}

// The first volume ends in ARJ and disk n after it in A and n - 1 with at least two digits: disk 2
// is A01, disk 11 is A10 and disk 100 is A99. The rows sit where the count of digits changes.
void TstDisquetes::nomeVolume_data()
{
    QTest::addColumn<int>("disco");
    QTest::addColumn<QString>("nome");
    QTest::newRow("1") << 1 << "NAME.ARJ";
    QTest::newRow("2") << 2 << "NAME.A01";
    QTest::newRow("3") << 3 << "NAME.A02";
    QTest::newRow("10") << 10 << "NAME.A09";
    QTest::newRow("11") << 11 << "NAME.A10";
    QTest::newRow("12") << 12 << "NAME.A11";
    QTest::newRow("100") << 100 << "NAME.A99";
}

void TstDisquetes::nomeVolume()
{
    QFETCH(int, disco);
    QFETCH(QString, nome);
    QCOMPARE(nomeVolumeDisquete(QStringLiteral("NAME"), disco), nome);
}

// A label is valid as DISKi_n with i from 1 to n, no leading zero and nothing after the total.
// Each refused row breaks one part of that and expects 0 for both numbers.
void TstDisquetes::rotulo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<int>("disco");
    QTest::addColumn<int>("total");
    QTest::newRow("primeiro") << "DISK1_3" << true << 1 << 3;
    QTest::newRow("ultimo") << "DISK3_3" << true << 3 << 3;
    QTest::newRow("dois algarismos") << "DISK12_12" << true << 12 << 12;
    QTest::newRow("unico") << "DISK1_1" << true << 1 << 1;
    QTest::newRow("alem do total") << "DISK4_3" << false << 0 << 0;
    QTest::newRow("disco zero") << "DISK0_3" << false << 0 << 0;
    QTest::newRow("total zero") << "DISK1_0" << false << 0 << 0;
    QTest::newRow("zero a esquerda") << "DISK01_3" << false << 0 << 0;
    QTest::newRow("hifen") << "DISK1-3" << false << 0 << 0;
    QTest::newRow("sem numero") << "DISK_3" << false << 0 << 0;
    QTest::newRow("sem total") << "DISK1_" << false << 0 << 0;
    QTest::newRow("letra") << "DISKA_3" << false << 0 << 0;
    QTest::newRow("sobra") << "DISK1_3X" << false << 0 << 0;
    QTest::newRow("outro rotulo") << "BACKUP" << false << 0 << 0;
    QTest::newRow("vazio") << "" << false << 0 << 0;
}

void TstDisquetes::rotulo()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(int, disco);
    QFETCH(int, total);
    // Both start at 0, the value that the refused rows expect to find after the call.
    int i = 0, n = 0;
    QCOMPARE(lerRotuloDisquete(texto, &i, &n), valido);
    QCOMPARE(i, disco);
    QCOMPARE(n, total);
    // Only a valid label makes the way back: DISK12_12 is read as 12 and 12, and these must give
    // the same text again.
    if (valido)
        QCOMPARE(rotuloDisquete(i, n), texto);
}

// The volumes beside a first volume, in set order, stop at the first gap.
void TstDisquetes::volumesDoConjunto()
{
    // BK.A03 is the gap, so BK.A04 must be left out. OUTRO.A03 has the missing number but another
    // base name and must not fill it.
    TempFolder t;
    for (const char* n : {"BK.ARJ", "BK.A01", "BK.A02", "BK.A04", "OUTRO.A03", "BK.TXT"})
        QVERIFY(escreve(t.file(QString::fromLatin1(n)), "x"));
    // The zentra:: prefix is needed because the test method of the same name hides the function
    // here.
    QCOMPARE(zentra::volumesDoConjunto(t.file("BK.ARJ")),
             (QStringList{t.file("BK.ARJ"), t.file("BK.A01"), t.file("BK.A02")}));
    // Without the first volume there is no set, and the list is empty.
    QCOMPARE(zentra::volumesDoConjunto(t.file("NADA.ARJ")), QStringList());
}

// Three volumes on three fresh diskettes, then read back from them.
void TstDisquetes::gravaELeTresVolumes()
{
    TempFolder t;
    const QStringList nomes{"NAME.ARJ", "NAME.A01", "NAME.A02"};
    // Each volume fits on one diskette, while the 2300123 bytes together do not. The last size is
    // not a multiple of the 512-byte sector, so padding or a cut at a sector edge would show when
    // the bytes are compared.
    const QList<QByteArray> dados{bytesDe(1000000, 1), bytesDe(1000000, 2), bytesDe(300123, 3)};
    QStringList volumes, imagens;
    for (int i = 0; i < 3; ++i) {
        volumes << t.file("vol/" + nomes[i]);
        imagens << t.file(QStringLiteral("disco%1.img").arg(i + 1));
        QDir().mkpath(t.file("vol"));
        QVERIFY(escreve(volumes[i], dados[i]));
        QVERIFY(test::criarImagemFat(imagens[i]));
    }

    // The drive starts on a file that does not exist, so the writer can succeed only if it prompts
    // before it needs the diskette.
    DriveA drive(t.file("nenhum.img"));
    RecordingNotifier notas;
    // Declared after notas, so it ends first and the recorder outlives the scope that points to
    // it.
    NotifierScope escopo(&notas);
    int trocas = 0;
    // Each prompt puts in the next image, counted by trocas, which is captured by reference so the
    // test can set it back to 0 for the reading. Prompts beyond the last image leave the drive as
    // it is.
    notas.aoAguardar = [&](const QString&) {
        if (trocas < imagens.size())
            drive.apontar(imagens[trocas]);
        ++trocas;
        return true;
    };
    QVERIFY(Grava_Disquetes(volumes, QStringLiteral("Arquivos compactados.")));
    QCOMPARE(notas.textos(), QStringList());
    QCOMPARE(notas.prompts,
             (QStringList{"Arquivos compactados.\rInsira o disco 1 na unidade A: e clique em Ok.",
                          "Arquivos compactados.\rInsira o disco 2 na unidade A: e clique em Ok.",
                          "Arquivos compactados.\rInsira o disco 3 na unidade A: e clique em Ok."}));
    // Each round takes drive A for one image and gives it back at its end. After the loop the
    // drive is again on disk 3, where the last prompt of the writer left it.
    for (int i = 0; i < 3; ++i) {
        Olhar o(imagens[i]);
        QCOMPARE(o.rotulo(), QStringLiteral("DISK%1_3").arg(i + 1));
        QCOMPARE(o.nomes(), QStringList{nomes[i]});
        QCOMPARE(o.arquivo(nomes[i]), dados[i]);
    }
    // The last status must be empty, so no progress text stays on show after the work is done.
    QCOMPARE(notas.statuses.last(), QString());

    // Read back, disk 3 still in the drive as the writer left it; an old
    // file in the import folder is cleared first.
    const QString import = t.file("Import");
    QDir().mkpath(import);
    QVERIFY(escreve(import + "/VELHO.ARJ", "velho"));
    // Starts the list over, so the prompts of the writer do not mix with those of the reader.
    notas.prompts.clear();
    trocas = 0;
    QVERIFY(Le_Disquetes(QStringLiteral("A:\\NAME.ARJ"), import));
    QCOMPARE(notas.textos(), QStringList());
    // Disk 3 is in the drive at the start, and its label DISK3_3 is enough to begin. The reader
    // still asks for all three disks in order from disk 1.
    QCOMPARE(notas.prompts, promptsDeLeitura({1, 2, 3}));
    QCOMPARE(conteudoPasta(import), (QStringList{"NAME.A01", "NAME.A02", "NAME.ARJ"}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(le(import + "/" + nomes[i]), dados[i]);
}

// A diskette that is not ready, not empty or too small is refused with its
// message and the prompt comes again; a blank one is then taken, and the
// refused one is left as it was.
void TstDisquetes::gravaRecusaDisquete_data()
{
    // The rows fall into two groups by message: diskettes that can be read but are not blank or
    // not of full size, and drives where no formatted diskette is found.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("com arquivo") << "arquivo" << "Coloque um disquete formatado na unidade A:";
    QTest::newRow("arquivo oculto") << "oculto" << "Coloque um disquete formatado na unidade A:";
    QTest::newRow("com pasta") << "pasta" << "Coloque um disquete formatado na unidade A:";
    QTest::newRow("720 KB") << "720" << "Coloque um disquete formatado na unidade A:";
    QTest::newRow("sem disquete") << "ausente" << "Insira um diskette formatado na unidade";
    QTest::newRow("nao formatado") << "zeros" << "Insira um diskette formatado na unidade";
}

void TstDisquetes::gravaRecusaDisquete()
{
    QFETCH(QString, tipo);
    QFETCH(QString, mensagem);
    TempFolder t;
    const QString ruim = t.file("ruim.img");
    const QString bom = t.file("bom.img");
    QVERIFY(test::criarImagemFat(bom));
    if (tipo == "arquivo" || tipo == "oculto" || tipo == "pasta") {
        QVERIFY(test::criarImagemFat(ruim));
        // Keeps drive A on the bad image until the end of this branch, as the direct mtools calls
        // below need it there.
        Olhar o(ruim);
        if (tipo == "pasta") {
            QVERIFY(runMtools("mmd", {"::SUB"}));
        } else {
            QVERIFY(o.poe("X.TXT", "x"));
            // The attribute is set after the copy. A hidden file must count as content, or the
            // writer would take the diskette for a blank one.
            if (tipo == "oculto")
                QVERIFY(runMtools("mattrib", {"+h", "::X.TXT"}));
        }
    } else if (tipo == "720") {
        // The -C option creates the image file, and the size is in blocks of 1024 bytes, so 720
        // gives a 720 KB diskette.
        QProcess p;
        p.start(test::programaDoSistema("mkfs.fat"), {"-C", ruim, "720"});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
    } else if (tipo == "zeros") {
        // 1474560 bytes is 2880 sectors of 512, the full size of a 1.44 MB diskette, but all zero
        // and so without a file system.
        QVERIFY(escreve(ruim, QByteArray(1474560, '\0')));
    }
    // For the "ausente" row no image was made, so this is empty here and again in the comparison
    // after the writing.
    const QByteArray antes = le(ruim);

    QVERIFY(escreve(t.file("NAME.ARJ"), bytesDe(5000, 7)));
    DriveA drive(t.file("nenhum.img"));
    RecordingNotifier notas;
    NotifierScope escopo(&notas);
    notas.aoAguardar = [&](const QString&) {
        // The prompt is already in the list when the hook runs, so a size of 1 means the first
        // prompt. That one gets the bad diskette and the next one the good.
        drive.apontar(notas.prompts.size() == 1 ? ruim : bom);
        return true;
    };
    QVERIFY(Grava_Disquetes({t.file("NAME.ARJ")}, QString()));
    QCOMPARE(notas.prompts, (QStringList{"Insira o disco 1 na unidade A: e clique em Ok.",
                                         "Insira o disco 1 na unidade A: e clique em Ok."}));
    QCOMPARE(notas.textos(), QStringList{mensagem});
    QCOMPARE(tipos(notas), QList<Notifier::Kind>{Notifier::Kind::Erro});
    // The status text goes with the "Coloque" message alone. Comparing the two conditions checks
    // that it appears in those rows and stays away in the others.
    QCOMPARE(notas.statuses.contains("Disquete formatado requerido."), mensagem.startsWith("Coloque"));
    // The whole image is compared, so a new label or a changed directory entry on the refused
    // diskette would fail as well.
    QCOMPARE(le(ruim), antes);
    Olhar o(bom);
    QCOMPARE(o.rotulo(), QStringLiteral("DISK1_1"));
    QCOMPARE(o.arquivo("NAME.ARJ"), bytesDe(5000, 7));
}

// A volume larger than a blank diskette cannot be written: a failure, not a
// prompt that comes back for ever.
void TstDisquetes::gravaVolumeMaiorQueDisquete()
{
    TempFolder t;
    // One byte more than the 1457664 free on a blank diskette, which is 2847 sectors of 512 bytes.
    // This is the smallest volume that must be refused.
    QVERIFY(escreve(t.file("NAME.ARJ"), QByteArray(1457665, 'v')));
    QVERIFY(test::criarImagemFat(t.file("a.img")));
    DriveA drive(t.file("a.img"));
    RecordingNotifier notas;
    NotifierScope escopo(&notas);
    QVERIFY(!Grava_Disquetes({t.file("NAME.ARJ")}, QString()));
    // A single prompt shows that the writer gave up at once. No hook is set, and the recorder then
    // answers go on, so a writer that asked again would never end.
    QCOMPARE(notas.prompts.size(), 1);
    QCOMPARE(notas.textos(),
             QStringList{"O volume NAME.ARJ (1457665 bytes) não cabe em um disquete (1457664 bytes livres)."});
    QCOMPARE(Olhar(t.file("a.img")).nomes(), QStringList());
}

// Disk 12 of a twelve-disk set holds NAME.A11.
void TstDisquetes::leDisco12()
{
    TempFolder t;
    QStringList imagens;
    // Label, file name and content differ in their numbers: disk 10 has the label DISK10_12, the
    // file NAME.A09 and the text "volume 10".
    for (int i = 1; i <= 12; ++i) {
        imagens << t.file(QStringLiteral("d%1.img").arg(i));
        QVERIFY(discoDoConjunto(imagens.last(), rotuloDisquete(i, 12), nomeVolumeDisquete("NAME", i),
                                "volume " + QByteArray::number(i)));
    }
    DriveA drive(imagens.last());
    RecordingNotifier notas;
    NotifierScope escopo(&notas);
    notas.aoAguardar = [&](const QString&) {
        // The list already holds the current prompt, so its size less one is the index of the disk
        // asked for.
        drive.apontar(imagens[notas.prompts.size() - 1]);
        return true;
    };
    const QString import = t.file("Import");
    QVERIFY(Le_Disquetes(QStringLiteral("A:\\NAME.ARJ"), import));
    QCOMPARE(notas.textos(), QStringList());
    QCOMPARE(notas.prompts.size(), 12);
    QCOMPARE(conteudoPasta(import).size(), 12);
    // Content is checked against the disk number, so a mix-up by one between disk and extension,
    // or an A1 taken for A11, would show.
    QCOMPARE(le(import + "/NAME.A11"), QByteArray("volume 12"));
    QCOMPARE(le(import + "/NAME.A09"), QByteArray("volume 10"));
    QCOMPARE(le(import + "/NAME.ARJ"), QByteArray("volume 1"));
}

// When disk 3 is asked, another diskette is refused with its message and the
// prompt comes again; the right one is then read.
void TstDisquetes::leRecusaDisco_data()
{
    // The first four rows have a label that is not DISK3_3. "semarquivo" has the right label
    // without the file, and "ausente" has no diskette, which is an error and not a warning.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<Notifier::Kind>("kind");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("disco 2") << "disco2" << Notifier::Kind::Alerta << "Este não é o disco 3!";
    // The label of this disk is DISK3_4: the number asked for but another total, so the total must
    // be compared as well.
    QTest::newRow("outro conjunto") << "outro" << Notifier::Kind::Alerta << "Este não é o disco 3!";
    QTest::newRow("rotulo BACKUP") << "backup" << Notifier::Kind::Alerta << "Este não é o disco 3!";
    QTest::newRow("sem rotulo") << "semrotulo" << Notifier::Kind::Alerta << "Este não é o disco 3!";
    QTest::newRow("sem o arquivo") << "semarquivo" << Notifier::Kind::Alerta
                                   << "O disco 3 não contém o arquivo NAME.A02!";
    QTest::newRow("sem disquete") << "ausente" << Notifier::Kind::Erro << "Insira um diskette !";
}

void TstDisquetes::leRecusaDisco()
{
    QFETCH(QString, tipo);
    QFETCH(Notifier::Kind, kind);
    QFETCH(QString, mensagem);
    TempFolder t;
    QStringList imagens;
    for (int i = 1; i <= 3; ++i) {
        imagens << t.file(QStringLiteral("d%1.img").arg(i));
        QVERIFY(discoDoConjunto(imagens.last(), rotuloDisquete(i, 3), nomeVolumeDisquete("NAME", i),
                                bytesDe(20000, quint32(i))));
    }
    const QString errado = t.file("errado.img");
    // No branch matches "ausente", so the file errado is never created and the drive then points
    // at nothing. The disks with a wrong label carry a NAME.A02 of other content, so taking one by
    // mistake would show in the bytes compared at the end.
    if (tipo == "disco2")
        QVERIFY(QFile::copy(imagens[1], errado));
    else if (tipo == "outro")
        QVERIFY(discoDoConjunto(errado, "DISK3_4", "NAME.A02", "outro"));
    else if (tipo == "backup")
        QVERIFY(discoDoConjunto(errado, "BACKUP", "NAME.A02", "outro"));
    else if (tipo == "semrotulo")
        QVERIFY(discoDoConjunto(errado, QString(), "NAME.A02", "outro"));
    else if (tipo == "semarquivo")
        QVERIFY(discoDoConjunto(errado, "DISK3_3", "OUTRO.A02", "outro"));

    // The wrong disk comes at the third prompt and the right one at the fourth, which gives the
    // prompts 1, 2, 3, 3.
    const QStringList ordem{imagens[0], imagens[1], errado, imagens[2]};
    DriveA drive(imagens[0]);
    RecordingNotifier notas;
    NotifierScope escopo(&notas);
    notas.aoAguardar = [&](const QString&) {
        drive.apontar(ordem.value(notas.prompts.size() - 1));
        return true;
    };
    const QString import = t.file("Import");
    QVERIFY(Le_Disquetes(QStringLiteral("A:\\NAME.ARJ"), import));
    QCOMPARE(notas.prompts, promptsDeLeitura({1, 2, 3, 3}));
    QCOMPARE(notas.textos(), QStringList{mensagem});
    QCOMPARE(tipos(notas), QList<Notifier::Kind>{kind});
    QCOMPARE(conteudoPasta(import), (QStringList{"NAME.A01", "NAME.A02", "NAME.ARJ"}));
    // These are the bytes made with seed 3 for the right disk, not the "outro" of a refused one.
    QCOMPARE(le(import + "/NAME.A02"), bytesDe(20000, 3));
}

// The diskette in the drive when the reading starts must be one of a set.
void TstDisquetes::leRotuloInicialInvalido_data()
{
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("mensagem");
    const QString dica = "\rOs disquetes de um conjunto têm os rótulos DISK1_n, DISK2_n ...";
    QTest::newRow("BACKUP") << "BACKUP"
                            << "O disquete da unidade A: não pertence a um conjunto de disquetes (rótulo BACKUP)." + dica;
    QTest::newRow("alem do total") << "DISK4_3"
                                   << "O disquete da unidade A: não pertence a um conjunto de disquetes (rótulo "
                                      "DISK4_3)." +
                                          dica;
    QTest::newRow("hifen") << "DISK1-3"
                           << "O disquete da unidade A: não pertence a um conjunto de disquetes (rótulo DISK1-3)." +
                                  dica;
    // Without a label the message says so in words, as there is no text to quote.
    QTest::newRow("sem rotulo") << ""
                                << "O disquete da unidade A: não pertence a um conjunto de disquetes (não tem rótulo)." +
                                       dica;
}

void TstDisquetes::leRotuloInicialInvalido()
{
    QFETCH(QString, rotulo);
    QFETCH(QString, mensagem);
    TempFolder t;
    // The disk does hold NAME.ARJ, so the label alone is the reason for the refusal.
    QVERIFY(discoDoConjunto(t.file("a.img"), rotulo, "NAME.ARJ", "x"));
    DriveA drive(t.file("a.img"));
    RecordingNotifier notas;
    NotifierScope escopo(&notas);
    QVERIFY(!Le_Disquetes(QStringLiteral("A:\\NAME.ARJ"), t.file("Import")));
    QCOMPARE(notas.textos(), QStringList{mensagem});
    QCOMPARE(tipos(notas), QList<Notifier::Kind>{Notifier::Kind::Erro});
    // The refusal comes before any prompt: changing disks would not help when the total is not
    // known.
    QCOMPARE(notas.prompts, QStringList());
    // Holds both when the folder was left empty and when it was never created.
    QCOMPARE(conteudoPasta(t.file("Import")), QStringList());
}

// A cancelled prompt ends the routine with false: the writer writes nothing
// more, the reader leaves nothing of the set in the import folder.
void TstDisquetes::cancelar_data()
{
    // cancelarNo is the number of the prompt that gets the cancel, counted from 1. Disk 1 cancels
    // before any work and disk 3 with two disks done.
    QTest::addColumn<bool>("gravar");
    QTest::addColumn<int>("cancelarNo");
    QTest::newRow("grava disco 1") << true << 1;
    QTest::newRow("grava disco 3") << true << 3;
    QTest::newRow("le disco 1") << false << 1;
    QTest::newRow("le disco 3") << false << 3;
}

void TstDisquetes::cancelar()
{
    QFETCH(bool, gravar);
    QFETCH(int, cancelarNo);
    TempFolder t;
    QStringList imagens, volumes;
    for (int i = 1; i <= 3; ++i) {
        imagens << t.file(QStringLiteral("d%1.img").arg(i));
        volumes << t.file(nomeVolumeDisquete("NAME", i));
        QVERIFY(escreve(volumes.last(), bytesDe(10000, quint32(i))));
        // The writer needs blank images, while the reader needs a finished set with the same
        // contents as the volumes.
        QVERIFY(gravar ? test::criarImagemFat(imagens.last())
                       : discoDoConjunto(imagens.last(), rotuloDisquete(i, 3), nomeVolumeDisquete("NAME", i),
                                         bytesDe(10000, quint32(i))));
    }
    DriveA drive(imagens[0]);
    RecordingNotifier notas;
    NotifierScope escopo(&notas);
    notas.aoAguardar = [&](const QString&) {
        // k is the number of the current prompt. With cancelarNo 3 the prompts 1 and 2 go on and
        // the third cancels. The disk is put in the drive even then, so the checks show that a
        // present diskette is left alone.
        const int k = int(notas.prompts.size());
        drive.apontar(imagens.value(k - 1));
        return k < cancelarNo;
    };
    const QString import = t.file("Import");
    if (gravar) {
        QVERIFY(!Grava_Disquetes(volumes, QStringLiteral("Arquivos compactados.")));
        // The disks from the cancelled prompt on must have neither file nor label: all three for a
        // cancel at 1, only the last for a cancel at 3.
        for (int i = cancelarNo; i <= 3; ++i) {
            Olhar o(imagens[i - 1]);
            QCOMPARE(o.nomes(), QStringList());
            QCOMPARE(o.rotulo(), QString());
        }
        // Disks finished before the cancel keep what was written on them.
        if (cancelarNo > 1)
            QCOMPARE(Olhar(imagens[0]).rotulo(), QStringLiteral("DISK1_3"));
    } else {
        QVERIFY(!Le_Disquetes(QStringLiteral("A:\\NAME.ARJ"), import));
        // With the cancel at disk 3, two volumes had already been asked for and answered, and they
        // must not remain as half a set.
        QCOMPARE(conteudoPasta(import), QStringList());
    }
    QCOMPARE(notas.prompts.size(), cancelarNo);
    // A cancel is the user's own choice and brings no message.
    QCOMPARE(notas.textos(), QStringList());
}

// The console prompt of the headless commands: one flushed line on standard
// output per prompt, then one line read from standard input; the end of input
// (or "cancelar") cancels.
void TstDisquetes::promptConsole_data()
{
    // Each row gives the texts asked, the lines expected on standard output, the input sent and
    // the answers. Fewer inputs than prompts means that the input ends there.
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QStringList>("entradas");
    QTest::addColumn<QString>("respostas");
    QTest::newRow("uma linha") << QStringList{"Insira o disco 1!"} << QStringList{"Insira o disco 1!"}
                               << QStringList{"\n"} << "1";
    // A prompt must stay on one line, so the carriage return inside it is shown as " / ".
    QTest::newRow("quebra de linha")
        << QStringList{"Arquivos compactados.\rInsira o disco 1 na unidade A: e clique em Ok."}
        << QStringList{"Arquivos compactados. / Insira o disco 1 na unidade A: e clique em Ok."} << QStringList{"ok\n"}
        << "1";
    QTest::newRow("fim da entrada") << QStringList{"Insira o disco 2!"} << QStringList{"Insira o disco 2!"}
                                    << QStringList{} << "0";
    // Spaces around the word and its letter case do not matter.
    QTest::newRow("cancelar") << QStringList{"Insira o disco 2!"} << QStringList{"Insira o disco 2!"}
                              << QStringList{" Cancelar \n"} << "0";
    QTest::newRow("linha por prompt") << QStringList{"Insira o disco 1!", "Insira o disco 2!"}
                                      << QStringList{"Insira o disco 1!", "Insira o disco 2!"}
                                      << QStringList{"sim\n", "\n"} << "11";
    QTest::newRow("fim no segundo") << QStringList{"Insira o disco 1!", "Insira o disco 2!"}
                                    << QStringList{"Insira o disco 1!", "Insira o disco 2!"} << QStringList{"\n"}
                                    << "10";
    // Text followed by the end of input without a line break is still an answer; only an end with
    // nothing before it cancels.
    QTest::newRow("ultima sem quebra") << QStringList{"Insira o disco 1!"} << QStringList{"Insira o disco 1!"}
                                       << QStringList{"ok"} << "1";
}

void TstDisquetes::promptConsole()
{
    QFETCH(QStringList, textos);
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, entradas);
    QFETCH(QString, respostas);
    QProcess p;
    // The test starts its own program again, and main sends it to ajudanteConsole because of the
    // first argument.
    p.start(QCoreApplication::applicationFilePath(), QStringList{"--aguardar"} + textos);
    QVERIFY(p.waitForStarted());
    for (int k = 0; k < linhas.size(); ++k) {
        // The prompt arrives before any answer is given: it was flushed.
        while (!p.canReadLine())
            QVERIFY2(p.waitForReadyRead(30000), "o prompt não chegou");
        QCOMPARE(QString::fromUtf8(p.readLine()), linhas[k] + "\n");
        if (k < entradas.size())
            p.write(entradas[k].toUtf8());
        // Closes the input after the last entry. With no entries the limit is -1, so it closes at
        // the first prompt. With one entry and two prompts it closes at once after the first, and
        // the second meets the end of input.
        if (k >= entradas.size() - 1)
            p.closeWriteChannel();
    }
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    // Anything left here would be output beyond the one line per prompt.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString());
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), respostas);
}

// Who answers a prompt: the recording notifier its hook, else its queue
// (default go on); a notifier with nobody to answer cancels.
void TstDisquetes::promptsDosNotifiers()
{
    // Overrides only the two methods shown and leaves aguardar to the base class. perguntar
    // answers true, so the false expected below proves that aguardar does not go through it.
    struct Mudo : Notifier {
        void mostrar(Kind, const QString&) override {}
        bool perguntar(const QString&) override { return true; }
    } mudo;
    QCOMPARE(static_cast<Notifier&>(mudo).aguardar("Insira o disco 1!"), false);

    RecordingNotifier r;
    // Two answers for three prompts: once the queue is used up, the third call gives the default,
    // true.
    r.continuar = {true, false};
    QCOMPARE(r.aguardar("a"), true);
    QCOMPARE(r.aguardar("b"), false);
    QCOMPARE(r.aguardar("c"), true);
    // From here the hook decides by the text.
    r.aoAguardar = [](const QString& texto) { return texto == "sim"; };
    QCOMPARE(r.aguardar("sim"), true);
    QCOMPARE(r.aguardar("não"), false);
    // Prompts are recorded in both ways of answering, and kept apart from the messages, which stay
    // empty.
    QCOMPARE(r.prompts, (QStringList{"a", "b", "c", "sim", "não"}));
    QCOMPARE(r.textos(), QStringList());
}

int main(int argc, char** argv)
{
    // Checked before the application and Qt Test are set up, as Qt Test would otherwise take
    // "--aguardar" and the texts for its own arguments.
    if (argc >= 2 && qstrcmp(argv[1], "--aguardar") == 0)
        return ajudanteConsole(argc, argv);
    QCoreApplication app(argc, argv);
    TstDisquetes t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_disquetes.moc"
