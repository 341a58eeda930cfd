#pragma once
#include "data/Dataset.h"
#include "common/EditMask.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTableView>

#include <functional>

namespace zentra {

// One column of a grid: the field it shows, its title and width in pixels
// (0: fitted to its contents), alignment, and optionally an edit mask through
// which the value is shown ("99.999.999/9999-99;0;_") or a function that turns
// the stored value into the text shown.
struct GridColumn {
    QString field;
    QString title;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString mask;
    std::function<QString(const QString&)> format;
};

// The rows of a dataset as a read-only table model. The rows are read when
// the dataset opens (and on reload()); each row remembers the dataset's
// bookmark for it, so a row can be made the dataset's current record and the
// current record found among the rows. Dates show as "dd/mm/yyyy".
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);

    void setDataset(db::Dataset* dataset);
    db::Dataset* dataset() const { return m_ds; }
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_colunas; }
    // The colour of a row's text (an invalid colour: the view's own).
    void setRowColor(std::function<QColor(int row)> cor) { m_corLinha = std::move(cor); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Stored value (as text) of a field in a row; "" for an unknown field.
    QString value(int row, const QString& field) const;
    // Row of the dataset's current record; -1 when none.
    int currentRow() const;
    // Makes a row the dataset's current record.
    bool moveTo(int row);
    // Reads the rows again (done by itself when the dataset opens or closes).
    void reload();
    // A query read in windows gives its further rows when the view scrolls to them.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The dataset's current record is another row.
    void currentRowChanged(int row);

private:
    std::function<QColor(int)> m_corLinha;
    void aoMudarEstado();
    void aoMudarRegistro();
    void aoLerLinhas(int primeira, int ultima);
    void acrescenta(db::Query* q, int primeira, int ultima);

    QPointer<db::Dataset> m_ds;
    QList<GridColumn> m_colunas;
    QStringList m_campos;               // every field of the dataset
    QVector<QVector<QVariant>> m_linhas; // values of each row, in m_campos order
    QVector<QVariant> m_marcas;          // bookmark of each row
    QHash<QString, int> m_linhaDaMarca;
    QList<EditMask> m_mascaras;
    bool m_lendo = false;
    bool m_aberto = false;
};

// A grid over a query (Dbgd_ lists): named columns, whole-row selection, and
// the current row following the dataset's current record both ways: moving
// the record moves the row, and the user moving the row (click, arrow keys)
// moves the record. rowChosen is emitted when the user clicks a row or lets go
// of an arrow key, the moments at which the screens position their tables.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);

    void setDataset(db::Dataset* dataset);
    db::Dataset* dataset() const { return m_model->dataset(); }
    void setColumns(const QList<GridColumn>& columns);
    DatasetModel* datasetModel() const { return m_model; }

signals:
    void rowChosen(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void seguirRegistro(int row);
    void aplicaLarguras();

    DatasetModel* m_model;
    bool m_seguindo = false;
};

} // namespace zentra
