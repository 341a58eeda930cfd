#pragma once
#include <QList>
#include <QSet>
#include <QString>

namespace zentra {
class DataHome;
}

namespace zentra::app {

// One item of the main menu: its component name, the submenu that holds it
// (empty for the menu bar), its caption, its shortcut, its help context and
// whether it is a submenu or a separator.
struct ItemMenu {
    QString pai;
    QString nome;
    QString legenda;
    QString atalho;
    int ajuda = 0;
    bool submenu = false;
    bool separador = false;
};

// The whole menu tree, in the order the items stand.
const QList<ItemMenu>& arvoreMenu();

// The six top-level menus disabled until the installation is configured.
const QStringList& menusDoTopo();

// Items hidden for an installation type and module: first the module's
// branches, then the type's own items. Type "0" hides nothing.
QSet<QString> itensOcultos(const QString& tipo, const QString& modulo);

// Main window caption for an installation type; empty for "0" (nothing is set).
QString legendaJanela(const QString& tipo);

// Text of an installation type in the About box.
QString textoTipoInstalacao(const QString& tipo);

// Where the data are, as the About box and the set-up panel show it: the data
// home, and the main database's file or, when the home names a server, the
// server and its database (from the connection string, never its password).
QString textoPastaDeDados(const DataHome& home);
QString textoBaseDeDados(const DataHome& home);

} // namespace zentra::app
