/*
 * Implements the command line of the program: analisar turns the arguments into a Linha, executar
 * chooses the command function, and that function checks its options and does the work. The usual
 * path goes through comBase, which opens the data home, installs a message receiver and turns
 * refusals, database errors and shown warnings into the exit code. The codes are 0 for success, 1
 * for a refusal or failure and 2 for bad arguments. Options are taken out of a copy of the
 * arguments and semSobras refuses what is left, so a function must take its options before that
 * call.
 */
#include "cli/Comandos.h"
#include "cli/ComandoMigrar.h"

#include "common/Notifier.h"
#include "data/Dataset.h"
#include "print/PagePainter.h"
#include "print/ReportEngine.h"
#include "reports/LaudosPorTipo.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include "data/DataHome.h"
#include "data/TextoFalha.h"
#include "services/Bpa.h"
#include "services/CopiaSeguranca.h"
#include "services/PacoteCompetencia.h"
#include "services/PacoteMonitoramento.h"
#include "services/ImportacaoExterna.h"
#include "services/BaseDbf.h"
#include "services/Agrupamento.h"
#include "services/BaseNacional.h"
#include "services/MaquinaAuxiliar.h"
#include "reports/RelatorioErrosImportacao.h"
#include "data/ConsultasMonitoramento.h"
#include "reports/RelatorioRemessaME.h"
#include "files/Disquetes.h"
#include "common/Clock.h"
#include "services/Configuracao.h"
#include "services/Demonstracao.h"
#include "registries/RegrasLaboratorio.h"
#include "services/Inicio.h"
#include "followup/RelatoriosSeguimento.h"
#include "reports/RelatoriosLista.h"
#include "reports/RelatorioMonitoramento.h"
#include "reports/RelatorioFaturamento.h"
#include "services/BpaMonitoramento.h"
#include "reports/PesquisaPaciente.h"
#include "data/ConsultasSelecaoLaudos.h"
#include "reports/RelatorioIndicadores.h"
#include "common/GravacaoArquivo.h"

#include <cstdio>

namespace zentra::cli {

namespace {

// Writes to standard error, which keeps standard output for results that a script may read. The
// text goes in as a %s argument, so a percent sign in a message or a path is not read as a format.
void erro(const QString& t)
{
    std::fprintf(stderr, "%s\n", quebrasDeLinha(t).toUtf8().constData());
}

// Takes "--name value" out of args; answers the value (empty when absent).
QString opcao(QStringList& args, const QString& nome, bool* presente = nullptr)
{
    // Finds the first occurrence only; a repeated option stays in args and is later refused by
    // semSobras. From --ups 12 --tipo 3, asking for --ups answers 12 and leaves --tipo 3.
    const int i = int(args.indexOf(nome));
    if (presente)
        *presente = i >= 0;
    if (i < 0)
        return QString();
    // The next argument is the value whatever it looks like, even when it begins with two hyphens.
    // An option that stands last gets an empty value, the same answer as an absent one, so a
    // caller that must tell them apart passes presente.
    const QString v = i + 1 < args.size() ? args[i + 1] : QString();
    // Removes the name with its value, or the name alone when nothing follows it, since removing
    // two items there would run past the end of the list.
    args.remove(i, i + 1 < args.size() ? 2 : 1);
    return v;
}

// Opens the database of the home chosen by --home or its fallbacks, announcing a version update on
// standard error. A null answer means failure with its reason already printed, so callers just
// return 1. The caller owns the data module.
std::unique_ptr<TDm_ZENTRA> abrir(const Linha& l)
{
    const DataHome home = DataHome::resolver(l.home);
    QString msg;
    auto dm = abrirBase(home, &msg, [] { erro(QStringLiteral("Aguarde. Atualizando versão...")); });
    if (!dm)
        erro(msg);
    return dm;
}

// Refusals are shown through the notifier; count them to answer the exit code.
class Contador : public ConsoleNotifier {
public:
    void mostrar(Kind kind, const QString& texto) override
    {
        // Information passes through uncounted, so it does not turn the exit code into 1.
        if (kind == Kind::Alerta || kind == Kind::Erro)
            ++falhas;
        ConsoleNotifier::mostrar(kind, texto);
    }
    int falhas = 0;
};

// The same count, with information and plain boxes on standard output (for
// the commands whose success message a script reads there).
class ContadorComSaida : public Contador {
public:
    void mostrar(Kind kind, const QString& texto) override
    {
        // Warnings and errors go through the base class, which counts them as well as printing
        // them. Writing them here directly would lose the count that comBase reads at the end.
        if (kind == Kind::Alerta || kind == Kind::Erro) {
            Contador::mostrar(kind, texto);
            return;
        }
        std::fprintf(stdout, "%s\n", quebrasDeLinha(texto).toUtf8().constData());
        // Flushed at once so that, when both streams go to the same log, this line keeps its place
        // among those of standard error.
        std::fflush(stdout);
    }
};

// Call this after the last option has been taken out: what remains is then a misspelt option, a
// repeated one or a stray word. It prints the remainder and answers false, which the callers turn
// into exit code 2. With --pdf a.pdf --pfd b, taking --pdf leaves --pfd b for the message.
bool semSobras(const QString& comando, const QStringList& sobras)
{
    if (sobras.isEmpty())
        return true;
    erro(QStringLiteral("%1: argumentos não reconhecidos: %2").arg(comando, sobras.join(QLatin1Char(' '))));
    return false;
}

// Opens the home and runs the work of a command on it. Exit code 1 when the
// home cannot be used, when the work refuses, or when a warning or an error
// was shown on the way.
int comBase(const Linha& l, const std::function<bool(TDm_ZENTRA&)>& trabalho, Contador* saida = nullptr)
{
    // A local counter serves the commands that need no receiver of their own. It is declared
    // before the scope that points to it, so it is still alive when the scope ends.
    Contador proprio;
    Contador& c = saida ? *saida : proprio;
    // Installed before the home is opened, so that warnings shown during the opening count too.
    // The data module is declared later and therefore destroyed earlier, while the receiver is
    // still in place.
    NotifierScope escopo(&c);
    auto dm = abrir(l);
    if (!dm)
        return 1;
    // Work that answers false has already explained itself, so nothing is added in that case. A
    // DbError has not been shown yet and gets its text in the handler.
    try {
        if (!trabalho(*dm))
            return 1;
    } catch (const db::DbError& e) {
        erro(textoFalha(e));
        return 1;
    }
    // Work that succeeded still ends with 1 if a warning or an error was shown on the way.
    return c.falhas == 0 ? 0 : 1;
}

// Prepares a data home. Without --servidor the opening done by comBase is the entire job; with it,
// the server must be recorded in the home first, because the home decides which database is
// opened.
int cmdIniciar(const Linha& l)
{
    QStringList a = l.args;
    bool comServidor = false;
    const QString servidor = opcao(a, QStringLiteral("--servidor"), &comServidor);
    if (!semSobras(l.comando, a))
        return 2;
    if (comServidor) {
        // the server is checked before the home records it: a refusal writes nothing
        const DataHome home = DataHome::resolver(l.home);
        // Start of a chain in which a later step runs only while falha is empty, so the first
        // refusal is the one reported. The order is: the connection text, a home that already
        // holds a database file, a home tied to another server, the check of the server, and the
        // recording.
        QString falha = db::Database::verificarConexao(servidor);
        if (falha.isEmpty() && !home.noServidor() && QFileInfo::exists(home.bancoPrincipal()))
            falha = QStringLiteral("A pasta de dados %1 já guarda uma base de dados em arquivo (%2); a base no servidor "
                                   "pede uma pasta de dados nova.")
                        .arg(QDir::toNativeSeparators(home.root()), QDir::toNativeSeparators(home.bancoPrincipal()));
        // Giving the recorded server again is accepted, and blanks around the text do not make it
        // a different one. The message shows the recorded connection through descreverConexao, not
        // as it is stored.
        if (falha.isEmpty() && home.noServidor() && home.servidor() != servidor.trimmed())
            falha = QStringLiteral("A pasta de dados %1 já usa outro servidor (%2).")
                        .arg(QDir::toNativeSeparators(home.root()), db::Database::descreverConexao(home.servidor()));
        if (falha.isEmpty())
            falha = DataHome::verificarServidor(servidor);
        // The one step of the chain that writes to the home; it must stay behind the checks.
        if (falha.isEmpty())
            falha = home.gravarServidor(servidor);
        if (!falha.isEmpty()) {
            erro(falha);
            return 1;
        }
    }
    // The work is empty because opening the home is what was asked for; comBase still answers 1
    // when that fails.
    return comBase(l, [](TDm_ZENTRA&) { return true; });
}

// Does not use comBase, because criarDemonstracao takes the resolved home itself, with no database
// opened beforehand. Its answer is the text of the failure, empty on success, and the
// ResumoDemonstracao it fills supplies the closing summary.
int cmdDemonstracao(const Linha& l)
{
    if (!semSobras(l.comando, l.args))
        return 2;
    const DataHome home = DataHome::resolver(l.home);
    ResumoDemonstracao r;
    const QString falha = criarDemonstracao(home, &r);
    if (!falha.isEmpty()) {
        erro(falha);
        return 1;
    }
    std::fprintf(stdout, "%s\n", textoDemonstracao(home, r).toUtf8().constData());
    return 0;
}

// Configures an installation that has no type yet. The form of the arguments is checked without a
// database, and the state of the installation once the home is open. Two routes follow: the plain
// configuration, or, when details of a provider were given, its registration and the configuration
// in one transaction.
int cmdConfigurar(const Linha& l)
{
    QStringList a = l.args;
    PedidoConfiguracao p;
    p.tipo = opcao(a, QStringLiteral("--tipo"));
    p.uf = opcao(a, QStringLiteral("--uf"));
    p.municipio = opcao(a, QStringLiteral("--municipio"));
    p.upsME = opcao(a, QStringLiteral("--ups"));
    bool comModulo = false;
    // Copied into the request only when present, so that a call without --modulo keeps the default
    // held by PedidoConfiguracao. The check against modulos further down runs on whichever value
    // results.
    const QString modulo = opcao(a, QStringLiteral("--modulo"), &comModulo);
    if (comModulo)
        p.modulo = modulo;
    // the monitoring provider to register (type "5"); without its details the
    // provider given by --ups must already be registered
    PrestadorMonitoramento pm;
    // The same --ups serves both routes: it names a provider already registered, or gives the code
    // of the one to be registered.
    pm.ups = p.upsME;
    bool cadastra = false;
    // Pairs the name of each option with the field it fills. The pointers lead into pm, so the
    // loop writes straight into it. A further detail of the provider needs one more row here.
    const QList<QPair<QString, QString*>> dados{{QStringLiteral("--nome"), &pm.nome},
                                                {QStringLiteral("--cnpj"), &pm.cnpj},
                                                {QStringLiteral("--sigla"), &pm.sigla},
                                                {QStringLiteral("--destino"), &pm.destino},
                                                {QStringLiteral("--tipo-prestador"), &pm.tipoPrestador},
                                                {QStringLiteral("--tipo-destino"), &pm.tipoDestino},
                                                {QStringLiteral("--atividade"), &pm.atividadeColo},
                                                {QStringLiteral("--atividade-mama"), &pm.atividadeMama}};
    for (const auto& [nome, campo] : dados) {
        bool presente = false;
        *campo = opcao(a, nome, &presente);
        // Presence decides, not content: a single detail, even with an empty value, selects the
        // registration route. The details that were not given are then empty strings.
        cadastra = cadastra || presente;
    }
    if (!semSobras(l.comando, a))
        return 2;
    // Checked for the default too, since p.modulo has a value by now whether or not the option was
    // given.
    if (!modulos().contains(p.modulo)) {
        erro(QStringLiteral("Módulo inválido: %1 (0 Zentra, 1 Vorelan, 2 Tamirel).").arg(p.modulo));
        return 2;
    }
    // Refused instead of ignored: outside type 5 the details would have no effect, and the user
    // would believe that a provider had been registered.
    if (cadastra && p.tipo != QLatin1String("5")) {
        erro(QStringLiteral("Os dados do prestador (--nome, --cnpj, --sigla ...) só valem para o tipo 5."));
        return 2;
    }
    return comBase(l, [&](TDm_ZENTRA& dm) {
        // Type 0 marks an installation not yet configured. Any other type is refused, so this
        // command cannot change an existing configuration.
        if (dm.estado.Cfg_Inst != QLatin1String("0")) {
            erro(QStringLiteral("A instalação já está configurada."));
            return false;
        }
        // Without details of a provider there is one step, and no transaction is opened here for
        // it.
        if (!cadastra)
            return configurarInstalacao(dm, p);
        // the provider and the configuration: both or neither
        db::Database::Transaction tx(dm.DBS_Zentra());
        // The request is validated before the registration, so that a configuration that cannot be
        // accepted is refused before the provider is written. The || stops at the first step that
        // answers false.
        if (!validarConfiguracao(dm, p) || !registrarPrestadorMonitoramento(dm, p, pm))
            return false;
        // The configuration step receives the code in its normalised form, in place of the text
        // typed after --ups.
        p.upsME = RegrasLaboratorio::normalizaUPS(pm.ups);
        if (!configurarInstalacao(dm, p))
            return false;
        // Reached only when the registration and the configuration both succeeded; the returns
        // above leave without a commit.
        tx.commit();
        return true;
    });
}

// Writes the pages into the PDF `pdf`; a failure is printed.
bool gravarPdf(const print::PageModel& paginas, const QString& pdf)
{
    // Filled by writePdf and printed here, so a caller can return the answer of this function as
    // its own result without a further message.
    QString falha;
    if (!print::writePdf(paginas, pdf, &falha)) {
        erro(falha);
        return false;
    }
    return true;
}

// The laudos of the rows of Qry_laudo (exam type `tipo`) into the PDF `pdf`;
// the query is closed once they are made. `periodo`: the breast laudos' period line.
bool gravarLaudosPdf(TDm_ZENTRA& dm, int tipo, const QString& pdf, const QString& periodo = {})
{
    // Declared outside the try because the pages are still needed after the query is closed:
    // making them reads the open rows, writing them does not.
    print::PageModel paginas;
    try {
        paginas = laudosDoTipo(dm, tipo, periodo);
    } catch (const print::ReportError& e) {
        // Qry_laudo belongs to the data module and is shared, so the failure path must close it as
        // well as the normal one.
        dm.Qry_laudo->close();
        erro(e.message());
        return false;
    }
    dm.Qry_laudo->close();
    // From here on the result depends on the file alone, since the pages are complete and the
    // query is closed.
    return gravarPdf(paginas, pdf);
}

// Prints the laudo of a single released exam. The four options are all required, and the type is
// checked before the database is opened. The exam is loaded into the shared Qry_laudo, from which
// gravarLaudosPdf makes the pages.
int cmdLaudo(const Linha& l)
{
    QStringList a = l.args;
    const QString ups = opcao(a, QStringLiteral("--ups"));
    const QString exame = opcao(a, QStringLiteral("--exame"));
    const QString tipo = opcao(a, QStringLiteral("--tipo"));
    const QString pdf = opcao(a, QStringLiteral("--pdf"));
    if (!semSobras(l.comando, a))
        return 2;
    if (ups.isEmpty() || exame.isEmpty() || tipo.isEmpty() || pdf.isEmpty()) {
        erro(QStringLiteral("Uso: zentra laudo --ups UPS --exame N --tipo T --pdf ARQUIVO"));
        return 2;
    }
    // Leads from the digit of the type to the table of that exam; type 3, for instance, reads
    // citcolo. The same digit later chooses the kind of laudo, so the digits here must agree with
    // those that laudosDoTipo expects.
    static const QHash<QString, QString> tabelas{{QStringLiteral("0"), QStringLiteral("mamvd")},
                                                 {QStringLiteral("1"), QStringLiteral("cimvd")},
                                                 {QStringLiteral("2"), QStringLiteral("anmvd")},
                                                 {QStringLiteral("3"), QStringLiteral("citcolo")},
                                                 {QStringLiteral("4"), QStringLiteral("hiscolo")}};
    const QString tabela = tabelas.value(tipo);
    // value answers an empty string for a key that is not in the table, so this one test covers
    // text such as 7 or x.
    if (tabela.isEmpty()) {
        erro(QStringLiteral("Tipo de exame inválido: %1 (0 a 4).").arg(tipo));
        return 2;
    }
    return comBase(l, [&](TDm_ZENTRA& dm) {
        // the exam, when it is released (a blank stored date is no release)
        db::Query& q = *dm.Qry_laudo;
        // An exam that is not found and one that is not released get the same message. The order
        // matters: the release date is read only after the opening has succeeded.
        if (!dm.Abre_Laudo_Exame(tabela, ups, exame, tipo)
            || !q.fieldByName(QStringLiteral("D_LIBERA")).asDate().isValid()) {
            q.close();
            erro(QStringLiteral("Não existe nenhum registro para imprimir."));
            return false;
        }
        // The conversion cannot fail, because the lookup in the table has already limited the text
        // to the digits 0 to 4.
        return gravarLaudosPdf(dm, tipo.toInt(), pdf);
    });
}

// The patient search: one tab-separated line per exam found.
int cmdPesquisa(const Linha& l)
{
    QStringList a = l.args;
    bool comNome = false;
    const QString nome = opcao(a, QStringLiteral("--nome"), &comNome);
    if (!semSobras(l.comando, a))
        return 2;
    // Tests whether the option is there, not whether it has text: --nome with an empty value goes
    // on to the search, and leaving the option out gives the usage.
    if (!comNome) {
        erro(QStringLiteral("Uso: zentra pesquisa --nome TEXTO"));
        return 2;
    }
    return comBase(l, [&](TDm_ZENTRA& dm) {
        // pesquisar answers how many exams it found and leaves their rows in Qry_pesq_paciente,
        // which the loop below reads.
        if (pesquisaPaciente::pesquisar(dm, nome) == 0) {
            // the window's information, on standard output; nothing found is exit 1
            std::fprintf(stdout, "%s\n", pesquisaPaciente::kNenhumPaciente.toUtf8().constData());
            std::fflush(stdout);
            return false;
        }
        db::Query& q = *dm.Qry_pesq_paciente;
        // Fixes the order of the columns. A script that reads them by position breaks if the order
        // changes, so a further field belongs at the end of the list.
        const QStringList campos{QStringLiteral("C_EXAME"), QStringLiteral("TipoExame"), QStringLiteral("C_ID_NOME"),
                                 QStringLiteral("C_ID_NOMEMAE"), QStringLiteral("C_US_NOME")};
        // Starts from first because the search may have left the query on another row.
        for (q.first(); !q.eof(); q.next()) {
            QStringList linha;
            for (const QString& c : campos)
                linha << q.fieldByName(c).asString();
            std::fprintf(stdout, "%s\n", linha.join(QLatin1Char('\t')).toUtf8().constData());
        }
        std::fflush(stdout);
        return true;
    });
}

// The BPA run's messages: information and plain boxes on standard output,
// warnings and errors on standard error; each question is printed with its
// fixed answer. The status line is not shown.
class SaidaBpa : public Notifier {
public:
    // The answer is settled here for the entire run: yes with --sim, no without it, for whatever
    // question is asked.
    explicit SaidaBpa(bool sim) : m_sim(sim) {}
    void mostrar(Kind kind, const QString& texto) override
    {
        // No count is kept, unlike in Contador: the callers judge the run by its ResultadoBpa. The
        // prefix tells a warning from an error, as both go to standard error.
        const bool falha = kind == Kind::Alerta || kind == Kind::Erro;
        const QString rotulo = kind == Kind::Alerta ? QStringLiteral("Alerta: ")
                               : kind == Kind::Erro ? QStringLiteral("Erro: ")
                                                    : QString();
        std::FILE* f = falha ? stderr : stdout;
        std::fprintf(f, "%s\n", (rotulo + quebrasDeLinha(texto)).toUtf8().constData());
        std::fflush(f);
    }
    bool perguntar(const QString& texto) override
    {
        // Question and answer share one line, so the output shows what was decided although nobody
        // was asked.
        std::fprintf(stdout, "Pergunta: %s %s\n", quebrasDeLinha(texto).toUtf8().constData(), m_sim ? "Sim" : "Não");
        std::fflush(stdout);
        return m_sim;
    }

private:
    bool m_sim;
};

// "copia-seguranca": the backup of the main database into an archive
// (BackUp/Bk<ddmmyy>.ARJ unless named), or in volumes onto diskettes.
int cmdCopiaSeguranca(const Linha& l)
{
    QStringList a = l.args;
    const QString arquivo = opcao(a, QStringLiteral("--arquivo"));
    // The way to take an option without a value: removeAll removes the repeats too and answers how
    // many there were, so a flag given twice counts as given once.
    const bool disquete = a.removeAll(QStringLiteral("--disquete")) > 0;
    if (!semSobras(l.comando, a))
        return 2;
    // Declared outside the call because comBase receives its address and reads the count after the
    // work has ended.
    ContadorComSaida saida;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        // The folder is that of the opened home, so the default can be built only inside the work.
        // The proposed name comes from the date alone: two backups on the same day get the same
        // name unless --arquivo is given.
        const QString destino = arquivo.isEmpty()
                                    ? QDir(dm.home().pasta(QStringLiteral("BackUp"))).filePath(CopiaSeguranca::nomeProposto(Clock::today()))
                                    : arquivo;
        return CopiaSeguranca::criar(dm, destino, disquete);
    }, &saida);
}

// "restaurar": a backup archive, or the set whose first volume is on the
// diskette in drive A, back into the main database.
int cmdRestaurar(const Linha& l)
{
    QStringList a = l.args;
    bool comArquivo = false;
    const QString arquivo = opcao(a, QStringLiteral("--arquivo"), &comArquivo);
    const bool disquete = a.removeAll(QStringLiteral("--disquete")) > 0;
    if (!semSobras(l.comando, a))
        return 2;
    // Exactly one source must be chosen: the two flags are equal when both or neither were given.
    // An --arquivo with no name after it is refused as well.
    if (comArquivo == disquete || (comArquivo && arquivo.isEmpty())) {
        erro(QStringLiteral("Uso: zentra restaurar --arquivo ARQUIVO | --disquete"));
        return 2;
    }
    ContadorComSaida saida;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        // The last argument tells the two sources apart: false for a file given by its path, true
        // for a name found in drive A.
        if (!disquete)
            return CopiaSeguranca::restaurar(dm, arquivo, false);
        QStringList nomes;
        QString falha;
        // A false answer without a text is taken as a drive with no diskette, hence the request to
        // insert one. A text describes some other failure and is shown as it is.
        if (!listarDriveA(&nomes, &falha)) {
            erro(falha.isEmpty() ? QStringLiteral("Insira um diskette !") : falha);
            return false;
        }
        // Takes the first listed name that ends in .ARJ, in capitals or not. With BK010124.A01 and
        // bk010124.arj present the second is chosen; a diskette that holds just later volumes ends
        // in the message below.
        for (const QString& n : nomes)
            if (n.endsWith(QLatin1String(".ARJ"), Qt::CaseInsensitive))
                return CopiaSeguranca::restaurar(dm, n, true);
        erro(QStringLiteral("O disquete da unidade A: não tem o primeiro volume (.ARJ) de uma cópia de segurança."));
        return false;
    }, &saida);
}

// "exportar": the competence packages into Export (or onto diskettes).
int cmdExportar(const Linha& l)
{
    QStringList a = l.args;
    const QString texto = opcao(a, QStringLiteral("--competencia"));
    const bool disquete = a.removeAll(QStringLiteral("--disquete")) > 0;
    if (!semSobras(l.comando, a))
        return 2;
    // MM/AAAA, as the competence is written on the forms
    const QDate mes = QDate::fromString(QStringLiteral("01/") + texto, QStringLiteral("dd/MM/yyyy"));
    // The 01/ in front completes the month to a date that QDate can check: 03/2024 becomes 1 March
    // 2024, while 13/2024 or a missing option gives an invalid date and the usage.
    if (!mes.isValid()) {
        erro(QStringLiteral("Uso: zentra exportar --competencia MM/AAAA [--disquete]"));
        return 2;
    }
    ContadorComSaida saida;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        // The checked date gives the year-first form that the exporter takes: 03/2024 is passed on
        // as 202403.
        return PacoteCompetencia::Exporta_Novo(dm, mes.toString(QStringLiteral("yyyyMM")), disquete);
    }, &saida);
}

// "importar": one competence package, its counts printed.
int cmdImportar(const Linha& l)
{
    QStringList a = l.args;
    const QString arquivo = opcao(a, QStringLiteral("--arquivo"));
    if (!semSobras(l.comando, a))
        return 2;
    if (arquivo.isEmpty()) {
        erro(QStringLiteral("Uso: zentra importar --arquivo ARQUIVO"));
        return 2;
    }
    ContadorComSaida saida;
    // What importar answers is the result of the work. Its information goes to standard output
    // through saida, and a warning on the way makes the exit code 1 even when it answers true.
    return comBase(l, [&](TDm_ZENTRA& dm) { return PacoteCompetencia::importar(dm, arquivo); }, &saida);
}

// Repeats the steps of comBase by hand, because the run needs a receiver that answers questions
// and SaidaBpa is not a Contador. The exit code follows the state of ResultadoBpa and not a count
// of messages, so a BPA that was generated with a warning still ends with 0.
int cmdBpa(const Linha& l)
{
    QStringList a = l.args;
    const bool atual = a.removeAll(QStringLiteral("--atual")) > 0;
    const bool nova = a.removeAll(QStringLiteral("--nova")) > 0;
    const bool sim = a.removeAll(QStringLiteral("--sim")) > 0;
    const bool disquete = a.removeAll(QStringLiteral("--disquete")) > 0;
    if (!semSobras(l.comando, a))
        return 2;
    // The flags are equal when both or neither were given. There is no default, since --nova opens
    // a new competence and must be asked for.
    if (atual == nova) {
        erro(QStringLiteral("Uso: zentra bpa --atual|--nova [--sim] [--disquete]"));
        return 2;
    }
    SaidaBpa saida(sim);
    // Installed before the home is opened, so that messages of the opening follow the same rules.
    // Being declared after saida, it is removed before saida is destroyed.
    NotifierScope escopo(&saida);
    auto dm = abrir(l);
    if (!dm)
        return 1;
    // the menu offers the BPA page to a principal provider installation only
    const QString tipo = dm->estado.Cfg_Inst;
    // Type 0 is told apart from the other unsuitable types so that the message can point to the
    // command still to be run.
    if (tipo == QLatin1String("0")) {
        erro(QStringLiteral("A instalação ainda não foi configurada (zentra configurar)."));
        return 1;
    }
    if (tipo != QLatin1String("1")) {
        erro(QStringLiteral("A geração do BPA não está disponível neste tipo de instalação (C_CFC_INST = %1).").arg(tipo));
        return 1;
    }
    try {
        // Passes the choice between the current and a new competence as one flag, nova; the check
        // above has made sure that --atual is its exact opposite. Any state other than Gerado ends
        // with 1.
        const ResultadoBpa r = Valida_Geracao_BPA(*dm, nova, disquete);
        return r.estado == ResultadoBpa::Estado::Gerado ? 0 : 1;
    } catch (const db::DbError& e) {
        erro(textoFalha(e));
        return 1;
    }
}

// "monitoramento bpa": the BPA of the external-monitoring laboratory.
int cmdMonitoramentoBpa(const Linha& l, QStringList a)
{
    // The list a comes from cmdMonitoramento with the word bpa already removed; l still supplies
    // the home and the command name for the messages.
    const QString competencia = opcao(a, QStringLiteral("--competencia"));
    const bool sim = a.removeAll(QStringLiteral("--sim")) > 0;
    if (!semSobras(l.comando + QStringLiteral(" bpa"), a))
        return 2;
    if (competencia.isEmpty()) {
        erro(QStringLiteral("Uso: zentra monitoramento bpa --competencia MM/AAAA [--sim]"));
        return 2;
    }
    // The questions of this run get the fixed answer too, and comBase is left aside for the same
    // reason as in cmdBpa.
    SaidaBpa saida(sim);
    NotifierScope escopo(&saida);
    auto dm = abrir(l);
    if (!dm)
        return 1;
    // the menu offers the monitoring BPA page to a monitoring installation only
    if (dm->estado.Cfg_Inst != QLatin1String("5")) {
        erro(QStringLiteral("O BPA do Monitoramento Externo é gerado na instalação de Monitoramento Externo "
                            "(C_CFC_INST = 5); esta é do tipo %1.")
                 .arg(dm->estado.Cfg_Inst));
        return 1;
    }
    try {
        // The competence goes on as typed, in the form MM/AAAA, unlike in the commands that turn
        // it into yyyyMM first. Any state other than Gerado ends with 1.
        return BtnGeraBPAME(*dm, competencia).estado == ResultadoBpa::Estado::Gerado ? 0 : 1;
    } catch (const db::DbError& e) {
        erro(textoFalha(e));
        return 1;
    }
}

// The menu offers the monitoring exchange to the coordinations "2" and "4"
// and to the monitoring installation "5".
bool trocaDeMonitoramento(TDm_ZENTRA& dm)
{
    // Shared by the export and the import. It runs inside their work because the type is known
    // only from an open home, and it prints the refusal itself, so the callers just pass false on.
    const QString t = dm.estado.Cfg_Inst;
    if (t == QLatin1String("2") || t == QLatin1String("4") || t == QLatin1String("5"))
        return true;
    erro(QStringLiteral("A troca de dados do Monitoramento Externo é feita nas coordenações municipal e estadual "
                        "(tipos 2 e 4) e na instalação de Monitoramento Externo (tipo 5); esta é do tipo %1.")
             .arg(t));
    return false;
}

// Exports the monitoring data of a month. In a coordination, the dispatch list of the laboratory
// follows the package, with a PDF of it on request; in a monitoring installation the run ends with
// the package. The laboratory may be named by its code or by its CNPJ.
int cmdMonitoramentoExportar(const Linha& l, QStringList a)
{
    const QString competencia = opcao(a, QStringLiteral("--competencia"));
    // The mask is removed so that a CNPJ typed with or without its punctuation can match the
    // registered one.
    const QString cnpj = relatorios::cnpjSemMascara(opcao(a, QStringLiteral("--cnpj")).trimmed());
    const QString upsDada = opcao(a, QStringLiteral("--ups")).trimmed();
    const QString pdf = opcao(a, QStringLiteral("--pdf"));
    const bool disquete = a.removeAll(QStringLiteral("--disquete")) > 0;
    if (!semSobras(l.comando + QStringLiteral(" exportar"), a))
        return 2;
    if (competencia.isEmpty()) {
        erro(QStringLiteral("Uso: zentra monitoramento exportar --competencia MM/AAAA [--cnpj CNPJ | --ups UPS] "
                            "[--pdf ARQUIVO] [--disquete]"));
        return 2;
    }
    ContadorComSaida saida;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        if (!trocaDeMonitoramento(dm))
            return false;
        // Separates the two uses of the command: for a coordination the laboratory must exist and
        // the dispatch list is made, for type 5 neither applies.
        const bool coordenacao = PacoteMonitoramento::coordenacao(dm.estado.Cfg_Inst);
        // the laboratory: its code, or the first one (in table order) with the CNPJ
        QString ups, cnpjDoLab;
        // The code has precedence: when --ups is given, the CNPJ is not looked at, so --ups 10
        // with any --cnpj selects laboratory 10. With neither option nothing matches and ups stays
        // empty.
        for (const auto& lab : consultas::monitoramento::laboratorios(dm.DBS_Zentra()))
            if ((!upsDada.isEmpty() && lab.ups == upsDada) || (upsDada.isEmpty() && !cnpj.isEmpty() && lab.cnpj == cnpj)) {
                ups = lab.ups;
                cnpjDoLab = lab.cnpj;
                // Stops at the first match, so a CNPJ shared by several laboratories selects the
                // first in the order of the list.
                break;
            }
        // Refuses a laboratory that was asked for and not found. When neither option was given,
        // the empty code goes on to exportar instead. The message names whichever of the two
        // options was used in the search.
        if (coordenacao && (!upsDada.isEmpty() || !cnpj.isEmpty()) && ups.isEmpty()) {
            erro(upsDada.isEmpty() ? QStringLiteral("Nenhum laboratório está cadastrado com o CNPJ %1.")
                                         .arg(relatorios::cnpjComMascara(cnpj))
                                   : QStringLiteral("Nenhum laboratório está cadastrado com o código %1.").arg(upsDada));
            return false;
        }
        QString arquivo;
        // Fills arquivo with the path of the package, which is printed next. A failure after this
        // point changes the exit code, but the package has already been written.
        if (!PacoteMonitoramento::exportar(dm, competencia, ups, disquete, &arquivo))
            return false;
        std::fprintf(stdout, "%s\n", QDir::toNativeSeparators(arquivo).toUtf8().constData());
        if (!coordenacao)
            return true;
        // the dispatch list, with the destination as last typed
        const QString comp = competencia.trimmed().mid(3, 4) + competencia.trimmed().left(2);
        // comp is the competence with the year in front: from 03/2024 the slices 2024 and 03 give
        // 202403. They are cut by position, so they rely on exportar having accepted the text
        // first.
        const RemessaME r = relatorios::remessaME(dm, comp, ups, relatorios::cnpjComMascara(cnpjDoLab));
        // gravarArquivoRemessa reports a failure by exception, unlike gravarPdf; the handler turns
        // it into a printed message and a refusal.
        try {
            const QString texto = relatorios::gravarArquivoRemessa(dm, r);
            std::fprintf(stdout, "%s\n", QDir::toNativeSeparators(texto).toUtf8().constData());
        } catch (const std::runtime_error& e) {
            erro(QString::fromUtf8(e.what()));
            return false;
        }
        std::fprintf(stdout, "Exportação concluída: %lld lâmina(s) do laboratório %s.\n",
                     static_cast<long long>(r.laminas.size()), ups.toUtf8().constData());
        // Without --pdf the || ends the work with success. The report is made from the same
        // RemessaME as the text file, so both list the same slides.
        return pdf.isEmpty() || gravarPdf(relatorios::relatorioRemessa(dm, r).paginas, pdf);
    }, &saida);
}

int cmdMonitoramentoImportar(const Linha& l, QStringList a)
{
    const QString arquivo = opcao(a, QStringLiteral("--arquivo"));
    if (!semSobras(l.comando + QStringLiteral(" importar"), a))
        return 2;
    if (arquivo.isEmpty()) {
        erro(QStringLiteral("Uso: zentra monitoramento importar --arquivo ARQUIVO"));
        return 2;
    }
    ContadorComSaida saida;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        // The check of the type comes first, and the && keeps the import from starting when it
        // refuses.
        return trocaDeMonitoramento(dm) && PacoteMonitoramento::importar(dm, arquivo);
    }, &saida);
}

int cmdMonitoramento(const Linha& l)
{
    QStringList a = l.args;
    // The first argument names the operation. It is removed from the copy while l.args still holds
    // it, which is why the handlers receive the list separately. Without arguments the name is
    // empty and the usage is shown.
    const QString sub = a.isEmpty() ? QString() : a.takeFirst();
    if (sub == QLatin1String("bpa"))
        return cmdMonitoramentoBpa(l, a);
    if (sub == QLatin1String("exportar"))
        return cmdMonitoramentoExportar(l, a);
    if (sub == QLatin1String("importar"))
        return cmdMonitoramentoImportar(l, a);
    erro(QStringLiteral("Uso: zentra monitoramento bpa|exportar|importar ... (veja zentra --help)"));
    return 2;
}

// "relatorio": the reports that a dialog prints, written to PDF.
QString ajudaRelatorio()
{
    // A fixed text, kept apart from the code that reads the options: whoever changes a report name
    // or an option must change it here too. It is printed on standard output for relatorio --help,
    // and on standard error, with exit code 2, when relatorio is given no name.
    return QStringLiteral(
        "Uso: zentra [--home PASTA] relatorio NOME [OPÇÕES] --pdf ARQUIVO\n"
        "\n"
        "Relatórios:\n"
        "  seguimento              lista de seguimento do colo do útero (botão\n"
        "                          \"Seguimento\" do Relatório de Seguimento)\n"
        "  acompanhamento          relatório de acompanhamento, com as células a\n"
        "                          preencher à mão (botão \"Acompanhamento\")\n"
        "  historico --nome TEXTO  histórico do seguimento das pacientes cujo nome\n"
        "                          começa pelo texto (sem diferença de maiúsculas\n"
        "                          nem de acentos)\n"
        "\n"
        "Opções de seguimento e acompanhamento (\"Relatório por\", \"Pacientes\" e a\n"
        "situação; sem uma opção, nenhuma escolha no grupo):\n"
        "  --por 0 --meses N       pacientes sem seguimento há mais de N meses\n"
        "  --por 1 --municipio IBGE\n"
        "                          pelo município da paciente\n"
        "  --por 2 --municipio IBGE\n"
        "                          pelo município da unidade de saúde\n"
        "  --por 3 --unidade UPS   pela unidade de saúde\n"
        "  --pacientes importadas|incluidas\n"
        "  --situacao sem-informacao|nao-tratadas|tratadas|colposcopia|biopsia|\n"
        "             obito|nao-localizadas|todos\n"
        "\n"
        "Sem caso para as escolhas, mostra \"Não existe seguimento para esta\n"
        "combinação\" e termina com 1; sem histórico, \"Esta paciente não tem nenhum\n"
        "histórico.\" e termina com 1.\n"
        "\n"
        "Listas das Opções de Relatório (datas dd/mm/aaaa, CNPJ com 14 dígitos):\n"
        "  prestadores             relação dos prestadores de serviço (laboratórios)\n"
        "  contagem --cnpj C --exame cito|histo --inicio D --fim D\n"
        "                          contagem de requisições fechadas no período e\n"
        "                          em aberto\n"
        "  abertas --cnpj C --exame cito|histo\n"
        "                          requisições em aberto do prestador\n"
        "  positivos [--cnpj C] --exame cito|histo --inicio D --fim D\n"
        "                          casos positivos liberados e não faturados no\n"
        "                          período; sem --cnpj, de todos os prestadores\n"
        "  pacientes --cnpj C --competencia MM/AAAA --tipo diagnostico|insatisfatorios\n"
        "                          relatório de pacientes da competência\n"
        "\n"
        "Laudos, um por página, dos exames liberados do prestador (CNPJ):\n"
        "  laudos --exame mamografia|cito-mama|histo-mama|cito-colo|histo-colo\n"
        "         --cnpj C (--inicio D --fim D | --a-partir NUMERO | --numero NUMERO)\n"
        "                          liberados no período, a partir do número do\n"
        "                          exame, ou o exame de número igual; com --numero,\n"
        "                          cada prestador do CNPJ que tem esse número\n"
        "                          imprime o seu próprio exame\n"
        "\n"
        "Verificação do faturamento (quantos exames liberados um BPA faturaria,\n"
        "por tipo de exame e mês de liberação):\n"
        "  faturamento [--nova] [--cnpj C]\n"
        "                          BPA da competência atual, ou com --nova da\n"
        "                          competência seguinte; sem --cnpj, uma página por\n"
        "                          CNPJ cadastrado\n"
        "  faturamento --competencia MM/AAAA [--cnpj C]\n"
        "                          BPA do monitoramento externo: citopatológicos\n"
        "                          liberados na competência\n"
        "\n"
        "Monitoramento externo dos citopatológicos do colo do útero (o período é o\n"
        "da liberação do laudo do laboratório):\n"
        "  monitoramento-analitico --inicio D --fim D --cnpj C\n"
        "                          exames cuja leitura do monitoramento cai em outra\n"
        "                          categoria diagnóstica que a do laboratório\n"
        "  monitoramento-sintetico --inicio D --fim D --cnpj C\n"
        "                          tabela de concordância: exames monitorados por\n"
        "                          categoria do laboratório e do monitoramento\n"
        "  laminas --inicio D --fim D --cnpj C\n"
        "                          lâminas do prestador selecionadas para o\n"
        "                          monitoramento entre os laudos liberados\n"
        "  erros-importacao        registros com erro da última importação de\n"
        "                          outros sistemas, um relatório por tabela\n"
        "\n"
        "Indicadores de qualidade dos citopatológicos do colo do útero, por\n"
        "laboratório (CNPJ) e mês da liberação, com a concordância do\n"
        "monitoramento externo:\n"
        "  indicadores --inicio MM/AAAA --fim MM/AAAA [--cnpj C] (--pdf ARQUIVO |\n"
        "              --csv ARQUIVO)\n"
        "                          sem --cnpj, de todos os laboratórios; o CSV tem\n"
        "                          uma linha de títulos e uma por laboratório e mês\n"
        "                          (CNPJ;AAAAMM;liberados;satisfatórios;alterados;\n"
        "                          ASC;SIL;HSIL;positividade;ASC/satisfatórios;\n"
        "                          ASC/alterados;ASC/SIL;HSIL/satisfatórios), com\n"
        "                          duas casas e ponto decimal; um indicador sem\n"
        "                          denominador fica vazio\n"
        "\n"
        "Quando falta uma escolha ou nada é selecionado, mostra a mensagem da\n"
        "janela e termina com 1.\n");
}

// The billing check, of one CNPJ or of every registered one.
int cmdRelatorioFaturamento(const Linha& l, QStringList a, const QString& pdf)
{
    bool nova = false, comCompetencia = false;
    const QString cnpj = relatorios::cnpjSemMascara(opcao(a, QStringLiteral("--cnpj")));
    const QString competencia = opcao(a, QStringLiteral("--competencia"), &comCompetencia);
    nova = a.removeAll(QStringLiteral("--nova")) > 0;
    if (!semSobras(l.comando + QStringLiteral(" faturamento"), a))
        return 2;
    // The flags choose among three reports: --competencia gives the monitoring BPA, --nova the BPA
    // of the next competence, and neither of them that of the current one. The first two cannot be
    // combined.
    if (pdf.isEmpty() || (nova && comCompetencia)) {
        erro(QStringLiteral("Uso: zentra relatorio faturamento ([--nova] | --competencia MM/AAAA) [--cnpj C] --pdf "
                            "ARQUIVO"));
        return 2;
    }
    return comBase(l, [&](TDm_ZENTRA& dm) {
        QStringList cnpjs;
        // A CNPJ given is used alone. Otherwise the registered ones are taken in their order,
        // without blanks or repeats: A, B, A and a blank give A and B. Several providers may share
        // a CNPJ, and its page would be repeated without this.
        if (!cnpj.isEmpty())
            cnpjs << cnpj;
        else
            for (const QString& c : consultas::cnpjsDosPrestadores(dm.DBS_Zentra()))
                if (!c.trimmed().isEmpty() && !cnpjs.contains(c))
                    cnpjs << c;
        // Happens only without --cnpj, when no provider has a CNPJ registered.
        if (cnpjs.isEmpty()) {
            erro(relatorios::kSelecioneCnpj);
            return false;
        }
        print::PageModel todas;
        // The pages of all the reports are gathered before the file is written. A refusal for one
        // CNPJ ends the work, so the PDF holds either all of them or is not written.
        for (const QString& c : cnpjs) {
            relatorios::Resultado r;
            try {
                r = comCompetencia ? relatorios::faturamentoMonitoramento(dm, c, competencia)
                                   : relatorios::faturamento(dm, c, nova ? relatorios::TipoBpa::Nova
                                                                         : relatorios::TipoBpa::Atual);
            } catch (const print::ReportError& x) {
                erro(x.message());
                return false;
            }
            if (!r.ok()) {
                erro(r.mensagem);
                return false;
            }
            // The title and the page set-up come from the first report. The later ones add just
            // their pages, which are therefore printed with the set-up of the first.
            if (todas.isEmpty()) {
                todas.title = r.paginas.title;
                todas.setup = r.paginas.setup;
            }
            todas.pages += r.paginas.pages;
        }
        return gravarPdf(todas, pdf);
    });
}

// The lists of the report options dialog.
int cmdRelatorioLista(const Linha& l, const QString& nome, QStringList a, const QString& pdf)
{
    // One parser serves five reports: it takes the options of all of them and then requires what
    // the named report needs. An option that belongs to another of the five is accepted and not
    // used.
    const QString cnpj = opcao(a, QStringLiteral("--cnpj"));
    const QString exameTexto = opcao(a, QStringLiteral("--exame"));
    const QString inicioTexto = opcao(a, QStringLiteral("--inicio"));
    const QString fimTexto = opcao(a, QStringLiteral("--fim"));
    const QString competencia = opcao(a, QStringLiteral("--competencia"));
    const QString tipoTexto = opcao(a, QStringLiteral("--tipo"));
    if (!semSobras(l.comando + QLatin1Char(' ') + nome, a))
        return 2;
    // periodo marks the reports that need both dates, and exame those that depend on the type of
    // exam. abertas is in the second group alone: it needs the type but no dates.
    const bool periodo = nome == QLatin1String("contagem") || nome == QLatin1String("positivos");
    const bool exame = periodo || nome == QLatin1String("abertas");
    // A missing or impossible date gives an invalid QDate; 31/02/2024 fails just like an empty
    // text. The result is judged only for the reports with a period.
    const QDate inicio = QDate::fromString(inicioTexto, QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(fimTexto, QStringLiteral("dd/MM/yyyy"));
    if (pdf.isEmpty() || (periodo && (!inicio.isValid() || !fim.isValid()))) {
        erro(QStringLiteral("Uso: zentra relatorio %1 [OPÇÕES] --pdf ARQUIVO; datas dd/mm/aaaa (veja zentra relatorio --help)")
                 .arg(nome));
        return 2;
    }
    using relatorios::TipoExame;
    // Stays at Nenhum when --exame is missing, so the report itself can answer about the missing
    // choice, with exit code 1. A wrong word is an error of the arguments and ends here with 2.
    TipoExame tipoExame = TipoExame::Nenhum;
    if (exameTexto == QLatin1String("cito"))
        tipoExame = TipoExame::Citopatologico;
    else if (exameTexto == QLatin1String("histo"))
        tipoExame = TipoExame::Histopatologico;
    else if (exame && !exameTexto.isEmpty()) {
        erro(QStringLiteral("--exame pede cito ou histo."));
        return 2;
    }
    // Follows the same scheme for --tipo: a missing choice is passed on as Nenhum, a wrong word is
    // refused here.
    relatorios::TipoPacientes tipoPac = relatorios::TipoPacientes::Nenhum;
    if (tipoTexto == QLatin1String("diagnostico"))
        tipoPac = relatorios::TipoPacientes::Diagnostico;
    else if (tipoTexto == QLatin1String("insatisfatorios"))
        tipoPac = relatorios::TipoPacientes::Insatisfatorios;
    else if (!tipoTexto.isEmpty()) {
        erro(QStringLiteral("--tipo pede diagnostico ou insatisfatorios."));
        return 2;
    }
    return comBase(l, [&](TDm_ZENTRA& dm) {
        relatorios::Resultado r;
        try {
            // The last branch is pacientes without a test, which works because cmdRelatorio sends
            // just the five names of its list. A name added to that list needs its own branch
            // here, or it would print pacientes. For positivos, an empty CNPJ is also the flag for
            // all the providers.
            if (nome == QLatin1String("prestadores"))
                r = relatorios::prestadores(dm, true);
            else if (nome == QLatin1String("contagem"))
                r = relatorios::contagem(dm, cnpj, tipoExame, inicio, fim);
            else if (nome == QLatin1String("abertas"))
                r = relatorios::abertas(dm, cnpj, tipoExame);
            else if (nome == QLatin1String("positivos"))
                r = relatorios::positivos(dm, cnpj.isEmpty(), cnpj, tipoExame, inicio, fim);
            else
                r = relatorios::pacientes(dm, relatorios::cnpjSemMascara(cnpj), competencia, tipoPac);
        } catch (const print::ReportError& x) {
            erro(x.message());
            return false;
        }
        // A report can fail in two ways: by exception while it is made, or with a result that is
        // not ok and carries the message of the refusal. Both are printed and end with 1.
        if (!r.ok()) {
            erro(r.mensagem);
            return false;
        }
        return gravarPdf(r.paginas, pdf);
    });
}

// The laudos of the laudo pages, one per released exam selected.
int cmdRelatorioLaudos(const Linha& l, QStringList a, const QString& pdf)
{
    using consultas::ExameLaudo;
    const QString exameTexto = opcao(a, QStringLiteral("--exame"));
    const QString cnpj = opcao(a, QStringLiteral("--cnpj"));
    // The flags tell an absent option from one without a value. Presence chooses the mode of
    // selection, while an empty number gets its own message after the home is open.
    bool comInicio = false, comFim = false, comAPartir = false, comNumero = false;
    const QString inicioTexto = opcao(a, QStringLiteral("--inicio"), &comInicio);
    const QString fimTexto = opcao(a, QStringLiteral("--fim"), &comFim);
    const QString aPartir = opcao(a, QStringLiteral("--a-partir"), &comAPartir);
    const QString numero = opcao(a, QStringLiteral("--numero"), &comNumero);
    if (!semSobras(l.comando + QStringLiteral(" laudos"), a))
        return 2;
    static const QHash<QString, ExameLaudo> exames{{QStringLiteral("mamografia"), ExameLaudo::Mamografia},
                                                   {QStringLiteral("cito-mama"), ExameLaudo::CitoMama},
                                                   {QStringLiteral("histo-mama"), ExameLaudo::HistoMama},
                                                   {QStringLiteral("cito-colo"), ExameLaudo::CitoColo},
                                                   {QStringLiteral("histo-colo"), ExameLaudo::HistoColo}};
    const QDate inicio = QDate::fromString(inicioTexto, QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(fimTexto, QStringLiteral("dd/MM/yyyy"));
    // Either date selects the period, and both must then be valid, so --inicio alone is refused.
    // modos must be 1: --inicio with --fim counts once, while --inicio with --numero counts 2.
    const bool periodo = comInicio || comFim;
    const int modos = int(periodo) + int(comAPartir) + int(comNumero);
    if (pdf.isEmpty() || !exames.contains(exameTexto) || modos != 1
        || (periodo && (!inicio.isValid() || !fim.isValid()))) {
        erro(QStringLiteral("Uso: zentra relatorio laudos --exame mamografia|cito-mama|histo-mama|cito-colo|histo-colo"
                            " (--inicio D --fim D | --a-partir NUMERO | --numero NUMERO) [--cnpj C] --pdf ARQUIVO;"
                            " datas dd/mm/aaaa"));
        return 2;
    }
    const ExameLaudo exame = exames.value(exameTexto);
    return comBase(l, [&](TDm_ZENTRA& dm) {
        // Placed inside the work, so a missing CNPJ ends with 1 like the other refusals of the
        // report, and not with 2. The home must open before this message can appear.
        if (cnpj.isEmpty()) {
            erro(QStringLiteral("O campo CNPJ tem que está preenchido."));
            return false;
        }
        // An option given without its number is a missing field, not a wrong choice of mode, and
        // ends with 1.
        if ((comAPartir && aPartir.isEmpty()) || (comNumero && numero.isEmpty())) {
            erro(QStringLiteral("O exame tem que estar preenchido"));
            return false;
        }
        db::Query& q = *dm.Qry_laudo;
        // The period and the starting number are searched by the CNPJ itself. The single number is
        // searched by the provider codes behind that CNPJ, as two of them may each have an exam
        // with the same number.
        if (periodo)
            consultas::prepararLaudosPeriodo(q, exame, cnpj, inicio, fim);
        else if (comAPartir)
            consultas::prepararLaudosAPartir(q, exame, cnpj, aPartir);
        else // each provider of the CNPJ with that number prints its own exam
            consultas::prepararLaudoExame(q, exame, consultas::upsDoCnpj(dm.DBS_Zentra(), cnpj), numero);
        // The query has been run by the preparation above. When it holds no rows it must be closed
        // here, because gravarLaudosPdf, which closes it otherwise, is not reached.
        if (q.isEmpty()) {
            q.close();
            erro(QStringLiteral("Não existe exame para esta Unidade de Saúde"));
            return false;
        }
        // The kind of exam is turned back into the number that laudosDoTipo takes. The period line
        // is passed only when the selection was made by dates.
        return gravarLaudosPdf(dm, consultas::tipoDoLaudo(exame).toInt(), pdf,
                               periodo ? textoPeriodoLaudos(inicio, fim) : QString());
    });
}

// The external monitoring reports: the comparison of both readings
// (analytic, synthetic) and the slides selected for monitoring.
int cmdRelatorioMonitoramento(const Linha& l, const QString& nome, QStringList a, const QString& pdf)
{
    // The three options are the same for the three reports, so they are read before the name is
    // looked at.
    const QString cnpj = relatorios::cnpjSemMascara(opcao(a, QStringLiteral("--cnpj")));
    const QDate inicio = QDate::fromString(opcao(a, QStringLiteral("--inicio")), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(opcao(a, QStringLiteral("--fim")), QStringLiteral("dd/MM/yyyy"));
    if (!semSobras(l.comando + QLatin1Char(' ') + nome, a))
        return 2;
    // Both dates are required for the three reports. A missing CNPJ is not an error of form here
    // and is left to the work.
    if (pdf.isEmpty() || !inicio.isValid() || !fim.isValid()) {
        erro(QStringLiteral("Uso: zentra relatorio %1 --inicio DD/MM/AAAA --fim DD/MM/AAAA --cnpj C --pdf ARQUIVO")
                 .arg(nome));
        return 2;
    }
    return comBase(l, [&](TDm_ZENTRA& dm) {
        relatorios::Resultado r;
        try {
            if (nome == QLatin1String("monitoramento-analitico")) {
                r = relatorios::monitoramentoAnalitico(dm, cnpj, inicio, fim);
            } else if (nome == QLatin1String("monitoramento-sintetico")) {
                r = relatorios::monitoramentoSintetico(dm, cnpj, inicio, fim);
            } else {
                // the page chooses one provider; a CNPJ may name several, each listed in turn
                const QStringList codigos =
                    cnpj.isEmpty() ? QStringList() : consultas::upsDoCnpj(dm.DBS_Zentra(), cnpj);
                // Tells a CNPJ that no provider has from one that was not given: the first is
                // refused with its number in the message, the second goes on with an empty code.
                if (!cnpj.isEmpty() && codigos.isEmpty()) {
                    erro(QStringLiteral("Nenhum prestador está cadastrado com o CNPJ %1.")
                             .arg(relatorios::cnpjComMascara(cnpj)));
                    return false;
                }
                // value answers an empty string when the list is empty, where an index would be
                // out of range.
                r = relatorios::laminasSelecionadas(dm, codigos.value(0), inicio, fim);
                // Adds the pages of the other providers. One that has nothing to show is skipped,
                // and when the first had failed, the first success takes its place. A failure,
                // then 2 pages, then 1 page give a report of 3 pages; when none succeeds, the
                // message of the first provider remains.
                for (qsizetype i = 1; i < codigos.size(); ++i) {
                    relatorios::Resultado outro = relatorios::laminasSelecionadas(dm, codigos[i], inicio, fim);
                    if (!outro.ok())
                        continue;
                    if (r.ok())
                        r.paginas.pages += outro.paginas.pages;
                    else
                        r = std::move(outro);
                }
            }
        } catch (const print::ReportError& x) {
            erro(x.message());
            return false;
        }
        // For the slides this is reached with a failure only when none of the providers had
        // something to list.
        if (!r.ok()) {
            erro(r.mensagem);
            return false;
        }
        return gravarPdf(r.paginas, pdf);
    });
}

// The quality indicators of the laboratories: the report to PDF, the
// lines per laboratory and month to CSV, or both.
int cmdRelatorioIndicadores(const Linha& l, QStringList a, const QString& pdf)
{
    const QString cnpj = relatorios::cnpjSemMascara(opcao(a, QStringLiteral("--cnpj")));
    const QString inicio = opcao(a, QStringLiteral("--inicio"));
    const QString fim = opcao(a, QStringLiteral("--fim"));
    const QString csv = opcao(a, QStringLiteral("--csv"));
    if (!semSobras(l.comando + QStringLiteral(" indicadores"), a))
        return 2;
    // At least one output is required and both may be given; they then come from a single
    // calculation.
    if ((pdf.isEmpty() && csv.isEmpty()) || inicio.isEmpty() || fim.isEmpty()) {
        erro(QStringLiteral("Uso: zentra relatorio indicadores --inicio MM/AAAA --fim MM/AAAA [--cnpj C] "
                            "(--pdf ARQUIVO | --csv ARQUIVO)"));
        return 2;
    }
    QString falha;
    // The months are checked before the home is opened, so a bad period ends with 2. falha is
    // declared outside the work because the work uses it again for the failure of the CSV.
    const std::optional<indicadores::Periodo> periodo = indicadores::periodo(inicio, fim, &falha);
    if (!periodo) {
        erro(falha);
        return 2;
    }
    return comBase(l, [&](TDm_ZENTRA& dm) {
        const indicadores::Resultado r = indicadores::calcular(dm, *periodo, cnpj);
        // Refused before a file is created, so an empty period leaves neither a CSV nor a PDF
        // behind.
        if (r.laboratorios.isEmpty()) {
            erro(relatorios::kSemPeriodo);
            return false;
        }
        // The CSV is written first. If that fails the PDF is not attempted; if the PDF fails
        // afterwards, the CSV is already in place although the exit code is 1.
        if (!csv.isEmpty() && !gravarArquivo(csv, indicadores::csv(r), &falha)) {
            erro(falha);
            return false;
        }
        if (pdf.isEmpty())
            return true;
        try {
            return gravarPdf(relatorios::indicadoresQualidade(dm, r).paginas, pdf);
        } catch (const print::ReportError& x) {
            erro(x.message());
            return false;
        }
    });
}

// The error report of the last import from other systems: every work
// table's report, one after another, in one file.
int cmdRelatorioErrosImportacao(const Linha& l, QStringList a, const QString& pdf)
{
    if (!semSobras(l.comando + QStringLiteral(" erros-importacao"), a))
        return 2;
    if (pdf.isEmpty()) {
        erro(QStringLiteral("Uso: zentra relatorio erros-importacao --pdf ARQUIVO"));
        return 2;
    }
    return comBase(l, [&](TDm_ZENTRA& dm) {
        print::PageModel todas;
        for (const relatorios::Resultado& r : relatorios::errosImportacao(dm)) {
            // A failure in the report of one table ends the work before the PDF is written, so no
            // file lacks a table without notice.
            if (!r.ok()) {
                erro(r.mensagem);
                return false;
            }
            // The first report is taken entire, which brings its title and page set-up; the others
            // add just their pages.
            if (todas.pages.isEmpty())
                todas = r.paginas;
            else
                todas.pages += r.paginas.pages;
        }
        return gravarPdf(todas, pdf);
    });
}

// "base-nacional": the breast data of a billed competence for the national base.
int cmdBaseNacional(const Linha& l)
{
    QStringList a = l.args;
    const QString texto = opcao(a, QStringLiteral("--competencia"));
    const QString arquivo = opcao(a, QStringLiteral("--arquivo"));
    const bool disquete = a.removeAll(QStringLiteral("--disquete")) > 0;
    if (!semSobras(l.comando, a))
        return 2;
    // The first day is added so that the month can be checked as a date; blanks around the text
    // are allowed. The same date later gives the form 202403 for 03/2024.
    const QDate mes = QDate::fromString(QStringLiteral("01/") + texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!mes.isValid()) {
        erro(QStringLiteral("Uso: zentra base-nacional --competencia MM/AAAA [--arquivo ARQUIVO] [--disquete]"));
        return 2;
    }
    ContadorComSaida saida;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        // The proposed name depends on the opened home, so it is asked for inside the work. A name
        // given with --arquivo is used as it stands, and a relative one counts from the current
        // folder.
        const QString destino = arquivo.isEmpty() ? BaseNacional::arquivoProposto(dm) : arquivo;
        if (!BaseNacional::exportar(dm, mes.toString(QStringLiteral("yyyyMM")), destino, disquete))
            return false;
        // Printed as an absolute path, so that a script can find the file whatever folder it runs
        // in. It appears only after a successful export.
        std::fprintf(stdout, "%s\n", QDir::toNativeSeparators(QFileInfo(destino).absoluteFilePath()).toUtf8().constData());
        return true;
    }, &saida);
}

// "agrupar": a billed competence archived out of the database; "desagrupar":
// such an archive appended back.
int cmdAgrupar(const Linha& l)
{
    QStringList a = l.args;
    const QString texto = opcao(a, QStringLiteral("--competencia"));
    const QString arquivo = opcao(a, QStringLiteral("--arquivo"));
    const bool disquete = a.removeAll(QStringLiteral("--disquete")) > 0;
    if (!semSobras(l.comando, a))
        return 2;
    // The competence is validated before the home is opened, so a mistyped month cannot reach the
    // step that removes rows.
    const QDate mes = QDate::fromString(QStringLiteral("01/") + texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!mes.isValid()) {
        erro(QStringLiteral("Uso: zentra agrupar --competencia MM/AAAA [--arquivo ARQUIVO] [--disquete]"));
        return 2;
    }
    ContadorComSaida saida;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        const QString competencia = mes.toString(QStringLiteral("yyyyMM"));
        // The proposed name is made from the competence as well as the home, so it is worked out
        // once the converted month is known.
        const QString destino = arquivo.isEmpty() ? Agrupamento::arquivoProposto(dm, competencia) : arquivo;
        QList<Agrupamento::Contagem> c;
        // agrupar fills the list with the rows of each table. Nothing is printed on standard
        // output by this function until it has answered true, so the presence of the counts means
        // that the operation was completed.
        if (!Agrupamento::agrupar(dm, competencia, destino, disquete, &c))
            return false;
        // Table and count are separated by a tab, one table per line. The path follows as the last
        // line, so a script should look for it at the end and not at a fixed position.
        for (const auto& x : c)
            std::fprintf(stdout, "%s\t%lld\n", qPrintable(x.tabela), static_cast<long long>(x.linhas));
        std::fprintf(stdout, "%s\n", QDir::toNativeSeparators(QFileInfo(destino).absoluteFilePath()).toUtf8().constData());
        return true;
    }, &saida);
}

// The reverse of cmdAgrupar: the rows of an archive are put back and counted by table. The lines
// have the same form, but no path follows them.
int cmdDesagrupar(const Linha& l)
{
    QStringList a = l.args;
    const QString arquivo = opcao(a, QStringLiteral("--arquivo"));
    if (!semSobras(l.comando, a))
        return 2;
    if (arquivo.isEmpty()) {
        erro(QStringLiteral("Uso: zentra desagrupar --arquivo ARQUIVO"));
        return 2;
    }
    ContadorComSaida saida;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        QList<Agrupamento::Contagem> c;
        // The list is filled by restaurar, and the counts are printed only when it succeeded.
        if (!Agrupamento::restaurar(dm, arquivo, &c))
            return false;
        for (const auto& x : c)
            std::fprintf(stdout, "%s\t%lld\n", qPrintable(x.tabela), static_cast<long long>(x.linhas));
        return true;
    }, &saida);
}

// "maquina-auxiliar exportar": the auxiliary machine's releases of a month
// (Export/EXPORTA.ARJ); "maquina-auxiliar importar": such a package at the
// principal installation. The menu offers each on its own installation type.
int cmdMaquinaAuxiliar(const Linha& l)
{
    QStringList a = l.args;
    // The operation is the first argument; without it the name is empty and the condition below
    // shows the usage.
    const QString sub = a.isEmpty() ? QString() : a.takeFirst();
    const QString competencia = opcao(a, QStringLiteral("--competencia"));
    const QString arquivo = opcao(a, QStringLiteral("--arquivo"));
    const bool disquete = a.removeAll(QStringLiteral("--disquete")) > 0;
    const bool exportar = sub == QLatin1String("exportar");
    // Holds the rules of both operations: exportar needs the competence and refuses --arquivo, as
    // it does not let the user choose the destination, while importar needs the file and refuses
    // --competencia and --disquete. semSobras is reached only for a known operation, and its
    // message then comes before the usage.
    if ((!exportar && sub != QLatin1String("importar")) || !semSobras(l.comando + QLatin1Char(' ') + sub, a)
        || (exportar && (competencia.isEmpty() || !arquivo.isEmpty()))
        || (!exportar && (arquivo.isEmpty() || !competencia.isEmpty() || disquete))) {
        erro(QStringLiteral("Uso: zentra maquina-auxiliar exportar --competencia MM/AAAA [--disquete]\n"
                            "     zentra maquina-auxiliar importar --arquivo ARQUIVO"));
        return 2;
    }
    ContadorComSaida saida;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        const QString tipo = dm.estado.Cfg_Inst;
        // The two operations belong to opposite ends of the exchange: type 6 sends and type 1
        // receives. The type is known only once the home is open, so a wrong one ends with 1 and
        // not with 2.
        if (exportar && tipo != QLatin1String("6")) {
            erro(QStringLiteral("A exportação da máquina auxiliar é feita na instalação do tipo 6 (Máquina Auxiliar); "
                                "esta é do tipo %1.").arg(tipo));
            return false;
        }
        if (!exportar && tipo != QLatin1String("1")) {
            erro(QStringLiteral("A importação da máquina auxiliar é feita na instalação do tipo 1 (Prestador de "
                                "Serviço - Principal); esta é do tipo %1.").arg(tipo));
            return false;
        }
        // The import ends here; the path printed further down concerns the export alone.
        if (!exportar)
            return MaquinaAuxiliar::importar(dm, arquivo);
        if (!MaquinaAuxiliar::exportar(dm, competencia, disquete))
            return false;
        // The package has a fixed place in the home, so its path is asked for from MaquinaAuxiliar
        // instead of being taken from an option.
        std::fprintf(stdout, "%s\n",
                     QDir::toNativeSeparators(MaquinaAuxiliar::arquivoExportado(dm)).toUtf8().constData());
        return true;
    }, &saida);
}

// "base-dbf": the dBASE copy of a billed competence in DBF/<yyyymm>.
int cmdBaseDbf(const Linha& l)
{
    QStringList a = l.args;
    const QString texto = opcao(a, QStringLiteral("--competencia"));
    if (!semSobras(l.comando, a))
        return 2;
    // Validated like the month of cmdBaseNacional: 12/2023 becomes 1 December 2023 and is passed
    // on as 202312.
    const QDate mes = QDate::fromString(QStringLiteral("01/") + texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!mes.isValid()) {
        erro(QStringLiteral("Uso: zentra base-dbf --competencia MM/AAAA"));
        return 2;
    }
    ContadorComSaida saida;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        // gerar answers the folder that it filled; an empty answer is a failure and nothing is
        // printed on standard output here.
        const QString pasta = BaseDbf::gerar(dm, mes.toString(QStringLiteral("yyyyMM")));
        if (pasta.isEmpty())
            return false;
        std::fprintf(stdout, "%s\n", QDir::toNativeSeparators(pasta).toUtf8().constData());
        return true;
    }, &saida);
}

// "importar-externo": the dBASE files of another laboratory system.
int cmdImportarExterno(const Linha& l)
{
    const QStringList arquivos = l.args;
    // The command has no options of its own, so a text that begins with two hyphens is refused
    // instead of being taken for a file. The loop stops at the first one, which is the one named
    // in the message.
    for (const QString& a : arquivos)
        if (a.startsWith(QLatin1String("--"))) {
            erro(QStringLiteral("%1: argumentos não reconhecidos: %2").arg(l.comando, a));
            return 2;
        }
    if (arquivos.isEmpty()) {
        erro(QStringLiteral("Uso: zentra importar-externo ARQUIVO.dbf [ARQUIVO.dbf ...]"));
        return 2;
    }
    ContadorComSaida saida;
    // The files go together in one call, in the order typed, because the importer needs to see the
    // set: requisitions in one file, exams in others.
    return comBase(l, [&](TDm_ZENTRA& dm) { return ImportacaoExterna::importar(dm, arquivos); }, &saida);
}

// Takes the name of the report and --pdf out of the arguments and passes the rest to the function
// of that report. The history and the two follow-up reports have no function of their own and are
// handled here. The callees receive the shortened list as well as l, from which they need just the
// home and the command name.
int cmdRelatorio(const Linha& l)
{
    QStringList a = l.args;
    const QString nome = a.isEmpty() ? QString() : a.takeFirst();
    const QString pdf = opcao(a, QStringLiteral("--pdf"));
    const bool historico = nome == QLatin1String("historico");
    // The names that cmdRelatorioLista serves. It chooses the report by the same names, so both
    // places must be changed together.
    static const QStringList listas{QStringLiteral("prestadores"), QStringLiteral("contagem"), QStringLiteral("abertas"),
                                    QStringLiteral("positivos"), QStringLiteral("pacientes")};
    if (listas.contains(nome))
        return cmdRelatorioLista(l, nome, a, pdf);
    if (nome == QLatin1String("laudos"))
        return cmdRelatorioLaudos(l, a, pdf);
    if (nome == QLatin1String("faturamento"))
        return cmdRelatorioFaturamento(l, a, pdf);
    if (nome == QLatin1String("erros-importacao"))
        return cmdRelatorioErrosImportacao(l, a, pdf);
    if (nome == QLatin1String("indicadores"))
        return cmdRelatorioIndicadores(l, a, pdf);
    if (nome == QLatin1String("monitoramento-analitico") || nome == QLatin1String("monitoramento-sintetico")
        || nome == QLatin1String("laminas"))
        return cmdRelatorioMonitoramento(l, nome, a, pdf);
    // What passes this test is handled below. No name at all gets the full help, an unknown one a
    // short message; both go to standard error with exit code 2.
    if (nome != QLatin1String("seguimento") && nome != QLatin1String("acompanhamento") && !historico) {
        erro(nome.isEmpty() ? ajudaRelatorio()
                            : QStringLiteral("Relatório desconhecido: %1 (veja zentra relatorio --help)").arg(nome));
        return 2;
    }
    bool comNome = false;
    // Taken out only for the history. With the other two reports --nome therefore stays in the
    // list and is refused by semSobras.
    const QString texto = historico ? opcao(a, QStringLiteral("--nome"), &comNome) : QString();
    EscolhasSeguimento e;
    if (!historico) {
        using consultas::SeguimentoOrigem;
        using consultas::SeguimentoPor;
        using consultas::SeguimentoSituacao;
        // This table and the two that follow translate the words of the command line, and they
        // also define which words are accepted, since the checks ask whether they contain the
        // value.
        static const QHash<QString, SeguimentoPor> por{{QStringLiteral("0"), SeguimentoPor::SemMovimento},
                                                       {QStringLiteral("1"), SeguimentoPor::MunicipioPaciente},
                                                       {QStringLiteral("2"), SeguimentoPor::MunicipioUnidade},
                                                       {QStringLiteral("3"), SeguimentoPor::Unidade}};
        static const QHash<QString, SeguimentoOrigem> pacientes{
            {QStringLiteral("importadas"), SeguimentoOrigem::Importadas},
            {QStringLiteral("incluidas"), SeguimentoOrigem::Incluidas}};
        static const QHash<QString, SeguimentoSituacao> situacoes{
            {QStringLiteral("sem-informacao"), SeguimentoSituacao::SemInformacao},
            {QStringLiteral("nao-tratadas"), SeguimentoSituacao::NaoTratadas},
            {QStringLiteral("tratadas"), SeguimentoSituacao::Tratadas},
            {QStringLiteral("colposcopia"), SeguimentoSituacao::Colposcopia},
            {QStringLiteral("biopsia"), SeguimentoSituacao::Biopsia},
            {QStringLiteral("obito"), SeguimentoSituacao::Obito},
            {QStringLiteral("nao-localizadas"), SeguimentoSituacao::NaoLocalizadas},
            {QStringLiteral("todos"), SeguimentoSituacao::Todas}};
        bool comPor = false, comPacientes = false, comSituacao = false;
        const QString p = opcao(a, QStringLiteral("--por"), &comPor);
        // Taken as text and passed on in EscolhasSeguimento; whether they suit the choice made
        // with --por is not examined here.
        e.meses = opcao(a, QStringLiteral("--meses"));
        e.municipio = opcao(a, QStringLiteral("--municipio"));
        e.unidade = opcao(a, QStringLiteral("--unidade"));
        const QString pac = opcao(a, QStringLiteral("--pacientes"), &comPacientes);
        const QString sit = opcao(a, QStringLiteral("--situacao"), &comSituacao);
        // An option that is present must have a known value, so --por with nothing after it is
        // refused, while leaving the option out is accepted. The other two options follow the same
        // rule.
        if (comPor && !por.contains(p)) {
            erro(QStringLiteral("--por pede 0, 1, 2 ou 3."));
            return 2;
        }
        if (comPacientes && !pacientes.contains(pac)) {
            erro(QStringLiteral("--pacientes pede importadas ou incluidas."));
            return 2;
        }
        if (comSituacao && !situacoes.contains(sit)) {
            erro(QStringLiteral("--situacao pede sem-informacao, nao-tratadas, tratadas, colposcopia, biopsia, "
                                "obito, nao-localizadas ou todos."));
            return 2;
        }
        e.por = comPor ? por.value(p) : SeguimentoPor::Nenhum;
        e.pacientes = comPacientes ? pacientes.value(pac) : SeguimentoOrigem::Todas;
        e.situacao = comSituacao ? situacoes.value(sit) : SeguimentoSituacao::Todas;
    }
    if (!semSobras(l.comando + QLatin1Char(' ') + nome, a))
        return 2;
    // The history needs the option --nome but accepts an empty text after it, as comNome records
    // presence alone.
    if (pdf.isEmpty() || (historico && !comNome)) {
        erro(historico ? QStringLiteral("Uso: zentra relatorio historico --nome TEXTO --pdf ARQUIVO")
                       : QStringLiteral("Uso: zentra relatorio %1 [OPÇÕES] --pdf ARQUIVO (veja zentra relatorio --help)")
                             .arg(nome));
        return 2;
    }
    return comBase(l, [&](TDm_ZENTRA& dm) {
        print::PageModel paginas;
        try {
            if (historico) {
                // An empty answer means that there is no history for the text given, which is a
                // refusal with its own message and not an exception.
                std::optional<print::PageModel> m = relatorioHistoricoSeguimento(dm, texto);
                if (!m) {
                    erro(seguimento::kSemHistorico);
                    return false;
                }
                paginas = std::move(*m);
            } else {
                // a state's list goes to the file page by page
                print::PdfPageSink arquivo(pdf);
                // The two reports hand their pages to the sink while they run, so a long list need
                // not be kept in memory as a PageModel. What they return serves to tell whether
                // there was something to print.
                seguimento::Resultado r = nome == QLatin1String("seguimento")
                                              ? seguimento::lista(dm, e, &arquivo)
                                              : seguimento::acompanhamento(dm, e, &arquivo);
                if (!r.ok()) {
                    erro(r.mensagem);
                    return false;
                }
                QString falha;
                // Completes the PDF and reports a failure of the writing; without this call the
                // file would not be finished. The work then ends here, because gravarPdf below is
                // for the history, whose pages are still in memory.
                if (!arquivo.finish(&falha)) {
                    erro(falha);
                    return false;
                }
                return true;
            }
        } catch (const print::ReportError& x) {
            erro(x.message());
            return false;
        }
        return gravarPdf(paginas, pdf);
    });
}

} // namespace

// Tells, from the command name alone, whether pages may be painted and fonts are needed for it.
// monitoramento and migrar are included because they accept --pdf, even though it is optional
// there. A further command that writes a PDF must be added here.
bool precisaDeFontes(const Linha& l)
{
    return l.comando == QLatin1String("laudo") || l.comando == QLatin1String("relatorio")
           || l.comando == QLatin1String("monitoramento") || l.comando == QLatin1String("migrar");
}

// A fixed text, like that of ajudaRelatorio: the commands and their options are not derived from
// executar, so a change there must be repeated here by hand.
QString textoAjuda()
{
    return QStringLiteral(
        "Uso: zentra [--home PASTA] [COMANDO [ARGUMENTOS]]\n"
        "\n"
        "Sem comando, abre a janela principal. A pasta de dados é --home, ou\n"
        "ZENTRA_HOME, ou ~/Zentra. Com ZENTRA_SEMENTE (um número), o sorteio da\n"
        "posição da amostra do monitoramento externo se repete de uma execução a\n"
        "outra.\n"
        "\n"
        "Comandos:\n"
        "  iniciar [--servidor CONEXAO]\n"
        "                          cria a pasta de dados com todas as tabelas e os\n"
        "                          dados de referência (estados e municípios); com\n"
        "                          --servidor, as tabelas ficam no banco PostgreSQL\n"
        "                          da conexão (\"host=... port=... dbname=...\n"
        "                          user=...\"), que a pasta de dados passa a usar;\n"
        "                          a senha vem de ~/.pgpass, PGPASSFILE ou PGPASSWORD\n"
        "  demonstracao            cria, numa pasta nova ou vazia, uma pasta de dados\n"
        "                          de demonstração com dados fictícios: instalação\n"
        "                          principal com os dois módulos, quatro\n"
        "                          prestadores, seus profissionais e unidades de\n"
        "                          saúde, um ano de exames dos cinco tipos (abertos,\n"
        "                          liberados e faturados) e casos de seguimento;\n"
        "                          por exemplo: zentra --home ~/Zentra-demo\n"
        "                          demonstracao\n"
        "  configurar --tipo T --uf UF [--municipio IBGE] [--modulo M] [--ups UPS]\n"
        "                          configura a instalação: módulo 0 Zentra,\n"
        "                          1 Vorelan (o padrão), 2 Tamirel; tipo 1 Principal,\n"
        "                          6 Máquina Auxiliar, 5 Monitoramento externo (com\n"
        "                          --ups do prestador já cadastrado), 2 Coordenação\n"
        "                          Municipal, 3 Coordenação Regional, 4 Coordenação\n"
        "                          Estadual; UF e município pelos códigos do IBGE.\n"
        "                          No tipo 5, para cadastrar o prestador de\n"
        "                          monitoramento externo:\n"
        "                          --ups UPS --nome NOME --cnpj CNPJ --sigla SIGLA\n"
        "                          --destino DESTINO_DO_BPA --tipo-prestador 1|2\n"
        "                          (1 Público, 2 Privado) --tipo-destino M|E\n"
        "                          (Município, Estado) --atividade 05|35|81\n"
        "                          (e --atividade-mama 05|81 nos módulos 0 e 2);\n"
        "                          o município do prestador é o da instalação\n"
        "  laudo --ups UPS --exame N --tipo T --pdf ARQUIVO\n"
        "                          grava em PDF o laudo de um exame liberado: tipo\n"
        "                          0 mamografia, 1 citopatológico e 2 histopatológico\n"
        "                          de mama, 3 citopatológico e 4 histopatológico do\n"
        "                          colo do útero\n"
        "  pesquisa --nome TEXTO\n"
        "                          lista os exames das pacientes cujo nome começa\n"
        "                          por TEXTO (sem distinguir maiúsculas nem\n"
        "                          acentos): número do exame, tipo, paciente, nome\n"
        "                          da mãe e prestador, separados por tabulação\n"
        "  copia-seguranca [--arquivo ARQUIVO] [--disquete]\n"
        "                          copia a base de dados para um arquivo ARJ com a\n"
        "                          senha da instalação (BackUp/Bkddmmaa.ARJ sem\n"
        "                          --arquivo); --disquete grava volumes de 1440 KB\n"
        "                          em disquetes na unidade A (ZENTRA_DRIVE_A): cada\n"
        "                          pedido de disco sai numa linha e espera uma\n"
        "                          linha na entrada; o fim da entrada cancela\n"
        "  restaurar --arquivo ARQUIVO | --disquete\n"
        "                          restaura a base de dados de uma cópia de\n"
        "                          segurança, guardando o registro de instalação\n"
        "                          desta máquina; --disquete lê o conjunto cujo\n"
        "                          primeiro volume está no disquete da unidade A\n"
        "  exportar --competencia MM/AAAA [--disquete]\n"
        "                          exporta a competência faturada para a\n"
        "                          coordenação: um pacote ARJ por município dos\n"
        "                          laboratórios (um só na coordenação estadual) na\n"
        "                          pasta Export; a competência aberta é encerrada\n"
        "  importar --arquivo ARQUIVO\n"
        "                          importa um pacote de competência e mostra os\n"
        "                          registros acrescentados\n"
        "  bpa --atual|--nova [--sim] [--disquete]\n"
        "                          gera o BPA da competência atual ou abre uma nova\n"
        "                          competência e gera o seu primeiro BPA: arquivos\n"
        "                          PA* e RE* na pasta BPA; as perguntas são\n"
        "                          respondidas \"não\" sem --sim; --disquete copia os\n"
        "                          arquivos para o drive A\n"
        "  base-nacional --competencia MM/AAAA [--arquivo ARQUIVO] [--disquete]\n"
        "                          exporta para a Base Nacional os laboratórios,\n"
        "                          patologistas e exames de mama faturados na\n"
        "                          competência, com suas requisições, num ARJ sem\n"
        "                          senha (ddmmaa.ARJ na pasta de dados)\n"
        "  agrupar --competencia MM/AAAA [--arquivo ARQUIVO] [--disquete]\n"
        "                          copia os exames faturados da competência, com\n"
        "                          suas requisições, para um arquivo ARJ (ABAAAAMM.ARJ\n"
        "                          na pasta de dados) e, conferido o arquivo, os\n"
        "                          remove da base; mostra as linhas de cada tabela\n"
        "  desagrupar --arquivo ARQUIVO\n"
        "                          devolve à base o conteúdo de um agrupamento\n"
        "                          (os registros que já existem são mantidos)\n"
        "  maquina-auxiliar exportar --competencia MM/AAAA [--disquete]\n"
        "                          na máquina auxiliar (tipo 6), exporta os exames\n"
        "                          liberados no mês, com suas requisições e os\n"
        "                          cadastros, para Export/EXPORTA.ARJ\n"
        "  maquina-auxiliar importar --arquivo ARQUIVO\n"
        "                          na instalação principal (tipo 1), acrescenta o\n"
        "                          pacote da máquina auxiliar, cada resultado com o\n"
        "                          código de faturamento do próximo BPA\n"
        "  base-dbf --competencia MM/AAAA\n"
        "                          grava em DBF/AAAAMM uma cópia em dBASE III dos\n"
        "                          laboratórios, patologistas, requisições e exames\n"
        "                          faturados na competência\n"
        "  importar-externo ARQUIVO.dbf [ARQUIVO.dbf ...]\n"
        "                          importa os arquivos dBASE de outro sistema:\n"
        "                          cadpac_ie.dbf (requisições) e ao menos um de\n"
        "                          cimvd_ie.dbf, Mamvd_ie.dbf, citcolo_ie.dbf; cada\n"
        "                          registro é conferido campo a campo, os corretos\n"
        "                          são acrescentados e os com erro ficam para o\n"
        "                          relatório (zentra relatorio erros-importacao)\n"
        "  monitoramento exportar --competencia MM/AAAA [--cnpj CNPJ | --ups UPS]\n"
        "                [--pdf ARQUIVO] [--disquete]\n"
        "                          numa coordenação (tipos 2 e 4), exporta as\n"
        "                          lâminas selecionadas do laboratório liberadas no\n"
        "                          mês, sem os resultados (BDME/MONEXT.ARJ), e grava\n"
        "                          a lista de remessa BDME/M<UPS>.TXT (--pdf: também\n"
        "                          o relatório); na instalação de Monitoramento\n"
        "                          Externo, exporta as leituras liberadas no mês\n"
        "                          (BDME/EXPMON.ARJ)\n"
        "  monitoramento importar --arquivo ARQUIVO\n"
        "                          importa as leituras (EXPMON.ARJ) para a base de\n"
        "                          monitoramento da coordenação, ou as lâminas\n"
        "                          (MONEXT.ARJ) na instalação de Monitoramento Externo\n"
        "  monitoramento bpa --competencia MM/AAAA [--sim]\n"
        "                          na instalação de Monitoramento Externo, gera o BPA\n"
        "                          das citologias liberadas no mês (PA<SIGLA>.<MM> e\n"
        "                          RE<SIGLA>.<MM> na pasta BPA); não altera o\n"
        "                          faturamento\n"
        "  migrar --de PASTA [--monitoramento PASTA] [--pdf ARQUIVO]\n"
        "                          traz as tabelas de uma instalação anterior (a\n"
        "                          pasta BD, com a BDME ao lado ou --monitoramento)\n"
        "                          para esta pasta de dados, que ainda não pode ter\n"
        "                          dados; tudo ou nada. O relatório sai na tela e em\n"
        "                          Import/migracao.txt (--pdf: também impresso), os\n"
        "                          registros recusados em Import/migracao-recusados.txt\n"
        "  relatorio seguimento|acompanhamento|historico ... --pdf ARQUIVO\n"
        "                          grava em PDF os relatórios de seguimento do colo\n"
        "                          do útero: a lista, o acompanhamento (--por 0|1|2|3\n"
        "                          com --meses N, --municipio IBGE ou --unidade UPS;\n"
        "                          --pacientes; --situacao) e o histórico (--nome\n"
        "                          TEXTO); veja zentra relatorio --help\n"
        "  relatorio prestadores|contagem|abertas|positivos|pacientes|laudos|faturamento\n"
        "            |monitoramento-analitico|monitoramento-sintetico|laminas\n"
        "            |erros-importacao|indicadores\n"
        "            ... --pdf ARQUIVO\n"
        "                          grava em PDF as listas das Opções de Relatório;\n"
        "                          veja zentra relatorio --help\n"
        "  --help                  mostra este texto\n");
}

// Splits the arguments into the home, the help flag, the command and its own arguments. It prints
// nothing: a fault is kept in the erro field for executar to report. From --home X laudo --ups 1
// come the home X, the command laudo and the arguments --ups 1.
Linha analisar(const QStringList& argumentos)
{
    Linha l;
    QStringList a = argumentos;
    bool temHome = false;
    // Taken out first, wherever it stands, so that the command is the first argument left. --home
    // may therefore come after the command as well as before it.
    l.home = opcao(a, QStringLiteral("--home"), &temHome);
    // A --home without a folder must be an error: an empty home means that the option was not
    // given, and the command would then run on the default folder.
    if (temHome && l.home.isEmpty())
        l.erro = QStringLiteral("--home pede o nome de uma pasta.");
    // Both forms are removed from any position, so zentra relatorio --help keeps relatorio as the
    // command and executar can choose the matching help. The two calls are joined by ||, so the
    // second runs only when the first found nothing.
    if (a.removeAll(QStringLiteral("--help")) > 0 || a.removeAll(QStringLiteral("-h")) > 0)
        l.ajuda = true;
    if (!a.isEmpty()) {
        l.comando = a.takeFirst();
        l.args = a;
    }
    return l;
}

// Tells whether the arguments ask for a command. A faulty command line counts as one, so that
// executar gets to print its error; with --home alone the answer is false.
bool ehComando(const Linha& l) { return l.ajuda || !l.comando.isEmpty() || !l.erro.isEmpty(); }

// Runs the command of a parsed line and answers the exit code of the process. An error found by
// analisar comes before everything else, then the help, then the choice by name.
int executar(const Linha& l)
{
    if (!l.erro.isEmpty()) {
        erro(l.erro);
        return 2;
    }
    // Help wins over the command, so nothing is executed when --help is present. relatorio has its
    // own text; an unknown command with --help gets the general one and exit code 0.
    if (l.ajuda) {
        const bool relatorio = l.comando == QLatin1String("relatorio");
        std::fprintf(stdout, "%s", (relatorio ? ajudaRelatorio() : textoAjuda()).toUtf8().constData());
        return 0;
    }
    // The names are compared exactly, capitals included. A command added here must also appear in
    // textoAjuda and, if it can write a PDF, in precisaDeFontes.
    if (l.comando == QLatin1String("iniciar"))
        return cmdIniciar(l);
    if (l.comando == QLatin1String("configurar"))
        return cmdConfigurar(l);
    if (l.comando == QLatin1String("demonstracao"))
        return cmdDemonstracao(l);
    if (l.comando == QLatin1String("laudo"))
        return cmdLaudo(l);
    if (l.comando == QLatin1String("pesquisa"))
        return cmdPesquisa(l);
    if (l.comando == QLatin1String("copia-seguranca"))
        return cmdCopiaSeguranca(l);
    if (l.comando == QLatin1String("restaurar"))
        return cmdRestaurar(l);
    if (l.comando == QLatin1String("bpa"))
        return cmdBpa(l);
    if (l.comando == QLatin1String("base-nacional"))
        return cmdBaseNacional(l);
    if (l.comando == QLatin1String("agrupar"))
        return cmdAgrupar(l);
    if (l.comando == QLatin1String("desagrupar"))
        return cmdDesagrupar(l);
    if (l.comando == QLatin1String("maquina-auxiliar"))
        return cmdMaquinaAuxiliar(l);
    if (l.comando == QLatin1String("base-dbf"))
        return cmdBaseDbf(l);
    if (l.comando == QLatin1String("importar-externo"))
        return cmdImportarExterno(l);
    if (l.comando == QLatin1String("monitoramento"))
        return cmdMonitoramento(l);
    if (l.comando == QLatin1String("exportar"))
        return cmdExportar(l);
    if (l.comando == QLatin1String("importar"))
        return cmdImportar(l);
    if (l.comando == QLatin1String("relatorio"))
        return cmdRelatorio(l);
    if (l.comando == QLatin1String("migrar"))
        return cmdMigrar(l);
    // Reached when no name matched, and also by a line without a command, which callers are
    // expected to sort out with ehComando beforehand.
    erro(QStringLiteral("Comando desconhecido: %1 (veja zentra --help)").arg(l.comando));
    return 2;
}

} // namespace zentra::cli
