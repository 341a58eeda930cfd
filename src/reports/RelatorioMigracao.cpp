/*
 * Builds the printed report of a data migration and runs it to pages. definicaoMigracao lays out
 * the bands once, and migracao turns each migrated table into a record of already formatted text
 * and feeds those records to that definition. The two meet only through field names, so a key
 * changed in one must change in the other. Counts are summed in a first pass and written to the
 * records in a second, because the summary takes its figures from a record. The detail and summary
 * bands set their own height at print time from the number of text lines they carry.
 */
#include "reports/RelatorioMigracao.h"

#include "print/DataSource.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/LaudosColo.h"

#include <QDir>
#include <QLocale>

namespace zentra::relatorios {

namespace {

constexpr double kLinhaNota = 3.6; // mm per line of the notes, 7.5 pt

// Groups thousands the Brazilian way whatever the system's locale: 1234567 prints as "1.234.567".
QString numero(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// The lines under a table: its reasons of refusal and its columns.
QStringList notas(const Migracao::Tabela& t)
{
    // Stays empty for a table with nothing to report; the joined NOTAS is then an empty string and
    // the row keeps its base height.
    QStringList l;
    if (t.protegida)
        l << QStringLiteral("Tabela protegida por senha.");
    if (t.recusadasChave)
        l << QStringLiteral("%1 recusado(s): chave já existente.").arg(numero(t.recusadasChave));
    if (t.recusadasLargura)
        l << QStringLiteral("%1 recusado(s): valor maior que o campo.").arg(numero(t.recusadasLargura));
    if (t.recusadasData)
        l << QStringLiteral("%1 recusado(s): data que não é data.").arg(numero(t.recusadasData));
    if (t.recusadasExcedentes)
        l << QStringLiteral("%1 recusado(s): além do registro único da tabela.").arg(numero(t.recusadasExcedentes));
    // Turns each remark into a sentence: "coluna ausente" becomes "Coluna ausente."
    for (const QString& o : t.observacoes)
        l << o.left(1).toUpper() + o.mid(1) + QLatin1Char('.');
    return l;
}

} // namespace

std::unique_ptr<print::Report> definicaoMigracao(const print::Letterhead& cab)
{
    auto r = std::make_unique<print::Report>();
    r->documentTitle = cab.heading;
    r->page.paper = QPageSize::A4;
    r->printWhenEmpty = true;
    cab.apply(*r);
    const double w = r->page.bodyRect().width();
    struct Col {
        const char* titulo;
        const char* campo;
        double largura;
        bool numero;
    };
    // Widths are in mm and add up to 174. `campo` does three jobs: key of the record, lower-cased
    // name of the element and, after "T_", key of the total. `numero` right-aligns the column and
    // gives it a total.
    const QList<Col> cols {{"Tabela", "TABELA", 34, false},        {"Arquivo", "ARQUIVO", 36, false},
                           {"Lidos", "LIDOS", 24, true},          {"Acrescentados", "ACRESCENTADOS", 30, true},
                           {"Já existiam", "PRESENTES", 26, true}, {"Recusados", "RECUSADOS", 24, true}};
    print::Band& ch = r->columnHeader();
    ch.repeatOnNewPage = true;
    ch.height = 8;
    print::Band& d = r->detail();
    print::Band& s = r->summary();
    double x = 0;
    for (const Col& c : cols) {
        const Qt::Alignment al = c.numero ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;
        // The captions hold accents ("Já existiam") and need UTF-8 decoding; the field keys are
        // plain ASCII, so Latin-1 is enough for them.
        ch.addText(QRectF(x, 1, c.largura, 5), QString::fromUtf8(c.titulo)).bold().size(9).align(al);
        d.addField(QRectF(x, 0.5, c.largura, 4.5), QLatin1String(c.campo))
            .named(QLatin1String(c.campo).toString().toLower())
            .size(9)
            .align(al);
        // The keys made here (T_LIDOS and so on) must be the ones migracao inserts in the records.
        if (c.numero)
            s.addField(QRectF(x, 1.5, c.largura, 4.5), QStringLiteral("T_") + QLatin1String(c.campo))
                .named(QStringLiteral("total_") + QLatin1String(c.campo).toString().toLower())
                .size(9)
                .bold()
                .align(al);
        x += c.largura;
    }
    ch.addLine(0, 6.5, w, 6.5, 0.2);
    // Starts at 5 mm, under the row's figures and indented by 6. Its height here is only a
    // starting value, replaced in beforePrint.
    d.addField(QRectF(6, 5, w - 6, kLinhaNota), QStringLiteral("NOTAS")).named(QStringLiteral("notas")).size(7.5).wrap();
    d.height = 6;
    // Makes the row as tall as its notes. Two notes give an element of 2 * 3.6 + 1 = 8.2 mm and a
    // band of 6 + 7.2 + 1.5 = 14.7 mm; without notes the band is 6 mm. The height is set in both
    // cases, so it does not depend on the row before.
    d.beforePrint = [](print::BandPrint& b) {
        const QString n = b.text(QStringLiteral("NOTAS"));
        // An empty text has no line break either, so it is tested apart or it would count as one
        // line.
        const int linhas = n.isEmpty() ? 0 : int(n.count(QLatin1Char('\n'))) + 1;
        if (print::Element* e = b.element(QStringLiteral("notas")))
            e->rect.setHeight(linhas * kLinhaNota + 1);
        b.setHeight(6 + linhas * kLinhaNota + (linhas ? 1.5 : 0));
    };
    s.addLine(0, 0.5, w, 0.5, 0.2);
    s.addText(QRectF(0, 1.5, 70, 4.5), QStringLiteral("Total")).bold().size(9);
    s.addField(QRectF(0, 8, w, kLinhaNota), QStringLiteral("FIM")).named(QStringLiteral("fim")).size(8).wrap();
    s.height = 10;
    // Same scheme as the detail, at 4 mm per line for the larger type: three closing lines give an
    // element of 13 mm and a band of 22 mm.
    s.beforePrint = [](print::BandPrint& b) {
        const QString n = b.text(QStringLiteral("FIM"));
        const int linhas = n.isEmpty() ? 0 : int(n.count(QLatin1Char('\n'))) + 1;
        if (print::Element* e = b.element(QStringLiteral("fim")))
            e->rect.setHeight(linhas * 4 + 1);
        b.setHeight(10 + linhas * 4);
    };
    return r;
}

print::PageModel migracao(TDm_ZENTRA& dm, const Migracao::Relatorio& r)
{
    print::Letterhead cab = laudo::cabecalho(dm, QStringLiteral("Relatório da Migração de Dados"));
    cab.heading = QStringLiteral("Relatório da Migração de Dados");
    cab.subheading = QStringLiteral("Origem: %1  -  %2")
                         .arg(QDir::toNativeSeparators(r.origem), r.quando.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    const auto rel = definicaoMigracao(cab);
    // No sum is kept for the refused rows, whose total comes from r.recusadas().
    qint64 lidas = 0, acrescentadas = 0, presentes = 0;
    print::ListSource fonte;
    QList<QVariantMap> linhas;
    for (const Migracao::Tabela& t : r.tabelas) {
        lidas += t.lidas;
        acrescentadas += t.acrescentadas;
        presentes += t.presentes;
        linhas.append({{QStringLiteral("TABELA"), t.monitoramento ? t.tabela + QStringLiteral(" (monit.)") : t.tabela},
                       {QStringLiteral("ARQUIVO"), t.arquivo},
                       {QStringLiteral("LIDOS"), numero(t.lidas)},
                       {QStringLiteral("ACRESCENTADOS"), numero(t.acrescentadas)},
                       {QStringLiteral("PRESENTES"), numero(t.presentes)},
                       {QStringLiteral("RECUSADOS"), numero(t.recusadas())},
                       {QStringLiteral("NOTAS"), notas(t).join(QLatin1Char('\n'))}});
    }
    // The first and the last closing line are unconditional, so FIM holds at least two lines; the
    // ones between appear only when their list or path is not empty.
    QStringList fim;
    fim << QStringLiteral("Pasta do monitoramento: %1")
               .arg(r.origemMonitoramento.isEmpty() ? QStringLiteral("não informada")
                                                    : QDir::toNativeSeparators(r.origemMonitoramento));
    if (!r.ausentes.isEmpty())
        fim << QStringLiteral("Tabelas do sistema que não estavam na pasta: %1").arg(r.ausentes.join(QStringLiteral(", ")));
    if (!r.ignorados.isEmpty())
        fim << QStringLiteral("Arquivos de tabela ignorados: %1").arg(r.ignorados.join(QStringLiteral(", ")));
    if (!r.arquivoRecusadas.isEmpty())
        fim << QStringLiteral("Os registros recusados estão, por inteiro, em %1").arg(QDir::toNativeSeparators(r.arquivoRecusadas));
    fim << QStringLiteral("Relatório em texto: %1").arg(QDir::toNativeSeparators(r.arquivo));
    // the summary reads the last record: the totals ride on every one
    for (QVariantMap& m : linhas) {
        // Needs this second pass, as the sums are complete only after the loop over the tables.
        m.insert(QStringLiteral("T_LIDOS"), numero(lidas));
        m.insert(QStringLiteral("T_ACRESCENTADOS"), numero(acrescentadas));
        m.insert(QStringLiteral("T_PRESENTES"), numero(presentes));
        m.insert(QStringLiteral("T_RECUSADOS"), numero(r.recusadas()));
        m.insert(QStringLiteral("FIM"), fim.join(QLatin1Char('\n')));
        fonte.append(m);
    }
    return print::ReportEngine::run(*rel, fonte);
}

} // namespace zentra::relatorios
