#include "app/Inicializacao.h"

#include "common/Clock.h"
#include "common/Rotinas.h"
#include "data/Schema.h"
#include "services/Inicio.h"
#include "widgets/GuiNotifier.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zentra::app {

namespace {

// Wait window of the version upgrade.
class TFrm_AtuVer : public QWidget {
public:
    TFrm_AtuVer() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setWindowTitle(QStringLiteral("Atualizando Versão"));
        auto* l = new QVBoxLayout(this);
        auto* t = new QLabel(QStringLiteral("Aguarde. Atualizando versão..."), this);
        t->setAlignment(Qt::AlignCenter);
        l->addWidget(t);
        resize(320, 90);
    }
};

class Splash : public QWidget {
public:
    Splash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    {
        auto* l = new QVBoxLayout(this);
        auto* nome = new QLabel(QStringLiteral("Vorelan"), this);
        QFont f = nome->font();
        f.setPointSize(f.pointSize() * 2);
        f.setBold(true);
        nome->setFont(f);
        l->addWidget(nome, 0, Qt::AlignCenter);
        l->addWidget(new QLabel(QStringLiteral("Programa de rastreamento do câncer do colo do útero e de mama"), this), 0,
                     Qt::AlignCenter);
        l->addWidget(new QLabel(QStringLiteral("Versão: 3.01"), this), 0, Qt::AlignCenter);
        l->addWidget(new QLabel(QStringLiteral("Carregando..."), this), 0, Qt::AlignCenter);
        resize(420, 180);
    }
};

class JanelaPrincipal : public QMainWindow {
public:
    explicit JanelaPrincipal(TDm_ZENTRA& dm) : m_dm(dm)
    {
        setWindowTitle(QStringLiteral("ZENTRA - Sistema de Informação do Câncer da Mulher"));
        auto* centro = new QLabel(this);
        centro->setAlignment(Qt::AlignCenter);
        setCentralWidget(centro);
        const EstadoInstalacao& e = dm.estado;
        if (e.Cfg_Inst == QLatin1String("0")) {
            centro->setText(QStringLiteral("Instalação ainda não configurada.\n"
                                           "Configure-a com: zentra configurar --tipo T --uf UF [--municipio IBGE]"));
        } else {
            centro->setText(QStringLiteral("ZENTRA"));
            auto* comp = new QLabel(QStringLiteral("Competência Atual:  ") + Competencia_Formatada(e.Cfg_Comp, 0));
            comp->setMinimumWidth(170);
            auto* local = new QLabel(e.Cfg_Inst == QLatin1String("4")
                                         ? QStringLiteral("Localidade:  ") + e.Cfg_UF_Sigla
                                         : QStringLiteral("Localidade:  ") + e.Cfg_Municipio + QStringLiteral(" - ")
                                               + e.Cfg_UF_Sigla);
            local->setMinimumWidth(300);
            auto* data = new QLabel(QStringLiteral("Data:  ") + Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
            for (QLabel* p : {comp, local, data}) {
                p->setAlignment(Qt::AlignCenter);
                statusBar()->addWidget(p);
            }
        }
        resize(800, 560);
    }

protected:
    void closeEvent(QCloseEvent* ev) override
    {
        m_dm.CloseTables();
        for (db::Table* t : {m_dm.Tbl_cadlab, m_dm.Tbl_cadpat, m_dm.Tbl_cadpac, m_dm.Tbl_anmvd, m_dm.Tbl_cimvd,
                             m_dm.Tbl_mamvd})
            m_dm.Compacta_Tabela(t);
        ev->accept();
    }

private:
    TDm_ZENTRA& m_dm;
};

} // namespace

int executarJanela(const QString& homeArg)
{
    GuiNotifier gui;
    NotifierScope escopo(&gui);
    QApplication::setApplicationName(QStringLiteral("ZENTRA"));

    const DataHome home = DataHome::resolver(homeArg);
    std::unique_ptr<TFrm_AtuVer> espera;
    QString erro;
    std::unique_ptr<TDm_ZENTRA> dm;
    {
        // the upgrade shows its wait window only when it has something to do
        auto mostrar = [&espera] {
            espera = std::make_unique<TFrm_AtuVer>();
            espera->show();
            QApplication::processEvents();
        };
        Splash splash;
        dm = abrirBase(home, &erro, [&] {
            mostrar();
        });
        espera.reset();
        if (dm) {
            splash.show();
            QApplication::processEvents();
        }
    }
    if (!dm) {
        Msg_Erro(erro);
        return 1;
    }
    JanelaPrincipal w(*dm);
    w.show();
    return QApplication::exec();
}

} // namespace zentra::app
