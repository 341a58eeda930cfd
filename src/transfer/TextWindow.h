#pragma once
#include <QWidget>

class QPlainTextEdit;
class QPrinter;
class QPushButton;

namespace zentra {

// A plain-text file shown read-only in a window of its own, from which the
// user prints it. The window is not modal and deletes itself when closed.
class TextWindow : public QWidget {
    Q_OBJECT
public:
    explicit TextWindow(QWidget* parent = nullptr);

    // Loads a file of one byte per character (Latin-1) with CR LF or LF line
    // ends; the title is the file's name. False when it cannot be read.
    bool abrir(const QString& caminho);
    QString caminho() const { return m_caminho; }
    QString texto() const;

    // "Imprimir": the print dialog, then the text on the chosen printer.
    void imprimir();
    // The text, in a fixed-width font, on a printer already set up.
    void imprimirEm(QPrinter& impressora) const;

    QPlainTextEdit* Mem_Texto = nullptr;
    QPushButton* Btn_Imprimir = nullptr;
    QPushButton* Btn_Fechar = nullptr;

private:
    QString m_caminho;
};

} // namespace zentra
