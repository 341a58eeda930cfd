// The message boxes of the GUI: title, icon, buttons and text of each kind.
#include "widgets/GuiNotifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace zentra;

class TstMensagens : public QObject {
    Q_OBJECT

private slots:
    void caixas_data();
    void caixas();
    void quebraDeLinha();
    void aguardar_data();
    void aguardar();
};

void TstMensagens::caixas_data()
{
    // The kind and the icon travel as int, a type QFETCH handles without registering the enums;
    // the test casts them back or compares the numbers.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("icone");
    QTest::addColumn<QStringList>("botoes");
    QTest::newRow("alerta") << int(Notifier::Kind::Alerta) << "Alerta" << int(QMessageBox::Warning)
                            << QStringList{"OK"};
    QTest::newRow("erro") << int(Notifier::Kind::Erro) << "Erro" << int(QMessageBox::Critical) << QStringList{"OK"};
    QTest::newRow("pergunta") << int(Notifier::Kind::Pergunta) << "Pergunta" << int(QMessageBox::Question)
                              << QStringList{"Sim", "Não"};
    QTest::newRow("informacao") << int(Notifier::Kind::Informacao) << "Informação" << int(QMessageBox::Information)
                                << QStringList{"OK"};
    QTest::newRow("simples") << int(Notifier::Kind::Simples) << "ZENTRA" << int(QMessageBox::NoIcon)
                             << QStringList{"OK"};
}

void TstMensagens::caixas()
{
    QFETCH(int, tipo);
    QFETCH(QString, titulo);
    QFETCH(int, icone);
    QFETCH(QStringList, botoes);
    // The "simples" row expects this name as its title, so it is set before the box is built.
    QApplication::setApplicationDisplayName(QStringLiteral("ZENTRA"));
    // The caller owns the box that criarCaixa returns. It is inspected without being shown, so
    // nothing blocks waiting for an answer.
    std::unique_ptr<QMessageBox> box(GuiNotifier::criarCaixa(Notifier::Kind(tipo), QStringLiteral("Texto")));
    QCOMPARE(box->windowTitle(), titulo);
    QCOMPARE(int(box->icon()), icone);
    QStringList textos;
    for (QAbstractButton* b : box->buttons())
        textos << b->text();
    // Both lists are sorted because only the set of labels matters, not the order in which
    // buttons() returns them.
    textos.sort();
    botoes.sort();
    QCOMPARE(textos, botoes);
    QCOMPARE(box->text(), QStringLiteral("Texto"));
    // "Não" must be the standard No button with its label changed, not a custom one: standard
    // button, label and role are checked separately.
    if (Notifier::Kind(tipo) == Notifier::Kind::Pergunta) {
        // Enter answers "Não"
        QCOMPARE(box->standardButton(box->defaultButton()), QMessageBox::No);
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Não"));
        QCOMPARE(box->buttonRole(box->button(QMessageBox::No)), QMessageBox::NoRole);
    }
}

void TstMensagens::quebraDeLinha()
{
    // A carriage return in the message must arrive as a line feed. The format must be plain text,
    // or Qt could take a message that looks like markup for rich text.
    std::unique_ptr<QMessageBox> box(GuiNotifier::criarCaixa(
        Notifier::Kind::Informacao, QStringLiteral("A data do recebimento não pode ser\rmaior que a data do sistema")));
    QCOMPARE(box->text(), QStringLiteral("A data do recebimento não pode ser\nmaior que a data do sistema"));
    QCOMPARE(box->textFormat(), Qt::PlainText);
}

// A prompt that waits for the user (a diskette to insert): "Ok" goes on,
// "Cancelar" and Esc cancel; Enter is "Ok".
void TstMensagens::aguardar_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<bool>("resposta");
    QTest::newRow("Ok") << "Ok" << true;
    QTest::newRow("Cancelar") << "Cancelar" << false;
    QTest::newRow("Esc") << "Esc" << false;
    QTest::newRow("Enter") << "Enter" << true;
}

void TstMensagens::aguardar()
{
    QFETCH(QString, acao);
    QFETCH(bool, resposta);
    QApplication::setApplicationDisplayName(QStringLiteral("ZENTRA"));
    {
        // This first box is only inspected, and the inner block destroys it before the real prompt
        // opens. Its labels are compared exactly: "Ok" here, against "OK" in the boxes of
        // criarCaixa.
        std::unique_ptr<QMessageBox> box(GuiNotifier::criarCaixaAguardar(QStringLiteral("Dados\rInsira o disco 2")));
        QCOMPARE(box->windowTitle(), QStringLiteral("ZENTRA"));
        QCOMPARE(box->text(), QStringLiteral("Dados\nInsira o disco 2"));
        QStringList textos;
        for (QAbstractButton* b : box->buttons())
            textos << b->text();
        textos.sort();
        QCOMPARE(textos, (QStringList{"Cancelar", "Ok"}));
    }
    QString visto;
    // aguardar does not return until the prompt is answered, so the answer is scheduled
    // beforehand. The zero timer fires once the prompt's own event loop runs, when the box is
    // already the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Kept outside the lambda because the box is gone when aguardar returns. If no box was
        // found, visto stays empty and the last comparison fails.
        visto = box->text();
        if (acao == "Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (acao == "Enter")
            QTest::keyClick(box, Qt::Key_Return);
        else
            for (QAbstractButton* b : box->buttons())
                if (b->text() == acao)
                    b->click();
    });
    GuiNotifier gui;
    // Blocks until the timer above has answered; true stands for "Ok" or Enter, false for
    // "Cancelar" or Esc.
    QCOMPARE(gui.aguardar(QStringLiteral("Insira o disco 2 na unidade A: e clique em Ok.")), resposta);
    QCOMPARE(visto, QStringLiteral("Insira o disco 2 na unidade A: e clique em Ok."));
}

QTEST_MAIN(TstMensagens)
#include "tst_mensagens.moc"
