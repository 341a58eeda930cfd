// The import from other systems over N requisitions with their cervical
// cytologies (one in twenty faulty), from dBASE files written as another
// system writes them: wall time of the import and peak memory.
//   bench_importacao_externa [N] [HOME]
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "services/ImportacaoExterna.h"
#include "services/Inicio.h"
#include "services/RegistrosImportacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace zentra;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir tmp;
    // Without HOME the base lives in the temporary folder and goes with it. A HOME given by hand
    // is changed for good: its CFGCAM rows are replaced and the N generated exams are imported
    // into it.
    const QString home = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path() + "/casa";
    // The clock stands still in June 2002, the month of the C_CFG_COMP value 200206 written below,
    // so the result does not depend on the day of the run.
    Clock::fixar(QDateTime(QDate(2002, 6, 15), QTime(9, 0)));
    RecordingNotifier mudo;
    NotifierScope escopo(&mudo);
    QString erro;
    auto dm = abrirBase(DataHome(home), &erro);
    if (!dm) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    db::Database& b = dm->DBS_Zentra();
    b.exec("DELETE FROM CFGCAM");
    b.exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_IBGE, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
           "VALUES ('1', '1', '35', '3550308', '200206', '0', '0')");
    b.exec("INSERT INTO CadLab (C_US_UPS, C_US_NOME, C_US_UF) VALUES (:u, 'LABORATÓRIO', '35')",
           {{":u", test::laboratorio()}});
    // CFGCAM was replaced by plain SQL after abrirBase, so the module has to read the
    // configuration again before the import uses it.
    dm->lerConfiguracao();

    QList<test::Registro> reqs, colos;
    const test::Registro req = test::requisicao("3"), colo = test::citoColo();
    for (int i = 0; i < n; ++i) {
        const QString exame = QString::number(100000 + i);
        reqs << test::com(req, exame, QStringLiteral("C_ID_NOME=PACIENTE %1 CONCEIÇÃO").arg(i));
        // Both rows of a pair carry the same exam number. Exams 100000, 100020, 100040 and so on
        // get the C_ESC_ESCA value: 1000 of the default 20000.
        colos << test::com(colo, exame, i % 20 == 0 ? QStringLiteral("C_ESC_ESCA=6") : QString());
    }
    const QString pasta = tmp.path();
    QElapsedTimer t;
    t.start();
    if (!test::escrever(pasta + "/cadpac_ie.dbf", "CadPac", reqs) || !test::escrever(pasta + "/citcolo_ie.dbf", "Citcolo", colos))
        return 1;
    // The generated rows are released so that the import does not run beside them. ru_maxrss is a
    // high-water mark that never falls, so the reading taken before the import shows whether the
    // final peak is the import's own.
    reqs.clear();
    colos.clear();
    const qint64 escrita = t.restart();
    rusage antes{};
    getrusage(RUSAGE_SELF, &antes);
    QList<ImportacaoExterna::Resultado> r;
    const bool ok = ImportacaoExterna::importar(*dm, {pasta + "/cadpac_ie.dbf", pasta + "/citcolo_ie.dbf"}, &r);
    const qint64 importacao = t.elapsed();
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("registros: %d pares; arquivos escritos em %lld ms (pico até aqui %ld MB)\n", n,
                static_cast<long long>(escrita), antes.ru_maxrss / 1024);
    // 20000 pairs in 4000 ms print as 5000 pairs/s; the floor of 1 ms avoids a division by zero on
    // tiny runs.
    std::printf("importação: %s em %lld ms (%.0f pares/s); pico de memória %ld MB\n", ok ? "concluída" : "RECUSADA",
                static_cast<long long>(importacao), n * 1000.0 / std::max<qint64>(1, importacao), uso.ru_maxrss / 1024);
    for (const auto& x : r)
        std::printf("  %-8s acrescentados %d, com erro %d\n", qPrintable(x.base), x.acrescentados, x.comErro);
    return ok ? 0 : 1;
}
