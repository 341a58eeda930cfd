#include "widgets/Ajuda.h"

#include <QFile>
#include <QHash>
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
    if (!g_janela)
        g_janela = new Ajuda(pai);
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
