/*
 * Builds the text list that goes with slides sent for external monitoring and puts it on disk.
 * textoRemessaMonitoramento lays out the address block and one row per slide, taking the month's
 * name and the exam numbers from the two helpers before it, then encodes the lines.
 * gravarRemessaMonitoramento receives finished bytes, so building the text never touches the disk.
 */
#include "services/RemessaMonitoramento.h"

#include "common/GravacaoArquivo.h"
#include "common/Rotinas.h"
#include "common/TextoArquivo.h"

#include <QStringList>
#include <stdexcept>

namespace zentra {

QString competenciaPorExtenso(const QString& competencia)
{
    static const char* const kMeses[12] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                           "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    const QDate d = Competencia_Data(competencia, 0);
    if (!d.isValid())
        return {};
    // QDate counts months from 1, so 200307 gives month 7, kMeses[6] and "JULHO/2003". fromUtf8 is
    // needed for the Ç of MARÇO.
    return QString::fromUtf8(kMeses[d.month() - 1]) + QLatin1Char('/') + QString::number(d.year());
}

QString numeroDoExameNaRemessa(const QString& exame)
{
    const QString t = exame.trimmed();
    // Starts false for an empty text, which is then returned empty instead of as seven zeros.
    bool digitos = !t.isEmpty();
    for (const QChar c : t)
        digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digitos)
        return t;
    // as a whole number: leading zeros beyond the seventh digit go
    QString n = t;
    // One digit is kept, so "000" becomes "0" and then "0000000"; "0000012345" becomes "0012345".
    // rightJustified does not cut, so nine significant digits stay nine.
    while (n.size() > 1 && n.front() == QLatin1Char('0'))
        n.remove(0, 1);
    return n.rightJustified(7, QLatin1Char('0'));
}

QByteArray textoRemessaMonitoramento(const DestinoMonitoramento& destino, const QString& competencia,
                                     const QString& laboratorio, const QString& cnpj,
                                     const QList<LaminaEnviada>& laminas)
{
    QStringList l;
    l << QStringLiteral("Exames para Monitoramento Externo") << QStringLiteral("---------------------------------")
      << QString() << QStringLiteral("Competência: ") + competenciaPorExtenso(competencia) << QString()
      << QStringLiteral("Nome do Laboratório : ") + destino.nome
      << QStringLiteral("Endereço            : ") + destino.endereco
      << QStringLiteral("Bairro              : ") + destino.bairro
      << QStringLiteral("Cidade              : ") + destino.cidade + QStringLiteral("   Estado: ") + destino.estado
      << QStringLiteral("CEP                 : ") + destino.cep << QString()
      << QStringLiteral("A/C : ") + destino.responsavel << QString()
      << QStringLiteral("Laboratório Responsável pelas Informações: ") + laboratorio
      << QStringLiteral("CGC/CNPJ: ") + cnpj << QString()
      << QStringLiteral("Nº do Exame\tNome da Paciente            Prontuário   Data do nascimento")
      << QStringLiteral("===========\t") + QString(30, QLatin1Char('=')) + QStringLiteral("    ")
             + QString(31, QLatin1Char('='));
    for (const LaminaEnviada& s : laminas)
        l << numeroDoExameNaRemessa(s.exame) + QStringLiteral("\t\t") + s.nome.left(30) + QStringLiteral("  ")
                 + s.prontuario + QStringLiteral("  ")
                 + (s.nascimento.isValid() ? s.nascimento.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    QByteArray bytes;
    // Splitting at the tabs first keeps the column separators out of the cleaning; they are put
    // back by the join.
    for (const QString& linha : l) {
        // a typed text never breaks a line of the list nor adds a column
        QStringList partes = linha.split(QLatin1Char('\t'));
        for (QString& p : partes)
            p = textoParaCampoFixo(p);
        bytes += partes.join(QLatin1Char('\t')).toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

void gravarRemessaMonitoramento(const QString& caminho, const QByteArray& bytes)
{
    GravacaoAtomica g(caminho);
    // The chain stops at the first step that fails, so confirmar() runs only after a complete
    // write.
    if (!(g.abrir() && g.escrever(bytes) && g.confirmar()))
        throw std::runtime_error(g.erro().toStdString());
}

} // namespace zentra
