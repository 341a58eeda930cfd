/*
 * Copies a dataset's rows into a table model and keeps the view's current row and the dataset's
 * cursor in step. An ordinary dataset is read by walking its cursor from first to last; a query
 * with a fetch size is copied from its loaded rows and grows as the view asks for more. m_lendo
 * silences the dataset's signals during a read, and m_seguindo stops a row selected by the program
 * from moving the cursor again. While the dataset is being edited there is no current row, and the
 * cursor is left alone.
 */
#include "widgets/DBGrid.h"

#include "data/Dataset.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zentra {

// ---------------------------------------------------------------- DatasetModel

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::setDataset(db::Dataset* dataset)
{
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataset;
    if (m_ds) {
        connect(m_ds, &db::Dataset::stateChanged, this, &DatasetModel::aoMudarEstado);
        connect(m_ds, &db::Dataset::recordChanged, this, &DatasetModel::aoMudarRegistro);
        // By the time destroyed is emitted the QPointer is already null, so reload() just empties
        // the model.
        connect(m_ds, &QObject::destroyed, this, &DatasetModel::reload);
        if (auto* q = qobject_cast<db::Query*>(m_ds.data()))
            connect(q, &db::Query::rowsFetched, this, &DatasetModel::aoLerLinhas);
    }
    reload();
}

// The rows hold every field of the dataset, so changing the columns needs no new read. m_mascaras
// is rebuilt with one mask per column, because data() uses the same index for both lists.
void DatasetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_colunas = columns;
    m_mascaras.clear();
    for (const auto& c : m_colunas)
        m_mascaras << EditMask(c.mask);
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_linhas.size()); }
int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_colunas.size()); }

// Field names match without regard to case. An unknown field, a row out of range and a NULL value
// all give the same empty string, so callers cannot tell them apart.
QString DatasetModel::value(int row, const QString& field) const
{
    int i = -1;
    for (int k = 0; k < m_campos.size() && i < 0; ++k)
        if (m_campos[k].compare(field, Qt::CaseInsensitive) == 0)
            i = k;
    if (i < 0 || row < 0 || row >= m_linhas.size())
        return QString();
    const QVariant v = m_linhas[row].value(i);
    return v.isNull() ? QString() : v.toString();
}

// The first rule that applies decides the text: the column's format function, its mask, the
// field's own text handler, then the date format. Only the format function and the handler see
// empty values; a mask is skipped for them so that its literals do not appear alone.
QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size() || index.column() >= m_colunas.size())
        return {};
    const GridColumn& c = m_colunas[index.column()];
    if (role == Qt::TextAlignmentRole)
        return int(c.alignment);
    if (role == Qt::ForegroundRole && m_corLinha) {
        const QColor cor = m_corLinha(index.row());
        return cor.isValid() ? QVariant(cor) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return {};
    QString v = value(index.row(), c.field);
    if (c.format)
        return c.format(v);
    if (!m_mascaras[index.column()].isEmpty())
        return v.isEmpty() ? v : m_mascaras[index.column()].format(v);
    const int i = m_ds ? m_ds->fieldIndex(c.field) : -1;
    if (i >= 0) {
        if (const auto* h = m_ds->textHandler(i); h && h->toText)
            return h->toText(v);
        if (m_ds->fieldType(i) == db::FieldType::Date && !v.isEmpty()) {
            // Only the first ten characters are parsed, which drops a time part:
            // "2024-03-15T10:20:00" shows as "15/03/2024". Text that is no ISO date falls through
            // and shows unchanged.
            const QDate d = QDate::fromString(v.left(10), Qt::ISODate);
            if (d.isValid())
                return d.toString(QStringLiteral("dd/MM/yyyy"));
        }
    }
    return v;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_colunas.value(section).title;
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(m_colunas.value(section).alignment);
    return {};
}

// Finds the row through the text of the dataset's bookmark. The result is -1 when the dataset is
// closed, empty or being edited, and also when the current record is not among the rows read.
int DatasetModel::currentRow() const
{
    if (!m_ds || !m_ds->active() || m_ds->isEmpty() || m_ds->editing())
        return -1;
    return m_linhaDaMarca.value(m_ds->bookmark().toString(), -1);
}

bool DatasetModel::moveTo(int row)
{
    if (!m_ds || !m_ds->active() || m_ds->editing() || row < 0 || row >= m_marcas.size())
        return false;
    // Answering here avoids a needless cursor move, which would send another recordChanged round
    // to the view.
    if (row == currentRow())
        return true;
    try {
        return m_ds->gotoBookmark(m_marcas[row]);
    } catch (const db::DbError&) {
        return false;
    }
}

// Each path out of here must clear m_lendo, end the model reset and then emit currentRowChanged,
// in that order, so that listeners find complete rows and later dataset signals are heard again. A
// dataset being edited leaves the model empty; aoMudarRegistro() reads it once the edit is over.
void DatasetModel::reload()
{
    beginResetModel();
    m_linhas.clear();
    m_marcas.clear();
    m_linhaDaMarca.clear();
    m_campos.clear();
    m_aberto = m_ds && m_ds->active();
    if (m_aberto && !m_ds->editing()) {
        // The scan below moves the cursor. Without this flag its recordChanged signals would reach
        // aoMudarRegistro(), which reloads while m_linhas is still empty and so would start the
        // read again from inside itself.
        m_lendo = true;
        m_campos = m_ds->fieldNames();
        // The cursor's place is kept here so that the scan can put it back.
        const QVariant marca = m_ds->bookmark();
        auto* q = qobject_cast<db::Query*>(m_ds.data());
        if (q && q->fetchSize() > 0) {
            // a query read in windows: the rows read so far, and the next
            // ones as the view asks for them
            acrescenta(q, 0, q->loadedCount() - 1);
            m_lendo = false;
            endResetModel();
            emit currentRowChanged(currentRow());
            return;
        }
        try {
            for (m_ds->first(); !m_ds->eof(); m_ds->next()) {
                QVector<QVariant> linha(m_campos.size());
                for (int i = 0; i < m_campos.size(); ++i)
                    linha[i] = m_ds->field(i).value();
                // Inserted before the row is appended, so the size is this row's index: 0 for the
                // first record.
                m_linhaDaMarca.insert(m_ds->bookmark().toString(), int(m_linhas.size()));
                m_marcas << m_ds->bookmark();
                m_linhas << linha;
            }
            if (marca.isValid())
                m_ds->gotoBookmark(marca);
        } catch (const db::DbError&) {
            // the rows read so far are shown
        }
        m_lendo = false;
    }
    endResetModel();
    emit currentRowChanged(currentRow());
}

// For a query read in windows the bookmark is the row number itself, so the map key "7" and the
// bookmark 7 both stand for loaded row 7. This needs the model's rows to match the query's from 0
// without gaps.
void DatasetModel::acrescenta(db::Query* q, int primeira, int ultima)
{
    for (int r = primeira; r <= ultima; ++r) {
        m_linhaDaMarca.insert(QString::number(r), int(m_linhas.size()));
        m_marcas << QVariant(r);
        m_linhas << q->loadedRow(r);
    }
}

void DatasetModel::aoLerLinhas(int primeira, int ultima)
{
    auto* q = qobject_cast<db::Query*>(m_ds.data());
    // Accepts only a window that continues the rows held: with 100 rows, 100 to 149 is added,
    // while 150 to 199 would leave a gap and is ignored.
    if (!q || m_linhas.size() != primeira || ultima < primeira)
        return;
    beginInsertRows({}, primeira, ultima);
    acrescenta(q, primeira, ultima);
    endInsertRows();
}

// More rows are offered only while the model holds all that the query has loaded. If the two
// counts differ, the next window would not join on and aoLerLinhas() would drop it.
bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    auto* q = qobject_cast<db::Query*>(m_ds.data());
    return !parent.isValid() && q && q->active() && q->fetchSize() > 0 && q->canFetchMore()
        && m_linhas.size() == q->loadedCount();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        qobject_cast<db::Query*>(m_ds.data())->fetchMore(); // rowsFetched adds the rows
}

void DatasetModel::aoMudarEstado()
{
    if (m_lendo)
        return;
    const bool aberto = m_ds && m_ds->active();
    if (!aberto && m_aberto) {
        reload();
    } else if (aberto && !m_aberto) {
        // Read the rows once the dataset has placed itself on its first
        // record (after any calculated fields are worked out).
        m_aberto = true;
        m_linhas.clear();
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A recordChanged may have loaded the rows before this runs; in that case they are
                // not read twice.
                if (m_ds && m_ds->active() && m_linhas.isEmpty() && m_marcas.isEmpty())
                    reload();
            },
            Qt::QueuedConnection);
    }
}

// Normally only passes on the new current row; the stored values are not read again. The exception
// is an empty model over a dataset that has records, as after a first record is inserted and
// posted, which is loaded here.
void DatasetModel::aoMudarRegistro()
{
    if (m_lendo || !m_ds)
        return;
    if (m_ds->active() && m_linhas.isEmpty() && !m_ds->isEmpty() && !m_ds->editing()) {
        reload();
        return;
    }
    emit currentRowChanged(currentRow());
}

// ---------------------------------------------------------------- DBGrid

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DatasetModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control instead of walking through the cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(m_model, &DatasetModel::currentRowChanged, this, &DBGrid::seguirRegistro);
    // A reset brings new contents, so the columns fitted to their contents must be measured again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::aplicaLarguras);
}

void DBGrid::setDataset(db::Dataset* dataset) { m_model->setDataset(dataset); }

void DBGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    aplicaLarguras();
    // The model reset cleared the view's current index, so the dataset's row is selected again.
    seguirRegistro(m_model->currentRow());
}

void DBGrid::aplicaLarguras()
{
    const auto& cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].width > 0)
            setColumnWidth(i, cols[i].width);
        else
            resizeColumnToContents(i);
    }
}

void DBGrid::seguirRegistro(int row)
{
    // setCurrentIndex() calls currentChanged() before it returns; the flag tells it that the
    // dataset led the move and must not be moved in turn.
    m_seguindo = true;
    if (row < 0) {
        clearSelection();
        setCurrentIndex(QModelIndex());
    } else {
        // Keeps the column the user was in, so that following a record does not scroll the grid
        // sideways.
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex idx = m_model->index(row, col);
        setCurrentIndex(idx);
        scrollTo(idx);
    }
    m_seguindo = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A move within the same row is ignored. From no current row, previous.row() is -1, so the
    // first row selected always counts as a move.
    if (!m_seguindo && current.isValid() && current.row() != previous.row())
        m_model->moveTo(current.row());
}

void DBGrid::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // A held arrow key sends auto-repeat releases; skipping them leaves one rowChosen, at the
        // final row.
        if (!event->isAutoRepeat() && currentIndex().isValid())
            emit rowChosen(currentIndex().row());
        break;
    default:
        break;
    }
}

void DBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    // A click below the last row gives an invalid index and chooses nothing.
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && idx.isValid())
        emit rowChosen(idx.row());
}

} // namespace zentra
