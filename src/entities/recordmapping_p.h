#ifndef OSTIVSHARED_RECORDMAPPING_P_H
#define OSTIVSHARED_RECORDMAPPING_P_H

#include <QDate>
#include <QObject>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

#include <initializer_list>
#include <type_traits>
#include <vector>

namespace detail {
template<typename Setter> struct SetterTraits;

template<typename Entity, typename Argument> struct SetterTraits<void (Entity::*)(Argument)>
{
    using Class = Entity;
    using Value = std::decay_t<Argument>;
};
} // namespace detail

/**
 * One value of a row as the engine delivers it, read without Qt's driver: what a native list read
 * hands to the mapping. variant() is the same value as the driver would have delivered it, so that
 * every conversion off the direct paths gives exactly what the driver's path gives.
 */
struct RawValue
{
    enum class Kind { Null, Integer, Real, Bool, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0.0;
    const char *data = nullptr; // Text (UTF-8) and Blob; not terminated
    int size = 0;
    int nullType = QMetaType::QString; // the type of the driver's null value
    bool narrowInteger = false; // the driver delivers the integer as an int rather than a qlonglong
    int textType = QMetaType::QString; // what the driver makes of Text: a QString, or a QDate

    QVariant variant() const
    {
        switch (kind) {
        case Kind::Null:
            return QVariant(QVariant::Type(nullType));
        case Kind::Integer:
            return narrowInteger ? QVariant(int(integer)) : QVariant(qlonglong(integer));
        case Kind::Real:
            return real;
        case Kind::Bool:
            return integer != 0;
        case Kind::Text:
            if (textType == QMetaType::QDate)
                return QDate::fromString(QString::fromLatin1(data, size), Qt::ISODate);
            return QString::fromUtf8(data, size);
        case Kind::Blob:
            return QByteArray(data, size);
        }
        return QVariant();
    }
};

/**
 * How the fields of a query record fill one entity class: a list of field names, each with the
 * setter that takes the field's value converted to the setter's argument type.
 *
 * Looking a field up by name (QSqlRecord::indexOf) is a case-insensitive linear search, and reading
 * a value out of a QSqlRecord copies its field. A list read therefore resolves the positions once
 * against the layout of its result and then reads every row straight from the query by index, while
 * mapping one record resolves and reads in one go. Both give the by-name semantics:
 * a missing field reads as the empty value of its type, an optional field leaves its member alone.
 */
class RecordMapping
{
public:
    /** The setter of one field, fed from the driver's value or from the engine's raw one. */
    struct Assigner
    {
        void (*fromVariant)(QObject *, const QVariant &);
        void (*fromRaw)(QObject *, const RawValue &);
    };

    enum class Presence { Required, Optional };

    struct Field
    {
        const char *name;
        Assigner assign;
        Presence presence = Presence::Required;
    };

    class Resolved
    {
    public:
        bool isResolved() const { return m_resolved; }
        /** Fills @p entity from @p row: a QSqlRecord, or a QSqlQuery positioned on a row. */
        template<typename Row> void apply(const Row &row, QObject *entity) const
        {
            for (const Column &column : m_columns)
                column.assign.fromVariant(entity, column.index < 0 ? QVariant() : row.value(column.index));
        }
        /** Fills @p entity from a row read natively: @p value(index) gives the raw value of a column. */
        template<typename RawRow> void applyRaw(const RawRow &row, QObject *entity) const
        {
            for (const Column &column : m_columns) {
                if (column.index < 0)
                    column.assign.fromVariant(entity, QVariant());
                else
                    column.assign.fromRaw(entity, row.value(column.index));
            }
        }

    private:
        friend class RecordMapping;
        struct Column
        {
            int index;
            Assigner assign;
        };
        std::vector<Column> m_columns;
        bool m_resolved = false;
    };

    RecordMapping(std::initializer_list<Field> fields)
        : m_fields(fields)
    {
    }
    /** A subclass's mapping: the base's fields, then its own. */
    RecordMapping(const RecordMapping &base, std::initializer_list<Field> more)
        : m_fields(base.m_fields)
    {
        m_fields.insert(m_fields.end(), more);
    }

    Resolved resolve(const QSqlRecord &layout) const
    {
        Resolved resolved;
        resolved.m_columns.reserve(m_fields.size());
        for (const Field &field : m_fields) {
            const int index = layout.indexOf(QLatin1String(field.name));
            if (index < 0 && field.presence == Presence::Optional)
                continue;
            resolved.m_columns.push_back({index, field.assign});
        }
        resolved.m_resolved = true;
        return resolved;
    }

    void map(const QSqlRecord &record, QObject *entity) const { resolve(record).apply(record, entity); }

private:
    std::vector<Field> m_fields;
};

// The QVariant::toX conversions take direct paths for the types the drivers deliver (a qlonglong from
// SQLite into an int, text into a QUuid or a QDate); value<T>() goes through the generic converter.
template<typename T> T convert(const QVariant &value)
{
    if constexpr (std::is_same_v<T, int>)
        return value.toInt();
    else if constexpr (std::is_same_v<T, double>)
        return value.toDouble();
    else if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<T, QUuid>)
        return value.toUuid();
    else if constexpr (std::is_same_v<T, QDate>)
        return value.toDate();
    else
        return value.value<T>();
}

namespace detail {
// An ISO date "yyyy-MM-dd" as QDate::fromString(text, Qt::ISODate) reads it, without making a
// QString first; any other text goes that way.
inline QDate isoDate(const char *text, int size)
{
    const auto digits = [text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    if (size == 10 && text[4] == '-' && text[7] == '-') {
        const int year = digits(0, 4);
        const int month = digits(5, 2);
        const int day = digits(8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    return QDate::fromString(QString::fromLatin1(text, size), Qt::ISODate);
}

template<auto Setter> void assignVariant(QObject *entity, const QVariant &value)
{
    using Traits = SetterTraits<decltype(Setter)>;
    (static_cast<typename Traits::Class *>(entity)->*Setter)(convert<typename Traits::Value>(value));
}

// The direct paths take the value as the engine gives it where the driver's conversion is plainly
// the same (an integer into an int, UTF-8 text into a QString); everything else goes through the
// value the driver would have made, and so through the very conversion the driver's path uses.
template<auto Setter> void assignRaw(QObject *entity, const RawValue &value)
{
    using Traits = SetterTraits<decltype(Setter)>;
    using T = typename Traits::Value;
    auto *target = static_cast<typename Traits::Class *>(entity);
    using Kind = RawValue::Kind;
    if constexpr (std::is_same_v<T, int>) {
        if (value.kind == Kind::Integer)
            return (target->*Setter)(int(value.integer));
    } else if constexpr (std::is_same_v<T, double>) {
        if (value.kind == Kind::Real)
            return (target->*Setter)(value.real);
        if (value.kind == Kind::Integer)
            return (target->*Setter)(double(value.integer));
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.kind == Kind::Bool || value.kind == Kind::Integer)
            return (target->*Setter)(value.integer != 0);
    } else if constexpr (std::is_same_v<T, QString>) {
        if (value.kind == Kind::Text && value.textType == QMetaType::QString)
            return (target->*Setter)(QString::fromUtf8(value.data, value.size));
    } else if constexpr (std::is_same_v<T, QUuid>) {
        if (value.kind == Kind::Text && value.textType == QMetaType::QString)
            return (target->*Setter)(QUuid::fromString(QLatin1String(value.data, value.size)));
    } else if constexpr (std::is_same_v<T, QDate>) {
        if (value.kind == Kind::Text)
            return (target->*Setter)(isoDate(value.data, value.size));
    }
    (target->*Setter)(convert<T>(value.variant()));
}
} // namespace detail

/** The assignment of one field through @p Setter, converting the value to the setter's argument type. */
template<auto Setter>
constexpr RecordMapping::Assigner assign {&detail::assignVariant<Setter>, &detail::assignRaw<Setter>};

#endif
