// The real program, run headless in a setting that makes the toolkit talk (a
// runtime folder it does not like, every logging category switched on): its
// standard error holds the system's own message lines and nothing else.
#include "support/TestSupport.h"

#include <QProcess>
#include <QtTest>

using namespace zentra;

namespace {

struct Saida {
    int codigo = -1;
    QString err;
};

Saida rodar(const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("ZENTRA_BIN"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TstSaidaErro : public QObject {
    Q_OBJECT
    test::TempFolder m_dir;
    QProcessEnvironment m_env;

private slots:
    void initTestCase()
    {
        QProcess p;
        p.start(qEnvironmentVariable("ZENTRA_BIN"), {"--home", m_dir.file("casa"), "iniciar"});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        // a runtime folder that is a file, and every notice of every category
        QFile arquivo(m_dir.file("runtime"));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.close();
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("XDG_RUNTIME_DIR", m_dir.file("runtime"));
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.insert("QT_LOGGING_RULES", "*.debug=true");
        m_env.remove("ZENTRA_AVISOS_QT");
    }

    void soAsMensagensDoSistema_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagens");
        QTest::newRow("configurar recusado (sem janela)")
            << QStringList{"configurar", "--tipo", "1"} << 1 << "Alerta: Escolha uma Unidade da Federação !\n";
        QTest::newRow("laudo inexistente (com fontes)")
            << QStringList{"laudo", "--ups", "0000019", "--exame", "1", "--tipo", "3", "--pdf", "x.pdf"} << 1
            << "Não existe nenhum registro para imprimir.\n";
    }
    void soAsMensagensDoSistema()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, mensagens);
        const QStringList linha = QStringList{"--home", m_dir.file("casa")} + args;
        const Saida s = rodar(linha, m_env);
        QCOMPARE(s.codigo, codigo);
        QCOMPARE(s.err, mensagens);
        // the same run with the toolkit's notices kept does print them: the
        // setting above really makes the toolkit talk
        QProcessEnvironment comAvisos = m_env;
        comAvisos.insert("ZENTRA_AVISOS_QT", "1");
        const Saida ruidosa = rodar(linha, comAvisos);
        QCOMPARE(ruidosa.codigo, codigo);
        QVERIFY2(ruidosa.err.size() > mensagens.size(), qPrintable(ruidosa.err));
        QVERIFY(ruidosa.err.contains(mensagens));
    }
};

QTEST_GUILESS_MAIN(TstSaidaErro)
#include "tst_saida_erro.moc"
