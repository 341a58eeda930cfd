#pragma once
#include <QString>
#include <QStringList>

namespace zentra {
struct EstadoInstalacao;
}

namespace zentra::print {

class Report;

// The standard page header and footer of the system's reports: the issuing
// organisation (the state's health secretariat and the screening programme),
// "Emissão:" with the date, "Hora:" with the time, "Página:" with the page
// number, "UF:" with the state's abbreviation, the report's heading; the footer
// line with the program version.
struct Letterhead {
    QString ufSigla;   // "UF:" (Cfg_UF_Sigla)
    QString ufName;    // state's name (Estado C_UFDesc); empty: the abbreviation stands in
    QString module = QStringLiteral("0"); // "0" both lines, "1" cervical, "2" breast
    QString heading;   // the report's heading, centred under the organisation lines
    QString subheading; // a second centred line (e.g. "Período: ..."); none when empty
    QString version;   // printed as "V. <version>" at the footer's right; none when empty
    bool pageCount = false; // "Página: N de M" in place of "Página: N"

    static Letterhead forInstallation(const EstadoInstalacao& state, const QString& ufName,
                                      const QString& heading);

    // The organisation lines, e.g. "SECRETARIA DE ESTADO DA SAÚDE - SÃO PAULO",
    // "Programa de Rastreamento do Câncer do Colo do Útero e de Mama".
    QStringList issuerLines() const;
    QString footerLine() const;

    // Builds the report's page header and page footer, sized to its page
    // (portrait or landscape). Element names: "orgao1", "orgao2", "emissao",
    // "hora", "pagina", "uf", "titulo", "subtitulo", "rodape", "versao".
    // Returns the page header's height in mm.
    double apply(Report& report) const;
};

} // namespace zentra::print
