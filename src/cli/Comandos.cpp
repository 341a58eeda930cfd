#include "cli/Comandos.h"

#include "common/Notifier.h"
#include "data/DataHome.h"
#include "services/Configuracao.h"
#include "services/Inicio.h"

#include <cstdio>

namespace zentra::cli {

namespace {

void erro(const QString& t)
{
    std::fprintf(stderr, "%s\n", quebrasDeLinha(t).toUtf8().constData());
}

// Takes "--name value" out of args; answers the value (empty when absent).
QString opcao(QStringList& args, const QString& nome, bool* presente = nullptr)
{
    const int i = int(args.indexOf(nome));
    if (presente)
        *presente = i >= 0;
    if (i < 0)
        return QString();
    const QString v = i + 1 < args.size() ? args[i + 1] : QString();
    args.remove(i, i + 1 < args.size() ? 2 : 1);
    return v;
}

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
        if (kind == Kind::Alerta || kind == Kind::Erro)
            ++falhas;
        ConsoleNotifier::mostrar(kind, texto);
    }
    int falhas = 0;
};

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
int comBase(const Linha& l, const std::function<bool(TDm_ZENTRA&)>& trabalho)
{
    Contador c;
    NotifierScope escopo(&c);
    auto dm = abrir(l);
    if (!dm)
        return 1;
    try {
        if (!trabalho(*dm))
            return 1;
    } catch (const db::DbError& e) {
        erro(e.message());
        return 1;
    }
    return c.falhas == 0 ? 0 : 1;
}

int cmdIniciar(const Linha& l)
{
    if (!semSobras(l.comando, l.args))
        return 2;
    return comBase(l, [](TDm_ZENTRA&) { return true; });
}

int cmdConfigurar(const Linha& l)
{
    QStringList a = l.args;
    PedidoConfiguracao p;
    p.tipo = opcao(a, QStringLiteral("--tipo"));
    p.uf = opcao(a, QStringLiteral("--uf"));
    p.municipio = opcao(a, QStringLiteral("--municipio"));
    p.upsME = opcao(a, QStringLiteral("--ups"));
    if (!semSobras(l.comando, a))
        return 2;
    return comBase(l, [&](TDm_ZENTRA& dm) {
        if (dm.estado.Cfg_Inst != QLatin1String("0")) {
            erro(QStringLiteral("A instalação já está configurada."));
            return false;
        }
        return configurarInstalacao(dm, p);
    });
}

} // namespace

QString textoAjuda()
{
    return QStringLiteral(
        "Uso: zentra [--home PASTA] [COMANDO [ARGUMENTOS]]\n"
        "\n"
        "Sem comando, abre a janela principal. A pasta de dados é --home, ou\n"
        "ZENTRA_HOME, ou ~/Zentra.\n"
        "\n"
        "Comandos:\n"
        "  iniciar                 cria a pasta de dados com todas as tabelas e os\n"
        "                          dados de referência (estados e municípios)\n"
        "  configurar --tipo T --uf UF [--municipio IBGE] [--ups UPS]\n"
        "                          configura a instalação: tipo 1 Principal,\n"
        "                          6 Máquina Auxiliar, 5 Monitoramento externo (com\n"
        "                          --ups do prestador já cadastrado), 2 Coordenação\n"
        "                          Municipal, 3 Coordenação Regional, 4 Coordenação\n"
        "                          Estadual; UF e município pelos códigos do IBGE\n"
        "  --help                  mostra este texto\n");
}

Linha analisar(const QStringList& argumentos)
{
    Linha l;
    QStringList a = argumentos;
    bool temHome = false;
    l.home = opcao(a, QStringLiteral("--home"), &temHome);
    if (temHome && l.home.isEmpty())
        l.erro = QStringLiteral("--home pede o nome de uma pasta.");
    if (a.removeAll(QStringLiteral("--help")) > 0 || a.removeAll(QStringLiteral("-h")) > 0)
        l.ajuda = true;
    if (!a.isEmpty()) {
        l.comando = a.takeFirst();
        l.args = a;
    }
    return l;
}

bool ehComando(const Linha& l) { return l.ajuda || !l.comando.isEmpty() || !l.erro.isEmpty(); }

int executar(const Linha& l)
{
    if (!l.erro.isEmpty()) {
        erro(l.erro);
        return 2;
    }
    if (l.ajuda) {
        std::fprintf(stdout, "%s", textoAjuda().toUtf8().constData());
        return 0;
    }
    if (l.comando == QLatin1String("iniciar"))
        return cmdIniciar(l);
    if (l.comando == QLatin1String("configurar"))
        return cmdConfigurar(l);
    erro(QStringLiteral("Comando desconhecido: %1 (veja zentra --help)").arg(l.comando));
    return 2;
}

} // namespace zentra::cli
