/*
 * Turns a stored value into the text a report shows. The static makers fill in a kind and its
 * settings, and apply() picks the conversion by that kind. Values may come typed or as text, so
 * dates and numbers are first read by helpers that accept both; what they cannot read is shown as
 * its own text.
 */
#include "print/DisplayFormat.h"

#include "common/EditMask.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace zentra::print {

namespace {

const QLocale& brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// Zero is not blank; among texts, one made only of spaces is.
bool isBlank(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    return false;
}

// A day or an hour alone is shown as it is kept: its date and time are put
// together in UTC, never through the local time zone (which would read the
// zone's file for every value, and move a midnight that a summer time skips).
QDateTime asDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QTime:
        return QDateTime(QDate(2000, 1, 1), v.toTime(), Qt::UTC);
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    // Ten characters, such as "2024-03-05", are tried as a day first, because the QDateTime parser
    // below would place a day alone in local time.
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (dt.isValid())
        return dt;
    const QDate d = QDate::fromString(s, Qt::ISODate);
    if (d.isValid())
        return QDateTime(d, QTime(0, 0), Qt::UTC);
    // An hour alone, such as "14:30:00", needs some day to form a QDateTime; 2000-01-01 only
    // carries it.
    const QTime t = QTime::fromString(s, Qt::ISODate);
    if (t.isValid())
        return QDateTime(QDate(2000, 1, 1), t, Qt::UTC);
    return {};
}

bool asNumber(const QVariant& v, double* out)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        *out = v.toDouble();
        return true;
    default:
        break;
    }
    // Point notation is tried before Brazilian. "1234.56" is read at once; "1.234,56" fails the
    // first reading and gives 1234.56 in the second. A text both could read, such as "1.234", is
    // therefore 1.234 and not 1234.
    const QString s = v.toString().trimmed();
    bool ok = false;
    *out = QLocale::c().toDouble(s, &ok);
    if (!ok)
        *out = brasil().toDouble(s, &ok);
    return ok;
}

} // namespace

DisplayFormat DisplayFormat::date(const QString& pattern)
{
    DisplayFormat f;
    f.m_kind = Kind::Date;
    f.m_pattern = pattern;
    return f;
}

DisplayFormat DisplayFormat::time(const QString& pattern)
{
    DisplayFormat f;
    f.m_kind = Kind::Time;
    f.m_pattern = pattern;
    return f;
}

DisplayFormat DisplayFormat::dateTime(const QString& pattern)
{
    DisplayFormat f;
    f.m_kind = Kind::DateTime;
    f.m_pattern = pattern;
    return f;
}

DisplayFormat DisplayFormat::number(int decimals, bool grouping)
{
    DisplayFormat f;
    f.m_kind = Kind::Number;
    f.m_decimals = decimals;
    f.m_grouping = grouping;
    return f;
}

DisplayFormat DisplayFormat::mask(const QString& notation)
{
    DisplayFormat f;
    f.m_kind = Kind::Mask;
    // Copies of the format share this one mask object, which is const.
    f.m_mask = std::make_shared<const EditMask>(notation);
    return f;
}

DisplayFormat DisplayFormat::custom(std::function<QString(const QVariant&)> fn)
{
    DisplayFormat f;
    f.m_kind = Kind::Custom;
    f.m_fn = std::move(fn);
    return f;
}

QString DisplayFormat::apply(const QVariant& value) const
{
    // Custom comes before the blank test, so the caller's function also receives null and blank
    // values and decides what they show.
    if (m_kind == Kind::Custom)
        return m_fn ? m_fn(value) : QString();
    if (isBlank(value))
        return {};

    switch (m_kind) {
    case Kind::Plain:
        switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case QMetaType::Double:
        case QMetaType::Float:
            // Uses as few decimals as represent the value: 2.5 shows as "2,5". Whole-number types
            // take the default branch, without grouping.
            return brasil().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        default:
            return value.toString();
        }
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime: {
        const QDateTime dt = asDateTime(value);
        return dt.isValid() ? dt.toString(m_pattern) : value.toString();
    }
    case Kind::Number: {
        double d = 0;
        if (!asNumber(value, &d))
            return value.toString();
        // Works on a copy, since the number options must not change the shared locale. With two
        // decimals 1234.56 gives "1.234,56", or "1234,56" without grouping.
        QLocale l = brasil();
        l.setNumberOptions(m_grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
        return l.toString(d, 'f', m_decimals);
    }
    case Kind::Mask:
        return m_mask->format(value.toString().trimmed());
    case Kind::Custom:
        break;
    }
    return value.toString();
}

} // namespace zentra::print
