#include "app/Inicializacao.h"

#include "app/TFrm_Principal.h"
#include "app/TFrm_sobre.h"
#include "common/Notifier.h"
#include "data/Atualizacao.h"
#include "data/TextoFalha.h"
#include "registries/TFRM_UnidSaude.h"
#include "services/Inicio.h"
#include "print/preview/ReportPreview.h"
#include "widgets/GuiNotifier.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QApplication>
#include <QLabel>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <cstdio>

namespace zentra::app {

namespace {

// Wait window of the version upgrade: shown only when there is something to do.
class TFrm_AtuVer : public QWidget {
public:
    TFrm_AtuVer() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("Frm_AtuVer"));
        setWindowTitle(QStringLiteral("Atualizando Versão"));
        auto* l = new QVBoxLayout(this);
        auto* t = new QLabel(QStringLiteral("Aguarde. Atualizando versão..."), this);
        t->setAlignment(Qt::AlignCenter);
        t->setFrameShape(QFrame::Panel);
        l->addWidget(t);
        resize(340, 90);
    }
};

class Splash : public QWidget {
public:
    Splash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("Frm_Splash"));
        setStyleSheet(QStringLiteral("background:#f4f8fb"));
        auto* l = new QVBoxLayout(this);
        auto* nome = new QLabel(QStringLiteral("Vorelan"), this);
        QFont f = nome->font();
        f.setPointSizeF(f.pointSizeF() * 2.4);
        f.setBold(true);
        nome->setFont(f);
        nome->setStyleSheet(QStringLiteral("color:#1f4e79"));
        l->addWidget(nome, 0, Qt::AlignCenter);
        l->addWidget(new QLabel(QStringLiteral("Programa Nacional de Controle do Câncer do Colo do Útero e de Mama"), this), 0,
                     Qt::AlignCenter);
        l->addWidget(new QLabel(QStringLiteral("Versão: 3.01"), this), 0, Qt::AlignCenter);
        l->addWidget(new QLabel(QStringLiteral("Carregando..."), this), 0, Qt::AlignCenter);
        resize(520, 200);
    }
};

} // namespace

void aplicarTituloEFormatos()
{
    // The name only: a display name would be appended by some platforms to
    // every window title ("Erro — ZENTRA" for the box titled "Erro").
    QApplication::setApplicationName(QStringLiteral("ZENTRA"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); // dates dd/mm/yyyy
}

int executarJanela(const QString& homeArg)
{
    GuiNotifier gui;
    NotifierScope escopo(&gui);
    // reports open in the print preview
    print::PreviewReportOutput previa;
    print::ReportOutputScope saida(&previa);
    // Qt's own dialogs (print, files) in Portuguese
    static QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtbase);
    const DataHome home = DataHome::resolver(homeArg);

    // 2-3. the version upgrade, with its wait window when it has something to do
    {
        const QString problema = home.verificar();
        if (!problema.isEmpty()) {
            Msg_Erro(problema);
            return 1;
        }
        std::unique_ptr<TFrm_AtuVer> espera;
        try {
            if (QFileInfo::exists(home.bancoPrincipal())) {
                Atualiza_Versao atualizacao(home, [&espera] {
                    espera = std::make_unique<TFrm_AtuVer>();
                    espera->show();
                    QApplication::processEvents();
                });
                atualizacao.executar();
            }
        } catch (const db::DbError& e) {
            espera.reset();
            Msg_Erro(textoFalha(e));
            return 1;
        }
    }

    // 4. splash
    Splash splash;
    splash.show();
    QApplication::processEvents();

    // 5. title and the date format of the whole program
    aplicarTituloEFormatos();

    // 6. data module and main window
    QString erro;
    std::unique_ptr<TDm_ZENTRA> dm = abrirBase(home, &erro);
    if (!dm) {
        splash.hide();
        Msg_Erro(erro);
        return 1;
    }
    TFrm_Principal principal(*dm);

    // 7. the windows that live for the whole run, in one protected step
    std::unique_ptr<TFrm_sobre> sobre;
    try {
        sobre = std::make_unique<TFrm_sobre>(*dm, &principal);
        principal.setSobre(sobre.get());
        principal.setUnidadeSaude(new TFRM_UnidSaude(*dm, &principal));
    } catch (...) {
        splash.hide();
        Msg_Simples(QStringLiteral("A impressora padrão não deve estar conectada.\rVerificar a conexão ou trocar a impressora padrão."));
        return 1;
    }

    // 8. into the main loop
    splash.hide();
    principal.show();
    // ZENTRA_SAIR_AO_MOSTRAR: the start is being measured. Once the main window
    // has painted with its status bar filled, one line on standard output
    // (with the peak memory) and the program ends, without its close sequence.
    if (!qEnvironmentVariableIsEmpty("ZENTRA_SAIR_AO_MOSTRAR"))
        QTimer::singleShot(0, &principal, [&principal] {
            principal.repaint();
            rusage uso{};
            getrusage(RUSAGE_SELF, &uso);
            std::printf("janela principal mostrada; pico de memória %ld MB\n", long(uso.ru_maxrss / 1024));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    const int r = QApplication::exec();
    principal.setSobre(nullptr);
    return r;
}

} // namespace zentra::app
