// Measures the quality indicators of the laboratories on a data home made by
// gerar_base (or any home):
//
//   1. the counts by provider and release day (the one statement), with its
//      query plan;
//   2. the whole computation (counts, providers, monitoring comparison,
//      grouping by CNPJ and month), first run and the best of the repeats;
//   3. the CSV, and the report with its charts laid out and written to PDF.
//
//   bench_indicadores --home DIR [--inicio MM/AAAA --fim MM/AAAA] [--cnpj C]
//                     [--repeticoes N] [--pdf ARQ.pdf] [--leituras N]
//
// --leituras N first fills the monitoring copy (BDME) with N readings of
// cytologies released in the period, one in ten in another category than the
// laboratory's, when it holds fewer: gerar_base leaves it empty, and the
// agreement rebuilds the comparison from every reading.
//
// Without --inicio/--fim: the twelve months before the home's open
// competence. Opening the home runs the version upgrade: a home made before
// the indicators' index gets it then, and the time is shown. Timings are
// printed, never judged; the target is shown beside them.

#include "common/Clock.h"
#include "common/Rotinas.h"
#include "data/ConsultasIndicadores.h"
#include "data/ConsultasRelMonitoramento.h"
#include "data/DataHome.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "print/PagePainter.h"
#include "reports/IndicadoresQualidade.h"
#include "reports/RelatorioMonitoramento.h"
#include "reports/RelatorioIndicadores.h"
#include "services/Inicio.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

using namespace zentra;

namespace {

void imprimir(const QString& s)
{
    std::printf("%s\n", qPrintable(s));
    std::fflush(stdout);
}

QString ms(qint64 n) { return QStringLiteral("%1 ms").arg(n); }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOptions({{"home", "Pasta de dados.", "DIR"},
                  {"inicio", "Primeiro mês, MM/AAAA.", "MM/AAAA"},
                  {"fim", "Último mês, MM/AAAA.", "MM/AAAA"},
                  {"cnpj", "Só os prestadores deste CNPJ.", "C"},
                  {"repeticoes", "Repetições do cálculo (padrão 3).", "N"},
                  {"pdf", "Grava o relatório neste PDF.", "ARQ"},
                  {"leituras", "Leituras do monitoramento a ter na cópia (BDME).", "N"}});
    p.process(app);
    if (!p.isSet("home")) {
        imprimir("bench_indicadores: falta --home");
        return 2;
    }

    QElapsedTimer t;
    t.start();
    QString erro;
    auto dm = abrirBase(DataHome(p.value("home")), &erro);
    if (!dm) {
        imprimir("bench_indicadores: " + erro);
        return 1;
    }
    imprimir(QStringLiteral("abertura da pasta (com a atualização de versão, se houve): %1").arg(ms(t.elapsed())));
    db::Database& b = dm->DBS_Zentra();

    QString inicio = p.value("inicio"), fim = p.value("fim");
    if (inicio.isEmpty() || fim.isEmpty()) {
        const QDate aberta = Competencia_Data(dm->estado.Cfg_Comp, 0);
        inicio = aberta.addMonths(-12).toString("MM/yyyy");
        fim = aberta.addMonths(-1).toString("MM/yyyy");
    }
    const auto periodo = indicadores::periodo(inicio, fim, &erro);
    if (!periodo) {
        imprimir("bench_indicadores: " + erro);
        return 2;
    }
    const QString cnpj = p.value("cnpj");
    const int repeticoes = std::max(1, p.value("repeticoes").toInt() > 0 ? p.value("repeticoes").toInt() : 3);

    const qint64 citologias = b.scalar("SELECT count(*) FROM Citcolo").toLongLong();
    const qint64 noPeriodo = b.scalar("SELECT count(*) FROM Citcolo WHERE D_LIBERA >= :a AND D_LIBERA < :b",
                                      {{":a", periodo->inicio.toString(Qt::ISODate)},
                                       {":b", periodo->fimExclusivo.toString(Qt::ISODate)}})
                                 .toLongLong();
    const qint64 prestadores = b.scalar("SELECT count(*) FROM CadLab").toLongLong();
    const qint64 querem = p.value("leituras").toLongLong();
    db::Database& me = dm->Database1();
    if (querem > me.scalar("SELECT count(*) FROM Citcolo").toLongLong()) {
        t.restart();
        const db::TableDef& def = schema::tabelasMonitoramento().at(0);
        const QStringList campos{"C_UPS", "C_EXAME", "C_TIPO", "D_LIBERA", "C_RES_ADEQ", "C_ESC_HPV", "C_ESC_ESCA",
                                 "C_GLA_GLAN", "C_NEO_MALI"};
        QList<int> posicao;
        for (const QString& c : campos)
            for (int i = 0; i < def.fields.size(); ++i)
                if (def.fields[i].name == c)
                    posicao << i;
        QSqlQuery q = b.select(QStringLiteral("SELECT %1 FROM Citcolo WHERE D_LIBERA >= :a AND D_LIBERA < :b"
                                              " AND %2 % :k = 0")
                                   .arg(campos.join(", "), b.rowNumberColumn()),
                               {{":a", periodo->inicio.toString(Qt::ISODate)},
                                {":b", periodo->fimExclusivo.toString(Qt::ISODate)},
                                {":k", std::max<qint64>(1, noPeriodo / querem)}});
        QVector<QVector<QVariant>> lote;
        qint64 escritas = 0;
        auto gravar = [&] {
            db::Database::Transaction tx(me);
            me.batchAppend(def, lote);
            tx.commit();
            escritas += lote.size();
            lote.clear();
        };
        while (q.next() && escritas + lote.size() < querem) {
            QVector<QVariant> linha(def.fields.size());
            for (int i = 0; i < campos.size(); ++i)
                linha[posicao[i]] = q.value(i);
            if ((escritas + lote.size()) % 10 == 0) // a reading in another category
                linha[posicao[6]] = q.value(6).toString() == "2" ? QStringLiteral("0") : QStringLiteral("2");
            lote << linha;
            if (lote.size() == 20000)
                gravar();
        }
        if (!lote.isEmpty())
            gravar();
        imprimir(QStringLiteral("leituras do monitoramento gravadas: %1 em %2").arg(escritas).arg(ms(t.elapsed())));
    }
    const qint64 monitorados = me.scalar("SELECT count(*) FROM Citcolo").toLongLong();
    imprimir(QStringLiteral("motor: %1; citopatológicos: %2, liberados de %3 a %4: %5; prestadores: %6; "
                            "leituras do monitoramento: %7")
                 .arg(b.engine() == db::Database::Engine::SQLite ? "SQLite" : "PostgreSQL")
                 .arg(citologias)
                 .arg(inicio, fim)
                 .arg(noPeriodo)
                 .arg(prestadores)
                 .arg(monitorados));

    // the plan of the one statement that reads the cytologies
    const QString sql = consultas::sqlContagensIndicadores(!cnpj.isEmpty());
    db::Params params{{":inicio", periodo->inicio.toString(Qt::ISODate)},
                      {":fim", periodo->fimExclusivo.toString(Qt::ISODate)}};
    if (!cnpj.isEmpty())
        params.append({":cgc", cnpj});
    imprimir("plano da consulta:");
    {
        const bool sqlite = b.engine() == db::Database::Engine::SQLite;
        QString texto = sql;
        db::Params valores = params;
        if (!sqlite) {
            // the server prepares no EXPLAIN: the values go in as text, the
            // dates ours and the CNPJ reduced to its digits
            for (const auto& [nome, valor] : params)
                texto.replace(nome, "'" + valor.toString().remove(QRegularExpression("[^0-9-]")) + "'");
            valores.clear();
        }
        QSqlQuery q = b.select((sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + texto, valores);
        while (q.next())
            imprimir("  " + (sqlite ? q.value(3).toString() : q.value(0).toString()));
    }

    t.restart();
    const QList<consultas::ContagemIndicadores> contagens =
        consultas::contagensIndicadores(b, periodo->inicio, periodo->fimExclusivo, cnpj);
    imprimir(QStringLiteral("1. contagens por prestador e dia: %1 linhas em %2").arg(contagens.size()).arg(ms(t.elapsed())));

    t.restart();
    const qsizetype comparadas =
        relatorios::compararLeituras(b, consultas::leiturasMonitoramento(dm->Database1())).size();
    imprimir(QStringLiteral("   leituras do monitoramento pareadas e classificadas, numa conexão: %1 em %2").arg(comparadas).arg(ms(t.elapsed())));

    qint64 primeira = 0, melhor = -1;
    indicadores::Resultado r;
    for (int i = 0; i < repeticoes; ++i) {
        t.restart();
        r = indicadores::calcular(*dm, *periodo, cnpj);
        const qint64 e = t.elapsed();
        if (i == 0)
            primeira = e;
        melhor = melhor < 0 ? e : std::min(melhor, e);
    }
    qsizetype meses = 0;
    for (const auto& l : r.laboratorios)
        meses += l.meses.size();
    imprimir(QStringLiteral("2. indicadores de %1 laboratórios (%2 linhas laboratório e mês, %3 liberados): "
                            "primeira %4, melhor de %5: %6 (meta: 5 s para 500 laboratórios, um ano, 10 milhões)")
                 .arg(r.laboratorios.size())
                 .arg(meses)
                 .arg(r.total.liberados)
                 .arg(ms(primeira))
                 .arg(repeticoes)
                 .arg(ms(melhor)));

    t.restart();
    const QByteArray csv = indicadores::csv(r);
    imprimir(QStringLiteral("3. CSV: %1 bytes em %2").arg(csv.size()).arg(ms(t.elapsed())));
    t.restart();
    const relatorios::Resultado rel = relatorios::indicadoresQualidade(*dm, r);
    const qint64 montagem = t.elapsed();
    if (rel.ok()) {
        t.restart();
        const QString pdf = p.isSet("pdf") ? p.value("pdf") : QDir::temp().filePath("bench_indicadores.pdf");
        QString falha;
        const bool ok = print::writePdf(rel.paginas, pdf, &falha);
        imprimir(QStringLiteral("   relatório: %1 páginas montadas em %2, PDF %3 em %4%5")
                     .arg(rel.paginas.pageCount())
                     .arg(ms(montagem), pdf)
                     .arg(ms(t.elapsed()))
                     .arg(ok ? QString() : " (" + falha + ")"));
    } else {
        imprimir("   relatório: " + rel.mensagem);
    }
    return 0;
}
