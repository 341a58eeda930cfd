// The one-line summary of a cervical cytology result, rule by rule, and the
// text the patient report keeps of it.
#include "reports/ClassificaLaudo.h"

#include <QtTest>

using namespace zentra;

// Feeds eleven exam fields as strings to Classifica_Laudo_Colo, checks the text and code it picks,
// then checks what textoLaudoPaciente returns for the same fields. Qt runs classifica once for
// each row registered by classifica_data. The rows fix an order of precedence: unsatisfactory
// sample, HPV together with the squamous field, glandular, other neoplasm, benign changes and,
// when nothing else applies, normal. No state passes between rows, so their order is free.
class TstRegrasClassificaLaudo : public QObject {
    Q_OBJECT

private slots:
    void classifica_data()
    {
        // fields: adequacy, inflammation, metaplasia, repair, atrophy, radiation,
        // other benign, HPV, squamous, glandular, other neoplasm
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("laudo40");

        // Values are streamed in the order of the addColumn calls, so a new column has to be added
        // here and in the QFETCH list as well.
        const auto linha = [](const char* nome, QStringList campos, const QString& texto, const QString& codigo,
                              const QString& laudo40) {
            QTest::newRow(nome) << campos << texto << codigo << laudo40;
        };
        const QString normal = QStringLiteral("Dentro dos limites da normalidade");
        // Later fields carry findings too, among them squamous 5, which gives code 9 in a
        // satisfactory sample; code 1 shows that adequacy is settled first.
        linha("insatisfatório 343 vence tudo",
              {"343", "3", "3", "3", "3", "3", "cervicite", "3", "5", "3", "melanoma"},
              "Insat.Material escasso ou Hemorrágico", "1", "Insat.Material escasso ou Hemorrágico");
        // The full text has 41 characters, so the patient report loses its last letter.
        linha("insatisfatório 341", {"341", "0", "0", "0", "0", "0", "", "0", "0", "0", ""},
              "Insat.sem ident.da lâmina ou ident.errada", "1", "Insat.sem ident.da lâmina ou ident.errad");
        linha("insatisfatório 348", {"348", "0", "0", "0", "0", "0", "", "0", "0", "0", ""},
              "Insat.por Outras Causas", "1", "Insat.por Outras Causas");
        // An unsatisfactory code may have no text: the code is still 1, and HPV 3 with squamous 2
        // does not fill the gap. Together with 349 and 350 this row marks the ends of the range.
        linha("340 sem texto", {"340", "0", "0", "0", "0", "0", "", "3", "2", "0", ""}, "", "1", "");
        linha("349 sem texto", {"349", "0", "0", "0", "0", "0", "", "0", "0", "0", ""}, "", "1", "");
        linha("350 não é insatisfatório", {"350", "0", "0", "0", "0", "0", "", "0", "0", "0", ""}, normal, "2", normal);
        // A squamous code from the table wins over HPV: the result is 7, not the 5 that HPV gives
        // alone.
        linha("HPV e NIC II", {"320", "0", "0", "0", "0", "0", "", "3", "3", "0", ""},
              "NIC II (Displasia Moderada)", "7", "NIC II (Displasia Moderada)");
        linha("só HPV", {"320", "0", "0", "0", "0", "0", "", "3", "0", "0", ""},
              "Efeito citopático compatível com HPV", "5", "Efeito citopático compatível com HPV");
        linha("NIC I sem HPV", {"320", "0", "0", "0", "0", "0", "", "0", "2", "0", ""},
              "NIC I(Displasia Leve)", "6", "NIC I(Displasia Leve)");
        // This text has 38 characters, so the unclosed parenthesis belongs to it and does not come
        // from the cut at 40.
        linha("NIC III", {"320", "0", "0", "0", "0", "0", "", "0", "4", "0", ""},
              "NIC III (Displasia acentuada/Carcinoma", "8", "NIC III (Displasia acentuada/Carcinoma");
        linha("carcinoma escamoso", {"320", "0", "0", "0", "0", "0", "", "0", "5", "1", ""},
              "Carcinoma Escamoso Invasor", "9", "Carcinoma Escamoso Invasor");
        linha("escamosa fora da tabela com HPV fica HPV", {"320", "0", "0", "0", "0", "0", "", "3", "7", "0", ""},
              "Efeito citopático compatível com HPV", "5", "Efeito citopático compatível com HPV");
        // With HPV filled in as 0, an unknown squamous code ends the search: glandular 2, which
        // gives 11 in other rows, is not reached.
        linha("escamosa fora da tabela sem HPV fica vazio", {"320", "0", "0", "0", "0", "0", "", "0", "7", "2", ""},
              "", "", "");
        // The cut keeps the trailing space as the 40th character. This row and the next end up
        // with the same patient text, and only codes 4 and 10 tell them apart.
        linha("ASC-US cortado em 40", {"320", "0", "0", "0", "0", "0", "", "0", "1", "0", ""},
              "Atipias de significado indeterminado em células escamosas", "4",
              "Atipias de significado indeterminado em ");
        linha("AGUS cortado em 40", {"320", "0", "0", "0", "0", "0", "", "0", "0", "1", ""},
              "Atipias de significado indeterminado em células glandulares(ASGUS)", "10",
              "Atipias de significado indeterminado em ");
        // Empty HPV differs from 0: the squamous field is passed over, so its 3 is ignored and
        // glandular 2 decides.
        linha("HPV vazio não decide: vai à glandular", {"320", "0", "0", "0", "0", "0", "", "", "3", "2", ""},
              "Adenocarcinoma In Situ", "11", "Adenocarcinoma In Situ");
        linha("adenocarcinoma in situ", {"320", "0", "0", "0", "0", "0", "", "0", "0", "2", ""},
              "Adenocarcinoma In Situ", "11", "Adenocarcinoma In Situ");
        linha("adenocarcinoma invasor", {"320", "0", "0", "0", "0", "0", "", "0", "0", "3", ""},
              "Adenocarcinoma Invasor", "12", "Adenocarcinoma Invasor");
        // An unknown glandular code also ends the search, leaving both the neoplasm and the
        // inflammation unused.
        linha("glandular fora da tabela", {"320", "3", "0", "0", "0", "0", "", "0", "0", "4", "sarcoma"}, "", "", "");
        linha("outras neoplasias", {"320", "3", "0", "0", "0", "0", "", "0", "0", "0", "Linfoma"},
              "Outras Neoplasias", "13", "Outras Neoplasias");
        linha("tudo zero", {"320", "0", "0", "0", "0", "0", "", "0", "0", "0", ""}, normal, "2", normal);
        // Fields holding only spaces count as empty, so neither free-text field turns this into a
        // benign change or a neoplasm.
        linha("adequação vazia e campos vazios", {"", "", "", "", "", "", "  ", "", "", "", " "}, normal, "2", normal);
        linha("inflamação", {"320", "3", "0", "0", "0", "0", "", "0", "0", "0", ""}, "Alterações Benignas", "3",
              "Alterações Benignas");
        linha("radiação", {"320", "0", "0", "0", "0", "3", "", "0", "0", "0", ""}, "Alterações Benignas", "3",
              "Alterações Benignas");
        linha("outra benigna escrita", {"320", "0", "0", "0", "0", "0", "Candida", "0", "0", "0", ""},
              "Alterações Benignas", "3", "Alterações Benignas");
    }

    void classifica()
    {
        QFETCH(QStringList, campos);
        QFETCH(QString, texto);
        QFETCH(QString, codigo);
        QFETCH(QString, laudo40);
        // Stops a row with a missing or extra field before the indexing below, which needs exactly
        // eleven entries in the order of the struct's members.
        QCOMPARE(campos.size(), 11);
        const CamposLaudoColo c{campos[0], campos[1], campos[2], campos[3], campos[4], campos[5],
                                campos[6], campos[7], campos[8], campos[9], campos[10]};
        const ClassificacaoColo r = Classifica_Laudo_Colo(c);
        QCOMPARE(r.texto, texto);
        QCOMPARE(r.codigo, codigo);
        QCOMPARE(textoLaudoPaciente(c), laudo40);
    }
};

QTEST_GUILESS_MAIN(TstRegrasClassificaLaudo)
#include "tst_regras_classifica_laudo.moc"
