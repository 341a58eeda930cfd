#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace zentra {
class EditMask;
}

namespace zentra::print {

// How a value is shown on a report: dates "dd/mm/yyyy", numbers in Brazilian
// notation ("1.234,56"), the system's edit-mask notation ("99.999.999/9999-99;0"),
// or a function of the caller's. A null or blank value always shows "".
class DisplayFormat {
public:
    enum class Kind { Plain, Date, Time, DateTime, Number, Mask, Custom };

    // Plain: texts as stored; dates as dd/MM/yyyy; numbers in Brazilian notation.
    DisplayFormat() = default;
    // Accepts QDate/QDateTime values and stored ISO texts ("yyyy-MM-dd",
    // "yyyy-MM-ddTHH:mm:ss"); a text that is not a date shows as it is.
    static DisplayFormat date(const QString& pattern = QStringLiteral("dd/MM/yyyy"));
    static DisplayFormat time(const QString& pattern = QStringLiteral("HH:mm:ss"));
    static DisplayFormat dateTime(const QString& pattern = QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Decimal comma, thousands dot when `grouping`; a text that is not a number shows as it is.
    static DisplayFormat number(int decimals = 0, bool grouping = true);
    // The stored text through an edit mask, e.g. "99.999.999/9999-99;0".
    static DisplayFormat mask(const QString& notation);
    static DisplayFormat custom(std::function<QString(const QVariant&)> fn);

    Kind kind() const { return m_kind; }
    QString apply(const QVariant& value) const;

private:
    Kind m_kind = Kind::Plain;
    QString m_pattern;
    int m_decimals = 0;
    bool m_grouping = true;
    std::shared_ptr<const EditMask> m_mask;
    std::function<QString(const QVariant&)> m_fn;
};

} // namespace zentra::print
