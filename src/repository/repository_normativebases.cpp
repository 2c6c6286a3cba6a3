// Normative bases: the section tree, normatives, prices, general and private coefficients and the
// named parameters of the numbered table families "geo<N>_base<K>".

#include "repository.h"

#include "generalcoefficient5entity.h"
#include "generalcoefficient6entity.h"
#include "normativeentity.h"
#include "normativeparameterentity.h"
#include "normativetreeentity.h"
#include "price5entity.h"
#include "price8entity.h"
#include "privatecoefficient5entity.h"
#include "privatecoefficient6entity.h"
#include "repository_p.h"

namespace {
// The kinds of table every base may have; the kind is the K of "geo<N>_base<K>".
enum TableKind : unsigned char {
    // Each value is the K in the table name: tableOf(3, Prices) gives "geo3_base3", the table
    // SelectPricesOfTable86 reads.
    SectionTree = 1,
    Normatives = 2,
    Prices = 3,
    PrivateCoefficients = 4,
    GeneralCoefficients = 5,
    Parameters = 6,
};

// The base numbers whose tables or rows differ from the common shape.
enum BaseNumber : unsigned char {
    // Base 5 reads its own price, general and private coefficient types, bases 8 and 9 read
    // Price8Entity, and base 6 keeps its normatives in its kind 5 table and its private
    // coefficients in their own shape.
    Base5 = 5,
    Base6 = 6,
    Base8 = 8,
    Base9 = 9,
};

QString tableOf(unsigned char base, unsigned char kind)
{
    // The int casts make both numbers print as decimal digits: tableOf(Base6, Parameters) gives
    // "geo6_base6".
    return QStringLiteral("geo%1_base%2").arg(int(base)).arg(int(kind));
}

const auto SelectAll = QStringLiteral("SELECT * FROM %1");
const auto WhereEquals = QStringLiteral(" WHERE %1 = %2");
const auto OrderById = QStringLiteral(" ORDER BY id");

// The lists narrow to one parent or nd key only when the key is above 0.
QString selectRows(const QString &table, const char *keyColumn, int key, bool ordered)
{
    // Example: selectRows("geo5_base3", "nd", 12, true) gives "SELECT * FROM geo5_base3 WHERE nd =
    // 12 ORDER BY id"; with key 0 the same call reads the whole table.
    QString sql = SelectAll.arg(table);
    // A null keyColumn also means no filter, whatever the key.
    if (keyColumn && key > 0)
        sql += WhereEquals.arg(QLatin1String(keyColumn)).arg(key);
    if (ordered)
        sql += OrderById;
    return sql;
}

QString selectAll(const QString &table)
{
    // Whole table, in whatever order the server returns it.
    return selectRows(table, nullptr, 0, false);
}

QString selectById(const QString &table, int id)
{
    // Unlike selectRows, the id filter is always added, even for 0 or a negative id.
    return SelectAll.arg(table) + WhereEquals.arg(QStringLiteral("id")).arg(id);
}

// Only name, parent and nd change; the row is found by its id.
const auto UpdateTreeNode = QStringLiteral("UPDATE %1 SET name=:name, parent=:parent, nd=:nd WHERE id=:id");
// Only the seven columns listed are written; every other column of the normative keeps its stored
// value.
const auto UpdateNormative = QStringLiteral("UPDATE %1 SET deyst=:deyst, par_num=:par_num, par1=:par1, par2=:par2, "
                                            "par3=:par3, par4=:par4, koefs2=:koefs2 WHERE id=:id");

// A fixed table, base 3's prices, and a LIKE whose trailing % matches any rest of col3 after the
// literal prefix.
const auto SelectPricesOfTable86 = QStringLiteral("SELECT * FROM geo3_base3 WHERE col3 LIKE 'Табл. 86,%'");
// %2 takes the extra column list of bases 5 and 8, or an empty string, just before the WHERE.
const auto UpdatePrice = QStringLiteral(
    "UPDATE %1 SET col2=:col2, col3=:col3, par1v=:par1v, par2v=:par2v, par3v=:par3v, par4v=:par4v, "
    "value_p=:value_p, value_k=:value_k, value_l=:value_l, measure=:measure, koefs=:koefs%2 WHERE id=:id");
const auto Price5Columns = QStringLiteral(", tz_r=:tz_r, tz_s=:tz_s");
const auto Price8Columns = QStringLiteral(", value_p_c=:value_p_c, value_k_c=:value_k_c");

// General and private coefficients share the statement; base 5's private ones add their amounts.
const auto UpdateCoefficient = QStringLiteral("UPDATE %1 SET name=:name, col2=:col2, col3=:col3, value_p=:value_p, "
                                              "value_k=:value_k, value_l=:value_l%2 WHERE id=:id");
const auto Coefficient5Columns = QStringLiteral(", tz_s=:tz_s, tz_r=:tz_r");
// "Group" is a reserved word and "AmountIsInt" a mixed-case name: PostgreSQL finds either only quoted.
const auto UpdatePrivateCoefficient6
    = QStringLiteral("UPDATE geo6_base4 SET nd=:nd, name=:name, full_name=:full_name, basis=:basis, "
                     "value_p=:value_p, value_k=:value_k, value_l=:value_l, value_dop1=:value_dop1, "
                     "value_dop2=:value_dop2, non_standard=:non_standard, is_pol=:is_pol, is_kam=:is_kam, "
                     "is_lab=:is_lab, is_dop1=:is_dop1, is_dop2=:is_dop2, formula=:formula, min_value=:min_value, "
                     "max_value=:max_value, hint=:hint, \"Group\"=:gr, \"AmountIsInt\"=:AmountIsInt WHERE id = :id");

// The name is bound, never written into the text: a quote in it can neither break the statement
// nor make a stored name look absent (which would insert a second row for it).
const auto SelectParameterValue = QStringLiteral("SELECT value FROM %1 WHERE name = :name");
// Insert and update both bind name and value, like the look-up.
const auto InsertParameter = QStringLiteral("INSERT INTO %1 (name, value) VALUES (:name, :value)");
const auto UpdateParameter = QStringLiteral("UPDATE %1 SET value=:value WHERE name=:name");
// Reads a prices table, not the parameter table; GROUP BY returns each distinct value of the
// chosen column for key nd once and ORDER BY min(id) keeps the order of first appearance: values
// "A", "B", "A" in ids 4, 5, 6 give "A", "B".
const auto SelectParameterValues
    = QStringLiteral("SELECT par%3v FROM %1 WHERE nd = %2 GROUP BY par%3v ORDER BY min(id)");

// The first row named @p name; empty when there is none or the look-up failed.
QSqlRecord findParameter(RepositoryConnection &connection, unsigned char base, const QString &name)
{
    // The lambda binds :name before the statement runs; only the first row of the outcome is kept.
    const std::optional<RepositoryConnection::Outcome> outcome
        = connection.runPrepared(SelectParameterValue.arg(tableOf(base, Parameters)), RepositoryConnection::Effect::Reads,
                                 [&name](StatementValues &values) { values.set(QLatin1String(":name"), name); });
    // A failed run yields the same empty record as a name with no row.
    return outcome ? outcome->firstRow : QSqlRecord();
}

// Nothing with a key of 0 or below was ever stored, so such an update is refused without a statement.
bool updateStoredRow(RepositoryConnection &connection, const QString &sql, const QObject *entity,
                     std::initializer_list<std::pair<const char *, const char *>> aliases = {})
{
    // Built first so it spans the refusal as well as the update.
    const RepositoryConnection::Operation operation(connection);
    // A null entity is refused the same way, before its id is read.
    return entity && entity->property("id").toInt() > 0
        && RepositoryStatements::updateFromProperties(connection, sql, entity, aliases);
}
} // namespace

using namespace RepositoryStatements;

QList<NormativeTreeEntity *> Repository::getAllNormativeTreeEntities(unsigned char base) const
{
    // Every row of the base's section tree, unordered.
    return readList<NormativeTreeEntity>(*m_connection, selectAll(tableOf(base, SectionTree)),
                                         Mappings::normativeTree());
}

QList<NormativeTreeEntity *> Repository::getNormativeTreeEntities(unsigned char base, int parent) const
{
    // Every parent is a filter here, 0 and negative ones included.
    const QString sql
        = SelectAll.arg(tableOf(base, SectionTree)) + WhereEquals.arg(QStringLiteral("parent")).arg(parent) + OrderById;
    return readList<NormativeTreeEntity>(*m_connection, sql, Mappings::normativeTree());
}

int Repository::createNormativeTreeEntity(unsigned char base, const NormativeTreeEntity *node,
                                          bool includePrimaryKey) const
{
    // The table name is built here and passed to createEntity with includePrimaryKey unchanged.
    return createEntity(node, tableOf(base, SectionTree), includePrimaryKey);
}

bool Repository::updateNormativeTreeEntity(unsigned char base, NormativeTreeEntity *node) const
{
    return updateStoredRow(*m_connection, UpdateTreeNode.arg(tableOf(base, SectionTree)), node);
}

QList<NormativeEntity *> Repository::getNormativeEntities(int base) const
{
    return readList<NormativeEntity>(*m_connection, selectAll(tableOf(base, Normatives)), Mappings::normative());
}

NormativeEntity *Repository::getNormativeEntity(int base, int id) const
{
    return readOne<NormativeEntity>(*m_connection, selectById(tableOf(base, Normatives), id), Mappings::normative());
}

QList<NormativeEntity *> Repository::getNormativeEntities6() const
{
    // Base 6's normatives are read from its kind 5 table, geo6_base5, with the normative mapping.
    return readList<NormativeEntity>(*m_connection, selectAll(tableOf(Base6, GeneralCoefficients)),
                                     Mappings::normative());
}

NormativeEntity *Repository::getNormativeEntity6(int id) const
{
    return readOne<NormativeEntity>(*m_connection, selectById(tableOf(Base6, GeneralCoefficients), id),
                                    Mappings::normative());
}

int Repository::createNormativeEntity(unsigned char base, const NormativeEntity *entity, bool includePrimaryKey) const
{
    // Both public create methods differ only in the kind they pass: Normatives here,
    // GeneralCoefficients in createNormativeEntity6.
    return createNormativeEntity(base, Normatives, entity, includePrimaryKey);
}

int Repository::createNormativeEntity6(unsigned char base, const NormativeEntity *entity, bool includePrimaryKey) const
{
    return createNormativeEntity(base, GeneralCoefficients, entity, includePrimaryKey);
}

bool Repository::updateNormativeEntity(unsigned char base, const NormativeEntity *entity) const
{
    return updateNormativeEntity(base, Normatives, entity);
}

bool Repository::updateNormativeEntity6(const NormativeEntity *entity) const
{
    // Fixed to geo6_base5, the same table getNormativeEntity6 reads.
    return updateNormativeEntity(Base6, GeneralCoefficients, entity);
}

int Repository::createNormativeEntity(unsigned char base, unsigned char kind, const NormativeEntity *entity,
                                      bool includePrimaryKey) const
{
    return createEntity(entity, tableOf(base, kind), includePrimaryKey);
}

bool Repository::updateNormativeEntity(unsigned char base, unsigned char kind, const NormativeEntity *entity) const
{
    // One UpdateNormative statement serves every base and kind; only the table name differs.
    return updateStoredRow(*m_connection, UpdateNormative.arg(tableOf(base, kind)), entity);
}

QList<PriceEntity *> Repository::getPrices(unsigned char base, int nd, bool ordered) const
{
    // The nd filter applies only for nd above 0, so getPrices(base, 0, ...) returns every price of
    // the base.
    const QString sql = selectRows(tableOf(base, Prices), "nd", nd, ordered);
    // Each branch builds the subclass its base's rows fill and returns it as PriceEntity: base 5
    // Price5Entity, bases 8 and 9 Price8Entity, any other plain PriceEntity.
    switch (base) {
    case Base5:
        return readList<Price5Entity, PriceEntity>(*m_connection, sql, Mappings::price5());
    case Base8:
    case Base9:
        return readList<Price8Entity, PriceEntity>(*m_connection, sql, Mappings::price8());
    default:
        return readList<PriceEntity>(*m_connection, sql, Mappings::price());
    }
}

QList<PriceEntity *> Repository::get_prices_geo3_t86() const
{
    // Plain PriceEntity objects with the common mapping, as for any base without its own type.
    return readList<PriceEntity>(*m_connection, SelectPricesOfTable86, Mappings::price());
}

int Repository::createPriceEntity(unsigned char base, const PriceEntity *price, bool includePrimaryKey) const
{
    return createEntity(price, tableOf(base, Prices), includePrimaryKey);
}

bool Repository::updatePriceEntity(unsigned char base, PriceEntity *price)
{
    // The extra amounts of bases 5 and 8 are written only from an object that carries them: from
    // any other object their placeholders would stay unbound and overwrite the stored amounts with
    // NULL. Base 9 writes the common columns only.
    QString extraColumns;
    // qobject_cast gives null for an object of another class: a Price8Entity updated in base 8
    // appends value_p_c and value_k_c, the same object in base 9 appends nothing.
    if (base == Base5 && qobject_cast<Price5Entity *>(price))
        extraColumns = Price5Columns;
    else if (base == Base8 && qobject_cast<Price8Entity *>(price))
        extraColumns = Price8Columns;
    // The two-argument arg fills %1 and %2 in one pass, so nothing in the table name can be taken
    // for a later marker.
    return updateStoredRow(*m_connection, UpdatePrice.arg(tableOf(base, Prices), extraColumns), price);
}

QList<GeneralCoefficientEntity *> Repository::getGeneralCoefficients(unsigned char base, bool ordered) const
{
    const QString sql = selectRows(tableOf(base, GeneralCoefficients), nullptr, 0, ordered);
    // Only base 5 reads the subclass; the list is still typed GeneralCoefficientEntity.
    if (base == Base5)
        return readList<GeneralCoefficient5Entity, GeneralCoefficientEntity>(*m_connection, sql,
                                                                             Mappings::generalCoefficient5());
    return readList<GeneralCoefficientEntity>(*m_connection, sql, Mappings::coefficient());
}

QList<GeneralCoefficient6Entity *> Repository::getGeneralCoefficients6() const
{
    // Reads the same table as getNormativeEntities6, but into GeneralCoefficient6Entity objects
    // through the normative mapping.
    return readList<GeneralCoefficient6Entity>(*m_connection, selectAll(tableOf(Base6, GeneralCoefficients)),
                                               Mappings::normative());
}

int Repository::createGeneralCoefficient(unsigned char base, const GeneralCoefficientEntity *coefficient,
                                         bool includePrimaryKey) const
{
    return createEntity(coefficient, tableOf(base, GeneralCoefficients), includePrimaryKey);
}

bool Repository::updateGeneralCoefficient(unsigned char base, GeneralCoefficientEntity *coefficient) const
{
    // General coefficients of every base, 5 included, write only the common columns: %2 is empty.
    return updateStoredRow(*m_connection, UpdateCoefficient.arg(tableOf(base, GeneralCoefficients), QString()),
                           coefficient);
}

QList<NormativeParameterEntity *> Repository::getNormativeParameters(unsigned char base) const
{
    return readList<NormativeParameterEntity>(*m_connection, selectAll(tableOf(base, Parameters)),
                                              Mappings::normativeParameter());
}

NormativeParameterEntity *Repository::getNormativeParameter(unsigned char base, const QString &name) const
{
    const QSqlRecord found = findParameter(*m_connection, base, name);
    // An empty record, from a missing name or a failed look-up, gives null and creates nothing.
    if (found.isEmpty())
        return nullptr;
    auto *parameter = new NormativeParameterEntity;
    // The one record found is mapped onto a newly created entity through the normative parameter
    // mapping.
    Mappings::normativeParameter().map(found, parameter);
    return parameter;
}

bool Repository::setNormativeParameter(unsigned char base, const QString &name, const QString &value) const
{
    // A failed look-up counts as a missing name: the insert then tells whether the table is there,
    // and its error, as the last statement's, is the operation's.
    const bool stored = !findParameter(*m_connection, base, name).isEmpty();
    // Example: with "k1" stored its value is updated in place; otherwise a new row named "k1" is
    // inserted.
    return stored ? updateNormativeParameter(base, name, value) : insertNormativeParameter(base, name, value);
}

QStringList Repository::getNormativeParameterValues(unsigned char base, int nd, int index) const
{
    // The arg calls fill %1 with the prices table, %2 with nd and %3 with index, which names the
    // column: index 3 reads par3v.
    return readFirstColumn<QString>(*m_connection, SelectParameterValues.arg(tableOf(base, Prices)).arg(nd).arg(index));
}

bool Repository::insertNormativeParameter(unsigned char base, const QString &name, const QString &value) const
{
    return execBoundReported(*m_connection, InsertParameter.arg(tableOf(base, Parameters)),
                             {{":name", name}, {":value", value}});
}

bool Repository::updateNormativeParameter(unsigned char base, const QString &name, const QString &value) const
{
    // Updates every row with that name, if several exist.
    return execBoundReported(*m_connection, UpdateParameter.arg(tableOf(base, Parameters)),
                             {{":name", name}, {":value", value}});
}

QList<PrivateCoefficientEntity *> Repository::getPrivateCoefficients(unsigned char base, int parent, bool ordered) const
{
    // Filtered by parent only when parent is above 0; ordered by id on request.
    return readList<PrivateCoefficientEntity>(*m_connection,
                                              selectRows(tableOf(base, PrivateCoefficients), "parent", parent, ordered),
                                              Mappings::privateCoefficient());
}

QList<PrivateCoefficient5Entity *> Repository::getPrivateCoefficients5(int parent) const
{
    // Base 5's own type, never ordered.
    return readList<PrivateCoefficient5Entity>(*m_connection,
                                               selectRows(tableOf(Base5, PrivateCoefficients), "parent", parent, false),
                                               Mappings::privateCoefficient5());
}

QList<PrivateCoefficient6Entity *> Repository::getPrivateCoefficients6(int nd) const
{
    // Base 6 narrows by nd, not by parent, and only when nd is above 0.
    return readList<PrivateCoefficient6Entity>(*m_connection,
                                               selectRows(tableOf(Base6, PrivateCoefficients), "nd", nd, false),
                                               Mappings::privateCoefficient6());
}

int Repository::createPrivateCoefficient(unsigned char base, const PrivateCoefficientEntity *coefficient,
                                         bool includePrimaryKey) const
{
    return createEntity(coefficient, tableOf(base, PrivateCoefficients), includePrimaryKey);
}

int Repository::createPrivateCoefficient(const PrivateCoefficient6Entity *coefficient, bool includePrimaryKey) const
{
    // No base argument: the table is always geo6_base4.
    return createEntity(coefficient, tableOf(Base6, PrivateCoefficients), includePrimaryKey);
}

bool Repository::updatePrivateCoefficient(unsigned char base, PrivateCoefficientEntity *coefficient) const
{
    // An empty %2: any base, 5 included, writes only the common columns through this overload.
    return updateStoredRow(*m_connection, UpdateCoefficient.arg(tableOf(base, PrivateCoefficients), QString()),
                           coefficient);
}

bool Repository::updatePrivateCoefficient(PrivateCoefficient5Entity *coefficient) const
{
    // Base 5's overload appends tz_s and tz_r to the common columns.
    return updateStoredRow(
        *m_connection, UpdateCoefficient.arg(tableOf(Base5, PrivateCoefficients), Coefficient5Columns), coefficient);
}

bool Repository::updatePrivateCoefficient(PrivateCoefficient6Entity *coefficient) const
{
    // The :gr placeholder stands for the quoted "Group" column; the alias pair given with it ties
    // :gr to that name.
    return updateStoredRow(*m_connection, UpdatePrivateCoefficient6, coefficient, {{":gr", "Group"}});
}
