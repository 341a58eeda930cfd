// The headless commands, run as a user runs them: the real program, a real
// data home, the messages on standard error and the exit code.
#include "data/Database.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>

using namespace zentra;

namespace {

using test::Saida;

// Drives the program as a child process and then judges it from outside: by exit code, by message,
// by reading the base directly and by comparing file digests. Each check of a command first
// prepares a folder of its own, runs the command through rodar, and looks at the result with
// consultar or resumo. The configuration cases are tables, where a _data slot supplies the rows
// and its partner runs once per row. Refused commands are also checked for what they left behind.
Saida rodar(const QStringList& args) { return test::rodarZentra(args); }

// A file that cannot be opened gives an empty array, which never equals a real 32-byte digest. A
// file that disappears between two calls therefore shows up as a difference.
QByteArray resumo(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The base is opened anew for each query, so the answer reflects what the last program run left on
// disk.
QVariant consultar(const QString& home, const QString& sql)
{
    auto b = test::basePrincipal(home, true);
    return b->scalar(sql);
}

// QProcess::execute gives a negative number when the tool is missing or crashes, so those cases
// count as failure along with a non-zero exit.
bool montar(const QStringList& args)
{
    return QProcess::execute("mount", args) == 0;
}

} // namespace

// Holds no shared folder: a home accepts its configuration only once, so rows that shared one
// would refuse each other.
class TstComandos : public QObject {
    Q_OBJECT

private slots:
    void ajudaListaOsComandos()
    {
        const Saida s = rodar({"--help"});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.out.contains("iniciar"));
        QVERIFY(s.out.contains("configurar --tipo T --uf UF"));
        // An unknown command is a usage error and exits with 2, even though the folder given
        // exists.
        const Saida x = rodar({"--home", "/tmp", "inventado"});
        QCOMPARE(x.codigo, 2);
        QVERIFY(x.err.contains("Comando desconhecido: inventado"));
    }

    void iniciarDuasVezesNaoMudaNada()
    {
        test::TempFolder dir;
        const QString home = dir.file("casa");
        Saida s = rodar({"--home", home, "iniciar"});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.err, QString());
        QCOMPARE(consultar(home, "SELECT count(*) FROM Municip").toInt(), 5570);
        QVERIFY(QFileInfo::exists(home + "/BDME/monext.db"));
        // The digest covers the whole file, so the second run may not rewrite even a single byte,
        // which is stricter than comparing rows.
        const QByteArray antes = resumo(home + "/BD/zentra.db");
        s = rodar({"--home", home, "iniciar"});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(resumo(home + "/BD/zentra.db"), antes);
        // the home may also come from the environment
        QProcess p;
        // Starting from the system environment keeps the variables the program needs to start;
        // only ZENTRA_HOME is added, and --home is left out so that it decides.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZENTRA_HOME", dir.file("outra"));
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("ZENTRA_BIN"), {"iniciar"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFileInfo::exists(dir.file("outra/BD/zentra.db")));
    }

    void configurarRecusaComOsAvisosDoPainel_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("sem tipo") << QStringList{"--uf", "35", "--municipio", "3550308"} << "Escolha um Tipo de instalação !";
        // No município is given either, yet the warning expected is the one about the type.
        QTest::newRow("tipo inexistente") << QStringList{"--tipo", "7", "--uf", "35"} << "Escolha um Tipo de instalação !";
        QTest::newRow("sem estado") << QStringList{"--tipo", "1"} << "Escolha uma Unidade da Federação !";
        QTest::newRow("estado inexistente") << QStringList{"--tipo", "2", "--uf", "99"} << "Escolha uma Unidade da Federação !";
        QTest::newRow("sem município") << QStringList{"--tipo", "1", "--uf", "35"} << "Escolha um Município !";
        // The first two digits of a município code are its state: 3304557 belongs to 33, not to
        // the 35 chosen.
        QTest::newRow("município de outro estado")
            << QStringList{"--tipo", "2", "--uf", "35", "--municipio", "3304557"} << "Escolha um Município !";
        QTest::newRow("monitoramento sem prestador")
            << QStringList{"--tipo", "5", "--uf", "35", "--municipio", "3550308"}
            << "Informe  os dados do Prestador de Monitoramento Externo.";
        // The code is given this time, but no CadLab row was inserted for it, so it gets the same
        // warning as a missing one.
        QTest::newRow("monitoramento com prestador não cadastrado")
            << QStringList{"--tipo", "5", "--uf", "35", "--municipio", "3550308", "--ups", "2077485"}
            << "Informe  os dados do Prestador de Monitoramento Externo.";
    }
    void configurarRecusaComOsAvisosDoPainel()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, aviso);
        test::TempFolder dir;
        // The folder is still empty here: configurar is run without iniciar before it.
        const Saida s = rodar(QStringList{"--home", dir.path(), "configurar"} + args);
        QVERIFY(s.codigo != 0);
        QVERIFY2(s.err.contains(aviso), qPrintable(s.err));
        QCOMPARE(consultar(dir.path(), "SELECT count(*) FROM CFGCAM").toInt(), 0);
    }

    void configurarGravaORegistro_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("ibge");
        QTest::addColumn<QString>("folhaC");
        QTest::addColumn<QString>("upsME");
        QTest::newRow("principal") << QStringList{"--tipo", "1", "--uf", "35", "--municipio", "3550308"} << "3550308"
                                   << "600" << "";
        // With no município given, state 12 is stored with 1200013.
        QTest::newRow("regional fica com o menor código do estado") << QStringList{"--tipo", "3", "--uf", "12"}
                                                                   << "1200013" << "600" << "";
        // The município given is from state 35, yet the row must still hold 1200013, so the
        // argument has no effect for this type.
        QTest::newRow("estadual ignora o município") << QStringList{"--tipo", "4", "--uf", "12", "--municipio", "3550308"}
                                                     << "1200013" << "600" << "";
        // Type 5 differs from the others in two columns: C_CFG_UFOLC is 640 instead of 600, and
        // C_CFG_UPSME holds the provider's code.
        QTest::newRow("monitoramento externo")
            << QStringList{"--tipo", "5", "--uf", "35", "--municipio", "3550308", "--ups", "2077485"} << "3550308" << "640"
            << "2077485";
    }
    void configurarGravaORegistro()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, ibge);
        QFETCH(QString, folhaC);
        QFETCH(QString, upsME);
        test::TempFolder dir;
        QCOMPARE(rodar({"--home", dir.path(), "iniciar"}).codigo, 0);
        // Only the type 5 row has a provider. It must be in CadLab before configurar runs, or the
        // command would refuse it as not registered.
        if (!upsME.isEmpty()) {
            auto b = test::basePrincipal(dir.path());
            b->exec("INSERT INTO CadLab (C_US_UPS, C_US_NOME) VALUES (:u, 'LAB DE MONITORAMENTO')", {{":u", upsME}});
        }
        const Saida s = rodar(QStringList{"--home", dir.path(), "configurar"} + args);
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        // The value is the item after its option. Every row must carry both --tipo and --uf,
        // because a missing one makes indexOf return -1 and args[0] would be taken.
        const QString tipo = args[args.indexOf("--tipo") + 1];
        const QString uf = args[args.indexOf("--uf") + 1];
        // In SQL, joining with NULL makes the whole text NULL, so the two columns that may be
        // empty go through coalesce. A NULL in any other column spoils the line and fails the
        // comparison.
        const QString linha = consultar(dir.path(),
                                        "SELECT C_CFG_MODU||'|'||C_CFC_INST||'|'||C_CFG_UF||'|'||C_IBGE||'|'||C_CFG_COMP||'|'||"
                                        "coalesce(D_CFG_DTCOMP,'-')||'|'||C_CFG_UFOLM||'|'||C_CFG_UFOLC||'|'||C_CFG_NUMFAT||"
                                        "C_CFG_BPA||C_CFG_EXP||C_CFG_GESTAO||'|'||coalesce(C_CFG_UPSME,'')||'|'||C_CFG_VER||'|'||"
                                        "D_CFG_DTINST FROM CFGCAM")
                                  .toString();
        const QDate hoje = QDate::currentDate();
        // For the first row this reads 1|1|35|3550308|yyyyMM|-|650|600|0000||3.01|yyyy-MM-dd, with
        // today's date in both date places. The 0000 is four columns joined without a bar, and the
        // empty place after it is the missing provider.
        QCOMPARE(linha, QStringList({"1", tipo, uf, ibge, hoje.toString("yyyyMM"), "-", "650", folhaC, "0000", upsME, "3.01",
                                     hoje.toString(Qt::ISODate)})
                            .join('|'));
        QCOMPARE(consultar(dir.path(), "SELECT count(*) FROM CFGCAM").toInt(), 1);
        // configured once: the type cannot be changed afterwards
        const Saida de_novo = rodar({"--home", dir.path(), "configurar", "--tipo", "2", "--uf", "35", "--municipio", "3550308"});
        QVERIFY(de_novo.codigo != 0);
        QVERIFY(de_novo.err.contains("A instalação já está configurada."));
        // The second attempt asks for type 2, which no row uses, so a changed type could not go
        // unnoticed.
        QCOMPARE(consultar(dir.path(), "SELECT C_CFC_INST FROM CFGCAM").toString(), tipo);
    }

    // A new external-monitoring home set up headless: the monitoring provider is
    // registered under the registry's checks, in the chosen state, and taken as
    // C_CFG_UPSME; any refusal leaves neither the provider nor the configuration.
    void configurarMonitoramentoCadastraOPrestador_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        const QStringList local{"--tipo", "5", "--uf", "35", "--municipio", "3550308"};
        // The order of these pairs matters: the rows below cut options out by position, with
        // --destino at 4 and 5 and --atividade at 6 and 7.
        const QStringList resto{"--tipo-prestador", "1", "--tipo-destino", "E", "--destino", "secretaria estadual",
                                "--atividade", "81"};
        auto prestador = [&](const QString& ups, const QString& cnpj) {
            return QStringList{"--ups", ups, "--nome", "monitora lab", "--cnpj", cnpj, "--sigla", "moni"};
        };
        // The CNPJ is given with punctuation here, while the stored value expected is the bare
        // 11222333000181.
        QTest::newRow("cadastra e configura") << local + prestador("12343", "11.222.333/0001-81") + resto << 0 << "";
        // Code 141 is refused in state 33 but accepted in state 35 by the next row, so the check
        // depends on the state chosen.
        QTest::newRow("código de outro estado")
            << QStringList{"--tipo", "5", "--uf", "33", "--municipio", "3304557"} + prestador("141", "11222333000181") + resto
            << 1 << "Código UPS Inválido";
        QTest::newRow("código de SP com o dígito alternativo")
            << local + prestador("141", "11222333000181") + resto << 0 << "";
        // Only the last check digit is wrong, 82 in place of 81.
        QTest::newRow("CNPJ inválido") << local + prestador("12343", "11222333000182") + resto << 1 << "CNPJ Inválido";
        // mid(0, 4) keeps the first two pairs and mid(6) resumes at --atividade, so only --destino
        // and its value are gone.
        QTest::newRow("sem destino") << local + prestador("12343", "11222333000181") + resto.mid(0, 4) + resto.mid(6) << 1
                                     << "Preenchimento do campo Destino de BPA é obrigatório!";
        QTest::newRow("sem atividade") << local + prestador("12343", "11222333000181") + resto.mid(0, 6) << 1
                                       << "Preenchimento do campo Atividade profissional é obrigatório!";
        QTest::newRow("sigla com espaço") << local + QStringList{"--ups", "12343", "--nome", "x", "--cnpj", "11222333000181",
                                                                 "--sigla", "M L"} + resto
                                          << 1 << "O Campo Sigla não pode conter";
        // Provider data with type 1 is a misuse of the options, hence exit code 2 rather than the
        // 1 of a failed registry check.
        QTest::newRow("dados do prestador fora do tipo 5")
            << QStringList{"--tipo", "1", "--uf", "35", "--municipio", "3550308", "--nome", "x"} << 2 << "só valem para o tipo 5";
    }
    void configurarMonitoramentoCadastraOPrestador()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        test::TempFolder dir;
        QCOMPARE(rodar({"--home", dir.path(), "iniciar"}).codigo, 0);
        const Saida s = rodar(QStringList{"--home", dir.path(), "configurar"} + args);
        QCOMPARE(s.codigo, codigo);
        if (codigo != 0) {
            QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
            // Both tables are counted because the provider and the configuration must be stored
            // together or not at all.
            QCOMPARE(consultar(dir.path(), "SELECT count(*) FROM CadLab").toInt(), 0);
            QCOMPARE(consultar(dir.path(), "SELECT count(*) FROM CFGCAM").toInt(), 0);
            return;
        }
        QCOMPARE(s.err, QString());
        // Codes are stored padded to seven digits: 12343 becomes 0012343 and 141 becomes 0000141.
        const QString ups = args[args.indexOf("--ups") + 1].rightJustified(7, '0');
        // The name, the sigla and the destination were typed in lower case and are expected in
        // capitals.
        QCOMPARE(consultar(dir.path(), "SELECT C_US_UPS||'|'||C_US_UF||'|'||C_US_CGC||'|'||C_US_NOME||'|'||C_US_SIGLA||'|'||"
                                       "C_IBGE||'|'||C_US_TIPO||C_US_TIPOP||C_US_ORGDES||'|'||C_US_DESTINO||'|'||C_US_ATCME "
                                       "FROM CadLab")
                     .toString(),
                 ups + "|35|11222333000181|MONITORA LAB|MONI|3550308|11E|SECRETARIA ESTADUAL|81");
        // For provider 12343 the joined text is 50012343640: type, padded code, then the 640 of
        // type 5.
        QCOMPARE(consultar(dir.path(), "SELECT C_CFC_INST||C_CFG_UPSME||C_CFG_UFOLC FROM CFGCAM").toString(),
                 "5" + ups + "640");
        // a second set-up with the same provider is refused: already configured
        const Saida de_novo = rodar(QStringList{"--home", dir.path(), "configurar"} + args);
        QCOMPARE(de_novo.codigo, 1);
        // Still one row: the refused second run did not register the provider again.
        QCOMPARE(consultar(dir.path(), "SELECT count(*) FROM CadLab").toInt(), 1);
    }

    void configurarGuardaOModulo_data()
    {
        QTest::addColumn<QStringList>("modulo");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("sem --modulo fica o Vorelan") << QStringList{} << 0 << "1";
        QTest::newRow("Zentra") << QStringList{"--modulo", "0"} << 0 << "0";
        QTest::newRow("Tamirel") << QStringList{"--modulo", "2"} << 0 << "2";
        QTest::newRow("módulo inexistente") << QStringList{"--modulo", "3"} << 2 << "";
        // The option is appended as the last argument, so nothing follows it that could be taken
        // for its value.
        QTest::newRow("--modulo sem valor") << QStringList{"--modulo"} << 2 << "";
    }
    void configurarGuardaOModulo()
    {
        QFETCH(QStringList, modulo);
        QFETCH(int, codigo);
        QFETCH(QString, gravado);
        test::TempFolder dir;
        QCOMPARE(rodar({"--home", dir.path(), "iniciar"}).codigo, 0);
        const Saida s =
            rodar(QStringList{"--home", dir.path(), "configurar", "--tipo", "1", "--uf", "35", "--municipio", "3550308"} + modulo);
        QCOMPARE(s.codigo, codigo);
        if (codigo != 0) {
            // A module outside 0 to 2 and a missing value share the same message.
            QVERIFY2(s.err.contains("Módulo inválido"), qPrintable(s.err));
            QCOMPARE(consultar(dir.path(), "SELECT count(*) FROM CFGCAM").toInt(), 0);
            return;
        }
        QCOMPARE(consultar(dir.path(), "SELECT C_CFG_MODU FROM CFGCAM").toString(), gravado);
    }

    void pastaOuArquivoImprestavelRecusadoSemGravar()
    {
        test::TempFolder dir;
        // a database file that is not one
        const QString home = dir.file("ruim");
        QDir().mkpath(home + "/BD");
        QFile f(home + "/BD/zentra.db");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file has content but no database structure, so the program must recognise it as
        // foreign instead of filling it in.
        f.write(QByteArray(4096, 'x'));
        f.close();
        const QByteArray antes = resumo(home + "/BD/zentra.db");
        Saida s = rodar({"--home", home, "iniciar"});
        QVERIFY(s.codigo != 0);
        QVERIFY2(s.err.contains(QFileInfo(home + "/BD/zentra.db").absoluteFilePath()), qPrintable(s.err));
        QCOMPARE(resumo(home + "/BD/zentra.db"), antes);
        // A successful iniciar also creates BDME, so its absence shows that the run stopped before
        // preparing the second base.
        QVERIFY(!QFileInfo::exists(home + "/BDME"));

        // a home that cannot be created
        s = rodar({"--home", "/proc/zentra-nao-pode", "iniciar"});
        QVERIFY(s.codigo != 0);
        QVERIFY2(s.err.contains("Não foi possível criar a pasta /proc/zentra-nao-pode."), qPrintable(s.err));

        // a home that is a file
        QFile arq(dir.file("arquivo"));
        // Opening for writing creates the empty file; the program then finds a file where its
        // folder should be.
        QVERIFY(arq.open(QIODevice::WriteOnly));
        arq.close();
        s = rodar({"--home", dir.file("arquivo"), "iniciar"});
        QVERIFY(s.codigo != 0);
        QVERIFY2(s.err.contains(dir.file("arquivo")), qPrintable(s.err));
    }

    void pastaSomenteLeitura()
    {
        test::TempFolder dir;
        const QString ponto = dir.file("montada");
        QDir().mkpath(ponto);
        // A separate file system is used because root ignores permission bits but not a read-only
        // mount. Mounting needs privileges, so the test is skipped where they are lacking.
        if (!montar({"-t", "tmpfs", "-o", "size=16m", "tmpfs", ponto}))
            QSKIP("esta máquina não deixa montar um sistema de arquivos de teste");
        const QString home = ponto + "/casa";
        // The home has to be created while the mount is still writable; only afterwards is it
        // turned read-only.
        QCOMPARE(rodar({"--home", home, "iniciar"}).codigo, 0);
        const QByteArray antes = resumo(home + "/BD/zentra.db");
        QVERIFY(montar({"-o", "remount,ro", ponto}));
        const Saida s = rodar({"--home", home, "configurar", "--tipo", "1", "--uf", "35", "--municipio", "3550308"});
        // The digest is taken before unmounting, because the contents of a tmpfs vanish with it.
        const QByteArray depois = resumo(home + "/BD/zentra.db");
        // Unmounting comes before the checks: a failed check returns from the slot at once and
        // would leave the folder mounted.
        QProcess::execute("umount", {ponto});
        QVERIFY(s.codigo != 0);
        QVERIFY2(s.err.contains("não permite gravação") && s.err.contains(home), qPrintable(s.err));
        QCOMPARE(depois, antes);
    }
};

// No graphical application is needed, since the program under test runs in a process of its own.
QTEST_GUILESS_MAIN(TstComandos)
#include "tst_comandos.moc"
