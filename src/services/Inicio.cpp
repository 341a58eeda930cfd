#include "services/Inicio.h"

#include "data/Atualizacao.h"
#include "data/TextoFalha.h"
#include "common/GravacaoArquivo.h"
#include "files/Arquivador.h"
#include "services/Bpa.h"
#include "services/PacoteCompetencia.h"
#include "services/PacoteMonitoramento.h"

#include <QDir>
#include <QFileInfo>

namespace zentra {

std::unique_ptr<TDm_ZENTRA> abrirBase(const DataHome& home, QString* erro,
                                      const std::function<void()>& mostrarEsperaAtualizacao)
{
    QString msg = home.verificar();
    Atualiza_Versao atualizacao(home, mostrarEsperaAtualizacao);
    if (msg.isEmpty()) {
        // a database of a newer version is refused before a folder is made
        try {
            atualizacao.recusarBaseMaisNova();
        } catch (const db::DbError& e) {
            msg = textoFalha(e);
        }
    }
    if (msg.isEmpty())
        msg = home.criarPastas();
    if (!msg.isEmpty()) {
        if (erro)
            *erro = msg;
        return nullptr;
    }
    try {
        atualizacao.executar();
        auto dm = std::make_unique<TDm_ZENTRA>(home);
        dm->CloseTables();
        dm->Reconstroi_Indices();
        dm->lerConfiguracao();
        // what a killed run left between its commit and its files is finished now
        concluirBpaInterrompido(*dm);
        PacoteCompetencia::concluirExportacaoInterrompida(*dm);
        PacoteMonitoramento::concluirExportacaoInterrompida(*dm);
        // and the archiver's scratch it left, in the home and its folders
        // (the BPA folder's own temporary files were settled just above)
        const QString bpa = QFileInfo(home.pasta(QStringLiteral("BPA"))).absoluteFilePath();
        QStringList pastas{home.root()};
        for (const QFileInfo& f : QDir(home.root()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!f.isSymLink())
                pastas << f.absoluteFilePath();
        for (const QString& p : pastas) {
            removerRascunhosAbandonados(p);
            if (QFileInfo(p).absoluteFilePath() != bpa)
                removerTemporariosAbandonados(p);
        }
        removerRascunhosAbandonados(home.pasta(QStringLiteral("BackUp")), QStringLiteral(".trabalho-*"));
        return dm;
    } catch (const db::DbError& e) {
        if (erro)
            *erro = textoFalha(e);
        return nullptr;
    }
}

} // namespace zentra
