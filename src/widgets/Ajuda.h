#pragma once
#include <QDialog>

class QTextBrowser;

namespace zentra {

// The help window: pages of the program's resources, opened at a screen's
// context number, at the contents or at the index.
class Ajuda : public QDialog {
    Q_OBJECT
public:
    static void abrirContexto(QWidget* pai, int contexto);
    static void abrirConteudo(QWidget* pai);
    static void abrirIndice(QWidget* pai);
    // The context of the screen in front (F1 opens it).
    static void setContextoAtual(int contexto);
    static int contextoAtual();

    // The help context of one control: F1 on a screen opens the context of the
    // control with the focus, else of the nearest of its parents that has one
    // with a page, else the screen's own.
    static void setContexto(QWidget* controle, int contexto);
    static int contextoDoFoco(const QWidget* foco, int contextoTela);

    // Page shown for a context number; the contents page when the context has none.
    static QString paginaDoContexto(int contexto);
    // The help window, when one is open.
    static Ajuda* janela();

    QString paginaAtual() const;
    QTextBrowser* navegador() const { return m_nav; }

private:
    explicit Ajuda(QWidget* pai);
    static void mostrar(QWidget* pai, const QString& pagina);
    QTextBrowser* m_nav;
};

} // namespace zentra
