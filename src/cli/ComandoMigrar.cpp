/*
 * Runs the migration from the command line: it takes the options out of the arguments, opens the
 * destination data home and calls Migracao::migrar with a progress printer. Messages pass through
 * Saida, which separates information from failures and counts the failures for the exit code. The
 * text report goes to standard output after the migration, followed by the optional PDF made from
 * the same Relatorio.
 */
#include "cli/ComandoMigrar.h"

#include "common/Notifier.h"
#include "data/TextoFalha.h"
#include "print/PagePainter.h"
#include "reports/RelatorioMigracao.h"
#include "services/Inicio.h"
#include "services/Migracao.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace zentra::cli {

namespace {

void linhaErro(const QString& t) { std::fprintf(stderr, "%s\n", quebrasDeLinha(t).toUtf8().constData()); }

// Warnings and errors on standard error, counted; information on standard output.
class Saida : public ConsoleNotifier {
public:
    void mostrar(Kind kind, const QString& texto) override
    {
        if (kind == Kind::Alerta || kind == Kind::Erro) {
            ++falhas;
            ConsoleNotifier::mostrar(kind, texto);
            return;
        }
        std::fprintf(stdout, "%s\n", quebrasDeLinha(texto).toUtf8().constData());
        std::fflush(stdout);
    }
    int falhas = 0;
};

// Progress on standard error: each table as it starts and every tenth of it.
class Progresso {
public:
    void operator()(const Migracao::Progresso& p)
    {
        // Tenths of the table, from 0 to 10: 45 of 200 rows give 2. An empty table counts as
        // complete, which also avoids a division by zero.
        const int decimo = p.total > 0 ? int(p.lidas * 10 / p.total) : 10;
        // Calls within the same table and tenth print nothing, so a large table gives about eleven
        // lines.
        if (p.indice == m_indice && decimo == m_decimo)
            return;
        // The clock restarts with each table, so the seconds printed are those of the current
        // table.
        if (p.indice != m_indice)
            m_relogio.start();
        m_indice = p.indice;
        m_decimo = decimo;
        std::fprintf(stderr, "[%d/%d] %s: %lld de %lld registros (%.0f s)\n", p.indice + 1, p.tabelas,
                     qPrintable(p.tabela), static_cast<long long>(p.lidas), static_cast<long long>(p.total),
                     m_relogio.elapsed() / 1000.0);
        std::fflush(stderr);
    }

private:
    // Matches no table index, so the first call prints a line and starts the clock.
    int m_indice = -1;
    int m_decimo = -1;
    QElapsedTimer m_relogio;
};

// Takes "--name value" out of args; the value, empty when absent.
QString valor(QStringList& args, const QString& nome, bool* presente)
{
    const int i = int(args.indexOf(nome));
    *presente = i >= 0;
    if (i < 0)
        return {};
    // An option that stands last has an empty value; presente tells it from an absent one.
    const QString v = i + 1 < args.size() ? args[i + 1] : QString();
    args.remove(i, i + 1 < args.size() ? 2 : 1);
    return v;
}

} // namespace

int cmdMigrar(const Linha& l)
{
    const QString uso = QStringLiteral("Uso: zentra migrar --de PASTA [--monitoramento PASTA] [--pdf ARQUIVO]");
    QStringList a = l.args;
    bool comDe = false, comMon = false, comPdf = false;
    const QString de = valor(a, QStringLiteral("--de"), &comDe);
    QString mon = valor(a, QStringLiteral("--monitoramento"), &comMon);
    const QString pdf = valor(a, QStringLiteral("--pdf"), &comPdf);
    if (!a.isEmpty()) {
        linhaErro(QStringLiteral("%1: argumentos não reconhecidos: %2").arg(l.comando, a.join(QLatin1Char(' '))));
        return 2;
    }
    if (de.isEmpty() || (comMon && mon.isEmpty()) || (comPdf && pdf.isEmpty())) {
        linhaErro(uso);
        return 2;
    }
    // Looked for beside the main folder only when the option was not given.
    if (!comMon)
        mon = Migracao::pastaMonitoramentoAoLado(de);

    Saida saida;
    NotifierScope escopo(&saida);
    QString msg;
    auto dm = abrirBase(DataHome::resolver(l.home), &msg, [] { linhaErro(QStringLiteral("Aguarde. Atualizando versão...")); });
    if (!dm) {
        linhaErro(msg);
        return 1;
    }
    Migracao::Relatorio r;
    Progresso progresso;
    try {
        // Passed by reference so that the index, the tenth and the clock stay in this one object,
        // however the callback is copied.
        if (!Migracao::migrar(*dm, de, mon, &r, std::ref(progresso)))
            return 1;
    } catch (const db::DbError& e) {
        linhaErro(textoFalha(e));
        return 1;
    }
    std::fprintf(stdout, "%s", Migracao::texto(r).toUtf8().constData());
    std::fprintf(stdout, "Relatório gravado em %s\n", QDir::toNativeSeparators(r.arquivo).toUtf8().constData());
    if (comPdf) {
        QString falha;
        if (!print::writePdf(relatorios::migracao(*dm, r), pdf, &falha)) {
            linhaErro(falha);
            return 1;
        }
    }
    // A completed migration still ends with 1 when a warning or an error was shown.
    return saida.falhas == 0 ? 0 : 1;
}

} // namespace zentra::cli
