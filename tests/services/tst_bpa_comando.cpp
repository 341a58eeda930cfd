// `zentra bpa` as a user runs it: the real program on a real home, its
// messages and exit codes; and the program killed in the middle of a run,
// which must leave the whole run marked or nothing.
#include "BaseBpa.h"
#include "services/Bpa.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

using namespace zentra;
using namespace zentra::test;

namespace {

Saida rodar(const QStringList& args, const QString& driveA = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZENTRA_DRIVE_A", driveA.isEmpty() ? "/nao/existe/disquete.img" : driveA);
    return rodarZentra(args, env, 300000);
}

const QMap<QString, QString> kAtividades{{"C_US_ATCCIT", "81"}, {"C_US_ATCHIS", "05"}};

// What the database holds of a billing run of competence 200203.
struct Marcas {
    qint64 exames = 0, requisicoes = 0, historico = 0;
    QString configuracao;
    QStringList indices;
};

Marcas marcas(const QString& home)
{
    // opening the file read-write rolls back what a killed run left half done
    auto b = test::basePrincipal(home);
    Marcas m;
    m.exames = b->scalar("SELECT count(*) FROM Citcolo WHERE C_NUMFT <> '0'").toLongLong();
    m.requisicoes = b->scalar("SELECT count(*) FROM CadPac WHERE C_ID_COMP IS NOT NULL").toLongLong();
    m.historico = b->scalar("SELECT count(*) FROM HISTFAT").toLongLong();
    m.configuracao = configuracao(*b);
    m.indices = indicesDosResultados(*b);
    return m;
}

} // namespace

class TstBpaComando : public QObject {
    Q_OBJECT

private slots:
    void argumentos_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("erro");
        QTest::newRow("sem --atual nem --nova") << QStringList{"bpa"} << "Uso: zentra bpa --atual|--nova";
        QTest::newRow("as duas") << QStringList{"bpa", "--atual", "--nova"} << "Uso: zentra bpa --atual|--nova";
        QTest::newRow("argumento estranho") << QStringList{"bpa", "--atual", "--ja"} << "bpa: argumentos não reconhecidos: --ja";
    }
    void argumentos()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, erro);
        TempFolder dir;
        const Saida s = rodar(QStringList{"--home", dir.path()} + args);
        QCOMPARE(s.codigo, 2);
        QVERIFY2(s.err.contains(erro), qPrintable(s.err));
        QVERIFY(!QFileInfo::exists(dir.path() + "/BD"));
        QVERIFY(rodar({"--help"}).out.contains("bpa --atual|--nova [--sim] [--disquete]"));
    }

    void execucao_data()
    {
        QTest::addColumn<QString>("antes"); // COMP|NUMFAT|BPA|EXP; "" for a home never configured
        QTest::addColumn<QString>("exame"); // UPS of a billable exam of 200203, "" for none
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("disquete");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("depois");
        const QString vazio = "Pergunta: Não há exames a faturar. Deseja gerar BPA da competência assim mesmo? ";
        QTest::newRow("gerado") << "200203|0|0|0" << "2077485" << QStringList{"--atual"} << false << 0 << "BPA gerado.\n"
                                << "" << "200203|1|1|0";
        QTest::newRow("recusado pela competência")
            << "200203|1|1|1" << "2077485" << QStringList{"--atual"} << false << 1
            << "Não é possível gerar BPA para esta competência, \npois já foi feita exportação dos dados.\n" << ""
            << "200203|1|1|1";
        QTest::newRow("vazio, respondido não") << "200203|0|0|0" << "" << QStringList{"--atual"} << false << 1
                                               << vazio + "Não\nBPA não foi gerado.\n" << "" << "200203|0|0|0";
        QTest::newRow("vazio, respondido sim") << "200203|0|0|0" << "" << QStringList{"--atual", "--sim"} << false << 0
                                               << vazio + "Sim\nBPA gerado.\n" << "" << "200203|1|1|0";
        QTest::newRow("nova competência, respondido não")
            << "200203|1|1|1" << "2077485" << QStringList{"--nova"} << false << 1
            << "Pergunta: Se for gerada Nova Competência, não mais será possível faturar exames da competência "
               "anterior.\nDeseja prosseguir? Não\n"
            << "" << "200203|1|1|1";
        QTest::newRow("nova competência, respondido sim")
            << "200203|1|1|1" << "" << QStringList{"--nova", "--sim"} << false << 0
            << "Pergunta: Se for gerada Nova Competência, não mais será possível faturar exames da competência "
               "anterior.\nDeseja prosseguir? Sim\n"
               + vazio + "Sim\nBPA gerado.\n"
            << "" << "200204|1|1|0";
        QTest::newRow("laboratório fora do cadastro")
            << "200203|0|0|0" << "9999999" << QStringList{"--atual", "--sim"} << false << 1 << ""
            << "Alerta: Não é possível gerar o BPA: o laboratório da UPS 9999999 não está no cadastro de prestadores "
               "(CadLab, campo C_US_UPS).\nCadastre o prestador e gere o BPA novamente.\n"
            << "200203|0|0|0";
        QTest::newRow("disquete") << "200203|0|0|0" << "2077485" << QStringList{"--atual", "--disquete"} << true << 0
                                  << "Insira um diskette em branco para a gravação do BPA !\nCópia do arq. BPA "
                                     "(PALABX.031) efetuada com sucesso\npara o diskette!\nBPA gerado.\n"
                                  << "" << "200203|1|1|0";
        QTest::newRow("sem disquete") << "200203|0|0|0" << "2077485" << QStringList{"--atual", "--disquete"} << false << 1
                                      << "Insira um diskette em branco para a gravação do BPA !\nPergunta: Não há "
                                         "diskette no drive !\nDeseja continuar ? Não\n"
                                      << "" << "200203|0|0|0";
        QTest::newRow("instalação não configurada") << "" << "" << QStringList{"--atual", "--sim"} << false << 1 << ""
                                                    << "A instalação ainda não foi configurada (zentra configurar).\n"
                                                    << "";
    }
    void execucao()
    {
        QFETCH(QString, antes);
        QFETCH(QString, exame);
        QFETCH(QStringList, args);
        QFETCH(bool, disquete);
        QFETCH(int, codigo);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QString, depois);
        TempFolder dir;
        if (!antes.isEmpty()) {
            const QStringList c = antes.split('|');
            auto dm = baseBpa(dir.path(), c[0], "1", c[1], c[2], c[3]);
            db::Database& b = dm->DBS_Zentra();
            laboratorio(b, "2077485", "LAB", "LABX", "11222333000181", "SMS", "M", kAtividades);
            if (!exame.isEmpty())
                zentra::test::exame(b, "3", exame, "1", QDate(2002, 3, 4), "61", "0");
        } else {
            QCOMPARE(rodar({"--home", dir.path(), "iniciar"}).codigo, 0);
        }
        const QString imagem = dir.file("a.img");
        if (disquete)
            QVERIFY(criarImagemFat(imagem));

        const Saida s = rodar(QStringList{"--home", dir.path(), "bpa"} + args, disquete ? imagem : QString());
        QCOMPARE(s.out, out);
        QCOMPARE(s.err, err);
        QCOMPARE(s.codigo, codigo);
        if (!depois.isEmpty())
            QCOMPARE(marcas(dir.path()).configuracao.section('|', 0, 3), depois);
        if (disquete) {
            QProcess m;
            m.start("mtype", {"-i", imagem, "::PALABX.031"});
            QVERIFY(m.waitForFinished(30000));
            QCOMPARE(m.readAllStandardOutput(), conteudo(dir.path() + "/BPA/PALABX.031"));
        }
    }

    // The BPA folder on a full disk: the run names the file and the full disk,
    // marks nothing, and the file of the same name from an earlier run stays
    // byte for byte.
    void discoCheio()
    {
        TempFolder dir;
        {
            auto dm = baseBpa(dir.path(), "200203");
            db::Database& b = dm->DBS_Zentra();
            laboratorio(b, "2077485", "LAB", "LABX", "11222333000181", "SMS", "M", kAtividades);
            for (int i = 1; i <= 12; ++i)
                zentra::test::exame(b, "3", "2077485", QString::number(i), QDate(2002, 3, i), QString::number(60 + i), "0");
        }
        DiscoPequeno disco(dir.file("BPA"), 64);
        if (!disco.montado())
            QSKIP(qPrintable(disco.motivo()));
        const QString arquivo = disco.pasta() + "/PALABX.031";
        const QByteArray antigo = "*S1230020300000200000111116LAB" + QByteArray(300, ' ') + "\r\n";
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(antigo);
        }
        QVERIFY(disco.encher());

        const Saida s = rodar({"--home", dir.path(), "bpa", "--atual"});
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.out, QString());
        QCOMPARE(s.err, "Erro: Não foi possível gravar o arquivo " + arquivo
                            + ": disco cheio.\nO arquivo anterior de mesmo nome foi mantido como estava.\n"
                              "Libere espaço no disco e tente novamente.\n"
                              "Nenhum exame foi marcado e nenhum arquivo de BPA foi gravado.\n");
        QCOMPARE(conteudo(arquivo), antigo);
        QCOMPARE(QDir(disco.pasta()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({"PALABX.031", "enchimento"}));
        const Marcas m = marcas(dir.path());
        QCOMPARE(m.exames, qint64(0));
        QCOMPARE(m.configuracao.section('|', 0, 3), "200203|0|0|0");
    }

    // The program is killed with SIGKILL at several moments of a run whose
    // marking takes a while; each time the database holds either the whole
    // run or nothing of it, the BPA folder holds the run's files only when the
    // run is there (a temporary file never has a BPA's name), and a new run
    // then completes. "nova": the run that opens competence 200204, which is
    // opened together with its BPA or not at all.
    void interrompido_data()
    {
        QTest::addColumn<bool>("nova");
        QTest::newRow("competência atual") << false;
        QTest::newRow("nova competência") << true;
    }
    void interrompido()
    {
        QFETCH(bool, nova);
        if (noServidor())
            QSKIP("The kills are timed by the size of the SQLite write-ahead log, and each killed home is a copy of "
                  "the model's folder, which on the server would name the same database");
        TempFolder dir;
        const QString modelo = dir.file("modelo");
        const qint64 exames = 300000;
        const QStringList comando{"bpa", nova ? "--nova" : "--atual", "--sim"};
        QString antes;
        {
            // for 200204: March's exams in the second window, February's in the third
            auto dm = nova ? baseBpa(modelo, "200203", "1", "1", "1", "1") : baseBpa(modelo, "200203");
            db::Database& b = dm->DBS_Zentra();
            for (int l = 0; l < 10; ++l)
                laboratorio(b, QStringLiteral("20774%1").arg(l, 2, 10, QLatin1Char('0')), "LAB", QStringLiteral("LAB%1").arg(l),
                            "11222333000181", "SMS", "M", kAtividades);
            db::Database::Transaction tx(b);
            b.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :n) "
                   "INSERT INTO Citcolo (C_UPS, C_EXAME, C_TIPO, D_LIBERA, C_FXET, C_FCOM, C_NUMFT, C_OBS_OBS) "
                   "SELECT '20774' || printf('%02d', i % 10), printf('%014d', i), '3', "
                   "CASE WHEN i % 4 = 0 THEN date('2002-02-01', '+' || (i % 28) || ' days') "
                   "ELSE date('2002-03-01', '+' || (i % 31) || ' days') END, "
                   "61 + i % 12, CASE WHEN i % 4 = 0 THEN :fev ELSE :mar END, '0', "
                   "'AMOSTRA COM ARTEFATOS DE DESSECAMENTO E HEMACIAS EM GRANDE QUANTIDADE ' || i FROM n",
                   {{":n", exames}, {":fev", nova ? "3" : "2"}, {":mar", nova ? "2" : "0"}});
            b.exec("INSERT INTO CadPac (C_UPS, C_EXAME, C_TIPO, C_ID_NOME, C_ID_NOMEMAE, C_ID_TAG) "
                   "SELECT C_UPS, C_EXAME, C_TIPO, 'MARIA APARECIDA DOS SANTOS ' || rowid, 'JOSEFA DOS SANTOS', '0' "
                   "FROM Citcolo");
            tx.commit();
            antes = configuracao(b);
        }
        const QString completo = nova ? "200204|1|1|0|" : "200203|1|1|0|";
        const QString sufixo = nova ? ".041" : ".031";
        QStringList arquivos; // the run's files, as named after its commit
        for (int l = 0; l < 10; ++l)
            arquivos << QStringLiteral("PALAB%1").arg(l) + sufixo << QStringLiteral("RELAB%1").arg(l) + sufixo;
        arquivos.sort();
        const QStringList indices = marcas(modelo).indices;
        // the files with a BPA's name, and the temporary ones, in the BPA folder
        auto nomeados = [](const QString& home) {
            return QDir(home + "/BPA").entryList(QDir::Files, QDir::Name);
        };
        auto temporarios = [](const QString& home) {
            return QDir(home + "/BPA").entryList({".*"}, QDir::Files | QDir::Hidden, QDir::Name);
        };
        auto conferir = [&](const QString& home, const QString& quando) -> bool {
            const Marcas m = marcas(home);
            if (m.indices != indices)
                qWarning("%s: índices %s", qPrintable(quando), qPrintable(m.indices.join(" ")));
            const bool tudo = m.exames == exames && m.requisicoes == exames && m.historico == 1
                && m.configuracao.startsWith(completo) && m.indices == indices;
            const bool nada = m.exames == 0 && m.requisicoes == 0 && m.historico == 0 && m.configuracao == antes
                && m.indices == indices;
            if (!tudo && !nada)
                qWarning("%s: %lld exames, %lld requisições, %lld históricos, %s", qPrintable(quando), m.exames,
                         m.requisicoes, m.historico, qPrintable(m.configuracao));
            // a run that did not commit leaves no file under a BPA's name; one
            // that did has all of them, or (killed right after its commit)
            // leaves them to be named by the next request
            const QStringList n = nomeados(home);
            const bool arquivosCertos = nada ? n.isEmpty() : (n == arquivos || n.size() + temporarios(home).size() >= 20);
            if (!arquivosCertos)
                qWarning("%s: arquivos %s", qPrintable(quando), qPrintable(n.join(" ")));
            return (tudo || nada) && arquivosCertos;
        };

        // a whole run first: how long it lasts, and when its marking begins
        const QString inteiro = dir.file("inteiro");
        QVERIFY(copiarPasta(modelo, inteiro));
        // the write-ahead log: the start writes a few pages to it, the marking megabytes
        const QString diario = "/BD/zentra.db-wal";
        const qint64 marcando = 1 << 20;
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(qEnvironmentVariable("ZENTRA_BIN"), QStringList{"--home", inteiro} + comando);
        qint64 inicioMarcacao = -1;
        while (!p.waitForFinished(1)) {
            if (inicioMarcacao < 0 && QFileInfo(inteiro + diario).size() > marcando)
                inicioMarcacao = t.elapsed();
        }
        const qint64 duracao = t.elapsed();
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(inicioMarcacao >= 0, "a marcação não deixou diário");
        QVERIFY(conferir(inteiro, "execução inteira"));
        QCOMPARE(marcas(inteiro).exames, exames);
        QCOMPARE(nomeados(inteiro), arquivos);
        QCOMPARE(temporarios(inteiro), QStringList());

        // kills: before the marking, as soon as it has written a good part of
        // its journal, and spread over the rest of the run
        struct Tentativa {
            QString nome;
            qint64 espera; // ms after the start; -1: when the journal passes 1 MB
        };
        QList<Tentativa> tentativas{{"antes da marcação", inicioMarcacao / 2}, {"diário com 1 MB", -1}};
        for (int q = 1; q <= 4; ++q)
            tentativas.append({QStringLiteral("%1/5 da marcação").arg(q), inicioMarcacao + (duracao - inicioMarcacao) * q / 5});
        int desfeitas = 0;
        for (const Tentativa& a : tentativas) {
            const QString home = dir.file("morto " + a.nome);
            QVERIFY(copiarPasta(modelo, home));
            QProcess k;
            t.restart();
            k.start(qEnvironmentVariable("ZENTRA_BIN"), QStringList{"--home", home} + comando);
            QVERIFY(k.waitForStarted());
            bool diarioQuente = false;
            for (;;) {
                const qint64 tamanho = QFileInfo(home + diario).size();
                if (a.espera < 0 ? tamanho > marcando : t.elapsed() >= a.espera) {
                    diarioQuente = tamanho > marcando;
                    break;
                }
                if (k.state() == QProcess::NotRunning)
                    break;
                QThread::usleep(200);
            }
            k.kill();
            k.waitForFinished(30000);
            QVERIFY2(conferir(home, a.nome), qPrintable(a.nome));
            const bool nada = marcas(home).exames == 0;
            qInfo("%s: morto aos %lld ms (marcação a partir de %lld ms de %lld), diário %s: %s", qPrintable(a.nome),
                  t.elapsed(), inicioMarcacao, duracao, diarioQuente ? "presente" : "ausente",
                  nada ? "nada marcado" : "execução inteira");
            if (diarioQuente && nada)
                ++desfeitas;
        }
        // at least one kill fell inside the marking and was undone whole
        QVERIFY(desfeitas >= 1);

        // after a killed run the next one bills everything, and what the killed
        // run left in the BPA folder is gone
        const QString depois = dir.file("morto diário com 1 MB");
        const Saida s = rodar(QStringList{"--home", depois} + comando);
        QCOMPARE(s.codigo, 0);
        const Marcas m = marcas(depois);
        QCOMPARE(m.exames, exames);
        QCOMPARE(m.requisicoes, exames);
        QCOMPARE(m.historico, qint64(1));
        QVERIFY(m.configuracao.startsWith(completo));
        QCOMPARE(nomeados(depois), arquivos);
        QCOMPARE(temporarios(depois), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstBpaComando)
#include "tst_bpa_comando.moc"
