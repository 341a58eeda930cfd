#include "widgets/Ajuda.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextStream>
#include <QVBoxLayout>

static void iniciarRecursosAjuda() { Q_INIT_RESOURCE(ajuda); }

namespace zentra {

namespace {
QPointer<Ajuda> g_janela;
int g_contexto = 1;

const QHash<int, QString>& contextos()
{
    static const QHash<int, QString> c = [] {
        iniciarRecursosAjuda();
        QHash<int, QString> h;
        QFile f(QStringLiteral(":/ajuda/contextos.txt"));
        if (f.open(QIODevice::ReadOnly)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString l = in.readLine().trimmed();
                const qsizetype igual = l.indexOf(QLatin1Char('='));
                if (l.isEmpty() || l.startsWith(QLatin1Char('#')) || igual < 0)
                    continue;
                h.insert(l.left(igual).trimmed().toInt(), l.mid(igual + 1).trimmed());
            }
        }
        return h;
    }();
    return c;
}
// A window is blocked by a modal screen unless it belongs to that screen. So
// that the help stays usable (and closable) while registries and other modal
// screens come and go, the help window is handed to the modal screen in front
// when one is shown, and back to the window under it when that screen hides.
class DonoDaAjuda : public QObject {
public:
    using QObject::QObject;

    // The window the help should belong to when `pai` asks for it.
    static QWidget* donoPara(QWidget* pai)
    {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        return pai ? pai->window() : nullptr;
    }

    // Hands the help window to `dono` (none: a window of its own).
    static void entregar(QWidget* dono)
    {
        Ajuda* a = g_janela;
        if (!a || dono == a || a->parentWidget() == dono || (dono && a->isAncestorOf(dono)))
            return;
        const QRect g = a->geometry();
        const bool visivel = a->isVisible();
        a->setParent(dono, a->windowFlags());
        a->setGeometry(g);
        if (visivel)
            a->show();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // only shows and hides matter; other events (a child leaving a window
        // that is being destroyed, the help window's own among them) never
        // touch the help window
        if ((e->type() != QEvent::Show && e->type() != QEvent::Hide) || !o->isWidgetType() || !g_janela)
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Show && w->isWindow() && w->isModal() && w != g_janela) {
            // the screen's window exists and is about to come up: the help
            // becomes one of its windows, so that it is not blocked by it
            entregar(w);
        } else if (e->type() == QEvent::Hide && w == g_janela->parentWidget() && w->isModal()) {
            // before the screen goes (and maybe is destroyed): back to the window under it
            QWidget* abaixo = w->parentWidget() ? w->parentWidget()->window() : nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (!abaixo && t != w && t != g_janela && t->isVisible() && qobject_cast<QMainWindow*>(t))
                    abaixo = t;
            if (abaixo)
                entregar(abaixo);
            else
                g_janela->close();
        }
        return false;
    }
};

void acompanharModais()
{
    static DonoDaAjuda* dono = [] {
        auto* d = new DonoDaAjuda(qApp);
        qApp->installEventFilter(d);
        return d;
    }();
    Q_UNUSED(dono);
}

} // namespace

Ajuda::Ajuda(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("Frm_Ajuda"));
    setWindowTitle(QStringLiteral("Ajuda do ZENTRA"));
    auto* lay = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto* conteudo = new QPushButton(QStringLiteral("Conteúdo"), this);
    auto* indice = new QPushButton(QStringLiteral("Índice"), this);
    auto* voltar = new QPushButton(QStringLiteral("Voltar"), this);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    barra->addWidget(conteudo);
    barra->addWidget(indice);
    barra->addWidget(voltar);
    barra->addStretch(1);
    barra->addWidget(fechar);
    lay->addLayout(barra);
    m_nav = new QTextBrowser(this);
    m_nav->setSearchPaths({QStringLiteral(":/ajuda")});
    lay->addWidget(m_nav);
    connect(conteudo, &QPushButton::clicked, this, [this] { m_nav->setSource(QUrl(QStringLiteral("qrc:/ajuda/conteudo.html"))); });
    connect(indice, &QPushButton::clicked, this, [this] { m_nav->setSource(QUrl(QStringLiteral("qrc:/ajuda/indice.html"))); });
    connect(voltar, &QPushButton::clicked, m_nav, &QTextBrowser::backward);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    resize(640, 520);
}

QString Ajuda::paginaDoContexto(int contexto)
{
    return contextos().value(contexto, QStringLiteral("conteudo.html"));
}

void Ajuda::mostrar(QWidget* pai, const QString& pagina)
{
    iniciarRecursosAjuda();
    acompanharModais();
    QWidget* dono = DonoDaAjuda::donoPara(pai);
    if (!g_janela)
        g_janela = new Ajuda(dono);
    else
        DonoDaAjuda::entregar(dono);
    g_janela->setAttribute(Qt::WA_DeleteOnClose);
    g_janela->m_nav->setSource(QUrl(QStringLiteral("qrc:/ajuda/") + pagina));
    g_janela->show();
    g_janela->raise();
}

void Ajuda::setContexto(QWidget* controle, int contexto)
{
    controle->setProperty("contextoAjuda", contexto);
}

int Ajuda::contextoDoFoco(const QWidget* foco, int contextoTela)
{
    for (const QWidget* w = foco; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const int c = w->property("contextoAjuda").toInt();
        if (c != 0 && contextos().contains(c))
            return c;
    }
    return contextoTela;
}

void Ajuda::abrirContexto(QWidget* pai, int contexto) { mostrar(pai, paginaDoContexto(contexto)); }
void Ajuda::abrirConteudo(QWidget* pai) { mostrar(pai, QStringLiteral("conteudo.html")); }
void Ajuda::abrirIndice(QWidget* pai) { mostrar(pai, QStringLiteral("indice.html")); }
void Ajuda::setContextoAtual(int contexto) { g_contexto = contexto; }
int Ajuda::contextoAtual() { return g_contexto; }
Ajuda* Ajuda::janela() { return g_janela; }

QString Ajuda::paginaAtual() const { return m_nav->source().fileName(); }

} // namespace zentra
