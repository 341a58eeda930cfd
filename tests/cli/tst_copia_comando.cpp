// The backup and restore commands as a script runs them: the proposed name,
// the exit codes, and a set written to a diskette and read back from it, the
// prompts answered one line at a time on standard input.
#include "support/Sistema.h"
#include "support/TestSupportCore.h"
#include "data/Database.h"

#include <QThread>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace zentra;

// The slots run in the order written and share one home, so each finds the database the previous
// one left. The large insertion comes last, which keeps it out of the single-diskette test.
// Commands with no prompt, or with answers known beforehand, go through zentra(); the multi-disk
// test has its own loop, because it must act between a prompt and its answer.
class TstCopiaComando : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    QString home() const { return m_pasta.file("casa"); }

    // Pins the program's date, which makes the backup's name predictable. With no drive given, the
    // drive variable points to an image this test never creates, which is how the "sem disquete"
    // row gets its failure.
    QProcessEnvironment ambiente(const QString& drive = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZENTRA_HOJE", "2002-03-05");
        env.insert("ZENTRA_DRIVE_A", drive.isEmpty() ? m_pasta.file("sem-disquete.img") : drive);
        return env;
    }
    test::Saida zentra(const QStringList& args, const QString& drive = QString(), const QByteArray& entrada = {})
    {
        // Only a call with neither input nor drive takes this path. A drive with empty input goes
        // on below, where standard input is closed with nothing written.
        if (entrada.isEmpty() && drive.isEmpty())
            return test::rodarZentra(QStringList{"--home", home()} + args, ambiente(drive), 300000);
        QProcess p;
        p.setProcessEnvironment(ambiente(drive));
        p.start(qEnvironmentVariable("ZENTRA_BIN"), QStringList{"--home", home()} + args);
        p.waitForStarted();
        p.write(entrada);
        // A prompt beyond the lines supplied then meets end of input instead of waiting for the
        // time limit.
        p.closeWriteChannel();
        p.waitForFinished(300000);
        test::Saida s;
        // A crash gives -1, which matches none of the exit codes expected here (0, 1 and 2).
        s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        s.out = QString::fromUtf8(p.readAllStandardOutput());
        s.err = QString::fromUtf8(p.readAllStandardError());
        return s;
    }

private slots:
    void initTestCase()
    {
        const test::Saida s = zentra({"iniciar"});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
    }

    void copiaERestauracao()
    {
        test::Saida s = zentra({"copia-seguranca"});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QVERIFY(s.out.contains("Backup concluído"));
        // Day, month and two-digit year of the pinned date: 2002-03-05 gives 050302.
        const QString copia = home() + "/BackUp/Bk050302.ARJ";
        QVERIFY(QFile::exists(copia));
        // The mask keeps only the read bits of group and others, and both must be off; the owner's
        // bits are not looked at.
        QCOMPARE(QFile::permissions(copia) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        s = zentra({"restaurar", "--arquivo", copia});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QVERIFY(s.out.contains("Restauração Concluída com sucesso!"));
    }

    void argumentosErrados_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        // Code 2 is for a command line that is wrong in itself; code 1, in the last rows, is for a
        // well-formed command whose file or diskette is not there.
        QTest::newRow("restaurar sem origem") << QStringList{"restaurar"} << 2;
        QTest::newRow("restaurar com as duas") << QStringList{"restaurar", "--arquivo", "x.ARJ", "--disquete"} << 2;
        QTest::newRow("sobra") << QStringList{"copia-seguranca", "--xyz"} << 2;
        QTest::newRow("arquivo que não existe") << QStringList{"restaurar", "--arquivo", "/nao/existe.ARJ"} << 1;
        QTest::newRow("sem disquete") << QStringList{"restaurar", "--disquete"} << 1;
    }
    void argumentosErrados()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QCOMPARE(zentra(args).codigo, codigo);
    }

    // Killed at any moment of a restore, the database is the old one or the
    // restored one, whole, and a new restore succeeds.
    void restauracaoInterrompida()
    {
        if (test::noServidor())
            QSKIP("a restauração numa instalação com servidor é do administrador do banco");
        const QString copia = home() + "/BackUp/Bk050302.ARJ";
        QVERIFY(zentra({"copia-seguranca"}).codigo == 0);
        const QString banco = home() + "/BD/zentra.db";
        // Damage gives -1 rather than a row count, so a table that can still be counted in a
        // damaged file does not pass for a whole one.
        auto contar = [&] {
            // opened as the next start opens it: a killed run may leave a log for it to take up
            auto b = db::Database::open(banco);
            if (!b->integrityCheck().isEmpty())
                return -1;
            return b->scalar("SELECT count(*) FROM Municip").toInt();
        };
        const int completo = contar();
        QVERIFY(completo > 5000);
        // Fixed delays, not fractions of a measured run. On a fast machine the later ones may find
        // the restore already done, which the check below accepts.
        for (int espera : {10, 30, 50, 70, 90, 110, 130, 150, 170, 190, 220}) {
            {
                auto b = db::Database::open(banco);
                // Makes the old state differ from the backup in its row count, so a partly
                // restored table would match neither. It is repeated each round because a restore
                // that got through has brought the rows back.
                b->exec("DELETE FROM Municip WHERE C_IBGE LIKE '35%'");
            }
            const int alterado = contar();
            QProcess p;
            p.setProcessEnvironment(ambiente());
            p.start(qEnvironmentVariable("ZENTRA_BIN"), {"--home", home(), "restaurar", "--arquivo", copia});
            QVERIFY(p.waitForStarted());
            QThread::msleep(espera);
            p.kill();
            p.waitForFinished();
            const int agora = contar();
            QVERIFY2(agora == completo || agora == alterado,
                     qPrintable(QString("depois de %1 ms: %2 linhas").arg(espera).arg(agora)));
        }
        // Also leaves the table complete for the slots that follow.
        const test::Saida s = zentra({"restaurar", "--arquivo", copia});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QCOMPARE(contar(), completo);
    }

    void pelosDisquetes()
    {
        if (test::noServidor())
            QSKIP("a restauração numa instalação com servidor é do administrador do banco");
        const QString mkfs = test::programaDoSistema("mkfs.fat");
        QVERIFY(!mkfs.isEmpty());
        const QString img = m_pasta.file("a.img");
        // With -C the tool creates the image file itself; the size is in blocks of 1024 bytes, so
        // 1440 makes a 1.44 MB diskette.
        QCOMPARE(QProcess::execute(mkfs, {"-C", img, "1440"}), 0);
        // each prompt is one line on standard output and waits for one line
        test::Saida s = zentra({"copia-seguranca", "--disquete", "--arquivo", home() + "/BackUp/DISQ.ARJ"}, img, "\n");
        QVERIFY2(s.codigo == 0, qPrintable(s.out + s.err));
        QVERIFY(s.out.contains("Insira o disco 1 na unidade A: e clique em Ok."));
        QVERIFY(s.out.contains("Backup concluído"));
        // end of input at the prompt cancels
        s = zentra({"restaurar", "--disquete"}, img, "");
        // Passing the drive is what gets this call past the shortcut in zentra(), so the prompt
        // really meets a closed input.
        QCOMPARE(s.codigo, 1);
        // The image still holds the set written by the backup above.
        s = zentra({"restaurar", "--disquete"}, img, "\n");
        QVERIFY2(s.codigo == 0, qPrintable(s.out + s.err));
        QVERIFY(s.out.contains("Insira o disco 1!"));
        QVERIFY(s.out.contains("Restauração Concluída com sucesso!"));
    }

    // A database too big for one diskette: the backup asks for each disk in
    // turn (the image is changed between prompts, as a person changes the
    // diskette), and the restore reads the set back disk by disk.
    void variosDisquetes()
    {
        if (test::noServidor())
            QSKIP("a restauração numa instalação com servidor é do administrador do banco");
        const QString mkfs = test::programaDoSistema("mkfs.fat");
        QVERIFY(!mkfs.isEmpty());
        {
            auto b = db::Database::open(home() + "/BD/zentra.db");
            // One transaction for all the rows; committing 30000 insertions one by one would be
            // far slower.
            db::Database::Transaction tx(*b);
            // The fixed seed gives the same names on every run. Random letters hardly compress:
            // 30000 names of 70 letters, at about 4.7 bits a letter, still need over 1.2 MB, and
            // the rest of the database comes on top.
            QRandomGenerator g(15);
            for (int i = 0; i < 30000; ++i) {
                QString nome;
                for (int c = 0; c < 70; ++c)
                    nome += QChar('A' + int(g.bounded(26)));
                b->exec("INSERT INTO CadPac (C_UPS, C_EXAME, C_TIPO, C_ID_NOME) VALUES ('9999999', :e, '3', :n)",
                        {{":e", QString::number(i)}, {":n", nome}});
            }
            tx.commit();
        }
        const QString drive = m_pasta.file("drive.img");
        QStringList discos;
        // Runs one command and calls aoPedir with the disk number at each prompt. Returns the exit
        // code with the output and error text joined, for the failure messages.
        auto conversa = [&](const QStringList& args, const std::function<void(int)>& aoPedir) {
            QProcess p;
            p.setProcessEnvironment(ambiente(drive));
            p.start(qEnvironmentVariable("ZENTRA_BIN"), QStringList{"--home", home()} + args);
            p.waitForStarted();
            QString saida;
            QRegularExpression pedido("Insira o disco (\\d+)");
            while (p.state() != QProcess::NotRunning) {
                // A false result while the process still runs means 60 seconds of silence, and the
                // loop gives up. If the process has just ended, the lines already received are
                // still read below.
                if (!p.waitForReadyRead(60000) && p.state() != QProcess::NotRunning)
                    break;
                // Only whole lines are taken; a piece of a line stays buffered until its end
                // arrives, so a prompt is not matched in halves.
                while (p.canReadLine()) {
                    const QString linha = QString::fromUtf8(p.readLine());
                    saida += linha;
                    const auto m = pedido.match(linha);
                    if (m.hasMatch()) {
                        aoPedir(m.captured(1).toInt());
                        // Sent only after aoPedir returns, so the new image is in place before the
                        // program goes on.
                        p.write("\n");
                    }
                }
            }
            p.waitForFinished(60000);
            saida += QString::fromUtf8(p.readAll());
            return std::make_pair(p.exitCode(), saida + QString::fromUtf8(p.readAllStandardError()));
        };
        // the backup: a blank diskette for each prompt, the one written kept aside
        auto [codigo, saida] = conversa({"copia-seguranca", "--disquete", "--arquivo", home() + "/BackUp/GRANDE.ARJ"},
                                        [&](int disco) {
                                            // At prompt 2 the image just written becomes
                                            // disco1.img and a blank one takes its place; at
                                            // prompt 1 there is nothing to keep. The rename must
                                            // come before the removal below, or the written disk
                                            // would be lost.
                                            if (disco > 1)
                                                discos << m_pasta.file(QString("disco%1.img").arg(disco - 1));
                                            if (QFile::exists(drive) && disco > 1)
                                                QFile::rename(drive, discos.last());
                                            QFile::remove(drive);
                                            QProcess::execute(mkfs, {"-C", drive, "1440"});
                                        });
        QVERIFY2(codigo == 0, qPrintable(saida));
        // No prompt follows the last disk, so it is put aside here: after three prompts the list
        // holds two names and this adds disco3.img.
        discos << m_pasta.file(QString("disco%1.img").arg(discos.size() + 1));
        QFile::rename(drive, discos.last());
        // With a single disk the change of diskettes would not be exercised at all.
        QVERIFY2(discos.size() >= 2, qPrintable(saida));
        // the restore: disk 1 in the drive, then each disk as it is asked for
        QFile::copy(discos.first(), drive);
        std::tie(codigo, saida) = conversa({"restaurar", "--disquete"}, [&](int disco) {
            // QFile::copy does not overwrite, so the drive is emptied first. Disks are numbered
            // from 1 and the list from 0; copying leaves the set itself untouched.
            QFile::remove(drive);
            QFile::copy(discos.value(disco - 1), drive);
        });
        QVERIFY2(codigo == 0, qPrintable(saida));
        QVERIFY(saida.contains("Restauração Concluída com sucesso!"));
        auto b = db::Database::open(home() + "/BD/zentra.db", db::Database::Mode::ReadOnly);
        QCOMPARE(b->scalar("SELECT count(*) FROM CadPac WHERE C_UPS = '9999999'").toInt(), 30000);
    }
};

QTEST_GUILESS_MAIN(TstCopiaComando)
#include "tst_copia_comando.moc"
