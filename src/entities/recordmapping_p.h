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
    using Assign = void (*)(QObject *, const QVariant &);

    enum class Presence { Required, Optional };

    struct Field
    {
        const char *name;
        Assign assign;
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
                column.assign(entity, column.index < 0 ? QVariant() : row.value(column.index));
        }

    private:
        friend class RecordMapping;
        struct Column
        {
            int index;
            Assign assign;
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

/** The assignment of one field through @p Setter, converting the value to the setter's argument type. */
template<auto Setter> void assign(QObject *entity, const QVariant &value)
{
    using Traits = detail::SetterTraits<decltype(Setter)>;
    (static_cast<typename Traits::Class *>(entity)->*Setter)(convert<typename Traits::Value>(value));
}

#endif
