// Reference books: VAT rates.

#include "repository.h"

#include "repository_p.h"
#include "vatentity.h"

namespace {
const auto SelectVat = QStringLiteral("SELECT * FROM sprav_nds WHERE id = %1");
const auto SelectVats = QStringLiteral("SELECT * FROM sprav_nds");
const auto OrderVatsByRate = QStringLiteral(" ORDER BY nds");
const auto UpdateVat = QStringLiteral("UPDATE sprav_nds SET name=:name, nds=:nds WHERE id=:id");
const auto DeleteVat = QStringLiteral("DELETE FROM sprav_nds WHERE id = :id");
const auto DeleteVats = QStringLiteral("DELETE FROM sprav_nds");
} // namespace

using namespace RepositoryStatements;

int Repository::createVat(const VatEntity *vat, bool includePrimaryKey) const
{
    return createEntity(vat, includePrimaryKey);
}

VatEntity *Repository::getVat(int id)
{
    return readOne<VatEntity>(SelectVat.arg(id), Mappings::vat());
}

QList<VatEntity *> Repository::getVats(bool ordered)
{
    return readList<VatEntity>(ordered ? QString(SelectVats + OrderVatsByRate) : SelectVats, Mappings::vat());
}

bool Repository::updateVat(const VatEntity *vat) const
{
    if (!vat)
        return false;
    return updateFromProperties(m_database, UpdateVat, vat);
}

bool Repository::deleteVat(int id) const
{
    return execBound(m_database, DeleteVat, {{":id", id}});
}

bool Repository::deleteVats() const
{
    return execDirect(m_database, DeleteVats);
}
