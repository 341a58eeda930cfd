#pragma once
#include "print/PageModel.h"
#include "print/ReportOutput.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace zentra::print {

class PageView;

// The print preview: one page at a time, zoom, page navigation, print and
// "Salvar como PDF". It paints from the page model, so what it shows is what
// the PDF and the printer get.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { Fixed, FitWidth, FitPage };

    explicit ReportPreview(PageModel model, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PageModel& model() const { return m_model; }
    int currentPage() const { return m_page; } // 0-based
    int pageCount() const { return m_model.pageCount(); }
    double zoom() const; // 1.0 = 100 %
    ZoomMode zoomMode() const { return m_mode; }
    QString pageLabel() const; // "Página 2 de 5"

    // Writes the PDF without asking for a file; failures go to Msg_Erro.
    bool savePdfTo(const QString& fileName);

    // Toolbar actions by object name: "primeira", "anterior", "proxima",
    // "ultima", "reduzir", "ampliar", "imprimir", "salvarPdf", "fechar".
    QAction* action(const QString& objectName) const;

public slots:
    void setCurrentPage(int index);
    void firstPage() { setCurrentPage(0); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(pageCount() - 1); }
    void setZoom(double factor);
    void setZoomMode(ZoomMode mode);
    void zoomIn();
    void zoomOut();
    // Ask the user (print dialog, file dialog): never called by tests.
    void print();
    void saveAsPdf();

signals:
    void currentPageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void updateView();
    void updateControls();
    double fitZoom(ZoomMode mode) const;

    PageModel m_model;
    int m_page = 0;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::FitWidth;
    QScrollArea* m_scroll;
    PageView* m_view;
    QSpinBox* m_pageSpin;
    QLabel* m_pageTotal;
    QComboBox* m_zoomCombo;
    QList<QAction*> m_actions;
};

// Prints the pages to a printer set up by the caller (its page range, copies).
// Returns false when the printer cannot be started.
bool printPages(const PageModel& model, QPrinter& printer);

// Opens each report in the print preview, modally.
class PreviewReportOutput : public ReportOutput {
public:
    explicit PreviewReportOutput(QWidget* parent = nullptr) : m_parent(parent) {}
    void present(const PageModel& model) override;

private:
    QWidget* m_parent;
};

} // namespace zentra::print
