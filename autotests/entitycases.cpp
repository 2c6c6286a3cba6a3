/*
 * Builds the table of entity cases, keyed by class name, that the tests going over every entity
 * read from. Each entry pairs a class's meta-object and table name with a factory and two lambdas
 * over a repository: a list read, and a single read that is null where the case has none. The
 * helpers in the anonymous namespace only adapt typed lists and constructors into the type-erased
 * Case fields.
 */
#include "entitycases.h"

#include <OstivShared/OstivShared.h>

namespace {
// Range-constructs a QObject pointer list from the typed list, so only the pointers are copied and
// the objects they point to stay the same ones.
template<typename Entity> Objects objects(const QList<Entity *> &list)
{
    return Objects(list.begin(), list.end());
}

// Fills a Case from the template argument: the class's static meta-object, a factory that returns
// a new default-constructed Entity as a QObject, and the two read functions moved in. Passing
// nullptr for readOne leaves that std::function empty, which callers can test before calling it.
template<typename Entity>
Case entry(const char *table, std::function<Objects(Repository *)> readAll,
           std::function<QObject *(Repository *, const QObject *, int)> readOne)
{
    return {&Entity::staticMetaObject, QLatin1String(table), [] { return static_cast<QObject *>(new Entity); },
            std::move(readAll), std::move(readOne)};
}
} // namespace

const std::map<QString, Case> &entityCases()
{
    // A function-local static, so the map is built on the first call and the same map is returned
    // on every later call. The reference stays valid for the life of the program. The string keys
    // repeat each class name so that a test row can look its case up by name. The version entry's
    // list read is the single read of key 0, and its single read narrows the key to short.
    static const std::map<QString, Case> all {
        {"VatEntity",
         entry<VatEntity>(
             "sprav_nds", [](Repository *r) { return objects(r->getVats(false)); },
             [](Repository *r, const QObject *, int key) { return r->getVat(key); })},
        {"OrganizationEntity",
         entry<OrganizationEntity>(
             "sprav_org", [](Repository *r) { return objects(r->getOrganizations()); },
             [](Repository *r, const QObject *, int key) { return r->getOrganization(key); })},
        {"EmployeeEntity",
         entry<EmployeeEntity>(
             "sprav_sotr", [](Repository *r) { return objects(r->getEmployees()); },
             [](Repository *r, const QObject *, int key) { return r->getEmployee(key); })},
        {"CurrencyEntity",
         entry<CurrencyEntity>(
             "sprav_currency", [](Repository *r) { return objects(r->getCurrencies()); },
             [](Repository *r, const QObject *, int key) { return r->getCurrency(key); })},
        {"RegionEntity",
         entry<RegionEntity>(
             "Regions", [](Repository *r) { return objects(r->getRegions(false)); },
             [](Repository *r, const QObject *written, int) {
                 // Unlike the other entries, this single read ignores the key argument and looks
                 // the row up by the Code property of the object that was written.
                 return r->getRegion(written->property("Code").toInt());
             })},
        {"VersionEntity",
         entry<VersionEntity>(
             "tabVersion", [](Repository *r) { return Objects {r->getVersionEntity(0)}; },
             [](Repository *r, const QObject *, int key) { return r->getVersionEntity(short(key)); })},
        {"DocumentEntity",
         entry<DocumentEntity>(
             "docs", [](Repository *r) { return objects(r->getDocuments()); },
             [](Repository *r, const QObject *, int key) { return r->getDocument(key); })},
        {"ExpenseEntity",
         entry<ExpenseEntity>(
             "doc_expenses", [](Repository *r) { return objects(r->getExpenses(QUuid(), false)); }, nullptr)},
        {"NormativeTreeEntity",
         entry<NormativeTreeEntity>(
             "geo1_base1", [](Repository *r) { return objects(r->getAllNormativeTreeEntities(1)); }, nullptr)},
        {"NormativeEntity",
         entry<NormativeEntity>(
             "geo1_base2", [](Repository *r) { return objects(r->getNormativeEntities(1)); },
             [](Repository *r, const QObject *, int key) { return r->getNormativeEntity(1, key); })},
        {"PriceEntity",
         entry<PriceEntity>(
             "geo1_base3", [](Repository *r) { return objects(r->getPrices(1, 0, false)); }, nullptr)},
        {"Price5Entity",
         entry<Price5Entity>(
             "geo5_base3", [](Repository *r) { return objects(r->getPrices(5, 0, false)); }, nullptr)},
        {"Price8Entity",
         entry<Price8Entity>(
             "geo8_base3", [](Repository *r) { return objects(r->getPrices(8, 0, false)); }, nullptr)},
        {"PrivateCoefficientEntity",
         entry<PrivateCoefficientEntity>(
             "geo1_base4", [](Repository *r) { return objects(r->getPrivateCoefficients(1, 0, false)); }, nullptr)},
        {"PrivateCoefficient5Entity",
         entry<PrivateCoefficient5Entity>(
             "geo5_base4", [](Repository *r) { return objects(r->getPrivateCoefficients5(0)); }, nullptr)},
        {"PrivateCoefficient6Entity",
         entry<PrivateCoefficient6Entity>(
             "geo6_base4", [](Repository *r) { return objects(r->getPrivateCoefficients6(0)); }, nullptr)},
        {"GeneralCoefficientEntity",
         entry<GeneralCoefficientEntity>(
             "geo1_base5", [](Repository *r) { return objects(r->getGeneralCoefficients(1, false)); }, nullptr)},
        {"GeneralCoefficient5Entity",
         entry<GeneralCoefficient5Entity>(
             "geo5_base5", [](Repository *r) { return objects(r->getGeneralCoefficients(5, false)); }, nullptr)},
        {"GeneralCoefficient6Entity",
         entry<GeneralCoefficient6Entity>(
             "geo6_base5", [](Repository *r) { return objects(r->getGeneralCoefficients6()); },
             [](Repository *r, const QObject *, int key) { return r->getNormativeEntity6(key); })},
        {"NormativeParameterEntity",
         entry<NormativeParameterEntity>(
             "geo1_base6", [](Repository *r) { return objects(r->getNormativeParameters(1)); }, nullptr)},
    };
    return all;
}
