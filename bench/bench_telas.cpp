// Measures the interactive actions of the program on a home (a state's decade
// made by gerar_base, or any other), each as the user meets it:
//
//   - the start: from starting the `zentra` program until its main window has
//     painted with its status bar filled (the program is run as a child with
//     ZENTRA_SAIR_AO_MOSTRAR, which makes it end there);
//   - opening each screen, with its widgets, on its last record: the
//     requisition screens of the five exam types, the five result screens on
//     the newest exam of their type (positioned as the requisition screen does
//     before showing it), the registries of laboratories, pathologists and
//     collecting units, and the two follow-up screens;
//   - with --salvar, saving: a requisition, a result and a follow-up movement
//     ("Alterar", then "Salvar", on the record the screen stands on).
//
// Every action is run --vezes times: the first run is shown apart (cold: the
// home's files are first dropped from the system's cache, unless
// --sem-despejo), then the median of the others. Beside each action: the peak
// memory of the process so far, the statements the action ran (a list read in
// windows is still running when the action ends), and the same SELECT
// statements run bare on the same connection, each read as far as the action
// read it, with the ratio. The statements are seen on a SQLite home only; a
// home on a server gets its times and memory (its server's log has the rest).
// --sql "..." measures one statement alone, read whole, on the program's
// connection (its SQL functions included).
//
//   bench_telas --base HOME [--vezes 5] [--zentra BIN] [--trabalho DIR]
//               [--direto] [--salvar] [--so TEXTO] [--rastro] [--sql "SELECT ..."]
//
// The home is copied into --trabalho (default: the system's temporary folder)
// and the copy removed at the end; --direto works on HOME itself (a home that
// is already a throwaway copy). Needs a Qt platform: QT_QPA_PLATFORM=offscreen.
// Timings are printed, never judged: the target is shown beside them.

#include "Medida.h"
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/ConsultasSeguimento.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "exams/RegrasRequisicao.h"
#include "exams/TFrm_Citocolo.h"
#include "exams/TFrm_Citopatologico.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "exams/TFrm_Mamografia.h"
#include "exams/TFrm_anatomopatologia.h"
#include "exams/TFrm_hiscolo.h"
#include "followup/TFRM_segmento.h"
#include "followup/TFrm_Segui_Colo.h"
#include "registries/TFRM_UnidSaude.h"
#include "registries/TFrm_laboratorio.h"
#include "registries/TFrm_patologista.h"
#include "services/Inicio.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

using namespace zentra;

namespace {

using medida::ms;
using medida::picoMb;

double mediana(QList<double> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The home's files out of the system's cache: the next reading comes from the
// disk, as after a restart. Only the pages of these files are dropped.
void despeja(const QString& pasta)
{
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray nome = QFile::encodeName(it.next());
        const int fd = ::open(nome.constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The events are handled and the window has painted.
void espera(QWidget& tela)
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    tela.repaint();
}

// Messages are kept (the last one is shown beside a refused save); questions are answered yes.
class Mensagens : public Notifier {
public:
    void mostrar(Kind, const QString& texto) override { ultimas << umaLinha(texto); }
    bool perguntar(const QString& texto) override
    {
        ultimas << umaLinha(texto);
        return true;
    }
    bool aguardar(const QString&) override { return false; }
    QStringList ultimas;
};

// The statements run on the main connection, with their time (SQLite only).
class Rastro {
public:
    struct Comando {
        QString sql;
        double ms;  // -1: still open (a list read in windows)
        int linhas; // rows the action read of it
    };
    explicit Rastro(db::Database& base)
    {
        // the connection of the home's file, among the program's
        for (const QString& nome : QSqlDatabase::connectionNames()) {
            QSqlDatabase c = QSqlDatabase::database(nome, false);
            if (c.driverName() != QLatin1String("QSQLITE") || c.databaseName() != base.path())
                continue;
            const QVariant h = c.driver()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
                m_db = *static_cast<sqlite3* const*>(h.data());
        }
    }
    bool ativo() const { return m_db != nullptr; }
    void inicia()
    {
        comandos.clear();
        m_abertos.clear();
        if (m_db)
            sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &Rastro::aoTerminar, this);
    }
    void para()
    {
        if (m_db)
            sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
        // statements left running: their first window was read in the action
        for (auto it = m_abertos.cbegin(); it != m_abertos.cend(); ++it)
            comandos.append({it.value(), -1, m_linhas.value(it.key())});
        m_abertos.clear();
        m_linhas.clear();
    }
    int abertos() const
    {
        return int(std::count_if(comandos.begin(), comandos.end(), [](const Comando& c) { return c.ms < 0; }));
    }
    double total() const
    {
        double t = 0;
        for (const Comando& c : comandos)
            t += std::max(0.0, c.ms);
        return t;
    }
    // The SELECT statements run again, bare, each read as far as the action
    // read it (a list read in windows: the rows it showed); answers the time,
    // -1 without any.
    double selectsPuros() const
    {
        double t = 0;
        int n = 0;
        for (const Comando& c : comandos) {
            const QString sql = c.sql.trimmed();
            if (!sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
                && !sql.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
                continue;
            QElapsedTimer r;
            r.start();
            sqlite3_stmt* st = nullptr;
            const QByteArray texto = sql.toUtf8();
            if (sqlite3_prepare_v2(m_db, texto.constData(), int(texto.size()), &st, nullptr) == SQLITE_OK) {
                int linhas = 0;
                while (linhas < std::max(1, c.linhas) && sqlite3_step(st) == SQLITE_ROW)
                    ++linhas;
            }
            sqlite3_finalize(st);
            t += ms(r);
            ++n;
        }
        return n ? t : -1;
    }
    void mostra(int quantos) const
    {
        QList<Comando> v = comandos;
        std::stable_sort(v.begin(), v.end(), [](const Comando& a, const Comando& b) { return a.ms > b.ms; });
        for (int i = 0; i < std::min<int>(quantos, v.size()); ++i)
            std::printf("      %8.2f ms  %s\n", v[i].ms, qPrintable(v[i].sql.simplified().left(220)));
    }
    QList<Comando> comandos;

private:
    static int aoTerminar(unsigned tipo, void* ctx, void* p, void* x)
    {
        auto* self = static_cast<Rastro*>(ctx);
        if (tipo == SQLITE_TRACE_STMT) {
            char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
            self->m_abertos.insert(p, QString::fromUtf8(sql ? sql : sqlite3_sql(static_cast<sqlite3_stmt*>(p))));
            self->m_linhas.remove(p);
            sqlite3_free(sql);
            return 0;
        }
        if (tipo == SQLITE_TRACE_ROW) {
            ++self->m_linhas[p];
            return 0;
        }
        if (tipo != SQLITE_TRACE_PROFILE)
            return 0;
        self->m_abertos.remove(p);
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        self->comandos.append({QString::fromUtf8(sql ? sql : sqlite3_sql(static_cast<sqlite3_stmt*>(p))),
                               double(*static_cast<sqlite3_int64*>(x)) / 1e6, self->m_linhas.take(p)});
        sqlite3_free(sql);
        return 0;
    }
    sqlite3* m_db = nullptr;
    QHash<void*, QString> m_abertos;
    QHash<void*, int> m_linhas;
};

struct Linha {
    QString acao;
    double frio = -1;
    double quente = -1;
    long pico = 0;
    int comandos = 0;
    int abertos = 0;
    double sqlNaAcao = -1;
    double sqlPuro = -1;
    QString nota;
};

QList<Linha> g_linhas;

void imprimeLinha(const Linha& l)
{
    std::printf("%-44s frio %8.1f  quente %8.1f ms  pico %5ld MB", qPrintable(l.acao), l.frio, l.quente, l.pico);
    if (l.comandos > 0)
        std::printf("  | %3d comandos%s %7.1f ms", l.comandos,
                    l.abertos ? qPrintable(QStringLiteral(" (%1 em janelas)").arg(l.abertos)) : "", l.sqlNaAcao);
    if (l.sqlPuro >= 0)
        std::printf(", SELECT puros %7.1f ms (%.1fx)", l.sqlPuro, l.sqlPuro > 0 ? l.quente / l.sqlPuro : 0.0);
    if (!l.nota.isEmpty())
        std::printf("  [%s]", qPrintable(l.nota));
    std::printf("\n");
    std::fflush(stdout);
}

struct Contexto {
    TDm_ZENTRA* dm = nullptr;
    Rastro* rastro = nullptr;
    QString pasta;
    int vezes = 5;
    bool despejar = true;
    bool detalhar = false;
    QString so;
};

// One action measured: `prepara` (not timed) before each run, `acao` timed,
// `desfaz` (not timed) after it. The statements are those of the last run.
void mede(Contexto& c, const QString& nome, const std::function<void()>& prepara, const std::function<void()>& acao,
          const std::function<void()>& desfaz, const std::function<QString()>& nota = {})
{
    if (!c.so.isEmpty() && !nome.contains(c.so, Qt::CaseInsensitive))
        return;
    Linha l;
    l.acao = nome;
    QList<double> quentes;
    for (int i = 0; i < c.vezes; ++i) {
        if (prepara)
            prepara();
        if (i == 0 && c.despejar)
            despeja(c.pasta);
        c.rastro->inicia();
        QElapsedTimer t;
        t.start();
        acao();
        const double d = ms(t);
        c.rastro->para();
        if (i == 0)
            l.frio = d;
        else
            quentes << d;
        if (i == c.vezes - 1 && c.rastro->ativo()) {
            l.comandos = c.rastro->comandos.size();
            l.abertos = c.rastro->abertos();
            l.sqlNaAcao = c.rastro->total();
            if (c.detalhar)
                c.rastro->mostra(8);
        }
        if (desfaz)
            desfaz();
    }
    l.quente = quentes.isEmpty() ? l.frio : mediana(quentes);
    if (c.rastro->ativo()) {
        // the SELECT statements of the last run, bare
        l.sqlPuro = c.rastro->selectsPuros();
    }
    l.pico = picoMb();
    if (nota)
        l.nota = nota();
    imprimeLinha(l);
    g_linhas << l;
}

// ------------------------------------------------------------------ the start

void medeInicio(Contexto& c, const QString& zentra)
{
    if (!c.so.isEmpty() && !QStringLiteral("início").contains(c.so, Qt::CaseInsensitive))
        return;
    Linha l;
    l.acao = QStringLiteral("início até a janela principal");
    QList<double> quentes;
    long pico = 0;
    for (int i = 0; i < c.vezes; ++i) {
        if (i == 0 && c.despejar)
            despeja(c.pasta);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZENTRA_SAIR_AO_MOSTRAR"), QStringLiteral("1"));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(zentra, {QStringLiteral("--home"), c.pasta});
        double d = -1;
        QByteArray saida;
        while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
            p.waitForReadyRead(100);
            saida += p.readAllStandardOutput();
            if (d < 0 && saida.contains("janela principal mostrada"))
                d = ms(t);
            if (p.state() == QProcess::NotRunning && !p.bytesAvailable())
                break;
            if (t.elapsed() > 300000) {
                // a message box waits for an answer no one gives
                p.kill();
                p.waitForFinished(-1);
                std::fprintf(stderr, "o programa não mostrou a janela principal em 300 s (uma mensagem à espera?)\n");
                return;
            }
        }
        p.waitForFinished(-1);
        const int k = saida.indexOf("pico de memória ");
        if (k >= 0)
            pico = std::max(pico, saida.mid(k + int(qstrlen("pico de memória "))).split(' ').first().toLong());
        if (d < 0) {
            std::fprintf(stderr, "o programa não mostrou a janela principal (saída %d): %s %s\n", p.exitCode(),
                         saida.constData(), p.readAllStandardError().constData());
            return;
        }
        if (i == 0)
            l.frio = d;
        else
            quentes << d;
    }
    l.quente = quentes.isEmpty() ? l.frio : mediana(quentes);
    l.pico = pico;
    l.nota = QStringLiteral("processo novo a cada vez; pico do programa");
    imprimeLinha(l);
    g_linhas << l;
}

// ------------------------------------------------------------------ the screens

const char* const kTipos[] = {"mamografia", "citopatológico de mama", "anatomopatológico de mama",
                              "citopatológico do colo", "histopatológico do colo"};

std::unique_ptr<TelaResultadoComum> telaResultado(TDm_ZENTRA& dm, int tipo)
{
    switch (tipo) {
    case 0:
        return std::make_unique<TFrm_Mamografia>(dm);
    case 1:
        return std::make_unique<TFrm_Citopatologico>(dm);
    case 2:
        return std::make_unique<TFrm_anatomopatologia>(dm);
    case 3:
        return std::make_unique<TFrm_Citocolo>(dm);
    default:
        return std::make_unique<TFrm_hiscolo>(dm);
    }
}

// The newest exam of a type (`liberado`: the newest released one, whose
// result is complete): UPS and number (empty without any).
QStringList exameMaisNovo(TDm_ZENTRA& dm, int tipo, bool liberado = false)
{
    db::Database& b = dm.DBS_Zentra();
    QSqlQuery q = b.select(QStringLiteral("SELECT C_UPS, C_EXAME FROM %1 %2 ORDER BY %3 DESC LIMIT 1")
                               .arg(RegrasRequisicao::tipo(tipo).tabelaSql,
                                    liberado ? QStringLiteral("WHERE D_LIBERA IS NOT NULL") : QString(), b.rowNumberColumn()));
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

// As the requisition screen positions the tables before showing the result.
bool posiciona(TDm_ZENTRA& dm, int tipo, const QStringList& chave)
{
    const QStringList campos{QStringLiteral("C_UPS"), QStringLiteral("C_EXAME"), QStringLiteral("C_TIPO")};
    const QVariantList valores{chave[0], chave[1], RegrasRequisicao::tipo(tipo).cTipo};
    db::Table* res = RegrasRequisicao::tabelaResultado(dm, tipo);
    const bool a = dm.Tbl_cadpac->locate(campos, valores);
    const bool b = res->locate(campos, valores);
    if (dm.Tbl_cadlab->active() && !dm.Tbl_cadlab->editing())
        dm.Tbl_cadlab->locate({QStringLiteral("C_US_UPS")}, {chave[0]});
    return a && b;
}

// A result screen on an exam, as the requisition screen's "Exame" shows it:
// the tables positioned by the exam's key, the result in edit state.
std::unique_ptr<TelaResultadoComum> abreResultado(TDm_ZENTRA& dm, int tipo, const QStringList& chave)
{
    std::unique_ptr<TelaResultadoComum> tela = telaResultado(dm, tipo);
    posiciona(dm, tipo, chave);
    RegrasRequisicao::tabelaResultado(dm, tipo)->edit();
    tela->prepararExame();
    tela->show();
    espera(*tela);
    return tela;
}

void cancelaTudo(TDm_ZENTRA& dm)
{
    for (db::Table* t : dm.tabelas())
        if (t->active() && t->editing())
            t->cancel();
}

void ultimaLinha(DBGrid* grade)
{
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_End, Qt::ControlModifier);
}

// A registry screen: opened and closed at each run; then, on one screen
// left open, from its first record (not timed) to its last.
template <class Tela>
void medeCadastro(Contexto& c, const QString& nome, const std::function<std::unique_ptr<Tela>()>& cria,
                  const std::function<void(Tela&)>& primeiro, const std::function<void(Tela&)>& ultimo)
{
    std::unique_ptr<Tela> tela;
    const auto abre = [&] {
        tela = cria();
        tela->show();
        espera(*tela);
    };
    const auto fecha = [&] {
        tela.reset();
        cancelaTudo(*c.dm);
    };
    mede(c, nome + QStringLiteral(": abrir"), nullptr, abre, fecha);
    abre();
    mede(
        c, nome + QStringLiteral(": ir ao último"),
        [&] {
            primeiro(*tela);
            espera(*tela);
        },
        [&] {
            ultimo(*tela);
            espera(*tela);
        },
        nullptr);
    fecha();
}

// "Alterar" (and what `preenche` types), not timed, then "Salvar", timed, on
// the record the screen stands on; a refused save is cancelled.
void alterarESalvar(Contexto& c, Mensagens& msgs, TelaCadastro& tela, const QString& nome,
                    const std::function<void()>& preenche, const std::function<QString()>& nota)
{
    mede(
        c, nome,
        [&] {
            msgs.ultimas.clear();
            tela.acao(TelaCadastro::Alterar)->trigger();
            if (preenche)
                preenche();
            espera(tela);
        },
        [&] {
            tela.acao(TelaCadastro::Salvar)->trigger();
            espera(tela);
        },
        [&] {
            if (tela.editando())
                tela.acao(TelaCadastro::Cancelar)->trigger();
        },
        nota);
}

void medeTelas(Contexto& c, Mensagens& msgs, bool salvar)
{
    TDm_ZENTRA& dm = *c.dm;

    // requisitions: the screen of each type as the menu opens it (with its result screen beside it)
    for (int tipo = 0; tipo < 5; ++tipo) {
        std::unique_ptr<TelaResultadoComum> resultado;
        std::unique_ptr<TFrm_Exm_requisicao> tela;
        mede(
            c, QStringLiteral("requisição %1: abrir").arg(QString::fromUtf8(kTipos[tipo])), nullptr,
            [&] {
                resultado = telaResultado(dm, tipo);
                tela = std::make_unique<TFrm_Exm_requisicao>(dm, tipo, resultado.get());
                tela->show();
                espera(*tela);
            },
            [&] {
                tela.reset();
                resultado.reset();
                cancelaTudo(dm);
            });
    }

    // results: the newest exam of each type
    for (int tipo = 0; tipo < 5; ++tipo) {
        const QStringList chave = exameMaisNovo(dm, tipo);
        if (chave.isEmpty()) {
            std::printf("resultado %s: nenhum exame\n", kTipos[tipo]);
            continue;
        }
        std::unique_ptr<TelaResultadoComum> tela;
        mede(
            c, QStringLiteral("resultado %1: abrir no último").arg(QString::fromUtf8(kTipos[tipo])), nullptr,
            [&] {
                tela = abreResultado(dm, tipo, chave);
            },
            [&] {
                tela.reset();
                cancelaTudo(dm);
            });
    }

    // registries and the cervical follow-up: open, then from the first record to the last
    medeCadastro<TFrm_laboratorio>(
        c, QStringLiteral("laboratório"), [&] { return std::make_unique<TFrm_laboratorio>(dm); },
        [](TFrm_laboratorio& t) { t.Dbgd_Laborat->dataset()->first(); },
        [](TFrm_laboratorio& t) { ultimaLinha(t.Dbgd_Laborat); });
    medeCadastro<TFrm_patologista>(
        c, QStringLiteral("patologista"), [&] { return std::make_unique<TFrm_patologista>(dm); },
        [](TFrm_patologista& t) { t.Dbgd_patolog->dataset()->first(); },
        [](TFrm_patologista& t) { ultimaLinha(t.Dbgd_patolog); });
    medeCadastro<TFRM_UnidSaude>(
        c, QStringLiteral("unidade de saúde"), [&] { return std::make_unique<TFRM_UnidSaude>(dm); },
        [](TFRM_UnidSaude& t) { t.NavPrimeiro->click(); }, [](TFRM_UnidSaude& t) { t.NavUltimo->click(); });
    medeCadastro<TFrm_Segui_Colo>(
        c, QStringLiteral("seguimento do colo"), [&] { return std::make_unique<TFrm_Segui_Colo>(dm); },
        [](TFrm_Segui_Colo& t) { t.DBGrid_Seg->dataset()->first(); },
        [](TFrm_Segui_Colo& t) { ultimaLinha(t.DBGrid_Seg); });
    {
        std::unique_ptr<TFRM_segmento> tela;
        mede(
            c, QStringLiteral("seguimento de mama: abrir"), nullptr,
            [&] {
                tela = std::make_unique<TFRM_segmento>();
                tela->setMunicipios(consultas::nomesDeMunicipios(dm.DBS_Zentra()));
                tela->show();
                espera(*tela);
            },
            [&] { tela.reset(); });
    }

    if (!salvar)
        return;

    // saves: "Alterar" then "Salvar" on the record the screen stands on
    auto nota = [&msgs] {
        return msgs.ultimas.isEmpty() ? QStringLiteral("gravado") : QStringLiteral("mensagem: ") + msgs.ultimas.last();
    };
    {
        const int tipo = 3;
        std::unique_ptr<TelaResultadoComum> resultado = telaResultado(dm, tipo);
        TFrm_Exm_requisicao tela(dm, tipo, resultado.get());
        tela.show();
        espera(tela);
        alterarESalvar(c, msgs, tela, QStringLiteral("requisição do colo: salvar"), nullptr, nota);
    }
    {
        // the histopathology: a save of the cytology may be drawn for external monitoring and then asks for more
        const int tipo = 4;
        const QStringList chave = exameMaisNovo(dm, tipo, true);
        std::unique_ptr<TelaResultadoComum> tela;
        mede(
            c, QStringLiteral("resultado histopatológico (liberado): salvar"),
            [&] {
                msgs.ultimas.clear();
                tela = abreResultado(dm, tipo, chave);
            },
            [&] {
                tela->SBTN_confirmarClick();
                espera(*tela);
            },
            [&] {
                tela.reset();
                cancelaTudo(dm);
            },
            nota);
    }
    {
        TFrm_Segui_Colo tela(dm);
        tela.show();
        espera(tela);
        alterarESalvar(
            c, msgs, tela, QStringLiteral("seguimento do colo: salvar movimento"),
            [&] {
                tela.Dt_Movimento->lineEdit()->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
                if (!tela.Chk_DadosUnidade->isChecked())
                    tela.Chk_DadosUnidade->click(); // how the treatment was learnt
                if (!tela.Chk_Tratamentos.isEmpty() && !tela.Chk_Tratamentos.first()->isChecked())
                    tela.Chk_Tratamentos.first()->click(); // a treatment
            },
            nota);
    }
}

// The offscreen platform's notices about window hints are dropped.
void semAvisosDaPlataforma(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (tipo != QtFatalMsg && texto.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(texto));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(semAvisosDaPlataforma);
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("base"), QStringLiteral("Pasta da base."), QStringLiteral("pasta")});
    p.addOption({QStringLiteral("vezes"), QStringLiteral("Repetições de cada ação."), QStringLiteral("n"), QStringLiteral("5")});
    p.addOption({QStringLiteral("zentra"), QStringLiteral("O programa (para o início)."), QStringLiteral("arquivo"),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/../zentra")});
    p.addOption({QStringLiteral("trabalho"), QStringLiteral("Onde a cópia da base é feita."), QStringLiteral("pasta"),
                 QDir::tempPath()});
    p.addOption({QStringLiteral("direto"), QStringLiteral("Usa a própria base (já uma cópia descartável).")});
    p.addOption({QStringLiteral("salvar"), QStringLiteral("Mede também as gravações.")});
    p.addOption({QStringLiteral("sem-despejo"), QStringLiteral("Não tira a base do cache antes da primeira vez.")});
    p.addOption({QStringLiteral("so"), QStringLiteral("Só as ações cujo nome contém o texto."), QStringLiteral("texto")});
    p.addOption({QStringLiteral("rastro"), QStringLiteral("Mostra os comandos mais lentos de cada ação.")});
    p.addOption({QStringLiteral("sql"), QStringLiteral("Só mede este comando, lido inteiro, na conexão do programa."),
                 QStringLiteral("comando")});
    p.process(app);
    if (!p.isSet(QStringLiteral("base"))) {
        std::fprintf(stderr, "informe --base\n");
        return 2;
    }
    const QString base = QDir(p.value(QStringLiteral("base"))).absolutePath();
    QString pasta = base;
    std::unique_ptr<QTemporaryDir> copia;
    if (!p.isSet(QStringLiteral("direto"))) {
        copia = std::make_unique<QTemporaryDir>(p.value(QStringLiteral("trabalho")) + QStringLiteral("/bench_telas-XXXXXX"));
        if (!copia->isValid()) {
            std::fprintf(stderr, "sem pasta de trabalho\n");
            return 1;
        }
        pasta = copia->path() + QStringLiteral("/home");
        QElapsedTimer t;
        t.start();
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), base, pasta}) != 0) {
            std::fprintf(stderr, "a cópia da base falhou\n");
            return 1;
        }
        std::printf("base copiada em %.1f s: %s\n", ms(t) / 1000, qPrintable(pasta));
    }

    Contexto c;
    c.pasta = pasta;
    c.vezes = std::max(1, p.value(QStringLiteral("vezes")).toInt());
    c.despejar = !p.isSet(QStringLiteral("sem-despejo"));
    c.detalhar = p.isSet(QStringLiteral("rastro"));
    c.so = p.value(QStringLiteral("so"));
    std::printf("cada ação %d vezes; frio = a primeira%s; quente = mediana das outras; meta < 200 ms, pico < 500 MB\n",
                c.vezes, c.despejar ? " (base fora do cache do sistema)" : "");

    // the start, in a process of its own (before this one holds the home)
    medeInicio(c, p.value(QStringLiteral("zentra")));

    Mensagens msgs;
    NotifierScope escopo(&msgs);
    QString erro;
    if (c.despejar)
        despeja(pasta);
    QElapsedTimer t;
    t.start();
    auto dm = abrirBase(DataHome(pasta), &erro);
    if (!dm) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    std::printf("base aberta (módulo de dados) em %.1f ms\n", ms(t));
    Rastro rastro(dm->DBS_Zentra());
    c.dm = dm.get();
    c.rastro = &rastro;
    if (p.isSet(QStringLiteral("sql"))) {
        for (int i = 0; i < c.vezes; ++i) {
            rastro.comandos = {{p.value(QStringLiteral("sql")), 0, std::numeric_limits<int>::max()}};
            std::printf("%s: %.1f ms\n", qPrintable(p.value(QStringLiteral("sql")).left(80)), rastro.selectsPuros());
        }
        return 0;
    }
    medeTelas(c, msgs, p.isSet(QStringLiteral("salvar")));

    long pior = 0;
    double maisLenta = 0;
    for (const Linha& l : std::as_const(g_linhas)) {
        pior = std::max(pior, l.pico);
        maisLenta = std::max({maisLenta, l.frio, l.quente});
    }
    std::printf("ação mais lenta: %.1f ms; pico de memória: %ld MB\n", maisLenta, pior);
    return 0;
}
