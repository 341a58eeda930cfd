#include "services/Inicio.h"

#include "data/Atualizacao.h"
#include "data/TextoFalha.h"
#include "services/Bpa.h"
#include "services/PacoteCompetencia.h"
#include "services/PacoteMonitoramento.h"

namespace zentra {

std::unique_ptr<TDm_ZENTRA> abrirBase(const DataHome& home, QString* erro,
                                      const std::function<void()>& mostrarEsperaAtualizacao)
{
    QString msg = home.verificar();
    if (msg.isEmpty()) {
        // a database of a newer version is refused before a folder is made
        try {
            Atualiza_Versao(home).recusarBaseMaisNova();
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
        Atualiza_Versao atualizacao(home, mostrarEsperaAtualizacao);
        atualizacao.executar();
        auto dm = std::make_unique<TDm_ZENTRA>(home);
        dm->CloseTables();
        dm->Reconstroi_Indices();
        dm->lerConfiguracao();
        // what a killed run left between its commit and its files is finished now
        concluirBpaInterrompido(*dm);
        PacoteCompetencia::concluirExportacaoInterrompida(*dm);
        PacoteMonitoramento::concluirExportacaoInterrompida(*dm);
        return dm;
    } catch (const db::DbError& e) {
        if (erro)
            *erro = textoFalha(e);
        return nullptr;
    }
}

} // namespace zentra
