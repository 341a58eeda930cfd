/*
 * Shows a text file in a read-only fixed-pitch view and prints it. abrir fills the editor and sets
 * the title; the print dialog takes that title and hands its printer to imprimirEm, which can also
 * be called directly. Closing the window deletes it, so it must be created with new and not kept
 * by a raw pointer.
 */
#include "transfer/TextWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

namespace zentra {

TextWindow::TextWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Frm_Texto"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    Mem_Texto = new QPlainTextEdit(this);
    Mem_Texto->setObjectName(QStringLiteral("Mem_Texto"));
    Mem_Texto->setReadOnly(true);
    Mem_Texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    Mem_Texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lay->addWidget(Mem_Texto, 1);

    auto* botoes = new QHBoxLayout;
    Btn_Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Btn_Imprimir->setObjectName(QStringLiteral("Btn_Imprimir"));
    Btn_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Btn_Fechar->setObjectName(QStringLiteral("Btn_Fechar"));
    botoes->addStretch(1);
    botoes->addWidget(Btn_Imprimir);
    botoes->addWidget(Btn_Fechar);
    lay->addLayout(botoes);

    connect(Btn_Imprimir, &QPushButton::clicked, this, &TextWindow::imprimir);
    connect(Btn_Fechar, &QPushButton::clicked, this, &QWidget::close);

    // Wide enough for the report's longest lines (74 characters).
    const QFontMetrics fm(Mem_Texto->font());
    // Six columns are spare over the longest line; in a fixed-pitch font the width of M holds for
    // the other characters too.
    resize(fm.horizontalAdvance(QString(80, QLatin1Char('M'))) + 60, 560);
}

bool TextWindow::abrir(const QString& caminho)
{
    QFile f(caminho);
    // A failed open returns before anything is touched, so the earlier text, path and title stay.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Latin-1 maps each byte to one character, so decoding cannot fail.
    QString texto = QString::fromLatin1(f.readAll());
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Mem_Texto->setPlainText(texto);
    m_caminho = caminho;
    setWindowTitle(QFileInfo(caminho).fileName());
    return true;
}

QString TextWindow::texto() const { return Mem_Texto->toPlainText(); }

void TextWindow::imprimir()
{
    QPrinter impressora;
    QPrintDialog dlg(&impressora, this);
    dlg.setWindowTitle(QStringLiteral("Imprimir ") + windowTitle());
    if (dlg.exec() == QDialog::Accepted)
        imprimirEm(impressora);
}

void TextWindow::imprimirEm(QPrinter& impressora) const
{
    // The font is set on a clone, leaving the displayed document untouched; the clone has no
    // parent, so the unique_ptr frees it.
    std::unique_ptr<QTextDocument> doc(Mem_Texto->document()->clone());
    doc->setDefaultFont(Mem_Texto->font());
    doc->print(&impressora);
}

} // namespace zentra
