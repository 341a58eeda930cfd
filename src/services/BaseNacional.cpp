/*
 * Exports one competence's laboratories, pathologists, requisitions and breast exams to an ARJ
 * archive, and to diskettes if asked, while the stored rows are only read. The six tables are
 * first written as Paradox files in the Export folder and then packed from there. The list
 * arquivos ties the steps together, as it names both the files to pack and the only ones to
 * delete. Once writing has begun, success and failure alike pass through apagarCopias before
 * returning.
 */
#include "services/BaseNacional.h"

#include "common/Arquivos.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/ConsultasBpa.h"
#include "data/ConsultasPacote.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/TextoFalha.h"
#include "files/Arquivador.h"
#include "files/Disquetes.h"
#include "files/TabelaParadox.h"
#include "reports/RelatoriosLista.h"
#include "services/PacoteCompetencia.h"

#include <QDir>
#include <QFileInfo>

namespace zentra {

namespace pc = consultas::pacote;

// The list is built from the configured competence in dm.estado, not from the requisitions stored.
QStringList BaseNacional::competencias(TDm_ZENTRA& dm) { return relatorios::competenciasRecentes(dm.estado.Cfg_Comp); }

QString BaseNacional::arquivoProposto(TDm_ZENTRA& dm)
{
    // The competence is not part of the name, so exports of two competences are offered the same
    // file as long as Data_Compacta gives the same text.
    return QDir(dm.home().root()).filePath(Data_Compacta() + QStringLiteral(".ARJ"));
}

bool BaseNacional::exportar(TDm_ZENTRA& dm, const QString& competencia, const QString& arquivo, bool paraDisquetes)
{
    Notifier& n = notifier();
    if (competencia.trimmed().isEmpty()) {
        Msg_Alerta(QStringLiteral("Escolha uma competência para exportação."));
        return false;
    }
    if (competencia.size() != 6 || !Competencia_Data(competencia, 0).isValid()) {
        Msg_Alerta(mensagemCompetenciaInvalida(competencia));
        return false;
    }
    db::Database& b = dm.DBS_Zentra();
    db::bpa::ConfiguracaoBpa cfg;
    db::bpa::lerConfiguracao(b, &cfg);
    // With cfg.comp 202405, 202405 passes only if cfg.bpa is 1 once trimmed, while 202404 passes
    // without a look at cfg.bpa.
    if (competencia == cfg.comp && cfg.bpa.trimmed() != QLatin1String("1")) {
        Msg_Alerta(QStringLiteral("Não é possível exportar.\rCompetência ainda não faturada!"));
        return false;
    }
    if (!Verifica_ARJ())
        return false;
    const QString pasta = caminhoSemCaixa(dm.home().root(), QStringLiteral("Export"));
    QDir().mkpath(pasta);
    // only the copies made here are deleted: an archive kept in the folder stays
    const QStringList tabelas{QStringLiteral("CadLab"), QStringLiteral("CadPat"), QStringLiteral("CadPac"),
                              QStringLiteral("ANMVD"), QStringLiteral("CIMVD"), QStringLiteral("MAMVD")};
    QStringList arquivos;
    for (const QString& t : tabelas)
        arquivos << schema::def(t).fileName;
    // A file that is not there makes QFile::remove answer false and nothing more, so this can run
    // before any copy exists or after only some were written.
    auto apagarCopias = [&] {
        for (const QString& a : arquivos)
            QFile::remove(caminhoSemCaixa(pasta, a));
    };
    apagarCopias();
    n.status(QStringLiteral("Exportando tabelas..."));
    // fim[i] is asked for with the offset of inicio[i - 1], so the four windows join without a
    // gap: the end of window 2 is the start of window 1.
    pc::Janelas j;
    for (int i = 0; i < 4; ++i) {
        j.inicio[i] = Competencia_Data(competencia, i);
        j.fim[i] = Competencia_Data(competencia, i - 1);
    }
    try {
        auto escrever = [&](const QString& tabela, const QList<PacoteCompetencia::Consulta>& consultas) {
            PacoteCompetencia::escreverTabela(QDir(pasta).filePath(schema::def(tabela).fileName), tabela, consultas);
        };
        escrever(QStringLiteral("CadLab"), {[&] { return pc::todas(b, QStringLiteral("CadLab")); }});
        escrever(QStringLiteral("CadPat"), {[&] { return pc::todas(b, QStringLiteral("CadPat")); }});
        // the requisitions of exactly the breast exams taken
        escrever(QStringLiteral("CadPac"),
                 {[&] { return pc::requisicoes(b, QStringLiteral("2"), QStringLiteral("ANMVD"), j, QString()); },
                  [&] { return pc::requisicoes(b, QStringLiteral("1"), QStringLiteral("CIMVD"), j, QString()); },
                  [&] { return pc::requisicoes(b, QStringLiteral("0"), QStringLiteral("MAMVD"), j, QString()); }});
        for (const char* t : {"ANMVD", "CIMVD", "MAMVD"})
            escrever(QString::fromLatin1(t), {[&, t] { return pc::examesFaturados(b, QString::fromLatin1(t), j, QString()); }});
    } catch (const paradox::ErroParadox& e) {
        apagarCopias();
        n.status(QString());
        Msg_Erro(e.mensagem() + QStringLiteral("\rExportação não foi gerada."));
        return false;
    } catch (const db::DbError& e) {
        apagarCopias();
        n.status(QString());
        Msg_Erro(textoFalha(e) + QStringLiteral("\rExportação não foi gerada."));
        return false;
    }
    n.status(QStringLiteral("Criando ARJ para exportação..."));
    const ResultadoArj r = Compacta_Base_Nacional(QFileInfo(arquivo).absoluteFilePath(), arquivos, pasta, paraDisquetes);
    // The diskettes are filled from the volumes of a successful packing, hence both tests. If they
    // fail, the copies are deleted but the archive is left where it was written.
    if (r && paraDisquetes) {
        n.status(QStringLiteral("Copiando arquivos para diskettes..."));
        if (!Grava_Disquetes(r.volumes, QString())) {
            apagarCopias();
            n.status(QString());
            return false;
        }
    }
    // Done before r is tested, so the copies go whether or not the packing worked.
    apagarCopias();
    if (!r) {
        n.status(QString());
        return false;
    }
    n.status(QStringLiteral("Exportação Concluída com sucesso!"));
    Msg_Informacao(QStringLiteral("Exportação Concluída com sucesso!"));
    n.status(QString());
    return true;
}

} // namespace zentra
