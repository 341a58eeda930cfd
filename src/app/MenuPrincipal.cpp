/*
 * Holds the fixed content of the main menu and the short texts that depend on the installation,
 * without touching any widget. The menu is a flat list in which each entry names its parent; the
 * main window walks it once to build the real menus, and afterwards the top-level list and the
 * sets of hidden items refer to the entries by the same component names, so a renamed entry has to
 * change in all of them. Installation types and modules travel as one-character strings, and a
 * type the tables do not know gives an empty set or an empty text instead of an error.
 */
#include "app/MenuPrincipal.h"

#include "data/DataHome.h"
#include "data/Database.h"

#include <QDir>
#include <QHash>

namespace zentra::app {

namespace {

// Fills ItemMenu by position, so the values must follow the order of its fields: parent, name,
// caption, shortcut, help context, submenu, separator. Reordering the struct would silently swap
// the two flags at the end.
ItemMenu sub(const char* pai, const char* nome, const QString& legenda, int ajuda = 0)
{
    return {QString::fromLatin1(pai), QString::fromLatin1(nome), legenda, QString(), ajuda, true, false};
}
// Both flags false marks an entry the user can trigger. The shortcut is the last argument, so an
// entry with a shortcut and no help context still has to pass the 0, as Sair1 does with 0 and
// "F7".
ItemMenu item(const char* pai, const char* nome, const QString& legenda, int ajuda = 0, const char* atalho = "")
{
    return {QString::fromLatin1(pai), QString::fromLatin1(nome), legenda, QString::fromLatin1(atalho), ajuda, false, false};
}
// A separator has a name as well, because itensOcultos hides it together with the items it sets
// off: N5, for example, goes with ContagemdeRequisies1 and RequisiesAbertas1.
ItemMenu sep(const char* pai, const char* nome)
{
    return {QString::fromLatin1(pai), QString::fromLatin1(nome), QString(), QString(), 0, false, true};
}

} // namespace

// A submenu has to stand before its children, because TFrm_Principal::montarMenu looks each parent
// up among the submenus it has already created. Names must be unique, since the window keeps its
// actions in a hash by name and a second entry would replace the first. Exames1 goes into
// Cadastro1, Tamirel3 into Exames1 and Mamografia1 into Tamirel3, so that last item sits three
// menus deep.
const QList<ItemMenu>& arvoreMenu()
{
    // Several entries may share one help context, as PorUPS1 and Mamografia2 do with 2060000, so
    // that number can't identify an entry; only the name can. The ampersand in a caption marks the
    // letter Qt uses as its keyboard mnemonic.
    static const QList<ItemMenu> a{
        sub("", "Cadastro1", QStringLiteral("&Cadastro"), 1000000),
        item("Cadastro1", "Laboratrio1", QStringLiteral("Prestador de &Serviço")),
        item("Cadastro1", "patologista1", QStringLiteral("&Profissional")),
        item("Cadastro1", "UnidadedeSade1", QStringLiteral("&Unidade de Saúde (unidade coletora)")),
        sub("Cadastro1", "Exames1", QStringLiteral("&Exames")),
        sub("Exames1", "Tamirel3", QStringLiteral("&Mama")),
        item("Tamirel3", "Mamografia1", QStringLiteral("&Mamografia")),
        item("Tamirel3", "Citopatolgico1", QStringLiteral("&Citopatológico")),
        item("Tamirel3", "Anatomopatolgico1", QStringLiteral("&Histopatológico")),
        sub("Exames1", "Vorelan1", QStringLiteral("&Colo do Útero")),
        item("Vorelan1", "Citopatolgico2", QStringLiteral("&Citopatológico")),
        item("Vorelan1", "Histopatolgico1", QStringLiteral("&Histopatológico")),
        sep("Cadastro1", "N2"),
        item("Cadastro1", "Sair1", QStringLiteral("Sair"), 0, "F7"),

        sub("", "Segmento1", QStringLiteral("&Seguimento")),
        sub("Segmento1", "Tamirel2", QStringLiteral("&Mama")),
        item("Tamirel2", "Cadastro2", QStringLiteral("Cadastro")),
        item("Tamirel2", "Relatrio2", QStringLiteral("Relatório")),
        sub("Segmento1", "Tamirel1", QStringLiteral("&Colo do Útero")),
        item("Tamirel1", "Cadastro3", QStringLiteral("Cadastro")),
        item("Tamirel1", "Relatrio3", QStringLiteral("Relatório")),

        sub("", "Relatrio1", QStringLiteral("&Relatórios")),
        item("Relatrio1", "PesquisadePaciente1", QStringLiteral("P&aciente - Pesquisa ")),
        sep("Relatrio1", "N3"),
        item("Relatrio1", "Laboratrios1", QStringLiteral("Prestador de &Serviço"), 2010000),
        item("Relatrio1", "patologistas1", QStringLiteral("&Profissional"), 2020000),
        item("Relatrio1", "UnidadedeSadeUnidColetora1", QStringLiteral("&Unidade de Saúde (Unidade  Coletora)")),
        item("Relatrio1", "RelatriodePacientes2", QStringLiteral("R&elatório de Pacientes")),
        sep("Relatrio1", "N5"),
        item("Relatrio1", "ContagemdeRequisies1", QStringLiteral("&Contagem de Requisições"), 2131000),
        item("Relatrio1", "RequisiesAbertas1", QStringLiteral("&Requisições Abertas"), 2141000),
        sep("Relatrio1", "N6"),
        sub("Relatrio1", "CasosPositivos1", QStringLiteral("Cas&os Positivos")),
        item("CasosPositivos1", "PorUPS1", QStringLiteral("&por Prestador"), 2060000),
        item("CasosPositivos1", "TodasasUPS1", QStringLiteral("&todos os Prestadores"), 2060000),
        sub("Relatrio1", "Laudos1", QStringLiteral("&Laudos")),
        sub("Laudos1", "Mama1", QStringLiteral("&Mama")),
        item("Mama1", "Mamografia2", QStringLiteral("&Mamografia"), 2060000),
        item("Mama1", "Citopatologia1", QStringLiteral("&Citopatológico"), 2060000),
        item("Mama1", "Anatomopatologia1", QStringLiteral("&Histopatológico"), 2060000),
        sub("Laudos1", "Colodotero1", QStringLiteral("&Colo do Útero")),
        item("Colodotero1", "Citopatolgico3", QStringLiteral("&Citopatológico"), 2160000),
        item("Colodotero1", "DBRgpCCLIMATM1", QStringLiteral("&Histopatológico"), 2160000),
        sep("Relatrio1", "N14"),
        sub("Relatrio1", "MonitoramentoExterno3", QStringLiteral("&Monitoramento Externo ")),
        item("MonitoramentoExterno3", "Sinttico1", QStringLiteral("&Sintético"), 3823000),
        item("MonitoramentoExterno3", "Analtico1", QStringLiteral("&Analítico"), 3824000),
        item("MonitoramentoExterno3", "LminasSelecionadas1", QStringLiteral("&Lâminas Selecionadas")),
        item("Relatrio1", "IndicadoresdeQualidade1", QStringLiteral("&Indicadores de Qualidade")),

        sub("", "RotinasGerais1", QStringLiteral("&Rotinas Gerais")),
        sub("RotinasGerais1", "Segurana1", QStringLiteral("Segurança")),
        item("Segurana1", "CpiadeSegurana1", QStringLiteral("Copiar Base de Dados"), 3010000),
        item("Segurana1", "RestauraCpiadeSegurana1", QStringLiteral("&Restaurar Base de Dados"), 3020000),
        item("Segurana1", "ReorganizaodaBasedeDados1", QStringLiteral("Reorganização da Base de Dados")),
        sub("RotinasGerais1", "RemoverAntigos1", QStringLiteral("Agrupar Base - Mensal")),
        item("RemoverAntigos1", "CopiarRemoverBase1", QStringLiteral("Copiar/Remover Base "), 390001),
        item("RemoverAntigos1", "RestaurarBase1", QStringLiteral("Restaurar Base"), 390001),
        sub("RotinasGerais1", "GeraBPA1", QStringLiteral("&Geração do BPA")),
        item("GeraBPA1", "GeraodoDiscodeBPA1", QStringLiteral("&Geração do Disco de BPA"), 2070000),
        item("GeraBPA1", "BPA1", QStringLiteral("Relatório de Verificação (BPA)"), 3070000),
        sep("RotinasGerais1", "N10"),
        sub("RotinasGerais1", "Tranferncia1", QStringLiteral("Tranferências")),
        item("Tranferncia1", "ImportaDados1", QStringLiteral("&Importar Dados"), 3030000),
        item("Tranferncia1", "ExportaDados1", QStringLiteral("&Exportar Dados"), 3040000),
        item("Tranferncia1", "ExportarDadosBaseNacional1", QStringLiteral("&Exportar Dados - Base Nacional"), 3050000),
        sep("Tranferncia1", "N7"),
        item("Tranferncia1", "ImportaoExterna1", QStringLiteral("&Importação - Outros Sistemas"), 3160001),
        sep("Tranferncia1", "N1"),
        item("Tranferncia1", "GerarBaseDBF1", QStringLiteral("Gerar Base DBF")),
        sep("Tranferncia1", "N11"),
        sub("Tranferncia1", "TransfernciaMquinaAuxiliar1", QStringLiteral("Transferência Máquina Auxiliar")),
        item("TransfernciaMquinaAuxiliar1", "ImportaodeMquinaAuxiliar1", QStringLiteral("Importação - Máquina Auxiliar"), 41000),
        item("TransfernciaMquinaAuxiliar1", "ExportaodeMquinaAuxiliar1", QStringLiteral("Exportação - Máquina Auxiliar"), 40000),
        sep("Tranferncia1", "N15"),
        sub("Tranferncia1", "MonitoramentoExterno2", QStringLiteral("Monitoramento Externo")),
        item("MonitoramentoExterno2", "Importao1", QStringLiteral("Importação"), 44000),
        item("MonitoramentoExterno2", "Exportao1", QStringLiteral("Exportação"), 45000),
        sep("RotinasGerais1", "N16"),
        item("RotinasGerais1", "MigracaoDeDados1", QStringLiteral("Migração de Dados - Instalação Anterior")),

        sub("", "Ajuda1", QStringLiteral("&Ajuda")),
        item("Ajuda1", "ndice1", QStringLiteral("&Índice")),
        item("Ajuda1", "Contedo1", QStringLiteral("&Conteúdo")),
        sep("Ajuda1", "N12"),
        item("Ajuda1", "Sobre1", QStringLiteral("&Sobre")),

        item("", "Sair2", QStringLiteral("&Sair")),
    };
    return a;
}

// These must be names of entries in arvoreMenu with an empty parent: the window looks each one up
// and uses the action without testing it for null. Sair2 is among them, so during set-up the
// panel's Cancelar button does its work.
const QStringList& menusDoTopo()
{
    static const QStringList m{"Cadastro1", "Segmento1", "Relatrio1", "RotinasGerais1", "Ajuda1", "Sair2"};
    return m;
}

// Two passes add to one set, so a name given by both is kept once: type "5" with module "1" gets
// Tamirel3 from the module's branch and again from the table. Naming a submenu hides its whole
// branch, so its children need no mark of their own. For type "2" with module "1" the set starts
// with Tamirel2 and Mama1, and the table then adds Cadastro1, Segmento1 and GeraBPA1, among
// others.
QSet<QString> itensOcultos(const QString& tipo, const QString& modulo)
{
    // The position of a type in this list is its column in the mark strings, so the two orders
    // have to change together. They do not follow the numbers: type "5" is column 2 and type "2"
    // is column 3.
    static const QStringList tipos{"1", "6", "5", "2", "3", "4"};
    QSet<QString> o;
    const int col = int(tipos.indexOf(tipo));
    if (col < 0)
        return o; // not configured: nothing at all is done
    // Only these types need a branch of Exames1 removed for the module; for "2", "3" and "4" the
    // table hides the whole of Cadastro1, which contains it.
    const bool prestador = tipo == QLatin1String("1") || tipo == QLatin1String("5") || tipo == QLatin1String("6");
    // Module "0" matches neither case, so only the marks of the type apply to it.
    if (modulo == QLatin1String("1")) {
        o << "Tamirel2" << "Mama1";
        if (prestador)
            o << "Tamirel3";
    } else if (modulo == QLatin1String("2")) {
        o << "Tamirel1" << "Colodotero1" << "IndicadoresdeQualidade1";
        if (prestador)
            o << "Vorelan1";
    }
    // columns: "1", "6", "5", "2", "3", "4"; 'X' hides the item
    static const QList<QPair<QStringList, const char*>> tabela{
        {{"Cadastro1"}, "...XXX"},
        {{"Tamirel3"}, "..X..."},
        {{"Histopatolgico1"}, "..X..."},
        {{"Segmento1"}, "XXXXX."},
        {{"N5", "ContagemdeRequisies1", "RequisiesAbertas1"}, "...XXX"},
        {{"N6", "CasosPositivos1", "Laudos1"}, ".X...."},
        {{"DBRgpCCLIMATM1"}, "..X..."},
        {{"N14"}, ".X..XX"},
        {{"MonitoramentoExterno3"}, "....X."},
        {{"Sinttico1", "Analtico1"}, "XXX..."},
        {{"LminasSelecionadas1"}, "...XXX"},
        {{"RestaurarBase1"}, ".X...."},
        {{"GeraBPA1", "N10"}, ".X.XXX"},
        {{"ImportaDados1"}, "XXX..."},
        {{"ExportaDados1"}, ".XX..."},
        {{"ExportarDadosBaseNacional1"}, "..X..."},
        {{"N7", "ImportaoExterna1"}, ".XXXXX"},
        {{"N1", "GerarBaseDBF1"}, "XXX..."},
        {{"N11"}, ".XXXXX"},
        {{"TransfernciaMquinaAuxiliar1"}, "..XXXX"},
        {{"ImportaodeMquinaAuxiliar1"}, ".X...."},
        {{"ExportaodeMquinaAuxiliar1"}, "X....."},
        {{"N15"}, ".XX..."},
        {{"MonitoramentoExterno2"}, "XX..X."},
    };
    // Each mark string must have six characters, one for each type, because col runs from 0 to 5
    // and is not checked against the string's length. The names of one row are hidden together or
    // not at all.
    for (const auto& [itens, marcas] : tabela)
        if (marcas[col] == 'X')
            for (const auto& i : itens)
                o << i;
    return o;
}

// An unknown type gives an empty text. The window returns before it asks for type "0", so the
// title from its constructor stays until the set-up is done.
QString legendaJanela(const QString& tipo)
{
    static const QHash<QString, QString> l{
        {"1", QStringLiteral("Prestador de Serviço - Principal")},
        {"5", QStringLiteral("Monitoramento Externo")},
        {"2", QStringLiteral("Coordenação Municipal")},
        {"3", QStringLiteral("Coordenação Regional")},
        {"4", QStringLiteral("Coordenação Estadual")},
        {"6", QStringLiteral("Prestador de Serviço - Máquina Auxiliar")},
    };
    return l.value(tipo);
}

// Types "1" and "6" read differently from the window caption: "6" is "Máquina Auxiliar" here and
// "Prestador de Serviço - Máquina Auxiliar" there.
QString textoTipoInstalacao(const QString& tipo)
{
    static const QHash<QString, QString> t{
        {"1", QStringLiteral("Prestador de Serviço")}, {"2", QStringLiteral("Coordenação Municipal")},
        {"3", QStringLiteral("Coordenação Regional")}, {"4", QStringLiteral("Coordenação Estadual")},
        {"5", QStringLiteral("Monitoramento Externo")}, {"6", QStringLiteral("Máquina Auxiliar")},
    };
    return t.value(tipo);
}

QString textoPastaDeDados(const DataHome& home)
{
    return QStringLiteral("Pasta de dados: ") + QDir::toNativeSeparators(home.root());
}

// An empty servidor() selects the file form. Otherwise the connection string goes through
// descreverConexao instead of straight into the text, because it can hold a password.
QString textoBaseDeDados(const DataHome& home)
{
    const QString servidor = home.servidor();
    if (servidor.isEmpty())
        return QStringLiteral("Base de dados: ") + QDir::toNativeSeparators(home.bancoPrincipal());
    return QStringLiteral("Base de dados no servidor PostgreSQL: ") + db::Database::descreverConexao(servidor);
}

} // namespace zentra::app
